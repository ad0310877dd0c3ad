#include "main/locsetup/CLonLatVesselDlg.h"

#include "main/locsetup/CZoneListDlg.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/SchemePlot.h"
#include "main/locsetup/model/LocSetupPrompt.h"
#include "main/locsetup/model/TriangleRecord.h"
#include "main/locsetup/model/VesselZones.h"

#include "main/frame/pages/SensorCell.h"

#include "common/RoundToInt.h"
#include "common/ui/CanvasWidget.h"
#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

#include <QAbstractButton>
#include <QComboBox>

#include <algorithm>
#include <numbers>

namespace {

constexpr std::uint32_t kLongitudeLabel = 25100, kLatitudeLabel = 25101, kInputError = 151;
constexpr COLORREF kBackground = RGB(190, 190, 190), kNetColour = RGB(70, 70, 70);
constexpr int kRight = 45, kBottom = 30;
// The further sensors beyond the cube's corners that the zone tables know.
constexpr std::uint32_t kMostFurther = 18;

} // namespace

CLonLatVesselDlg::CLonLatVesselDlg(LocSetupEnvironment& env, const SphereDetails& details, QWidget* parent)
    : CVesselSchemeDlg(env, details, false, parent)
    , net_(details.widthMm)
{
    connect(item<QAbstractButton>(IDC_APPLY), &QAbstractButton::clicked, this, &CLonLatVesselDlg::OnApply);
    connect(item<QAbstractButton>(IDC_ADD_ZONES), &QAbstractButton::clicked, this, &CLonLatVesselDlg::OnAddZones);
    auto* plot = item<SchemePlot>(IDC_PICTURE);
    connect(plot, &SchemePlot::pressed, this, &CLonLatVesselDlg::MouseDown);
    connect(plot, &SchemePlot::moved, this, &CLonLatVesselDlg::MouseMove);
    connect(plot, &SchemePlot::released, this, &CLonLatVesselDlg::MouseUp);
}

bool CLonLatVesselDlg::onInitDialog()
{
    CVesselSchemeDlg::onInitDialog();
    setItemText(IDC_COORD_X_LABEL, units_.ApplyUnits(text(kLongitudeLabel)));
    setItemText(IDC_COORD_Y_LABEL, units_.ApplyUnits(text(kLatitudeLabel)));
    enableItem(IDC_ORIGIN_SHIFT, false);
    bigA_ = std::numbers::pi * radius_ / 4;
    bigB_ = std::numbers::pi * radius_ / 2;
    circumference_ = 2 * halfCircumference_;
    quarterMeridian_ = bigB_;
    xOffset_ = bigA_;
    yOffset_ = halfCircumference_;
    CalcScale();
    if (ZoneCount() == 0) {
        const std::uint32_t further = std::min(net_.ArrangeSensors(d_.sensors), kMostFurther);
        if (zoneForm_ != 0)
            d_.cells.triangles = CubeNet::Triangles(d_.sensors, d_.sensorCount, further);
        else
            d_.cells.quadrangles = CubeNet::Quadrangles(d_.sensors, d_.sensorCount, further);
        bound_ = std::int32_t(MaxCellSpan());
        updateData(false);
    }
    FillSensorCombo();
    Redraw();
    return true;
}

void CLonLatVesselDlg::CalcScale()
{
    const CanvasWidget* plot = Picture();
    xScale_ = radius_ > 0 ? (plot->width() - 55) / (2.5 * std::numbers::pi * radius_) : 0.0;
    yScale_ = radius_ > 0 ? (plot->height() - 55) / (2 * std::numbers::pi * radius_) : 0.0;
}

void CLonLatVesselDlg::EnableControls(bool zoneEditing)
{
    CVesselSchemeDlg::EnableControls(zoneEditing);
    enableItem(IDC_COORD_X, !zoneEditing);
}

void CLonLatVesselDlg::ShowLonLat(std::size_t sensor)
{
    const TAG_LOC_SENSOR& p = d_.sensors[sensor];
    const CubeNet::LonLat at = net_.ToLonLat(p.x, p.y);
    coordX_ = at.longitude;
    coordY_ = at.latitude;
    entryX_ = at.longitude - d_.surface.originShiftXMm;
    entryY_ = at.latitude - d_.surface.originShiftYMm;
    channelNumber_ = std::uint32_t(p.channel) + 1;
    auto* channel = item<QComboBox>(IDC_CHANNEL_COMBO);
    channel->setCurrentIndex(channel->findData(p.channel));
}

void CLonLatVesselDlg::OnPointSelChange()
{
    if (!updateData(true))
        return;
    const int point = SelectedPoint();
    if (point < 0)
        return;
    ShowLonLat(std::size_t(point));
    updateData(false);
}

void CLonLatVesselDlg::ShowCurrentZone()
{
    if (ZoneCount() == 0)
        return;
    std::vector<std::uint32_t> tags;
    for (std::int32_t corner : ZoneCorners(std::size_t(std::clamp(currentZone_, 0, int(ZoneCount()) - 1))))
        tags.push_back(corner >= std::int32_t(d_.sensorCount) ? 1 : 0);
    ShowZoneText(tags);
}

void CLonLatVesselDlg::PlaceCopies(std::size_t sensor, std::int32_t longitude)
{
    const TAG_LOC_SENSOR& p = d_.sensors[sensor];
    for (std::size_t i = d_.sensorCount; i < d_.sensors.size(); ++i)
        if (d_.sensors[i].channel == p.channel) {
            const CubeNet::Point copy = net_.PlaceCopy(i - d_.sensorCount, {p.x, p.y}, longitude);
            d_.sensors[i].x = copy.x;
            d_.sensors[i].y = copy.y;
            return;
        }
}

void CLonLatVesselDlg::OnApply()
{
    const int point = SelectedPoint();
    if (point < 0 || !updateData(true))
        return;
    const std::int32_t a = net_.SmallA(), b = net_.SmallB();
    const std::int32_t longitude = coordX_, latitude = coordY_;
    if (longitude < -a || longitude > RoundToInt(4 * bigB_ + bigA_) || latitude < -b || latitude > b) {
        ShowLonLat(std::size_t(point));
        updateData(false);
        LocSetupPrompt(strings(), prompt()).InputError(kInputError);
        return;
    }
    const CubeNet::Point at = net_.ToNet(longitude, latitude);
    d_.sensors[std::size_t(point)].x = at.x;
    d_.sensors[std::size_t(point)].y = at.y;
    PlaceCopies(std::size_t(point), longitude);
    ShowLonLat(std::size_t(point));
    coordX_ = longitude;
    coordY_ = latitude;
    updateData(false);
    Redraw();
}

void CLonLatVesselDlg::OnAddZones()
{
    CZoneListDlg list(env_, this);
    ZoneLists& z = list.m_zones;
    z.naming = ZoneLists::kVessel;
    z.triangles = zoneForm_ != 0;
    z.sensors = d_.sensors;
    z.firstCount = d_.sensorCount;
    z.secondCount = std::int32_t(d_.sensors.size() - std::min<std::size_t>(d_.sensorCount, d_.sensors.size()));
    z.presentedTriangles = d_.cells.triangles;
    z.presentedQuads = d_.cells.quadrangles;
    const std::int32_t count = std::int32_t(d_.sensors.size());
    for (std::int32_t p = 0; p < count; ++p)
        for (std::int32_t q = p + 1; q < count; ++q)
            for (std::int32_t r = q + 1; r < count; ++r) {
                if (z.triangles) {
                    const std::int32_t corners[3] = {p, q, r};
                    const bool held = std::any_of(d_.cells.triangles.begin(), d_.cells.triangles.end(),
                                                  [&](const TAG_LOC_TRIANGLE& t) { return SameSensorTriple(corners, t.sensor); });
                    if (!held)
                        z.availableTriangles.push_back(VesselZones::Triangle(d_.sensors, p, q, r));
                    continue;
                }
                for (std::int32_t s = r + 1; s < count; ++s) {
                    const std::int32_t corners[4] = {p, q, r, s};
                    const bool held = std::any_of(d_.cells.quadrangles.begin(), d_.cells.quadrangles.end(),
                                                  [&](const TAG_LOC_QUAD& e) {
                                                      SensorCell4 x{}, y{};
                                                      for (int c = 0; c < 4; ++c) {
                                                          x.sensors[c] = std::uint32_t(e.sensor[c]);
                                                          y.sensors[c] = std::uint32_t(corners[c]);
                                                      }
                                                      return SameMembers4(x, y) != 0;
                                                  });
                    if (!held)
                        z.availableQuads.push_back(VesselZones::Quad(d_.sensors, corners));
                }
            }
    if (DialogRunner::run(list) == plat::IDOK) {
        updateData(true);
        d_.cells.triangles = list.m_zones.presentedTriangles;
        d_.cells.quadrangles = list.m_zones.presentedQuads;
        zoneText_.clear();
        updateData(false);
        if (ZoneCount() != 0) {
            currentZone_ = std::min(currentZone_, int(ZoneCount()) - 1);
            ShowCurrentZone();
        } else {
            currentZone_ = 0;
        }
    }
    Redraw();
    EnableControls(zoneEditing_);
}

// ---- Mouse ----

CubeNet::Point CLonLatVesselDlg::NetOf(int x, int y) const
{
    if (xScale_ <= 0 || yScale_ <= 0)
        return {0, 0};
    return {RoundToInt((x - kLeft) / xScale_ - bigA_), RoundToInt(halfCircumference_) - RoundToInt((y - kTop) / yScale_)};
}

void CLonLatVesselDlg::MouseDown(int x, int y)
{
    for (std::size_t i = 0; i < d_.sensors.size() && (i < d_.sensorCount || zoneEditing_); ++i) {
        if (!SensorToPlot(i, x, y))
            continue;
        const TAG_LOC_SENSOR& p = d_.sensors[i];
        if (!zoneEditing_) {
            if (!updateData(true))
                return;
            draggedIndex_ = std::int32_t(i);
            draggedChannel_ = p.channel;
            draggedKind_ = p.kind;
            sensorDrag_ = true;
            Picture()->setCursor(Qt::PointingHandCursor);
            ShowLonLat(i);
            updateData(false);
            return;
        }
        if (ZoneCount() != 0 && GetSensorValue(std::int32_t(i)) != 0) {
            cornerDrag_ = true;
            draggedChannel_ = p.channel;
            draggedIndex_ = std::int32_t(i);
            draggedKind_ = p.kind;
            Picture()->setCursor(Qt::PointingHandCursor);
            MouseMove(x, y);
            return;
        }
    }
}

void CLonLatVesselDlg::MouseMove(int x, int y)
{
    CanvasWidget* plot = Picture();
    const int right = std::max(kLeft, plot->width() - kRight), bottom = std::max(kTop, plot->height() - kBottom);
    if (sensorDrag_) {
        // Held on the net: in the band left and right of the polar column, in the column over
        // its whole height.
        const int cx = std::clamp(x, kLeft, right);
        const bool column = cx - kLeft >= bigA_ * xScale_ && cx - kLeft <= 3 * bigA_ * xScale_;
        const double margin = (column ? 1 : 3) * bigA_ * yScale_;
        const int top = kTop + RoundToInt(margin), low = std::max(top, bottom - RoundToInt(margin));
        const CubeNet::Point at = NetOf(cx, std::clamp(y, top, low));
        TAG_LOC_SENSOR& p = d_.sensors[std::size_t(draggedIndex_)];
        p.x = at.x;
        p.y = at.y;
        PlaceCopies(std::size_t(draggedIndex_), net_.ToLonLat(at.x, at.y).longitude);
        ShowLonLat(std::size_t(draggedIndex_));
        updateData(false);
        Redraw();
        return;
    }
    if (cornerDrag_) {
        const CubeNet::Point at = NetOf(std::clamp(x, kLeft, right), std::clamp(y, kTop, bottom));
        dragPosition_ = {at.x, at.y};
        Redraw();
        return;
    }
    bool over = false;
    for (std::size_t i = 0; i < d_.sensors.size() && !over; ++i)
        over = SensorToPlot(i, x, y) && (zoneEditing_ ? GetSensorValue(std::int32_t(i)) != 0 : i < d_.sensorCount);
    if (over)
        plot->setCursor(Qt::PointingHandCursor);
    else
        plot->unsetCursor();
}

// A drag ends with the edits and the copy on the absolute longitude and latitude, as
// everywhere else in the dialog.
void CLonLatVesselDlg::MouseUp(int x, int y)
{
    if (sensorDrag_) {
        sensorDrag_ = false;
        const std::size_t point = std::size_t(draggedIndex_);
        const TAG_LOC_SENSOR& p = d_.sensors[point];
        PlaceCopies(point, net_.ToLonLat(p.x, p.y).longitude);
        auto* points = item<QComboBox>(IDC_POINTS);
        points->setCurrentIndex(points->findData(draggedIndex_));
        ShowLonLat(point);
        EnableControls(zoneEditing_);
        updateData(false);
        Redraw();
        return;
    }
    if (!cornerDrag_)
        return;
    cornerDrag_ = false;
    for (std::size_t i = 0; i < d_.sensors.size(); ++i)
        if (SensorToPlot(i, x, y)) {
            ReplaceCorner(std::int32_t(i));
            break;
        }
    Redraw();
    ShowCurrentZone();
}

// ---- Picture ----

GdiPoint CLonLatVesselDlg::PixelOf(double x, double y) const
{
    return {RoundToInt((x + xOffset_) * xScale_) + kLeft, RoundToInt((yOffset_ - y) * yScale_) + kTop};
}

// The cross of the net: the band of the four side faces and the column of the first face with
// the top and bottom faces, the face borders, and their longitudes and latitudes.
void CLonLatVesselDlg::DrawNet(GdiCanvas& dc) const
{
    const double a = net_.SmallA(), b = net_.SmallB();
    const GdiPen pen = dc.SelectPen(GdiPen{PS_SOLID, 1, kNetColour});
    const GdiBrush brush = dc.SelectBrush(GdiBrush{BS_SOLID, RGB(200, 200, 200)});
    const COLORREF textColour = dc.SetTextColor(kNetColour);
    GdiPoint p = PixelOf(0, a + b), q = PixelOf(b, -(a + b));
    dc.Rectangle(p.x, p.y, q.x + 1, q.y + 1);
    p = PixelOf(0, a);
    q = PixelOf(4 * b, -a);
    dc.Rectangle(p.x, p.y, q.x + 1, q.y + 1);
    for (int k = 1; k < 4; ++k) {
        const GdiPoint top = PixelOf(k * b, a), low = PixelOf(k * b, -a);
        dc.MoveTo(top.x, top.y);
        dc.LineTo(low.x, low.y);
    }
    for (const double y : {a, -a}) {
        const GdiPoint left = PixelOf(0, y), right = PixelOf(b, y);
        dc.MoveTo(left.x, left.y);
        dc.LineTo(right.x, right.y);
    }
    for (int k = 0; k <= 4; ++k) {
        const GdiPoint at = PixelOf(k * b, -a);
        dc.TextOut(at.x + 2, at.y + 4, units_.FormatConverted(k * b - d_.surface.originShiftXMm, false));
    }
    for (const double y : {a + b, a, 0.0, -a, -(a + b)}) {
        const GdiPoint at = PixelOf(0, y);
        dc.TextOut(kLeft, at.y - 16, units_.FormatConverted(y - d_.surface.originShiftYMm, false));
    }
    dc.SetTextColor(textColour);
    dc.SelectBrush(brush);
    dc.SelectPen(pen);
}

void CLonLatVesselDlg::DrawPicture(GdiCanvas& dc, int width, int height) const
{
    dc.FillRect({0, 0, width, height}, GdiBrush{BS_SOLID, kBackground});
    dc.SetBkColor(kBackground);
    DrawNet(dc);
    if (zoneEditing_)
        for (std::size_t zone = 0; zone < ZoneCount(); ++zone)
            FillCell(dc, zone);
    for (std::size_t i = d_.sensorCount; i < d_.sensors.size(); ++i)
        DrawSensor(dc, i, 1);
    for (std::size_t i = 0; i < d_.sensorCount && i < d_.sensors.size(); ++i)
        DrawSensor(dc, i, 0);
    if (zoneEditing_ && ZoneCount() != 0)
        DrawCellOutline(dc, std::size_t(std::clamp(currentZone_, 0, int(ZoneCount()) - 1)));
}
