#include "main/locsetup/CVesselPlotDlg.h"

#include "main/locsetup/CZoneListDlg.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/SchemePlot.h"
#include "main/locsetup/model/LocSetupPrompt.h"
#include "main/locsetup/model/TriangleRecord.h"
#include "main/locsetup/model/VesselZones.h"

#include "common/RoundToInt.h"
#include "common/ui/CanvasWidget.h"
#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

#include <QAbstractButton>
#include <QComboBox>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kInputError = 151;
constexpr COLORREF kBackground = RGB(190, 190, 190), kGore = RGB(200, 200, 200);
// The picture area leaves 45 pixels on the right and 30 at the bottom for the labels.
constexpr int kRight = 45, kBottom = 30;
// Segments of each drawn gore arc.
constexpr int kArcSteps = 32;

} // namespace

CVesselPlotDlg::CVesselPlotDlg(LocSetupEnvironment& env, const SphereDetails& details, QWidget* parent)
    : CVesselSchemeDlg(env, details, true, parent)
    , layout_(details.widthMm, details.sensorCount, details.beltCount)
{
    connect(item<QAbstractButton>(IDC_APPLY), &QAbstractButton::clicked, this, &CVesselPlotDlg::OnApply);
    connect(item<QAbstractButton>(IDC_NEW_ZONES), &QAbstractButton::clicked, this, &CVesselPlotDlg::OnNewZones);
    connect(item<QAbstractButton>(IDC_ADD_ZONES), &QAbstractButton::clicked, this, &CVesselPlotDlg::OnAddZones);
    auto* plot = item<SchemePlot>(IDC_PICTURE);
    connect(plot, &SchemePlot::pressed, this, &CVesselPlotDlg::MouseDown);
    connect(plot, &SchemePlot::moved, this, &CVesselPlotDlg::MouseMove);
    connect(plot, &SchemePlot::released, this, &CVesselPlotDlg::MouseUp);
}

bool CVesselPlotDlg::onInitDialog()
{
    CVesselSchemeDlg::onInitDialog();
    enableItem(IDC_COORD_X, false);
    circumference_ = 2 * halfCircumference_;
    quarterMeridian_ = layout_.QuarterMeridian();
    yOffset_ = quarterMeridian_;
    xOffset_ = 0;
    CalcScale();
    if (ZoneCount() == 0) {
        if (std::optional<GoreLayout::Layout> built = layout_.Build(d_.sensors)) {
            d_.sensors = std::move(built->points);
            d_.cells.triangles = std::move(built->triangles);
            bound_ = std::int32_t(MaxCellSpan());
            updateData(false);
        }
    }
    FillSensorCombo();
    Redraw();
    return true;
}

bool CVesselPlotDlg::IsPole(std::size_t point) const
{
    return point < d_.sensors.size() && (d_.sensors[point].kind == 6 || d_.sensors[point].kind == 7);
}

std::uint32_t CVesselPlotDlg::Tag(std::size_t point) const
{
    const std::size_t n = d_.sensorCount, m = layout_.PerBelt();
    if (point < n)
        return 0;
    if (m >= 1 && point >= n + 2 * m - 2)
        return 1;
    if (point < n + m - 1)
        return std::uint32_t(point - n + 1);
    return std::uint32_t(point - n - m + 2);
}

void CVesselPlotDlg::CalcScale()
{
    const CanvasWidget* plot = Picture();
    xScale_ = circumference_ > 0 ? (plot->width() - 55) / circumference_ : 0.0;
    yScale_ = quarterMeridian_ > 0 ? (plot->height() - 55) / (2 * quarterMeridian_) : 0.0;
}

void CVesselPlotDlg::ShowPoint(std::size_t point)
{
    const TAG_LOC_SENSOR& p = d_.sensors[point];
    coordX_ = p.x - d_.surface.originShiftXMm;
    coordY_ = p.y - d_.surface.originShiftYMm;
    channelNumber_ = std::uint32_t(p.channel) + 1;
    auto* channel = item<QComboBox>(IDC_CHANNEL_COMBO);
    channel->setCurrentIndex(channel->findData(p.channel));
}

void CVesselPlotDlg::OnPointSelChange()
{
    if (!updateData(true))
        return;
    const int point = SelectedPoint();
    if (point < 0)
        return;
    ShowPoint(std::size_t(point));
    updateData(false);
    gore_ = layout_.GoreAtX(d_.sensors[std::size_t(point)].x);
    const bool movable = !IsPole(std::size_t(point)) && !zoneEditing_;
    enableItem(IDC_COORD_Y, movable);
    enableItem(IDC_APPLY, movable);
}

void CVesselPlotDlg::ShowCurrentZone()
{
    if (ZoneCount() == 0)
        return;
    std::vector<std::uint32_t> tags;
    for (std::int32_t corner : ZoneCorners(std::size_t(std::clamp(currentZone_, 0, int(ZoneCount()) - 1))))
        tags.push_back(corner >= 0 ? Tag(std::size_t(corner)) : 0);
    ShowZoneText(tags);
}

void CVesselPlotDlg::OnApply()
{
    if (!updateData(true))
        return;
    const int point = SelectedPoint();
    if (point < 0)
        return;
    const std::int64_t y = std::int64_t(coordY_) + d_.surface.originShiftYMm;
    const bool within = y >= INT32_MIN && y <= INT32_MAX;
    if (!within || !layout_.SetHeight(d_.sensors, std::size_t(point), gore_, std::int32_t(y))) {
        ShowPoint(std::size_t(point));
        updateData(false);
        LocSetupPrompt(strings(), prompt()).InputError(kInputError);
        return;
    }
    ShowPoint(std::size_t(point));
    updateData(false);
    Redraw();
}

void CVesselPlotDlg::OnNewZones()
{
    d_.cells.triangles = layout_.NewZones(d_.sensors);
    currentZone_ = 0;
    zoneText_.clear();
    bound_ = std::int32_t(MaxCellSpan());
    updateData(false);
    zoneEditing_ = true;
    checkItem(IDC_EDIT_ZONES, true);
    EnableControls(true);
    ShowCurrentZone();
}

void CVesselPlotDlg::OnAddZones()
{
    CZoneListDlg list(env_, this);
    ZoneLists& z = list.m_zones;
    z.naming = ZoneLists::kVessel;
    z.triangles = true;
    z.sensors = d_.sensors;
    z.firstCount = d_.sensorCount;
    z.secondCount = std::int32_t(layout_.PerBelt());
    z.presentedTriangles = d_.cells.triangles;
    const std::int32_t count = std::int32_t(d_.sensors.size());
    for (std::int32_t p = 0; p < count; ++p)
        for (std::int32_t q = p + 1; q < count; ++q)
            for (std::int32_t r = q + 1; r < count; ++r) {
                const std::int32_t corners[3] = {p, q, r};
                const bool held = std::any_of(d_.cells.triangles.begin(), d_.cells.triangles.end(),
                                              [&](const TAG_LOC_TRIANGLE& t) { return SameSensorTriple(corners, t.sensor); });
                if (!held)
                    z.availableTriangles.push_back(VesselZones::Triangle(d_.sensors, p, q, r));
            }
    if (DialogRunner::run(list) == plat::IDOK) {
        updateData(true);
        d_.cells.triangles = list.m_zones.presentedTriangles;
        zoneText_.clear();
        updateData(false);
        if (ZoneCount() != 0) {
            currentZone_ = std::min(currentZone_, int(ZoneCount()) - 1);
            ShowCurrentZone();
        } else {
            currentZone_ = 0;
            Redraw();
        }
    } else {
        Redraw();
    }
    EnableControls(zoneEditing_);
}

// ---- Mouse ----

std::int32_t CVesselPlotDlg::HeightAt(int y) const
{
    return RoundToInt(yOffset_) - (yScale_ > 0 ? RoundToInt((y - kTop) / yScale_) : 0);
}

void CVesselPlotDlg::MouseDown(int x, int y)
{
    for (std::size_t i = 0; i < d_.sensors.size() && (i < d_.sensorCount || zoneEditing_); ++i) {
        if (!SensorToPlot(i, x, y))
            continue;
        const TAG_LOC_SENSOR& p = d_.sensors[i];
        if (!zoneEditing_) {
            if (IsPole(i) || !updateData(true))
                continue;
            entryX_ = p.x - d_.surface.originShiftXMm;
            entryY_ = p.y - d_.surface.originShiftYMm;
            channelNumber_ = std::uint32_t(p.channel) + 1;
            draggedIndex_ = std::int32_t(i);
            draggedChannel_ = p.channel;
            draggedKind_ = p.kind;
            gore_ = layout_.GoreAtX(p.x);
            sensorDrag_ = true;
            Picture()->setCursor(Qt::PointingHandCursor);
            updateData(false);
            return;
        }
        if (ZoneCount() != 0 && GetSensorValue(std::int32_t(i)) != 0) {
            cornerDrag_ = true;
            Picture()->setCursor(Qt::PointingHandCursor);
            draggedChannel_ = p.channel;
            draggedIndex_ = std::int32_t(i);
            draggedKind_ = p.kind;
            MouseMove(x, y);
            return;
        }
    }
}

void CVesselPlotDlg::MouseMove(int x, int y)
{
    CanvasWidget* plot = Picture();
    const int right = std::max(kLeft, plot->width() - kRight), bottom = std::max(kTop, plot->height() - kBottom);
    if (sensorDrag_) {
        const int top = kTop + RoundToInt((yOffset_ - quarterMeridian_) * yScale_);
        layout_.SetHeight(d_.sensors, std::size_t(draggedIndex_), gore_, HeightAt(std::clamp(y, top, std::max(top, bottom))));
        const TAG_LOC_SENSOR& p = d_.sensors[std::size_t(draggedIndex_)];
        entryX_ = p.x - d_.surface.originShiftXMm;
        entryY_ = p.y - d_.surface.originShiftYMm;
        updateData(false);
        Redraw();
        return;
    }
    if (cornerDrag_) {
        const int cx = std::clamp(x, kLeft, right), cy = std::clamp(y, kTop, bottom);
        dragPosition_ = {xScale_ > 0 ? RoundToInt((cx - kLeft) / xScale_) : 0, HeightAt(cy)};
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

void CVesselPlotDlg::MouseUp(int x, int y)
{
    if (sensorDrag_) {
        sensorDrag_ = false;
        const std::size_t point = std::size_t(draggedIndex_);
        layout_.SetHeight(d_.sensors, point, gore_, entryY_ + d_.surface.originShiftYMm);
        auto* points = item<QComboBox>(IDC_POINTS);
        points->setCurrentIndex(points->findData(draggedIndex_));
        ShowPoint(point);
        enableItem(IDC_COORD_Y, true);
        enableItem(IDC_APPLY, true);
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

GdiPoint CVesselPlotDlg::Pixel(double x, double y) const
{
    return {RoundToInt((x + xOffset_) * xScale_) + kLeft, RoundToInt((yOffset_ - y) * yScale_) + kTop};
}

// Each gore as a lens: its left arc from the top tip down to the bottom tip, then its right
// arc back up.
void CVesselPlotDlg::DrawGores(GdiCanvas& dc) const
{
    const double s = layout_.GoreWidth(), q = layout_.QuarterMeridian(), rp = layout_.ArcRadius();
    if (s <= 0 || rp <= 0)
        return;
    const GdiPen pen = dc.SelectPen(GdiPen{PS_SOLID, 2, RGB(0, 0, 0)});
    const GdiBrush brush = dc.SelectBrush(GdiBrush{BS_SOLID, kGore});
    for (std::uint32_t k = 0; k < layout_.PerBelt(); ++k) {
        std::vector<GdiPoint> lens;
        for (int i = 0; i <= kArcSteps; ++i) {
            const double y = q - 2 * q * i / kArcSteps;
            lens.push_back(Pixel(k * s + rp - std::sqrt(std::abs(rp * rp - y * y)), y));
        }
        for (int i = 0; i <= kArcSteps; ++i) {
            const double y = -q + 2 * q * i / kArcSteps;
            lens.push_back(Pixel((k + 1) * s - rp + std::sqrt(std::abs(rp * rp - y * y)), y));
        }
        dc.Polygon(lens);
    }
    dc.SelectBrush(brush);
    dc.SelectPen(pen);
}

void CVesselPlotDlg::DrawPicture(GdiCanvas& dc, int width, int height) const
{
    dc.FillRect({0, 0, width, height}, GdiBrush{BS_SOLID, kBackground});
    dc.SetBkColor(kBackground);
    DrawGores(dc);
    DrawGrid(dc, kLeft, width - kRight, kTop, height - kBottom, circumference_, yOffset_, 2 * quarterMeridian_);
    if (zoneEditing_)
        for (std::size_t zone = 0; zone < ZoneCount(); ++zone)
            FillCell(dc, zone);
    // The copies and images first, so that the sensors' own markers lie on top.
    for (std::size_t i = d_.sensorCount; i < d_.sensors.size(); ++i)
        DrawSensor(dc, i, Tag(i));
    for (std::size_t i = 0; i < d_.sensorCount && i < d_.sensors.size(); ++i)
        DrawSensor(dc, i, 0);
    if (zoneEditing_ && ZoneCount() != 0)
        DrawCellOutline(dc, std::size_t(std::clamp(currentZone_, 0, int(ZoneCount()) - 1)));
}
