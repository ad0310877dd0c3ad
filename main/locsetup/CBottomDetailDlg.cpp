/*
 * Shows a tank bottom from above and lets the user place its sensors and edit the triangles or
 * quadrangles spanned between them. zones_ holds the working sensors and cells, d_ the remaining
 * settings, and Details puts the two together again for the caller. Typically a handler reads the
 * controls with updateData(true), changes the state, writes back with updateData(false) and
 * redraws; zoneEditing_ decides whether the mouse drags a sensor or a corner of the current zone.
 * Zones refer to sensors by index, so the order of the sensor list must not change while zones
 * exist.
 */
#include "main/locsetup/CBottomDetailDlg.h"

#include "main/locsetup/CZoneListDlg.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/SchemeDetailsDialogs.h"
#include "main/locsetup/SchemePlot.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/LocZoneCandidate.h"
#include "main/locsetup/model/TriangleRecord.h"
#include "main/locsetup/model/VesselZones.h"
#include "main/locsetup/model/ZoneSteps.h"

#include "common/PlaneGeometry.h"
#include "common/RoundToInt.h"
#include "common/ui/CanvasWidget.h"
#include "common/ui/DialogRunner.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kTitle = 20065, kSensorItem = 20054, kTwelveHour = 20055, kThreeHour = 20056,
                        kNameFormat = 10500;
// Labels of the centre sensor, then of a wall sensor: 1400, 1401, 1445, 1446.
constexpr std::uint32_t kCentreLabels[4] = {20057, 20058, 20061, 20062};
constexpr std::uint32_t kWallLabels[4] = {20059, 20060, 20063, 20064};
constexpr COLORREF kBackground = RGB(190, 190, 190), kDisc = RGB(200, 200, 200), kGridColour = RGB(70, 70, 70);
// Margins in pixels around the drawn area. CalcScale counts on their sums: 10 + 45 across and 25 +
// 30 down are both 55, so a changed margin needs the number there changed too.
constexpr int kLeft = 10, kTop = 25, kRight = 45, kBottom = 30;

} // namespace

CBottomDetailDlg::CBottomDetailDlg(LocSetupEnvironment& env, const PlaneDetails& details, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent)
    , env_(env)
    , d_(details)
    , units_(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); })
    , boundUnits_(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); })
{
    zoneForm_ = d_.cellKind != 0 ? 1 : 0;
    bound_ = d_.typeScale;
    BottomSchemeGeometry geometry(d_.extent2Mm, d_.extent1Mm);
    std::vector<TAG_LOC_SENSOR> sensors(d_.sensors.begin(),
                                        d_.sensors.begin() + std::ptrdiff_t(std::min<std::size_t>(d_.sensorCount, d_.sensors.size())));
    geometry.SetCentreSensor(BottomSchemeGeometry::FindCentreSensor(sensors));
    zones_.SetGeometry(geometry);
    zones_.SetSensors(std::move(sensors));
    zones_.SetZoneForm(zoneForm_);
    zones_.Triangles() = d_.cells.triangles;
    zones_.Quadrangles() = d_.cells.quadrangles;

    SchemePlot* plot = VesselSchemeControls::Build(*this);
    connect(plot, &SchemePlot::resized, this, [this] {
        CalcScale();
        Redraw();
    });
    connect(plot, &SchemePlot::pressed, this, &CBottomDetailDlg::MouseDown);
    connect(plot, &SchemePlot::moved, this, &CBottomDetailDlg::MouseMove);
    connect(plot, &SchemePlot::released, this, &CBottomDetailDlg::MouseUp);
    const auto button = [this](int id, void (CBottomDetailDlg::*handler)()) {
        connect(item<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
    };
    button(IDC_APPLY, &CBottomDetailDlg::OnApply);
    button(IDC_DIRECTION, &CBottomDetailDlg::OnDirectionChange);
    button(IDC_EDIT_ZONES, &CBottomDetailDlg::OnEditZones);
    button(IDC_PREV_ZONE, &CBottomDetailDlg::OnPrevZone);
    button(IDC_NEXT_ZONE, &CBottomDetailDlg::OnNextZone);
    button(IDC_DELETE_ZONE, &CBottomDetailDlg::OnRemoveZone);
    button(IDC_ADD_ZONES, &CBottomDetailDlg::OnAddZones);
    button(IDC_NEW_ZONES, &CBottomDetailDlg::OnNewZones);
    button(IDC_RECTANGULAR, &CBottomDetailDlg::OnZoneForm);
    button(IDC_TRIANGULAR, &CBottomDetailDlg::OnZoneForm);
    button(IDC_FILTER, &CBottomDetailDlg::OnFilter);
    button(IDC_ADVANCED, &CBottomDetailDlg::OnAdvanced);
    connect(item<QAbstractButton>(IDC_AUTO), &QAbstractButton::clicked, this, [this] { updateData(true); });
    for (int id : {IDC_POINTS, IDC_REFERENCE})
        connect(item<QComboBox>(id), &QComboBox::activated, this, &CBottomDetailDlg::OnSensorChanged);
}

// Builds the result from a copy of d_, so settings not edited here come through unchanged. The
// working sensors overwrite the first entries, which fits because the constructor took no more
// than the array holds. The cells are emptied first, and just the list of the current form is
// filled in.
PlaneDetails CBottomDetailDlg::Details() const
{
    PlaneDetails d = d_;
    std::copy(zones_.Sensors().begin(), zones_.Sensors().end(), d.sensors.begin());
    d.typeScale = bound_;
    d.cellKind = zoneForm_;
    d.cells = {};
    d.cells.cellCount = ZoneCount();
    if (zoneForm_ != 0)
        d.cells.triangles = zones_.Triangles();
    else
        d.cells.quadrangles = zones_.Quadrangles();
    return d;
}

CanvasWidget* CBottomDetailDlg::Picture() const
{
    return item<CanvasWidget>(IDC_PICTURE);
}

bool CBottomDetailDlg::onInitDialog()
{
    units_.Refresh();
    boundUnits_.Refresh();
    // The edits have to be attached before the first updateData(false), since doDataExchange ends
    // by letting the converters handle them.
    units_.AddEdit(item<QLineEdit>(IDC_COORD_X), &difference1_);
    units_.AddEdit(item<QLineEdit>(IDC_COORD_Y), &difference2_);
    units_.AddEdit(item<QLineEdit>(IDC_ENTRY_X), &position1_);
    units_.AddEdit(item<QLineEdit>(IDC_ENTRY_Y), &position2_);
    units_.AddEdit(item<QLineEdit>(IDC_SENSOR_SHIFT), &sensorShift_);
    for (int id : {IDC_BOUND_LABEL, IDC_COORD_X_LABEL, IDC_COORD_Y_LABEL, IDC_ENTRY_X_LABEL, IDC_ENTRY_Y_LABEL,
                   IDC_SHIFT_LABEL})
        units_.AddStatic(item<QLabel>(id));
    units_.RelabelStatics();
    boundUnits_.AddEdit(item<QLineEdit>(IDC_BOUND), &bound_);
    updateData(false);
    setWindowTitle(QString::fromStdString(text(kTitle)));
    enableItem(IDC_ORIGIN_SHIFT, false);
    for (int id : {IDC_SHIFT_LABEL, IDC_SENSOR_SHIFT, IDC_DIRECTION})
        enableItem(id, true);
    CalcScale();
    zoneEditing_ = false;
    currentZone_ = 0;
    // Without cells the sensors are arranged anew and the bound starts at the largest cell span.
    // When cells were handed in, the stored positions and bound are kept.
    if (ZoneCount() == 0) {
        zones_.ArrangeSensors();
        bound_ = std::int32_t(zones_.MaxCellSpan());
        updateData(false);
    }
    EnableByMode();
    // FillLists ends in OnSensorChanged, which reads the controls first, so they must already show
    // the current values by now.
    FillLists();
    Redraw();
    return true;
}

void CBottomDetailDlg::doDataExchange(DataExchange& dx)
{
    dx.text(IDC_CHANNEL_TEXT, channelText_);
    dx.integer(IDC_IMAGE_SIZE, d_.sensorImageSize, 0, 1000);
    // A negative velocity is raised to 0 to fit the unsigned exchange, and the member is written
    // back in both directions: -5 becomes 0 even when the values are only being shown.
    std::uint32_t velocity = std::uint32_t(std::max(d_.velocityMs, 0));
    dx.unsignedInt(IDC_VELOCITY, velocity, 0, 10000);
    d_.velocityMs = std::int32_t(velocity);
    dx.text(IDC_ZONE_TEXT, zoneText_);
    dx.check(IDC_AUTO, auto_);
    if (dx.saving()) {
        zoneForm_ = isItemChecked(IDC_RECTANGULAR) ? 0 : 1;
    } else {
        setItemText(IDC_ZONE_COUNT, std::to_string(ZoneCount()));
        checkItem(IDC_RECTANGULAR, zoneForm_ == 0);
        checkItem(IDC_TRIANGULAR, zoneForm_ != 0);
    }
    units_.ConvertEdits(dx.saving());
    boundUnits_.ConvertEdits(dx.saving());
}

std::string CBottomDetailDlg::SensorName(std::size_t sensor) const
{
    return env_.kernel.H_GetChanString(std::uint32_t(Sensors().at(sensor).channel), 0, 1, -1);
}

// Each entry carries a number as its data, which SelectedSensor and SelectedReference return.
// Sensors carry their index; in the reference list n means 12 o'clock and n + 1 means 3 o'clock,
// so with 8 sensors these are 8 and 9, clear of every sensor index.
void CBottomDetailDlg::FillLists()
{
    auto* points = item<QComboBox>(IDC_POINTS);
    auto* reference = item<QComboBox>(IDC_REFERENCE);
    points->clear();
    reference->clear();
    const int n = int(Sensors().size());
    reference->addItem(QString::fromStdString(text(kTwelveHour)), n);
    reference->addItem(QString::fromStdString(text(kThreeHour)), n + 1);
    for (int i = 0; i < n; ++i) {
        const std::string name = SensorName(std::size_t(i));
        points->addItem(QString::fromStdString(plat::format(text(kNameFormat), name)), i);
        if (i != zones_.Geometry().CentreSensor())
            reference->addItem(QString::fromStdString(plat::format(text(kSensorItem), name)), i);
    }
    points->setCurrentIndex(0);
    reference->setCurrentIndex(0);
    // QComboBox::activated is sent for user actions only, so after setCurrentIndex the handler has
    // to be called by hand.
    OnSensorChanged();
}

// Gives -1 both for an empty choice and for an index beyond the sensor list, so a result of 0 or
// more can index Sensors() directly.
int CBottomDetailDlg::SelectedSensor() const
{
    const auto* points = item<QComboBox>(IDC_POINTS);
    const int s = points->currentIndex() < 0 ? -1 : points->currentData().toInt();
    return s >= 0 && std::size_t(s) < Sensors().size() ? s : -1;
}

std::int32_t CBottomDetailDlg::SelectedReference() const
{
    const auto* reference = item<QComboBox>(IDC_REFERENCE);
    return reference->currentIndex() < 0 ? std::int32_t(Sensors().size()) : reference->currentData().toInt();
}

void CBottomDetailDlg::SetLabels(bool centre)
{
    const std::uint32_t* labels = centre ? kCentreLabels : kWallLabels;
    const int ids[4] = {IDC_COORD_X_LABEL, IDC_COORD_Y_LABEL, IDC_ENTRY_X_LABEL, IDC_ENTRY_Y_LABEL};
    for (int i = 0; i < 4; ++i)
        setItemText(ids[i], units_.ApplyUnits(text(labels[i])));
    enableItem(IDC_REFERENCE, !centre && !zoneEditing_);
    enableItem(IDC_REFERENCE_LABEL, !centre);
}

// Fills the fields only; the caller shows them with updateData(false). For the centre sensor both
// pairs are its plain x and y. For a wall sensor the position pair is its arc and height, and the
// difference pair is the same measured from the selected reference.
void CBottomDetailDlg::ShowPosition(std::size_t sensor)
{
    const TAG_LOC_SENSOR& s = Sensors()[sensor];
    const BottomSchemeGeometry& g = zones_.Geometry();
    position1_ = difference1_ = s.x;
    position2_ = difference2_ = s.y;
    if (std::int32_t(sensor) != g.CentreSensor()) {
        const ArcHeight at = g.ToArcHeight(std::int32_t(sensor), s.x, s.y);
        const ArcHeight difference = g.ArcDifference(at, g.GetReferencePoint(SelectedReference(), Sensors()));
        position1_ = at.L;
        position2_ = at.H;
        difference1_ = difference.L;
        difference2_ = difference.H;
    }
}

// Reading the controls first keeps entries such as the velocity that were typed but not yet
// stored; the position fields are then overwritten with those of the selected sensor. Refused
// input stops the handler before anything is overwritten.
void CBottomDetailDlg::OnSensorChanged()
{
    if (!updateData(true))
        return;
    const int s = SelectedSensor();
    if (s < 0)
        return;
    ShowPosition(std::size_t(s));
    SetLabels(s == zones_.Geometry().CentreSensor());
    channelText_ = SensorName(std::size_t(s));
    updateData(false);
}

void CBottomDetailDlg::OnApply()
{
    if (!updateData(true))
        return;
    const int s = SelectedSensor();
    if (s < 0)
        return;
    const BottomSchemeGeometry& g = zones_.Geometry();
    if (s != g.CentreSensor()) {
        // The typed values count from the selected reference, so the new place follows from both
        // together. sensorShift_ is applied to the sensor list only after this sensor has its new
        // place. For the centre sensor neither step is done.
        const PlanePoint p = g.ApplyRelative(s, g.GetReferencePoint(SelectedReference(), Sensors()),
                                             ArcHeight{difference1_, difference2_});
        zones_.Sensors()[std::size_t(s)].x = p.x;
        zones_.Sensors()[std::size_t(s)].y = p.y;
        g.ShiftAllSensors(zones_.Sensors(), sensorShift_);
    }
    if (auto_ != 0) {
        auto* points = item<QComboBox>(IDC_POINTS);
        auto* reference = item<QComboBox>(IDC_REFERENCE);
        const int next = points->currentIndex() + 1 < points->count() ? points->currentIndex() + 1 : 0;
        points->setCurrentIndex(next);
        // The reference list starts with the two clock positions, so sensor i stands in row i + 2
        // as long as the centre sensor comes later in the list. With next = 3 the sensor just
        // placed is 2, found in row 4, which is next + 1.
        const bool centre = points->itemData(next).toInt() == g.CentreSensor();
        // The next sensor is measured from the one just placed; the first from 12 o'clock.
        reference->setCurrentIndex(centre || next == 0 ? 0 : std::min(next + 1, reference->count() - 1));
    }
    OnSensorChanged();
    Redraw();
}

void CBottomDetailDlg::OnDirectionChange()
{
    std::vector<TAG_LOC_SENSOR>& sensors = zones_.Sensors();
    const std::size_t n = sensors.size();
    for (std::size_t i = 1; i < n - i; ++i) {
        std::swap(sensors[i].x, sensors[n - i].x);
        std::swap(sensors[i].y, sensors[n - i].y);
    }
    OnSensorChanged();
    Redraw();
}

// ---- Zones ----

std::vector<std::int32_t> CBottomDetailDlg::ZoneCorners(std::size_t zone) const
{
    // Corners come back in stored order, which CornerPlace turns into a position and MouseUp uses
    // to replace that very corner. A zone index past the list throws from at().
    if (zoneForm_ != 0) {
        const TAG_LOC_TRIANGLE& t = zones_.Triangles().at(zone);
        return {t.sensor[0], t.sensor[1], t.sensor[2]};
    }
    const TAG_LOC_QUAD& q = zones_.Quadrangles().at(zone);
    return {q.sensor[0], q.sensor[1], q.sensor[2], q.sensor[3]};
}

// Counts from 1, so that 0 can mean that the sensor is no corner or that there is no current zone.
// With corners 7, 3, 5 sensor 3 gives 2 and sensor 4 gives 0.
int CBottomDetailDlg::CornerPlace(std::int32_t sensor) const
{
    if (std::size_t(currentZone_) >= ZoneCount())
        return 0;
    const std::vector<std::int32_t> corners = ZoneCorners(std::size_t(currentZone_));
    const auto found = std::find(corners.begin(), corners.end(), sensor);
    return found == corners.end() ? 0 : int(found - corners.begin()) + 1;
}

void CBottomDetailDlg::EnableByMode()
{
    for (int id : {IDC_POINTS, IDC_COORD_X, IDC_COORD_Y, IDC_AUTO, IDC_REFERENCE, IDC_APPLY})
        enableItem(id, !zoneEditing_);
    for (int id : {IDC_NEW_ZONES, IDC_PREV_ZONE, IDC_NEXT_ZONE, IDC_ADD_ZONES, IDC_RECTANGULAR, IDC_TRIANGULAR})
        enableItem(id, zoneEditing_);
    enableItem(IDC_DELETE_ZONE, zoneEditing_ && ZoneCount() != 0);
    if (!zoneEditing_ && SelectedSensor() >= 0 && SelectedSensor() == zones_.Geometry().CentreSensor())
        enableItem(IDC_REFERENCE, false);
}

void CBottomDetailDlg::ShowCurrentZone()
{
    // With no zones nothing is redrawn here, so OnRemoveZone and OnAddZones draw for themselves
    // when the list has become empty.
    if (ZoneCount() == 0 || !updateData(true))
        return;
    // The index may point past the end after zones were removed: 7 with 5 zones becomes 4. The
    // test above rules out an empty list, for which the upper limit would be -1.
    currentZone_ = std::clamp(currentZone_, 0, int(ZoneCount()) - 1);
    std::string names;
    for (std::int32_t corner : ZoneCorners(std::size_t(currentZone_))) {
        if (!names.empty())
            names += '|';
        if (corner >= 0 && std::size_t(corner) < Sensors().size())
            names += SensorName(std::size_t(corner));
    }
    zoneText_ = names;
    updateData(false);
    Redraw();
}

void CBottomDetailDlg::OnEditZones()
{
    zoneEditing_ = !zoneEditing_;
    checkItem(IDC_EDIT_ZONES, zoneEditing_);
    if (zoneEditing_)
        ShowCurrentZone();
    else
        Redraw();
    EnableByMode();
}

void CBottomDetailDlg::OnPrevZone()
{
    currentZone_ = ZoneSteps::Previous(currentZone_, ZoneCount());
    ShowCurrentZone();
}

void CBottomDetailDlg::OnNextZone()
{
    currentZone_ = ZoneSteps::Next(currentZone_, ZoneCount());
    ShowCurrentZone();
}

void CBottomDetailDlg::OnRemoveZone()
{
    if (!updateData(true))
        return;
    const bool removed = zoneForm_ != 0 ? ZoneSteps::Remove(zones_.Triangles(), currentZone_)
                                        : ZoneSteps::Remove(zones_.Quadrangles(), currentZone_);
    if (!removed)
        return;
    // Cleared beforehand because ShowCurrentZone does nothing once the last zone is gone, and the
    // deleted zone's names would stay on display.
    zoneText_.clear();
    updateData(false);
    ShowCurrentZone();
    Redraw();
    EnableByMode();
}

void CBottomDetailDlg::OnAddZones()
{
    CZoneListDlg list(env_, this);
    ZoneLists& z = list.m_zones;
    z.naming = ZoneLists::kBottom;
    z.triangles = zoneForm_ != 0;
    z.sensors = Sensors();
    z.presentedTriangles = zones_.Triangles();
    z.presentedQuads = zones_.Quadrangles();
    const std::int32_t n = std::int32_t(Sensors().size());
    // The strictly falling indices i > j > k > l yield each set of sensors once: with 8 sensors 56
    // triangles or 70 quadrangles are tried, the first triangle being 2, 1, 0. Each set is
    // compared with the zones already present, so the work grows quickly with the number of
    // sensors.
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < i; ++j)
            for (std::int32_t k = 0; k < j; ++k) {
                if (z.triangles) {
                    const std::int32_t corners[3] = {i, j, k};
                    const bool held = std::any_of(zones_.Triangles().begin(), zones_.Triangles().end(),
                                                  [&](const TAG_LOC_TRIANGLE& t) { return SameSensorTriple(corners, t.sensor); });
                    if (!held)
                        z.availableTriangles.push_back(LocZoneArrays::MakeTriangle(corners, Sensors()));
                    continue;
                }
                for (std::int32_t l = 0; l < k; ++l) {
                    const std::int32_t corners[4] = {i, j, k, l};
                    const TAG_LOC_QUAD quad = LocZoneArrays::MakeQuad(corners, Sensors(), -1);
                    const bool held = std::any_of(zones_.Quadrangles().begin(), zones_.Quadrangles().end(),
                                                  [&](const TAG_LOC_QUAD& q) { return VesselZones::SameCorners(q, quad); });
                    if (!held)
                        z.availableQuads.push_back(quad);
                }
            }
    if (DialogRunner::run(list) == plat::IDOK) {
        updateData(true);
        zoneText_.clear();
        zones_.Triangles().clear();
        zones_.Quadrangles().clear();
        if (z.triangles)
            zones_.Triangles() = list.m_zones.presentedTriangles;
        else
            zones_.Quadrangles() = list.m_zones.presentedQuads;
        updateData(false);
        if (ZoneCount() != 0) {
            currentZone_ = std::min(currentZone_, int(ZoneCount()) - 1);
            ShowCurrentZone();
        } else {
            currentZone_ = 0;
            Redraw();
        }
    }
    EnableByMode();
}

void CBottomDetailDlg::OnNewZones()
{
    // zones_ keeps a form of its own, which must follow zoneForm_ before the cells are made. If
    // NewZones returns false, the zone text, the current zone and the bound are left alone.
    zones_.SetZoneForm(zoneForm_);
    if (!zones_.NewZones())
        return;
    zoneText_.clear();
    currentZone_ = 0;
    bound_ = std::int32_t(zones_.MaxCellSpan());
    updateData(false);
    ShowCurrentZone();
    EnableByMode();
}

void CBottomDetailDlg::OnZoneForm()
{
    const int before = zoneForm_;
    // Both radio buttons end here. New zones replace the present ones, hand edits included, so a
    // click on the form already chosen must not go further.
    if (!updateData(true) || zoneForm_ == before)
        return;
    OnNewZones();
}

// ---- Filter, options, OK ----

void CBottomDetailDlg::OnFilter()
{
    const std::int32_t outer = zones_.Geometry().OuterRadius();
    LocFilterOptions& f = d_.common.filter;
    // std::tie binds references, so the defaults land in d_ itself. They apply only to an axis
    // whose filter is off, and a limit of 0 counts as not set: with an outer radius of 4000,
    // limits 0 and 1500 become -4000 and 1500.
    for (auto [on, lower, upper] : {std::tie(f.xOn, f.xMin, f.xMax), std::tie(f.yOn, f.yMin, f.yMax)}) {
        if (on != 0)
            continue;
        if (upper == 0)
            upper = outer;
        if (lower == 0)
            lower = -outer;
    }
    SchemeDetailsDialogs::EditFilter(env_, this, d_.common);
}

void CBottomDetailDlg::OnAdvanced()
{
    SchemeDetailsDialogs::Advanced offer;
    offer.opener = LocOptionsOpener::Bottom;
    offer.quadrangleCells = zoneForm_ == 0;
    offer.packDistance = RoundToInt(zones_.Geometry().Extent());
    offer.surface = &d_.surface;
    SchemeDetailsDialogs::EditAdvanced(env_, this, offer, d_.common, d_.timeReference);
}

void CBottomDetailDlg::onOK()
{
    if (!updateData(true))
        return;
    if (!SchemeDetailsDialogs::ConfirmBound(env_, boundUnits_, bound_, zones_.MaxCellSpan()))
        return;
    updateData(false);
    DialogBase::onOK();
}

// ---- The picture ----

void CBottomDetailDlg::CalcScale()
{
    // Pixels per millimetre, separately for each direction, so a plot that is not square stretches
    // the circles. A width of 455 and an extent of 8000 give 400 / 8000 = 0.05. Without an extent
    // the scale is 0, which MillimetresOf and MouseMove check before dividing.
    const CanvasWidget* plot = Picture();
    const double extent = zones_.Geometry().Extent();
    sx_ = extent > 0 ? (plot->width() - 55) / extent : 0.0;
    sy_ = extent > 0 ? (plot->height() - 55) / extent : 0.0;
}

// The tank's centre is the origin and y points up, while pixels count downwards, hence outer - y.
// With an extent of 8000 and both scales 0.05 the centre falls on pixel 210, 225 and the point
// -4000, 4000 on 10, 25.
GdiPoint CBottomDetailDlg::PixelOf(double x, double y) const
{
    const double outer = zones_.Geometry().Extent() / 2;
    return {RoundToInt((x + outer) * sx_) + kLeft, RoundToInt((outer - y) * sy_) + kTop};
}

PlanePoint CBottomDetailDlg::MillimetresOf(int x, int y) const
{
    const double outer = zones_.Geometry().Extent() / 2;
    if (sx_ <= 0 || sy_ <= 0)
        return {0, 0};
    return {RoundToInt((x - kLeft) / sx_ - outer), RoundToInt(outer - (y - kTop) / sy_)};
}

// The hit box takes 10 by 10 pixels, from 5 before the sensor to 4 behind it. Where sensors
// overlap the lowest index wins, and MouseDown starts its own search from there.
int CBottomDetailDlg::SensorAt(int x, int y) const
{
    for (std::size_t i = 0; i < Sensors().size(); ++i) {
        const GdiPoint p = PixelOf(Sensors()[i].x, Sensors()[i].y);
        if (x >= p.x - 5 && x < p.x + 5 && y >= p.y - 5 && y < p.y + 5)
            return int(i);
    }
    return -1;
}

void CBottomDetailDlg::Redraw()
{
    CanvasWidget* plot = Picture();
    DrawPicture(plot->canvas(), plot->width(), plot->height());
    plot->drawNow();
}

void CBottomDetailDlg::DrawBackground(GdiCanvas& dc, int width, int height) const
{
    const BottomSchemeGeometry& g = zones_.Geometry();
    const double outer = g.Extent() / 2, r = g.Radius();
    const GdiPen black = dc.SelectPen(GdiPen{PS_SOLID, 2, RGB(0, 0, 0)});
    const GdiBrush brush = dc.SelectBrush(GdiBrush{BS_SOLID, kDisc});
    GdiPoint a = PixelOf(-outer, outer), b = PixelOf(outer, -outer);
    dc.Ellipse(a.x, a.y, b.x, b.y);
    dc.SelectBrush(GdiBrush{BS_NULL, 0});
    a = PixelOf(-r, r);
    b = PixelOf(r, -r);
    dc.Ellipse(a.x, a.y, b.x, b.y);
    dc.SelectBrush(brush);
    dc.SelectPen(GdiPen{PS_SOLID, 1, kGridColour});
    const COLORREF textColour = dc.SetTextColor(kGridColour);
    const int left = kLeft, right = width - kRight, top = kTop, bottom = height - kBottom;
    // Seven lines each way cut the extent into six parts. With outer = 3000 the labels run from
    // 3000 in steps of 1000 to -3000 downwards, and the other way round across. The last label at
    // the side is left out because it would run into the row below the grid.
    for (int i = 0; i <= 6; ++i) {
        const int x = left + RoundToInt(i * (right - left) / 6.0), y = top + RoundToInt(i * (bottom - top) / 6.0);
        dc.MoveTo(left, y);
        dc.LineTo(right, y);
        dc.MoveTo(x, top);
        dc.LineTo(x, bottom);
        if (i < 6)
            dc.TextOut(left + 10, y + 5, units_.FormatConverted(outer - i * 2 * outer / 6, false));
        dc.TextOut(x, bottom + 10, units_.FormatConverted(-outer + i * 2 * outer / 6, false));
    }
    dc.SetTextColor(textColour);
    dc.SelectPen(black);
}

void CBottomDetailDlg::FillZone(GdiCanvas& dc, std::size_t zone) const
{
    const std::vector<std::int32_t> corners = ZoneCorners(zone);
    std::vector<PlanePoint> points;
    for (std::int32_t corner : corners) {
        if (corner < 0 || std::size_t(corner) >= Sensors().size())
            return;
        points.push_back({Sensors()[std::size_t(corner)].x, Sensors()[std::size_t(corner)].y});
    }
    // Stored corners need not follow the outline, and Polygon joins points in the order given, so
    // an unsorted quadrangle could be filled as two crossed triangles.
    if (points.size() == 4)
        OrderQuadPoints(points.data());
    std::vector<GdiPoint> polygon;
    for (const PlanePoint& p : points)
        polygon.push_back(PixelOf(p.x, p.y));
    const GdiBrush brush = dc.SelectBrush(GdiBrush{BS_SOLID, Sensors()[std::size_t(corners.front())].colour});
    dc.Polygon(polygon);
    dc.SelectBrush(brush);
}

// A triangle by its sides; a quadrangle by its sides in stored order and both diagonals.
void CBottomDetailDlg::DrawZoneOutline(GdiCanvas& dc) const
{
    std::vector<GdiPoint> corners;
    for (std::int32_t corner : ZoneCorners(std::size_t(currentZone_))) {
        if (corner < 0 || std::size_t(corner) >= Sensors().size())
            return;
        const TAG_LOC_SENSOR& s = Sensors()[std::size_t(corner)];
        corners.push_back(corner == draggedCorner_ ? PixelOf(rubber_.x, rubber_.y) : PixelOf(s.x, s.y));
    }
    const GdiPen pen = dc.SelectPen(GdiPen{PS_SOLID, 3, RGB(255, 255, 255)});
    for (std::size_t i = 0; i < corners.size(); ++i)
        for (std::size_t j = i + 1; j < corners.size(); ++j) {
            dc.MoveTo(corners[i].x, corners[i].y);
            dc.LineTo(corners[j].x, corners[j].y);
        }
    dc.SelectPen(pen);
}

void CBottomDetailDlg::DrawPicture(GdiCanvas& dc, int width, int height) const
{
    dc.FillRect({0, 0, width, height}, GdiBrush{BS_SOLID, kBackground});
    dc.SetBkColor(kBackground);
    DrawBackground(dc, width, height);
    // The order of drawing sets what lies on top: zones first, where a later one covers an
    // earlier, then the sensors, and the outline of the current zone last.
    if (zoneEditing_)
        for (std::size_t zone = 0; zone < ZoneCount(); ++zone)
            FillZone(dc, zone);
    for (std::size_t i = 0; i < Sensors().size(); ++i) {
        const TAG_LOC_SENSOR& s = Sensors()[i];
        const GdiPoint p = PixelOf(s.x, s.y);
        const GdiBrush brush = dc.SelectBrush(GdiBrush{BS_SOLID, s.colour});
        // The dot fills the same box of 5 pixels to each side that SensorAt tests, so both must
        // change together.
        dc.Ellipse(p.x - 5, p.y - 5, p.x + 5, p.y + 5);
        dc.SelectBrush(brush);
        dc.TextOut(p.x - 5, p.y - 23, SensorName(i));
    }
    // ZoneCorners throws for an index past the list, so currentZone_ has to be in range before a
    // redraw in this mode; ShowCurrentZone clamps it for that.
    if (zoneEditing_ && ZoneCount() != 0)
        DrawZoneOutline(dc);
}

// ---- Mouse ----

void CBottomDetailDlg::MouseDown(int x, int y)
{
    const int hit = SensorAt(x, y);
    if (hit < 0 || !updateData(true))
        return;
    if (!zoneEditing_) {
        draggedSensor_ = hit;
        Picture()->setCursor(Qt::PointingHandCursor);
        auto* points = item<QComboBox>(IDC_POINTS);
        points->setCurrentIndex(points->findData(hit));
        OnSensorChanged();
        return;
    }
    // A corner of the current zone, looked for among every sensor under the mouse.
    for (std::size_t i = std::size_t(hit); i < Sensors().size(); ++i) {
        // If sensors 2 and 5 overlap and only 5 belongs to the zone, SensorAt reports 2 and this
        // search goes on to 5. Nothing below hit can be under the mouse.
        const GdiPoint p = PixelOf(Sensors()[i].x, Sensors()[i].y);
        const bool under = x >= p.x - 5 && x < p.x + 5 && y >= p.y - 5 && y < p.y + 5;
        if (under && ZoneCount() != 0 && CornerPlace(std::int32_t(i)) != 0) {
            draggedCorner_ = int(i);
            rubber_ = MillimetresOf(x, y);
            Picture()->setCursor(Qt::PointingHandCursor);
            return;
        }
    }
}

void CBottomDetailDlg::MouseMove(int x, int y)
{
    CanvasWidget* plot = Picture();
    if (draggedSensor_ >= 0) {
        const double outer = zones_.Geometry().Extent() / 2;
        const double mx = sx_ > 0 ? (x - kLeft) / sx_ - outer : 0, my = sy_ > 0 ? outer - (y - kTop) / sy_ : 0;
        const PlanePoint p = zones_.Geometry().LimitDrag(draggedSensor_, mx, my);
        zones_.Sensors()[std::size_t(draggedSensor_)].x = p.x;
        zones_.Sensors()[std::size_t(draggedSensor_)].y = p.y;
        ShowPosition(std::size_t(draggedSensor_));
        updateData(false);
        Redraw();
        return;
    }
    if (draggedCorner_ >= 0) {
        // std::clamp needs a lower limit no greater than the upper one. In a plot 40 pixels wide
        // the right limit would be -5, so std::max raises it to kLeft.
        rubber_ = MillimetresOf(std::clamp(x, kLeft, std::max(kLeft, plot->width() - kRight)),
                                std::clamp(y, kTop, std::max(kTop, plot->height() - kBottom)));
        Redraw();
        return;
    }
    const int hit = SensorAt(x, y);
    if (hit >= 0 && (!zoneEditing_ || CornerPlace(hit) != 0))
        plot->setCursor(Qt::PointingHandCursor);
    else
        plot->unsetCursor();
}

void CBottomDetailDlg::MouseUp(int x, int y)
{
    if (draggedSensor_ >= 0) {
        draggedSensor_ = -1;
        for (int id : {IDC_COORD_X, IDC_COORD_Y, IDC_APPLY})
            enableItem(id, true);
        updateData(false);
        return;
    }
    if (draggedCorner_ < 0)
        return;
    const int corner = draggedCorner_;
    // Cleared before drawing, or the outline would still run to rubber_ instead of the sensor.
    draggedCorner_ = -1;
    const int target = SensorAt(x, y);
    const int place = CornerPlace(corner);
    // A drop beside the sensors, or on one that is a corner already, changes nothing, so a drag
    // never gives a zone the same sensor twice. With corners 7, 3, 5, dropping 3 on 4 gives place
    // 2, and sensor[1] becomes 4.
    if (target >= 0 && CornerPlace(target) == 0 && place != 0) {
        if (zoneForm_ != 0) {
            TAG_LOC_TRIANGLE& t = zones_.Triangles()[std::size_t(currentZone_)];
            t.sensor[place - 1] = target;
            t = LocZoneArrays::MakeTriangle(t.sensor, Sensors());
        } else {
            TAG_LOC_QUAD& q = zones_.Quadrangles()[std::size_t(currentZone_)];
            q.sensor[place - 1] = target;
            q = LocZoneArrays::MakeQuad(q.sensor, Sensors(), -1);
            LocZoneCandidate().SetQuadFromSensors(q, Sensors());
        }
    }
    // ShowCurrentZone gives up without drawing when an entry is refused, hence the separate Redraw
    // before it.
    Redraw();
    ShowCurrentZone();
}
