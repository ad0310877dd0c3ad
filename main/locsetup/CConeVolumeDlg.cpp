/*
 * Arranges sensors on a cone, drawn as its flat development, a ring sector. Each point has surface
 * coordinates (along the axis and round the circumference) and plane coordinates in the
 * development; ConvertCoords() goes from surface to plane with true and back with false. The
 * records in d_.sensors hold whole millimetres, while x_ and y_ keep the exact plane coordinates
 * under the same indices. The first SensorCount() entries are the sensors, and the wrap points
 * behind them yield one belt each. Edits and drags work on the surface, go through Place() or
 * MoveBelt(), and are then drawn from the plane.
 */
#include "main/locsetup/CConeVolumeDlg.h"

#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/SchemeDetailsDialogs.h"
#include "main/locsetup/model/ListHead.h"
#include "main/locsetup/model/VesselZones.h"

#include "common/RoundToInt.h"
#include "common/ui/CanvasWidget.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr std::uint32_t kTitle = 25000, kChannelLabel = 20164, kBeltLabel = 20165, kInputError = 151;
constexpr double kPi = std::numbers::pi;
constexpr COLORREF kGrey = RGB(190, 190, 190), kDark = RGB(70, 70, 70), kSector = RGB(200, 200, 200),
                   kRed = RGB(255, 0, 0);
// Points a drawn arc is made of.
constexpr int kArcSteps = 64;

} // namespace

CConeVolumeDlg::CConeVolumeDlg(LocSetupEnvironment& env, const VolumeDetails& details, QWidget* parent)
    : CVolumeDetailsDlg(env, details, parent)
    , cone_(details.lengthMm, details.widthMm, details.heightMm, details.orientation != 0)
{
    const double alpha = cone_.Alpha();
    const std::int32_t smax = cone_.Smax(), smin = cone_.Smin();
    // Up to a quarter turn the half opening decides how wide the sector is; beyond that the outer
    // circle shows its full diameter. With smax 1000, smin 400 and alpha 30 degrees, the width is
    // 1000 and the height 1000 - 346 = 654, so the box becomes 1000.
    const std::int32_t width = alpha >= kPi / 2 ? 2 * smax : RoundToInt(2 * smax * std::sin(alpha));
    const std::int32_t height = smax - RoundToInt(smin * std::cos(alpha));
    // The drawn area is square.
    box_ = std::max(width, height);
    const double along = cone_.K() == 1 ? box_ - smax + smin : 0.0, across = box_ / 2.0;
    offX_ = Vertical() ? across : along;
    offY_ = Vertical() ? along : across;
    extentLength_ = extentWidth_ = box_;
}

bool CConeVolumeDlg::onInitDialog()
{
    CVolumeDetailsDlg::onInitDialog();
    setWindowTitle(QString::fromStdString(text(kTitle)));
    CalcScale(Picture()->width(), Picture()->height());
    // Without sensors there is nothing to arrange or confirm, so OK and the editing controls are
    // switched off and the belt and combo set-up is skipped.
    if (d_.sensors.empty()) {
        for (int id : {1, int(IDC_IMPORT), int(IDC_APPLY), int(IDC_ORIGIN_SHIFT), int(IDC_EDIT_ZONES),
                       int(IDC_TRIANGULAR), int(IDC_RECTANGULAR), int(IDC_NEW_ZONES)})
            enableItem(id, false);
        return true;
    }
    if (ZoneCount() == 0) {
        // A group without zones is arranged afresh from its sensors alone.
        d_.surface.originShiftXMm = 0;
        d_.surface.originShiftYMm = Vertical() ? -d_.lengthMm : 0;
        ConeDevelopment::Layout layout =
            cone_.ArrangeBelts(ListHead(d_.sensors, SensorCount()), d_.beltCount, Triangles());
        // An empty layout leaves the sensors as they were. Otherwise points, exact coordinates and
        // zones are taken over together, since they share indices, and the zone list of the other
        // shape is cleared.
        if (!layout.points.empty()) {
            d_.sensors = std::move(layout.points);
            x_ = std::move(layout.x);
            y_ = std::move(layout.y);
            d_.cells.triangles = Triangles() ? std::move(layout.triangles) : std::vector<TAG_LOC_TRIANGLE>{};
            d_.cells.quadrangles = Triangles() ? std::vector<TAG_LOC_QUAD>{} : std::move(layout.quadrangles);
        }
        // Measured only after the zones are in place, as the bound is the largest span among them.
        d_.typeScale = std::int32_t(GetRequiredBound());
        updateData(false);
    }
    // Exact coordinates exist only after a fresh arrangement. For a group opened with its zones
    // they start from the rounded records. This must happen before BuildBeltList(), which reads x_
    // and y_.
    if (x_.size() != d_.sensors.size()) {
        x_.clear();
        y_.clear();
        for (const TAG_LOC_SENSOR& s : d_.sensors) {
            x_.push_back(s.x);
            y_.push_back(s.y);
        }
    }
    BuildBeltList();
    FillSensorCombos();
    Redraw();
    return true;
}

void CConeVolumeDlg::CalcScale(int width, int height)
{
    // One scale for both axes keeps the development's shape; the smaller of the two fits the
    // square box whole into a picture of any proportions (the width's alone would push a
    // horizontal cone's sides out of a wide picture).
    const double sx = box_ > 0 ? double(width - 55) / box_ : 0.0, sy = box_ > 0 ? double(height - 55) / box_ : 0.0;
    // Pixels per millimetre. A picture of 655 by 455 with a box of 1000 gives 0.6 and 0.4, so 0.4
    // is used; the 200 spare pixels across become a shift of 100 pixels, or 250 mm, in xOrigin. A
    // picture smaller than 55 pixels gives 0, and the origins then avoid dividing by it.
    const double s = std::max(std::min(sx, sy), 0.0);
    t_.xScale = t_.yScale = t_.xOriginScale = t_.yOriginScale = s;
    // The box sits in the middle of the longer side.
    t_.xOrigin = offX_ + (s > 0 ? ((width - 55) - s * box_) / (2 * s) : 0.0);
    t_.yOrigin = offY_ + (s > 0 ? ((height - 55) - s * box_) / (2 * s) : 0.0);
}

// The diagonal over the whole length and half the smaller end's circumference. A length of 3000
// and a radius of 500 give the root of 3000² + 1571², about 3386.
std::int32_t CConeVolumeDlg::GetOptionsLength() const
{
    const double rmin = std::min(cone_.R1(), cone_.R2());
    return RoundToInt(std::sqrt(double(d_.lengthMm) * d_.lengthMm + kPi * kPi * rmin * rmin));
}

std::uint32_t CConeVolumeDlg::GetRequiredBound() const
{
    return Triangles() ? VesselZones::MaxCellSpan(d_.sensors, d_.cells.triangles)
                       : VesselZones::MaxCellSpan(d_.sensors, d_.cells.quadrangles);
}

// ---- Points on the surface ----

void CConeVolumeDlg::SurfaceOf(std::size_t i, double& u, double& v) const
{
    // Starts from the exact coordinates, not the rounded record, so that going back and forth
    // between surface and plane does not add up rounding errors.
    u = x_[i];
    v = y_[i];
    cone_.ConvertCoords(u, v, false);
}

// Takes a surface point and stores its plane position twice, exact and rounded. Both must be
// written together: OnSensorMoved() takes a difference between them as a sign that the record was
// changed elsewhere and then overwrites the exact value.
void CConeVolumeDlg::Place(std::size_t i, double sx, double sy)
{
    cone_.ConvertCoords(sx, sy, true);
    x_[i] = sx;
    y_[i] = sy;
    d_.sensors[i].x = RoundToInt(sx);
    d_.sensors[i].y = RoundToInt(sy);
}

void CConeVolumeDlg::PlaceSensor(std::size_t i, double sx, double sy)
{
    Place(i, sx, sy);
    // The belt's wrap point repeats the sensor on the same circle one turn earlier.
    for (std::size_t w = SensorCount(); w < d_.sensors.size(); ++w) {
        if (d_.sensors[w].channel != d_.sensors[i].channel)
            continue;
        // Limit() is half the circumference at this position, so twice that is one full turn.
        // Where it is 1500, a sensor at 200 round the cone has its wrap point at 200 - 3000 =
        // -2800. A sensor whose channel has no wrap point passes through the loop without effect.
        const double turn = 2 * Limit(Along(sx, sy));
        Place(w, Vertical() ? sx - turn : sx, Vertical() ? sy : sy - turn);
        break;
    }
}

void CConeVolumeDlg::OnSensorMoved()
{
    // A point moved other than through the exact coordinates (an imported position) takes
    // its record's.
    for (std::size_t i = 0; i < d_.sensors.size() && i < x_.size(); ++i)
        if (RoundToInt(x_[i]) != d_.sensors[i].x || RoundToInt(y_[i]) != d_.sensors[i].y) {
            x_[i] = d_.sensors[i].x;
            y_[i] = d_.sensors[i].y;
        }
    // Belt positions are read from the wrap points, so they are derived again once the coordinates
    // agree with the records.
    BuildBeltList();
}

// Belt j comes from the wrap point at SensorCount() + j, and its position is the surface
// coordinate along the axis in whole millimetres. On a vertical cone this is y, which runs from 0
// down to minus the length.
void CConeVolumeDlg::BuildBeltList()
{
    belts_.clear();
    for (std::size_t i = SensorCount(); i < d_.sensors.size(); ++i) {
        double u = 0, v = 0;
        SurfaceOf(i, u, v);
        belts_.push_back(RoundToInt(Vertical() ? v : u));
    }
}

void CConeVolumeDlg::OnBeltMoved(std::int32_t from, std::int32_t to)
{
    // The exact coordinates go along with the records, so that both follow the move.
    cone_.MoveBelt(d_.sensors, x_, y_, from, to);
}

// Gives the point that distances are measured from: the chosen sensor, or the origin when
// ReferencePoint() names no valid entry. A sensor's place is rounded so that it fits the whole
// millimetres of the edits.
void CConeVolumeDlg::Reference(double& rx, double& ry) const
{
    rx = d_.surface.originShiftXMm;
    ry = d_.surface.originShiftYMm;
    const int point = ReferencePoint();
    if (point < 0 || std::size_t(point) >= d_.sensors.size())
        return;
    SurfaceOf(std::size_t(point), rx, ry);
    rx = RoundToInt(rx);
    ry = RoundToInt(ry);
}

void CConeVolumeDlg::ShowSurface(double sx, double sy, int entry)
{
    const std::int32_t x = RoundToInt(sx), y = RoundToInt(sy);
    // An entry that is its own reference is compared with itself and shows a distance of 0.
    // OnApply() then treats a typed distance as a move from its present place. Otherwise, with x
    // at 1200, the reference at 500 and the origin at 100, the distance is 700 and the position
    // 1100.
    double rx = x, ry = y;
    if (ReferencePoint() != entry)
        Reference(rx, ry);
    shiftX_ = x - RoundToInt(rx);
    shiftY_ = y - RoundToInt(ry);
    entryX_ = x - d_.surface.originShiftXMm;
    entryY_ = y - d_.surface.originShiftYMm;
}

void CConeVolumeDlg::OnPointSelChange()
{
    updateData(true);
    const int entry = SelectedEntry();
    if (entry < 0)
        return;
    auto* ring = item<QComboBox>(IDC_CHANNEL_COMBO);
    // Entries from SensorCount() on stand for belts, in the order of belts_.
    const bool belt = entry >= int(SensorCount());
    double sx = 0, sy = 0;
    if (!belt && std::size_t(entry) < d_.sensors.size()) {
        SurfaceOf(std::size_t(entry), sx, sy);
        channelText_ = ChannelName(d_.sensors[std::size_t(entry)].channel, 0);
        currentChannel_ = d_.sensors[std::size_t(entry)].channel;
        setItemText(IDC_CHANNEL_LABEL, text(kChannelLabel));
        ring->hide();
    } else if (belt && std::size_t(entry) - SensorCount() < belts_.size()) {
        const std::size_t j = std::size_t(entry) - SensorCount();
        const double at = belts_[j];
        // A belt has a position along the axis only. The other coordinate is taken from the
        // reference, so its distance comes out as 0.
        Reference(sx, sy);
        (Vertical() ? sy : sx) = at;
        channelText_ = plat::format("%s%d", beltName_, int(j + 1));
        setItemText(IDC_CHANNEL_LABEL, text(kBeltLabel));
        // The belt's first channel: that of its wrap point (the earlier of two equally near).
        std::int32_t first = -1;
        double nearest = 0;
        for (std::size_t i = SensorCount(); i < d_.sensors.size(); ++i) {
            double u = 0, v = 0;
            SurfaceOf(i, u, v);
            const double gap = std::abs((Vertical() ? v : u) - at);
            // The strict comparison keeps the earlier wrap point when two are equally near.
            if (first < 0 || gap < nearest) {
                first = d_.sensors[i].channel;
                nearest = gap;
            }
        }
        ring->clear();
        for (std::uint32_t i = 0; i < SensorCount() && i < d_.sensors.size(); ++i) {
            double u = 0, v = 0;
            SurfaceOf(i, u, v);
            // Belt positions are rounded while the sensors are exact, so a tolerance is needed:
            // for a belt at 1200 a sensor at 1200.4 belongs to it, one at 1201 does not.
            if (std::abs((Vertical() ? v : u) - at) < 1.0)
                ring->addItem(QString::fromStdString(ChannelName(d_.sensors[i].channel, 0)), d_.sensors[i].channel);
        }
        // findData() returns -1 if the first channel is not in the list, and the first row is
        // taken instead. An empty list leaves the current channel at -1.
        ring->setCurrentIndex(std::max(ring->findData(first), 0));
        currentChannel_ = ring->currentIndex() >= 0 ? ring->currentData().toInt() : -1;
        ring->show();
    }
    for (int id : {IDC_COORD_X, IDC_COORD_X_LABEL, IDC_ENTRY_X, IDC_ENTRY_X_LABEL})
        showItem(id, !belt || !Vertical());
    for (int id : {IDC_COORD_Y, IDC_COORD_Y_LABEL, IDC_ENTRY_Y, IDC_ENTRY_Y_LABEL})
        showItem(id, !belt || Vertical());
    ShowSurface(sx, sy, entry);
    updateData(false);
}

void CConeVolumeDlg::OnApply()
{
    if (!updateData(true))
        return;
    const int entry = SelectedEntry();
    if (entry < 0)
        return;
    double rx = 0, ry = 0;
    Reference(rx, ry);
    const double tx = rx + shiftX_, ty = ry + shiftY_;
    const double u = Along(tx, ty), v = Round(tx, ty);
    // The point must lie within the length and within half a turn to either side. The limit is
    // rounded like the input, so at 1570.8 an entry of 1571 is still accepted. On refusal the
    // selection is shown again, which puts the valid place back into the edits before the message.
    if (u < 0 || u > d_.lengthMm || std::abs(v) > RoundToInt(Limit(u))) {
        OnPointSelChange();
        env_.prompt.messageBox(text(kInputError), text(kInputError), plat::MB_OK | plat::MB_ICONWARNING);
        return;
    }
    if (entry >= int(SensorCount())) {
        const std::size_t j = std::size_t(entry) - SensorCount();
        if (j >= belts_.size())
            return;
        const std::int32_t to = RoundToInt(Vertical() ? ty : tx);
        // The belt list must still hold the old position when the belt is moved, as it says where
        // the move starts; it is updated afterwards.
        OnBeltMoved(belts_[j], to);
        belts_[j] = to;
    } else {
        PlaceSensor(std::size_t(entry), tx, ty);
        channelText_ = ChannelName(d_.sensors[std::size_t(entry)].channel, 0);
    }
    AfterApply();
}

void CConeVolumeDlg::OnNewZones()
{
    RebuildZones([this](std::vector<TAG_LOC_TRIANGLE>& triangles, std::vector<TAG_LOC_QUAD>& quadrangles) {
        cone_.NewZones(d_.sensors, SensorCount(), Triangles(), triangles, quadrangles);
    });
}

void CConeVolumeDlg::OnFilter()
{
    LocFilterOptions& f = d_.common.filter;
    const std::int32_t x0 = d_.surface.originShiftXMm, y0 = d_.surface.originShiftYMm;
    // Half the circumference of the wider end, so that the presets cover the whole cone.
    const std::int32_t p = RoundToInt(kPi * std::max(cone_.R1(), cone_.R2())), l = d_.lengthMm;
    // Fills only bounds that are 0, and only for an axis whose filter is off. The presets span the
    // surface as seen from the origin: on a vertical cone 3000 long with its origin at y = -3000,
    // y runs from 0 to 3000.
    const auto preset = [](std::int32_t& bound, std::int32_t value) {
        if (bound == 0)
            bound = value;
    };
    if (f.xOn == 0) {
        preset(f.xMin, Vertical() ? -(x0 + p) : -x0);
        preset(f.xMax, Vertical() ? p - x0 : l - x0);
    }
    if (f.yOn == 0) {
        preset(f.yMin, Vertical() ? -(y0 + l) : -(y0 + p));
        preset(f.yMax, Vertical() ? -y0 : p - y0);
    }
    SchemeDetailsDialogs::EditFilter(env_, this, d_.common);
}

// ---- The mouse ----

void CConeVolumeDlg::OnMouseMove(int x, int y)
{
    // The states are tried in a fixed order: sensor drag, corner drag, belt drag, then plain
    // hovering, and each one returns by itself.
    const CanvasWidget* picture = Picture();
    const int width = picture->width(), height = picture->height();
    const double length = d_.lengthMm;
    // The surface point under the mouse, kept on the cone.
    const auto surfaceAt = [&](double& sx, double& sy) {
        FromPicture(x, y, sx, sy);
        cone_.ConvertCoords(sx, sy, false);
        // The length is clamped first because the limit round the cone depends on it. On a
        // vertical cone the position along the axis is stored as negative y.
        double u = std::clamp(Along(sx, sy), 0.0, length);
        const double limit = Limit(u);
        double v = std::clamp(Round(sx, sy), -limit, limit);
        u = RoundToInt(u);
        v = RoundToInt(v);
        sx = Vertical() ? v : u;
        sy = Vertical() ? -u : v;
    };
    if (sensorDrag_ && draggedPoint_ >= 0 && std::size_t(draggedPoint_) < d_.sensors.size()) {
        double sx = 0, sy = 0;
        surfaceAt(sx, sy);
        PlaceSensor(std::size_t(draggedPoint_), sx, sy);
        ShowSurface(sx, sy, draggedPoint_);
        updateData(false);
        ShowCursor(true, false);
        Redraw();
        return;
    }
    if (cornerDrag_) {
        // A corner drag stores only the point for the outline; no sensor moves here. The inner
        // std::max keeps the upper bound from falling below the lower one in a very small picture,
        // which std::clamp does not allow.
        dragPosition_ = FromPicture(std::clamp(x, kMarginLeft, std::max(kMarginLeft, width - kMarginRight)),
                                    std::clamp(y, kMarginTop, std::max(kMarginTop, height - kMarginBottom)));
        ShowCursor(true, false);
        Redraw();
        return;
    }
    if (beltDrag_) {
        double sx = 0, sy = 0;
        surfaceAt(sx, sy);
        // Only the dragged position and its edit change here. The belt and its sensors stay put,
        // and DrawBelts() shows the new place as a dotted arc.
        draggedBeltValue_ = RoundToInt(Vertical() ? sy : sx);
        (Vertical() ? entryY_ : entryX_) =
            draggedBeltValue_ - (Vertical() ? d_.surface.originShiftYMm : d_.surface.originShiftXMm);
        updateData(false);
        ShowCursor(false, true);
        Redraw();
        return;
    }
    if (!zoneEditing_) {
        for (std::uint32_t i = 0; i < SensorCount() && i < d_.sensors.size(); ++i)
            if (SensorToPlot(d_.sensors[i], x, y)) {
                hoveredBelt_ = -1;
                ShowCursor(true, false);
                return;
            }
        hoveredBelt_ = -1;
        if (x >= 0 && y >= 0 && x < width && y < height) {
            double sx = 0, sy = 0;
            FromPicture(x, y, sx, sy);
            cone_.ConvertCoords(sx, sy, false);
            // The reach is 2 percent of the length but at least 1 mm: 60 mm on a length of 3000.
            // If several belts are within reach, the first in the list is taken. Sensors were
            // tested before, so they win over a belt beneath them.
            const double at = Vertical() ? sy : sx, reach = std::max(1.0, 0.02 * length);
            for (std::size_t j = 0; j < belts_.size() && hoveredBelt_ < 0; ++j)
                if (std::abs(belts_[j] - at) <= reach)
                    hoveredBelt_ = int(j);
        }
        ShowCursor(false, hoveredBelt_ >= 0);
        return;
    }
    bool over = false;
    // With zones being edited, wrap points count as well as sensors, since zone corners may refer
    // to either.
    for (std::size_t i = 0; i < d_.sensors.size() && ZoneCount() != 0 && !over; ++i)
        over = SensorToPlot(d_.sensors[i], x, y) && GetSensorValue(std::int32_t(i)) != 0;
    ShowCursor(over, false);
}

// ---- Drawing ----

GdiPoint CConeVolumeDlg::CircleCentre(double r, double phi) const
{
    // Places a point of the development by its distance r from the apex and its angle phi from the
    // axis. On the axis, r = K * u + S1 leads to C + u: with K 1, S1 400 and u 100, r is 500 and a
    // is C - 400 + 500. With K -1 the sector opens the other way and the result is the same.
    const double apex = cone_.C() - cone_.K() * cone_.S1();
    const double a = apex + cone_.K() * r * std::cos(phi), b = r * std::sin(phi);
    return Vertical() ? CentreOf(b, -a) : CentreOf(a, b);
}

void CConeVolumeDlg::DrawArc(GdiCanvas& dc, double r) const
{
    std::vector<GdiPoint> arc;
    const double alpha = cone_.Alpha();
    for (int i = 0; i <= kArcSteps; ++i)
        arc.push_back(CircleCentre(r, -alpha + 2 * alpha * i / kArcSteps));
    dc.Polyline(arc);
}

void CConeVolumeDlg::DrawDevelopment(GdiCanvas& dc) const
{
    const double alpha = cone_.Alpha(), smin = cone_.Smin(), smax = cone_.Smax();
    std::vector<GdiPoint> sector;
    // The outer arc runs from -alpha to alpha and the inner one back again, so that the polygon
    // closes along the two straight edges without crossing itself.
    for (int i = 0; i <= kArcSteps; ++i)
        sector.push_back(CircleCentre(smax, -alpha + 2 * alpha * i / kArcSteps));
    for (int i = 0; i <= kArcSteps; ++i)
        sector.push_back(CircleCentre(smin, alpha - 2 * alpha * i / kArcSteps));
    GdiPen pen = dc.SelectPen(GdiPen{PS_SOLID, 1, kDark});
    const GdiBrush brush = dc.SelectBrush(GdiBrush{BS_SOLID, kSector});
    dc.Polygon(sector);
    const COLORREF textColour = dc.SetTextColor(kDark);
    // Circles at sixths of the length, labelled from the origin; radial lines at sevenths of
    // the half opening.
    dc.SelectPen(GdiPen{PS_DOT, 1, kDark});
    const double length = d_.lengthMm;
    const std::int32_t origin = Vertical() ? d_.surface.originShiftYMm : d_.surface.originShiftXMm;
    for (int i = 1; i <= 6; ++i) {
        const double u = i * length / 6;
        const double r = cone_.K() * u + cone_.S1();
        DrawArc(dc, r);
        if (i <= 5) {
            const GdiPoint end = CircleCentre(r, -alpha);
            // Labels are distances from the origin in the surface's own direction. At u = 1000 a
            // horizontal cone with its origin at 500 shows 500, and a vertical one with its origin
            // at -3000 shows 2000. The sixth circle is the end of the cone and has no label.
            const double shown = (Vertical() ? -u : u) - origin;
            dc.TextOut(end.x + 2, end.y + 2, units_.FormatConverted(shown, false) + " " + units_.GetUnitText());
        }
    }
    for (int i = 1; i <= 6; ++i)
        for (const double phi : {alpha * i / 7, -alpha * i / 7}) {
            const GdiPoint a = CircleCentre(smin, phi), b = CircleCentre(smax, phi);
            dc.MoveTo(a.x, a.y);
            dc.LineTo(b.x, b.y);
        }
    dc.SetTextColor(textColour);
    dc.SelectBrush(brush);
    dc.SelectPen(pen);
}

void CConeVolumeDlg::DrawBelts(GdiCanvas& dc) const
{
    const GdiPen pen = dc.SelectPen(GdiPen{PS_SOLID, 1, kRed});
    // Belt positions on a vertical cone are negative, so the sign is turned before the radius is
    // worked out.
    const auto radius = [this](std::int32_t at) { return cone_.K() * (Vertical() ? -at : at) + cone_.S1(); };
    for (std::size_t j = 0; j < belts_.size(); ++j) {
        const double r = radius(belts_[j]);
        DrawArc(dc, r);
        const GdiPoint end = CircleCentre(r, cone_.Alpha());
        dc.TextOut(end.x, end.y, plat::format("%s%d", beltName_, int(j + 1)));
    }
    if (beltDrag_) {
        dc.SelectPen(GdiPen{PS_DOT, 1, kRed});
        DrawArc(dc, radius(draggedBeltValue_));
    }
    dc.SelectPen(pen);
}

std::vector<GdiPoint> CConeVolumeDlg::ZonePixels(std::size_t zone, bool dragged) const
{
    std::vector<GdiPoint> corners;
    for (std::int32_t c : ZoneCorners(zone)) {
        // One corner outside the sensor list discards the whole zone. DrawPicture() relies on this
        // when it uses the first corner as an index for the fill colour.
        if (c < 0 || std::size_t(c) >= d_.sensors.size())
            return {};
        const TAG_LOC_SENSOR& p = d_.sensors[std::size_t(c)];
        // In a corner drag draggedPoint_ is compared with a channel, whereas a sensor drag uses it
        // as an index.
        corners.push_back(dragged && cornerDrag_ && p.channel == draggedPoint_
                              ? CentreOf(dragPosition_.x, dragPosition_.y)
                              : CentreOf(p.x, p.y));
    }
    return corners;
}

void CConeVolumeDlg::DrawPicture(GdiCanvas& dc, int width, int height) const
{
    // Painted from back to front: ground, development, belts, zone fills, sensors and finally the
    // current zone's outline, so that fills do not hide the sensors.
    dc.FillRect({0, 0, width, height}, GdiBrush{BS_SOLID, kGrey});
    dc.SetBkColor(kGrey);
    DrawDevelopment(dc);
    DrawBelts(dc);
    if (zoneEditing_)
        for (std::size_t zone = 0; zone < ZoneCount(); ++zone) {
            const std::vector<GdiPoint> corners = ZonePixels(zone, false);
            if (!corners.empty())
                FillCorners(dc, corners, d_.sensors[std::size_t(ZoneCorners(zone).front())].colour);
        }
    for (std::size_t i = 0; i < d_.sensors.size(); ++i)
        DrawSensor(dc, d_.sensors[i], i < SensorCount() ? 0 : 1);
    if (zoneEditing_ && ZoneCount() != 0)
        OutlineCorners(dc, ZonePixels(std::size_t(currentZone_), true));
}
