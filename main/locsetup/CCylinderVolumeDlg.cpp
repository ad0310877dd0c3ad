/*
 * Edits the sensor layout of a cylindrical vessel on its unrolled shell, with the end covers drawn
 * as disks at the shell's ends. Points are kept as whole millimetres in picture orientation, and
 * Stored turns an axial and an around coordinate into that form. The sensor table holds the
 * sensors first and then their wrap points, one turn away, whose axial positions give the belt
 * list. A sensor moved by the fields or the mouse is written to the table and the cover images are
 * refreshed, since drawing and hit tests read them by the same index.
 */
#include "main/locsetup/CCylinderVolumeDlg.h"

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

constexpr std::uint32_t kTitle = 20166, kChannelLabel = 20164, kBeltLabel = 20165, kInputError = 151;
constexpr double kPi = std::numbers::pi;
constexpr COLORREF kGrey = RGB(190, 190, 190), kDark = RGB(70, 70, 70), kBand = RGB(200, 200, 200),
                   kRed = RGB(255, 0, 0);

// Runs in the constructor's initializer list, so it works from the passed details and not from the
// dialog's own members. The integer switches become flags by a test against zero.
CylinderLayout::Geometry GeometryOf(const VolumeDetails& d)
{
    CylinderLayout::Geometry g;
    g.lengthMm = d.lengthMm;
    g.diameterMm = d.widthMm;
    g.belts = d.beltCount;
    g.endBelts = d.endBelts != 0;
    g.leftCover = d.endCap1On != 0;
    g.leftHeightMm = d.endCap1HeightMm;
    g.rightCover = d.endCap2On != 0;
    g.rightHeightMm = d.endCap2HeightMm;
    g.vertical = d.orientation != 0;
    return g;
}

} // namespace

CCylinderVolumeDlg::CCylinderVolumeDlg(LocSetupEnvironment& env, const VolumeDetails& details, QWidget* parent)
    : CVolumeDetailsDlg(env, details, parent), layout_(GeometryOf(details))
{
    // The around extent of 10.5 radii is 3.5 above zero plus 7 below, the same split the origins
    // in onInitDialog use. The shell needs about 3.14 radii on either side and its repeated strip
    // ends at about 6.28 below, so both fit with a little room.
    r_ = layout_.R();
    s1_ = layout_.S1();
    s2_ = layout_.S2();
    lt_ = layout_.Lt();
    extent_ = RoundToInt(10.5 * layout_.R());
    extentLength_ = layout_.Lt();
    extentWidth_ = extent_;
}

bool CCylinderVolumeDlg::onInitDialog()
{
    CVolumeDetailsDlg::onInitDialog();
    setWindowTitle(QString::fromStdString(text(kTitle)));
    // Vertical vessels have the around coordinate on x and the axis running down from y = 0 to
    // minus the length. Horizontal ones have the axis on x from 0, with the around coordinate on
    // y.
    if (Vertical()) {
        t_.xOrigin = 7 * r_;
        t_.yOrigin = 0;
    } else {
        t_.xOrigin = 0;
        t_.yOrigin = 3.5 * r_;
    }
    CalcScale(Picture()->width(), Picture()->height());
    if (ZoneCount() == 0) {
        // A group without zones is laid out afresh, from its sensors alone.
        LocSurfaceOptions& s = d_.surface;
        // The displayed origin goes to a shell edge: the left one when horizontal, the lower one
        // when vertical. With a length of 5000 and covers taking 2 * 500 at either end, that is x
        // = 1000 or y = -4000.
        s.originShiftXMm = Vertical() ? 0 : layout_.S1() * 2;
        s.originShiftYMm = Vertical() ? 2 * layout_.S2() - layout_.Lt() : 0;
        // Just the sensors at the head of the table go in, because the returned points replace the
        // whole table, wrap points included. Passing old wrap points along would lay them out as
        // sensors.
        CylinderLayout::Placement p = layout_.PlaceSensors(ListHead(d_.sensors, SensorCount()), Triangles());
        d_.sensors = std::move(p.points);
        // Only the cell list matching the current shape is filled and the other is emptied, so no
        // cells of the other shape stay behind with corners from an earlier table.
        d_.cells.triangles = Triangles() ? std::move(p.triangles) : std::vector<TAG_LOC_TRIANGLE>{};
        d_.cells.quadrangles = Triangles() ? std::vector<TAG_LOC_QUAD>{} : std::move(p.quadrangles);
        UpdateImages();
        // Needs the new points and cells, since the bound is measured over both.
        d_.typeScale = std::int32_t(GetRequiredBound());
        updateData(false);
    } else {
        UpdateImages();
    }
    // Reads the wrap points at the table's tail, so it has to follow the placement above.
    BuildBeltList();
    FillSensorCombos();
    Redraw();
    return true;
}

// The 55 pixels are kept free of the drawing in both directions. A zero length or extent gives a
// zero scale instead of a division by zero. The two scales are independent, so a circle in
// millimetres is generally an ellipse on the screen, which the dragging code has to allow for.
void CCylinderVolumeDlg::CalcScale(int width, int height)
{
    const double along = lt_ > 0 ? 1.0 / lt_ : 0.0, around = extent_ > 0 ? 1.0 / extent_ : 0.0;
    const double sx = (width - 55) * (Vertical() ? around : along);
    const double sy = (height - 55) * (Vertical() ? along : around);
    t_.xScale = t_.xOriginScale = sx;
    t_.yScale = t_.yOriginScale = sy;
}

std::uint32_t CCylinderVolumeDlg::GetRequiredBound() const
{
    return Triangles() ? layout_.MaxCellSpan(d_.sensors, d_.cells.triangles)
                       : layout_.MaxCellSpan(d_.sensors, d_.cells.quadrangles);
}

// Takes the axial distance a from the vessel's start and the around coordinate c. For a = 1200 and
// c = 300 the result is (1200, 300) when horizontal and (300, -1200) when vertical; the sign turns
// because the axis runs down the picture while y grows upwards.
PlanePoint CCylinderVolumeDlg::Stored(double a, double c) const
{
    return Vertical() ? PlanePoint{RoundToInt(c), RoundToInt(-a)} : PlanePoint{RoundToInt(a), RoundToInt(c)};
}

// Belts are numbered by the order of the wrap points, one belt to a wrap point, and hold stored
// axial values, which are negative down a vertical vessel.
void CCylinderVolumeDlg::BuildBeltList()
{
    belts_.clear();
    for (std::size_t i = SensorCount(); i < d_.sensors.size(); ++i)
        belts_.push_back(AxialStored(d_.sensors[i]));
}

// Membership is by exact axial position, which works because positions are whole numbers. The loop
// covers the wrap points as well, so they stay level with their sensors, and around coordinates
// are untouched. The belt list itself is not updated here; OnApply does that after the call.
void CCylinderVolumeDlg::OnBeltMoved(std::int32_t from, std::int32_t to)
{
    for (TAG_LOC_SENSOR& p : d_.sensors)
        if (AxialStored(p) == from)
            (Vertical() ? p.y : p.x) = to;
    UpdateImages();
}

bool CCylinderVolumeDlg::HitTestLeftCover(std::size_t point, int x, int y) const
{
    return point < images_.leftDrawing.size() && SensorToPlot(images_.leftDrawing[point], x, y);
}

bool CCylinderVolumeDlg::HitTestRightCover(std::size_t point, int x, int y) const
{
    return point < images_.rightDrawing.size() && SensorToPlot(images_.rightDrawing[point], x, y);
}

// ---- Placing by the fields ----

PlanePoint CCylinderVolumeDlg::Reference() const
{
    const int point = ReferencePoint();
    if (point >= 0 && std::size_t(point) < d_.sensors.size())
        return {d_.sensors[std::size_t(point)].x, d_.sensors[std::size_t(point)].y};
    return {d_.surface.originShiftXMm, d_.surface.originShiftYMm};
}

// Tests a stored position against the region its kind may occupy. Kinds 3 and 4 belong to the
// disks of the left and right covers, and the rest, belts included, to the shell between them.
// With covers of radius 500 and a length of 5000, the shell runs from 1000 to 4000 along the axis.
bool CCylinderVolumeDlg::Allowed(std::int32_t kind, PlanePoint at) const
{
    const double p = Vertical() ? -double(at.y) : at.x, q = Vertical() ? at.x : at.y;
    const auto inDisk = [p, q](double centre, double radius) {
        return (p - centre) * (p - centre) + q * q <= radius * radius;
    };
    if (kind == 3)
        return inDisk(s1_, s1_);
    if (kind == 4)
        return inDisk(lt_ - s2_, s2_);
    // The half turn is rounded because positions are whole: at radius 1000 the seam lies at
    // 3141.59, and a point stored there as 3142 would fail against the unrounded limit.
    return 2 * s1_ <= p && p <= lt_ - 2 * s2_ && RoundToInt(-kPi * r_) <= q && q <= RoundToInt(kPi * r_);
}

// Moves a sensor and the first wrap point with its channel, then refreshes the cover images that
// depend on the position. A sensor without a wrap point simply moves alone. The caller checks or
// clamps the position beforehand.
void CCylinderVolumeDlg::PlaceSensor(std::size_t index, PlanePoint at)
{
    TAG_LOC_SENSOR& s = d_.sensors[index];
    s.x = at.x;
    s.y = at.y;
    // Twice the rounded half turn, not the rounded full turn, so that a sensor on one seam has its
    // wrap point exactly on the other. At radius 1000 this gives 6284, taking 3142 to -3142, where
    // 6283 would miss by one.
    const std::int32_t turn = 2 * RoundToInt(kPi * r_);
    for (std::size_t i = SensorCount(); i < d_.sensors.size(); ++i) {
        TAG_LOC_SENSOR& wrap = d_.sensors[i];
        if (wrap.channel != s.channel)
            continue;
        wrap.x = Vertical() ? at.x - turn : at.x;
        wrap.y = Vertical() ? at.y : at.y - turn;
        break;
    }
    UpdateImages();
}

// Fills both pairs of fields for one position: the shift from the reference, and the entry
// measured from the displayed origin. An entry that is its own reference shows a zero shift, so a
// shift typed next moves it from where it stands. The caller sends the values to the controls with
// updateData(false).
void CCylinderVolumeDlg::ShowPosition(PlanePoint position, int entry)
{
    const PlanePoint reference = ReferencePoint() == entry ? position : Reference();
    shiftX_ = position.x - reference.x;
    shiftY_ = position.y - reference.y;
    entryX_ = position.x - d_.surface.originShiftXMm;
    entryY_ = position.y - d_.surface.originShiftYMm;
}

void CCylinderVolumeDlg::OnPointSelChange()
{
    updateData(true);
    const int entry = SelectedEntry();
    if (entry < 0)
        return;
    auto* ring = item<QComboBox>(IDC_CHANNEL_COMBO);
    PlanePoint position{0, 0};
    // Entries below the sensor count are sensors; from there on they are belts, numbered from
    // zero.
    const bool belt = entry >= int(SensorCount());
    if (!belt && std::size_t(entry) < d_.sensors.size()) {
        const TAG_LOC_SENSOR& s = d_.sensors[std::size_t(entry)];
        position = {s.x, s.y};
        channelText_ = ChannelName(s.channel, 0);
        currentChannel_ = s.channel;
        setItemText(IDC_CHANNEL_LABEL, text(kChannelLabel));
        ring->hide();
    } else if (belt && std::size_t(entry) - SensorCount() < belts_.size()) {
        const std::size_t j = std::size_t(entry) - SensorCount();
        const std::int32_t at = belts_[j];
        const PlanePoint reference = Reference();
        // A belt has no around position of its own, so it borrows the reference's. The around
        // shift is then zero and OnApply tests the belt at the reference's own around coordinate.
        position = Vertical() ? PlanePoint{reference.x, at} : PlanePoint{at, reference.y};
        channelText_ = plat::format("%s%d", beltName_, int(j + 1));
        setItemText(IDC_CHANNEL_LABEL, text(kBeltLabel));
        ring->clear();
        std::int32_t first = -1, nearest = 0;
        // Finds the wrap point closest to the belt, the earlier one on a tie. An exact match
        // cannot be relied on, because moving a single sensor takes its wrap point along but
        // leaves the belt's value as it was.
        for (std::size_t i = SensorCount(); i < d_.sensors.size(); ++i) {
            const std::int32_t gap = std::abs(AxialStored(d_.sensors[i]) - at);
            if (first < 0 || gap < nearest) {
                first = d_.sensors[i].channel;
                nearest = gap;
            }
        }
        for (std::uint32_t i = 0; i < SensorCount() && i < d_.sensors.size(); ++i)
            if (AxialStored(d_.sensors[i]) == at)
                ring->addItem(QString::fromStdString(ChannelName(d_.sensors[i].channel, 0)), d_.sensors[i].channel);
        // A channel that is not in the list gives -1, which is raised to the first item. An empty
        // list keeps no current item, and the current channel then becomes -1.
        ring->setCurrentIndex(std::max(ring->findData(first), 0));
        currentChannel_ = ring->currentIndex() >= 0 ? ring->currentData().toInt() : -1;
        ring->show();
    }
    // A belt shows only its axial position.
    const bool around = !belt;
    showItem(Vertical() ? IDC_COORD_X : IDC_COORD_Y, around);
    showItem(Vertical() ? IDC_COORD_X_LABEL : IDC_COORD_Y_LABEL, around);
    showItem(Vertical() ? IDC_ENTRY_X : IDC_ENTRY_Y, around);
    showItem(Vertical() ? IDC_ENTRY_X_LABEL : IDC_ENTRY_Y_LABEL, around);
    for (int id : {Vertical() ? IDC_COORD_Y : IDC_COORD_X, Vertical() ? IDC_ENTRY_Y : IDC_ENTRY_X})
        showItem(id, true);
    ShowPosition(position, entry);
    updateData(false);
}

// Moves the selected sensor or belt to the reference plus the typed shift; the entry fields take
// no part in the target. The reference is read before anything moves, as the moved sensor may
// itself be the reference.
void CCylinderVolumeDlg::OnApply()
{
    if (!updateData(true))
        return;
    const int entry = SelectedEntry();
    if (entry < 0)
        return;
    const PlanePoint reference = Reference();
    const PlanePoint target{reference.x + shiftX_, reference.y + shiftY_};
    const bool belt = entry >= int(SensorCount());
    const std::int32_t kind = belt ? 0 : d_.sensors[std::size_t(entry)].kind;
    if (!Allowed(kind, target)) {
        // Puts the fields back to the position still held before the message appears, so the
        // refused values do not stay on display.
        OnPointSelChange();
        env_.prompt.messageBox(text(kInputError), text(kInputError), plat::MB_OK | plat::MB_ICONWARNING);
        return;
    }
    if (belt) {
        const std::size_t j = std::size_t(entry) - SensorCount();
        if (j >= belts_.size())
            return;
        const std::int32_t to = Vertical() ? target.y : target.x;
        // The old value identifies the belt's points, so it must be replaced in the list after the
        // move, not before.
        OnBeltMoved(belts_[j], to);
        belts_[j] = to;
    } else {
        PlaceSensor(std::size_t(entry), target);
        channelText_ = ChannelName(d_.sensors[std::size_t(entry)].channel, 0);
    }
    AfterApply();
}

// ---- Zones and filter ----

void CCylinderVolumeDlg::OnNewZones()
{
    RebuildZones([this](std::vector<TAG_LOC_TRIANGLE>& triangles, std::vector<TAG_LOC_QUAD>& quadrangles) {
        layout_.NewZones(d_.sensors, SensorCount(), Triangles(), triangles, quadrangles);
    });
}

void CCylinderVolumeDlg::OnFilter()
{
    // A limit is filled in only while its axis is switched off and the value is still zero, so
    // typed limits survive. The defaults span the whole drawing, measured from the displayed
    // origin. For a vertical vessel of length 5000 with the origin at y = -4000, y runs from -1000
    // to 4000.
    LocFilterOptions& f = d_.common.filter;
    const LocSurfaceOptions& s = d_.surface;
    const double across = Vertical() ? extent_ : lt_, along = Vertical() ? lt_ : extent_;
    if (f.xOn == 0) {
        if (f.xMax == 0)
            f.xMax = RoundToInt(across - t_.xOrigin) - s.originShiftXMm;
        if (f.xMin == 0)
            f.xMin = -RoundToInt(t_.xOrigin) - s.originShiftXMm;
    }
    if (f.yOn == 0) {
        if (f.yMax == 0)
            f.yMax = RoundToInt(t_.yOrigin) - s.originShiftYMm;
        if (f.yMin == 0)
            f.yMin = RoundToInt(t_.yOrigin - along) - s.originShiftYMm;
    }
    SchemeDetailsDialogs::EditFilter(env_, this, d_.common);
}

// ---- The mouse ----

void CCylinderVolumeDlg::OnMouseMove(int x, int y)
{
    const CanvasWidget* picture = Picture();
    const int width = picture->width(), height = picture->height();
    if (sensorDrag_ && draggedPoint_ >= 0 && std::size_t(draggedPoint_) < d_.sensors.size()) {
        const TAG_LOC_SENSOR& s = d_.sensors[std::size_t(draggedPoint_)];
        int px = x, py = y;
        if (s.kind == 3 || s.kind == 4) {
            // A cover centre stays on its disk: beyond the rim it is pulled back onto it.
            const double centreAxial = s.kind == 3 ? s1_ : lt_ - s2_, radius = s.kind == 3 ? s1_ : s2_;
            const PlanePoint c = Stored(centreAxial, 0);
            const GdiPoint cp = CentreOf(c.x, c.y);
            // The distance is taken in millimetres because the two pixel scales differ. Shrinking
            // both pixel offsets by the same factor then keeps the direction and lands on the rim:
            // at 0.1 pixels per millimetre, 80 pixels sideways is 800 mm, and a radius of 500
            // brings it back to 50 pixels.
            const double dx = (px - cp.x) / t_.xScale, dy = (py - cp.y) / t_.yScale;
            const double d = std::hypot(dx, dy);
            if (d > radius && d > 0) {
                px = cp.x + RoundToInt((px - cp.x) * radius / d);
                py = cp.y + RoundToInt((py - cp.y) * radius / d);
            }
        } else {
            // Opposite corners of the shell are ordered after conversion, since which one has the
            // smaller pixel coordinate depends on the axis and the orientation.
            const PlanePoint a = Stored(2 * s1_, kPi * r_), b = Stored(lt_ - 2 * s2_, -kPi * r_);
            const GdiPoint pa = CentreOf(a.x, a.y), pb = CentreOf(b.x, b.y);
            px = std::clamp(px, std::min(pa.x, pb.x), std::max(pa.x, pb.x));
            py = std::clamp(py, std::min(pa.y, pb.y), std::max(pa.y, pb.y));
        }
        PlanePoint at = FromPicture(px, py);
        if ((s.kind == 3 || s.kind == 4) && !Allowed(s.kind, at)) {
            // Rounding to whole millimetres may leave the rim's pixel a hair outside the disk.
            const double centreAxial = s.kind == 3 ? s1_ : lt_ - s2_, radius = s.kind == 3 ? s1_ : s2_;
            const double a = (Vertical() ? -double(at.y) : at.x) - centreAxial, c = Vertical() ? at.x : at.y;
            const double d = std::hypot(a, c);
            // Truncation takes both parts towards the centre. With radius 500, an offset of (354,
            // 354) is 500.6 long; scaling gives 353.55 and truncation 353, which is inside again.
            at = Stored(centreAxial + std::trunc(a * radius / d), std::trunc(c * radius / d));
        }
        PlaceSensor(std::size_t(draggedPoint_), at);
        ShowPosition(at, draggedPoint_);
        updateData(false);
        ShowCursor(true, false);
        Redraw();
        return;
    }
    if (cornerDrag_) {
        // The upper bounds are raised to the lower ones because std::clamp needs them in order,
        // which a very small picture would break.
        dragPosition_ = FromPicture(std::clamp(x, kMarginLeft, std::max(kMarginLeft, width - kMarginRight)),
                                    std::clamp(y, kMarginTop, std::max(kMarginTop, height - kMarginBottom)));
        ShowCursor(true, false);
        Redraw();
        return;
    }
    if (beltDrag_) {
        // The belt is held to the shell between the covers. Its sensors and its entry in the list
        // stay put meanwhile; just the dotted line and the axial entry field follow the mouse.
        const PlanePoint a = Stored(2 * s1_, 0), b = Stored(lt_ - 2 * s2_, 0);
        const GdiPoint pa = CentreOf(a.x, a.y), pb = CentreOf(b.x, b.y);
        if (Vertical())
            draggedBeltValue_ = FromPicture(x, std::clamp(y, std::min(pa.y, pb.y), std::max(pa.y, pb.y))).y;
        else
            draggedBeltValue_ = FromPicture(std::clamp(x, std::min(pa.x, pb.x), std::max(pa.x, pb.x)), y).x;
        (Vertical() ? entryY_ : entryX_) =
            draggedBeltValue_ - (Vertical() ? d_.surface.originShiftYMm : d_.surface.originShiftXMm);
        updateData(false);
        ShowCursor(false, true);
        Redraw();
        return;
    }
    if (!zoneEditing_) {
        // Sensors are tried before belts, so a sensor lying on a belt line is the one picked.
        for (std::uint32_t i = 0; i < SensorCount() && i < d_.sensors.size(); ++i)
            if (SensorToPlot(d_.sensors[i], x, y)) {
                hoveredBelt_ = -1;
                ShowCursor(true, false);
                return;
            }
        hoveredBelt_ = -1;
        const bool inside = x >= 0 && y >= 0 && x < width && y < height;
        for (std::size_t j = 0; j < belts_.size() && inside; ++j) {
            // The neighbouring pixels are converted to millimetres and the belt must lie between
            // them, giving a reach of one pixel either way at whatever scale: at 0.1 pixels per
            // millimetre, about 10 mm to each side.
            const std::int32_t a = Vertical() ? FromPicture(x, y + 1).y : FromPicture(x - 1, y).x;
            const std::int32_t b = Vertical() ? FromPicture(x, y - 1).y : FromPicture(x + 1, y).x;
            if (belts_[j] >= std::min(a, b) && belts_[j] <= std::max(a, b)) {
                hoveredBelt_ = int(j);
                break;
            }
        }
        ShowCursor(false, hoveredBelt_ >= 0);
        return;
    }
    bool over = false;
    // Without zones there is no current zone to take the class from. Otherwise the cursor changes
    // over points that the class can hit and whose sensor value is not zero.
    if (ZoneCount() != 0) {
        const std::int32_t zoneClass = ZoneClass(std::size_t(currentZone_));
        for (std::size_t i = 0; i < d_.sensors.size() && !over; ++i)
            over = HitByClass(zoneClass, i, x, y) && GetSensorValue(std::int32_t(i)) != 0;
    }
    ShowCursor(over, false);
}

// ---- Drawing ----

void CCylinderVolumeDlg::DrawPicture(GdiCanvas& dc, int width, int height) const
{
    dc.FillRect({0, 0, width, height}, GdiBrush{BS_SOLID, kGrey});
    dc.SetBkColor(kGrey);
    DrawFrame(dc, kMarginLeft, width - kMarginRight, kMarginTop, height - kMarginBottom);
    DrawBelts(dc, width - kMarginRight, height - kMarginBottom);
    if (zoneEditing_)
        for (std::size_t zone = 0; zone < ZoneCount(); ++zone)
            FillCell(dc, zone);
    for (std::size_t i = 0; i < d_.sensors.size(); ++i) {
        const TAG_LOC_SENSOR& s = d_.sensors[i];
        if (i >= SensorCount()) {
            DrawSensor(dc, s, 1);
            continue;
        }
        DrawSensor(dc, s, 0);
        if ((s.kind == 1 || s.kind == 5) && i < images_.leftDrawing.size())
            DrawSensorAt(dc, s, images_.leftDrawing[i], 2);
        if ((s.kind == 2 || s.kind == 5) && i < images_.rightDrawing.size())
            DrawSensorAt(dc, s, images_.rightDrawing[i], 2);
    }
    if (zoneEditing_ && ZoneCount() != 0)
        DrawSelectedCell(dc, std::size_t(currentZone_));
}

void CCylinderVolumeDlg::DrawFrame(GdiCanvas& dc, int left, int right, int top, int bottom) const
{
    const COLORREF textColour = dc.SetTextColor(kDark);
    // Takes two opposite corners as axial and around coordinates and returns an ordered pixel
    // rectangle for either orientation.
    const auto box = [this](double a0, double c0, double a1, double c1) {
        const PlanePoint p = Stored(a0, c0), q = Stored(a1, c1);
        const GdiPoint u = CentreOf(p.x, p.y), v = CentreOf(q.x, q.y);
        return GdiRect{std::min(u.x, v.x), std::min(u.y, v.y), std::max(u.x, v.x), std::max(u.y, v.y)};
    };
    const GdiBrush brush = dc.SelectBrush(GdiBrush{BS_SOLID, kBand});
    // This first call returns the caller's pen, which is put back at the end; what the later
    // SelectPen calls return is not needed.
    GdiPen pen = dc.SelectPen(GdiPen{PS_DASH, 1, RGB(0, 0, 0)});
    // The dashed strip continues the shell half a turn past its seam, giving room for wrap points.
    const GdiRect band = box(2 * s1_, -kPi * r_, lt_ - 2 * s2_, -2 * kPi * r_);
    dc.Rectangle(band.left, band.top, band.right, band.bottom);
    dc.SelectPen(GdiPen{PS_SOLID, 2, RGB(0, 0, 0)});
    if (d_.endCap1On != 0) {
        const GdiRect disk = box(0, s1_, 2 * s1_, -s1_);
        dc.Ellipse(disk.left, disk.top, disk.right, disk.bottom);
    }
    const GdiRect shell = box(2 * s1_, kPi * r_, lt_ - 2 * s2_, -kPi * r_);
    dc.Rectangle(shell.left, shell.top, shell.right, shell.bottom);
    if (d_.endCap2On != 0) {
        const GdiRect disk = box(lt_ - 2 * s2_, s2_, lt_, -s2_);
        dc.Ellipse(disk.left, disk.top, disk.right, disk.bottom);
    }
    dc.SelectPen(GdiPen{PS_SOLID, 1, kDark});
    dc.MoveTo(left, top);
    dc.LineTo(left, bottom);
    dc.MoveTo(left, bottom);
    dc.LineTo(right, bottom);

    // Across the axis: seven lines over the drawing's extent round the vessel.
    for (int i = 0; i <= 6; ++i) {
        // At radius 1000 the lines are 1750 apart, from -7000 to 3500, so one falls exactly on
        // zero. The last line gets no label.
        const double value = Vertical() ? i * extent_ / 6.0 - t_.xOrigin : t_.yOrigin - i * extent_ / 6.0;
        const GdiPoint p = CentreOf(Vertical() ? value : 0, Vertical() ? 0 : value);
        const std::string label = units_.FormatConverted(
            value - (Vertical() ? d_.surface.originShiftXMm : d_.surface.originShiftYMm), false);
        if (Vertical()) {
            dc.MoveTo(p.x, top);
            dc.LineTo(p.x, bottom);
            if (i < 6)
                dc.TextOut(p.x, bottom + 10, label);
        } else {
            dc.MoveTo(left, p.y);
            dc.LineTo(right, p.y);
            if (i < 6)
                dc.TextOut(left + 10, p.y + 5, label);
        }
    }
    // Along the axis: the shell in six parts, and the covers' edges and centres.
    std::vector<std::pair<double, bool>> lines;
    // With a length of 5000 and covers of radius 500 these lie at 1000, 1500 and so on to 4000, so
    // the first and last are the shell's edges.
    for (int i = 0; i <= 6; ++i)
        lines.emplace_back(2 * s1_ + i * (lt_ - 2 * s1_ - 2 * s2_) / 6.0, true);
    if (!Vertical() || d_.endCap1On != 0) {
        lines.emplace_back(0.0, true);
        lines.emplace_back(s1_, true);
    }
    if (!Vertical() || d_.endCap2On != 0) {
        // The flag is false for a horizontal vessel, where the right cover's lines are drawn
        // without labels.
        lines.emplace_back(lt_ - s2_, Vertical());
        lines.emplace_back(lt_, Vertical());
    }
    for (const auto& [axial, labelled] : lines) {
        const PlanePoint at = Stored(axial, 0);
        const GdiPoint p = CentreOf(at.x, at.y);
        const std::string label = units_.FormatConverted(
            Vertical() ? at.y - d_.surface.originShiftYMm : at.x - d_.surface.originShiftXMm, false);
        if (Vertical()) {
            dc.MoveTo(left, p.y);
            dc.LineTo(right, p.y);
            if (labelled)
                dc.TextOut(left + 10, p.y + 5, label);
        } else {
            dc.MoveTo(p.x, top);
            dc.LineTo(p.x, bottom);
            if (labelled)
                dc.TextOut(p.x, bottom + 10, label);
        }
    }
    dc.SelectPen(pen);
    dc.SelectBrush(brush);
    dc.SetTextColor(textColour);
}

void CCylinderVolumeDlg::DrawBelts(GdiCanvas& dc, int right, int bottom) const
{
    const GdiPen pen = dc.SelectPen(GdiPen{PS_SOLID, 1, kRed});
    // Returns the line's pixel position so that the caller can put the belt's name beside it.
    const auto line = [&](std::int32_t at) {
        const GdiPoint p = Vertical() ? CentreOf(0, at) : CentreOf(at, 0);
        if (Vertical()) {
            dc.MoveTo(kMarginLeft, p.y);
            dc.LineTo(right, p.y);
        } else {
            dc.MoveTo(p.x, kMarginTop);
            dc.LineTo(p.x, bottom);
        }
        return p;
    };
    for (std::size_t k = 0; k < belts_.size(); ++k) {
        const GdiPoint p = line(belts_[k]);
        const std::string name = plat::format("%s%d", beltName_, int(k + 1));
        if (Vertical())
            dc.TextOut(right, p.y, name);
        else
            dc.TextOut(p.x, 0, name);
    }
    // The solid line stays at the old position during the drag, with the dotted one showing the
    // new.
    if (beltDrag_) {
        dc.SelectPen(GdiPen{PS_DOT, 1, kRed});
        line(draggedBeltValue_);
    }
    dc.SelectPen(pen);
}

// Picks the positions a zone's corners are drawn from: the left cover's images for classes 1 and
// 3, the right cover's for 2 and 4, and the sensor table for the rest. Corner indices mean the
// same point in each.
const std::vector<TAG_LOC_SENSOR>& CCylinderVolumeDlg::ImagesOfClass(std::int32_t zoneClass) const
{
    if (zoneClass == 1 || zoneClass == 3)
        return images_.leftDrawing;
    if (zoneClass == 2 || zoneClass == 4)
        return images_.rightDrawing;
    return d_.sensors;
}

void CCylinderVolumeDlg::FillCell(GdiCanvas& dc, std::size_t zone) const
{
    const std::vector<std::int32_t> corners = ZoneCorners(zone);
    const std::vector<TAG_LOC_SENSOR>& table = ImagesOfClass(ZoneClass(zone));
    // The corners are checked against both tables before anything is painted, as positions come
    // from one and colour and kind from the other. A single bad index leaves the zone undrawn.
    for (std::int32_t c : corners)
        if (c < 0 || std::size_t(c) >= table.size() || std::size_t(c) >= d_.sensors.size())
            return;
    const std::int32_t zoneClass = ZoneClass(zone);
    std::vector<GdiPoint> polygon;
    for (std::int32_t c : corners)
        polygon.push_back(CentreOf(table[std::size_t(c)].x, table[std::size_t(c)].y));
    const COLORREF colour = d_.sensors[std::size_t(corners.front())].colour;
    FillCorners(dc, polygon, colour);
    if (zoneClass != 3 && zoneClass != 4)
        return;
    // A cover's zone reaches over the strip of shell between the cover's edge and its ring.
    const bool left = zoneClass == 3;
    const double edge = left ? 2 * s1_ : lt_ - 2 * s2_;
    std::vector<TAG_LOC_SENSOR> pairs;
    for (std::int32_t c : corners) {
        const TAG_LOC_SENSOR& s = d_.sensors[std::size_t(c)];
        if (!(s.kind == 5 || s.kind == (left ? 1 : 2)))
            continue;
        const PlanePoint e = Stored(edge, Around(s));
        // Points are added in twos: the spot on the cover's edge level with the sensor, then the
        // sensor itself. The code below relies on this pairing.
        pairs.push_back({s.channel, s.kind, e.x, e.y, 0});
        pairs.push_back(s);
    }
    if (pairs.empty())
        return;
    // A single sensor gives two points where four are read below. Adding them again in reverse
    // closes the outline as edge, sensor, sensor, edge, which collapses to a line.
    if (pairs.size() == 2)
        pairs.insert(pairs.end(), {pairs[1], pairs[0]});
    VesselZones::OuterPairsQuad(pairs, Vertical());
    std::vector<GdiPoint> bridge;
    for (std::size_t i = 0; i < 4; ++i)
        bridge.push_back(CentreOf(pairs[i].x, pairs[i].y));
    FillCorners(dc, bridge, colour);
}

void CCylinderVolumeDlg::DrawSelectedCell(GdiCanvas& dc, std::size_t zone) const
{
    const std::vector<TAG_LOC_SENSOR>& table = ImagesOfClass(ZoneClass(zone));
    std::vector<GdiPoint> corners;
    for (std::int32_t c : ZoneCorners(zone)) {
        if (c < 0 || std::size_t(c) >= table.size())
            return;
        const TAG_LOC_SENSOR& p = table[std::size_t(c)];
        // In a corner drag, the corner whose channel equals draggedPoint_ is taken from the mouse
        // position, so the outline stretches with it while the stored corners stay unchanged.
        corners.push_back(cornerDrag_ && p.channel == draggedPoint_ ? CentreOf(dragPosition_.x, dragPosition_.y)
                                                                    : CentreOf(p.x, p.y));
    }
    OutlineCorners(dc, corners);
}
