/*
 * Lets the user place a spherical vessel's sensors on the unfolded net of a cube, by typed
 * longitude and latitude or by dragging. The sensor records hold net coordinates; net_ converts
 * them to the arc lengths shown in the edits and back. Apply and a drag share one path: write the
 * record, move its copy with PlaceCopies, reload the edits with ShowLonLat, then show the result.
 * The lengths and offsets set on opening feed the scale, and the scale feeds PixelOf and the drag
 * limits, so they must be set in that order.
 */
#include "main/locsetup/CLonLatVesselDlg.h"

#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/model/LocSetupPrompt.h"

#include "common/RoundToInt.h"
#include "common/ui/CanvasWidget.h"

#include <QAbstractButton>
#include <QComboBox>

#include <algorithm>
#include <numbers>

namespace {

constexpr std::uint32_t kLongitudeLabel = 25100, kLatitudeLabel = 25101, kInputError = 151;
constexpr COLORREF kBackground = RGB(190, 190, 190), kNetColour = RGB(70, 70, 70);
// The further sensors beyond the cube's corners that the zone tables know.
constexpr std::uint32_t kMostFurther = 18;

} // namespace

CLonLatVesselDlg::CLonLatVesselDlg(LocSetupEnvironment& env, const SphereDetails& details, QWidget* parent)
    : CVesselSchemeDlg(env, details, false, parent)
    , net_(details.widthMm)
{
    connect(item<QAbstractButton>(IDC_APPLY), &QAbstractButton::clicked, this, &CLonLatVesselDlg::OnApply);
}

bool CLonLatVesselDlg::onInitDialog()
{
    CVesselSchemeDlg::onInitDialog();
    setItemText(IDC_COORD_X_LABEL, units_.ApplyUnits(text(kLongitudeLabel)));
    setItemText(IDC_COORD_Y_LABEL, units_.ApplyUnits(text(kLatitudeLabel)));
    enableItem(IDC_ORIGIN_SHIFT, false);
    // Both are arcs of the sphere: bigA_ is an eighth of the circumference and bigB_ a quarter. A
    // radius of 1000 gives about 785 and 1571.
    bigA_ = std::numbers::pi * radius_ / 4;
    bigB_ = std::numbers::pi * radius_ / 2;
    circumference_ = 2 * halfCircumference_;
    quarterMeridian_ = bigB_;
    // PixelOf adds xOffset_, so net x = 0 lies one bigA_ right of the plot's left edge; yOffset_
    // puts net y = halfCircumference_ on the top edge. Both must be set before the first drawing.
    xOffset_ = bigA_;
    yOffset_ = halfCircumference_;
    CalcScale();
    // A group that already has zones keeps its stored sensor places, cells and bound. For a new
    // one the sensors are arranged first, because the number that returns, cut to 18, selects the
    // zone table.
    if (ZoneCount() == 0) {
        const std::uint32_t further = std::min(net_.ArrangeSensors(d_.sensors), kMostFurther);
        if (zoneForm_ != 0)
            d_.cells.triangles = CubeNet::Triangles(d_.sensors, d_.sensorCount, further);
        else
            d_.cells.quadrangles = CubeNet::Quadrangles(d_.sensors, d_.sensorCount, further);
        // Taken from the cells just assigned, so it must follow them; updateData then carries the
        // new bound to the controls.
        bound_ = std::int32_t(MaxCellSpan());
        updateData(false);
    }
    FillSensorCombo();
    ReserveZoneField();
    Redraw();
    return true;
}

void CLonLatVesselDlg::CalcScale()
{
    const CanvasWidget* plot = Picture();
    // The width spans ten bigA_ and the height one full circumference, with 55 pixels kept for the
    // margins. A radius of 1000 in a plot 840 wide gives 785 / 7854, about 0.1 pixel per unit. A
    // zero radius gives a zero scale instead of a division by zero.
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
    // coordX_ and coordY_ take the absolute values, entryX_ and entryY_ the same values counted
    // from the shifted origin: longitude 1000 with a shift of 200 gives 1000 and 800. This fills
    // members only, so a caller that wants them on screen runs updateData(false) afterwards.
    const CubeNet::LonLat at = net_.ToLonLat(p.x, p.y);
    coordX_ = at.longitude;
    coordY_ = at.latitude;
    entryX_ = at.longitude - d_.surface.originShiftXMm;
    entryY_ = at.latitude - d_.surface.originShiftYMm;
    // Channels are stored from 0 and shown from 1, while the combo is searched by the stored
    // number.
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

void CLonLatVesselDlg::PlaceCopies(std::size_t sensor, std::int32_t longitude)
{
    const TAG_LOC_SENSOR& p = d_.sensors[sensor];
    // Points from sensorCount on are the copies. The first one on the sensor's channel is moved,
    // and its index among the copies tells net_ which place to use: with 8 sensors, point 10 is
    // copy 2. A sensor without a copy passes through with no effect.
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
    // The limits themselves are accepted. On a refusal the edits return to the sensor's present
    // place before the message appears, and no record has changed.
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
    // ShowLonLat has just replaced these with values converted back from the net; the typed ones
    // are put back so that the edits keep what was entered.
    coordX_ = longitude;
    coordY_ = latitude;
    updateData(false);
    Redraw();
}

// ---- Mouse: a sensor is dragged over the net, its copy following ----

void CLonLatVesselDlg::BeginSensorDrag(std::size_t point)
{
    ShowLonLat(point);
}

void CLonLatVesselDlg::DragSensorTo(int x, int y)
{
    // Held on the net: in the band left and right of the polar column, in the column over
    // its whole height.
    const bool column = x - kLeft >= bigA_ * xScale_ && x - kLeft <= 3 * bigA_ * xScale_;
    // The column runs from one to three bigA_ right of the left edge, which is net x from 0 to
    // bigB_. There the pointer may come within one bigA_ of the top and bottom, elsewhere within
    // three: at 0.1 pixel per unit and radius 1000, 79 or 236 pixels.
    const double margin = (column ? 1 : 3) * bigA_ * yScale_;
    // The max keeps the lower limit from rising above the upper one in a very low plot, since
    // std::clamp needs its bounds in order.
    const int top = kTop + RoundToInt(margin), low = std::max(top, AreaBottom() - RoundToInt(margin));
    const PlanePoint at = SchemeAt(x, std::clamp(y, top, low));
    TAG_LOC_SENSOR& p = d_.sensors[std::size_t(draggedIndex_)];
    p.x = at.x;
    p.y = at.y;
    PlaceCopies(std::size_t(draggedIndex_), net_.ToLonLat(at.x, at.y).longitude);
    ShowLonLat(std::size_t(draggedIndex_));
}

// A drag ends with the edits and the copy on the absolute longitude and latitude, as
// everywhere else in the dialog.
void CLonLatVesselDlg::EndSensorDrag()
{
    const std::size_t point = std::size_t(draggedIndex_);
    const TAG_LOC_SENSOR& p = d_.sensors[point];
    PlaceCopies(point, net_.ToLonLat(p.x, p.y).longitude);
    ShowLonLat(point);
}

// ---- Picture ----

GdiPoint CLonLatVesselDlg::PixelOf(double x, double y) const
{
    // Net y grows upwards and pixel y downwards, hence the subtraction.
    return {RoundToInt((x + xOffset_) * xScale_) + kLeft, RoundToInt((yOffset_ - y) * yScale_) + kTop};
}

// The cross of the net: the band of the four side faces and the column of the first face with
// the top and bottom faces, the face borders, and their longitudes and latitudes.
void CLonLatVesselDlg::DrawNet(GdiCanvas& dc) const
{
    const double a = net_.SmallA(), b = net_.SmallB();
    // The previous pen, brush and text colour are kept and selected again at the end, so the
    // drawing that follows starts from the canvas's earlier state.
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
        // Labels count from the shifted origin, although the lines are drawn at absolute net
        // positions.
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
    // Later steps paint over earlier ones: the background has to come first, and the points last
    // so that the net does not cover them.
    dc.FillRect({0, 0, width, height}, GdiBrush{BS_SOLID, kBackground});
    dc.SetBkColor(kBackground);
    DrawNet(dc);
    DrawPoints(dc);
}
