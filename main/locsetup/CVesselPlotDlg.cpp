/*
 * Shows a sphere as flat gores and lets belt sensors move along the gore arcs. GoreLayout does the
 * geometry, while this class supplies the scale, selection, drag and drawing steps that
 * CVesselSchemeDlg calls. A group that opens without zones gets its points and triangles here, and
 * the triangles refer to points by index. The gore is taken from a point's x when it is selected
 * or grabbed, and later height changes use that stored gore.
 */
#include "main/locsetup/CVesselPlotDlg.h"

#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/model/LocSetupPrompt.h"

#include "common/RoundToInt.h"
#include "common/ui/CanvasWidget.h"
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
}

// The base call comes first because it sets halfCircumference_ and fills the channel list;
// CalcScale then needs both extents. The layout precedes FillSensorCombo, which leads to a reading
// of the fields, so the new bound is written to its field before that.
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
    ReserveZoneField();
    Redraw();
    return true;
}

bool CVesselPlotDlg::IsPole(std::size_t point) const
{
    return point < d_.sensors.size() && (d_.sensors[point].kind == 6 || d_.sensors[point].kind == 7);
}

// Points after the sensors come in three runs: two of PerBelt() - 1 pole copies, then the belt
// images. With 10 sensors and 4 in a belt, points 10 to 12 get 1 to 3, points 13 to 15 get 1 to 3
// again, and from 16 on the tag is 1.
std::uint32_t CVesselPlotDlg::PointTag(std::size_t point) const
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
    // A zero extent gives scale 0, for which SchemeAt returns (0, 0) instead of dividing.
    xScale_ = circumference_ > 0 ? (plot->width() - 55) / circumference_ : 0.0;
    yScale_ = quarterMeridian_ > 0 ? (plot->height() - 55) / (2 * quarterMeridian_) : 0.0;
}

void CVesselPlotDlg::ShowPoint(std::size_t point)
{
    const TAG_LOC_SENSOR& p = d_.sensors[point];
    // The fields show distances from the shifted origin: x 500 with a shift of 200 appears as 300.
    // Only members are set here, so callers follow with updateData(false).
    coordX_ = p.x - d_.surface.originShiftXMm;
    coordY_ = p.y - d_.surface.originShiftYMm;
    // The Coordinates group names the point: its place goes with it.
    entryX_ = coordX_;
    entryY_ = coordY_;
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

void CVesselPlotDlg::OnApply()
{
    if (!updateData(true))
        return;
    const int point = SelectedPoint();
    if (point < 0)
        return;
    // The sum is made in 64 bits because a large typed height plus the shift can pass the 32-bit
    // range, as 2147483000 plus 1000 does.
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
    // Written out before ShowCurrentZone, whose reading of the fields would otherwise bring the
    // old bound back.
    updateData(false);
    zoneEditing_ = true;
    checkItem(IDC_EDIT_ZONES, true);
    EnableControls(true);
    ShowCurrentZone();
}

std::int32_t CVesselPlotDlg::ZoneListSecondCount() const
{
    return std::int32_t(layout_.PerBelt());
}

// ---- Mouse: a belt sensor slides along its gore's left arc ----

bool CVesselPlotDlg::CanDrag(std::size_t point) const
{
    return !IsPole(point);
}

void CVesselPlotDlg::BeginSensorDrag(std::size_t point)
{
    const TAG_LOC_SENSOR& p = d_.sensors[point];
    entryX_ = p.x - d_.surface.originShiftXMm;
    entryY_ = p.y - d_.surface.originShiftYMm;
    channelNumber_ = std::uint32_t(p.channel) + 1;
    gore_ = layout_.GoreAtX(p.x);
}

// The pointer's x is ignored, since the arc fixes x for a given height. The inner std::max keeps
// the clamp's upper limit from falling below its lower one in a very low window.
void CVesselPlotDlg::DragSensorTo(int, int y)
{
    const int top = kTop + RoundToInt((yOffset_ - quarterMeridian_) * yScale_);
    const std::int32_t height = SchemeAt(kLeft, std::clamp(y, top, std::max(top, AreaBottom()))).y;
    layout_.SetHeight(d_.sensors, std::size_t(draggedIndex_), gore_, height);
    const TAG_LOC_SENSOR& p = d_.sensors[std::size_t(draggedIndex_)];
    entryX_ = p.x - d_.surface.originShiftXMm;
    entryY_ = p.y - d_.surface.originShiftYMm;
}

void CVesselPlotDlg::EndSensorDrag()
{
    const std::size_t point = std::size_t(draggedIndex_);
    // Without any move entryY_ still holds the height set by BeginSensorDrag, so a plain click
    // asks for the height the sensor already had.
    layout_.SetHeight(d_.sensors, point, gore_, entryY_ + d_.surface.originShiftYMm);
    ShowPoint(point);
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
            // The left arc is centred at (k * s + rp, 0). In the first gore, with s 6, q 9 and rp
            // 15, its tip lies at 15 - 12 = 3, half the gore width, and its middle at 0. std::abs
            // keeps the root real if rounding makes the difference slightly negative.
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
    // Later items cover earlier ones: gores, then grid, then marks.
    DrawGores(dc);
    DrawGrid(dc, kLeft, width - kRight, kTop, height - kBottom, circumference_, yOffset_, 2 * quarterMeridian_);
    DrawPoints(dc);
}
