/*
 * Holds a working copy of a sphere's sensors and zones and lets the operator edit it through
 * fields, lists and the mouse; Details() hands the result back. In the sensor list the first
 * sensorCount entries are the sensors and the rest are points added for the picture, and zones
 * name their corners by index into that list. Handlers read the fields with updateData(true),
 * change the members, write them back with updateData(false) and redraw. Skipping the first step
 * would lose what was typed. Derived dialogs supply the scale, the picture and the rules for
 * moving a sensor, and zone editing switches the mouse from moving sensors to moving zone corners.
 */
#include "main/locsetup/CVesselSchemeDlg.h"

#include "main/locsetup/CZoneListDlg.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/SchemeDetailsDialogs.h"
#include "main/locsetup/SchemePlot.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/LocZoneArrays.h"
#include "main/locsetup/model/LocZoneCandidate.h"
#include "main/locsetup/model/TriangleRecord.h"
#include "main/locsetup/model/VesselZones.h"
#include "main/locsetup/model/ZoneSteps.h"

#include "common/RoundToInt.h"
#include "common/ui/CanvasWidget.h"
#include "common/ui/DialogRunner.h"
#include "common/ui/FieldWidths.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace {

constexpr std::uint32_t kTitle = 20420, kCoordXLabel = 20421, kCoordYLabel = 20422, kNameFormat = 10500;
constexpr COLORREF kGridColour = RGB(70, 70, 70);
constexpr int kRight = 45, kBottom = 30;

} // namespace

// The environment and its kernel are kept by reference, here and in the unit callbacks, so they
// must outlive the dialog.
CVesselSchemeDlg::CVesselSchemeDlg(LocSetupEnvironment& env, const SphereDetails& details, bool newZonesAllowed,
                                   QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent)
    , env_(env)
    , d_(details)
    , units_(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); })
    , boundUnits_(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); })
    , newZonesAllowed_(newZonesAllowed)
{
    // From here on 0 means four-cornered zones and 1 means triangles; this value decides which of
    // the two cell lists the dialog works on.
    zoneForm_ = d_.cellKind != 0 ? 1 : 0;
    bound_ = d_.typeScale;
    // Build has to run before the connections below, which look the controls up by their ids.
    SchemePlot* plot = VesselSchemeControls::Build(*this);
    // The scale depends on the widget's size, so it is worked out again before the picture is
    // drawn.
    connect(plot, &SchemePlot::resized, this, [this] {
        CalcScale();
        Redraw();
    });
    connect(plot, &SchemePlot::pressed, this, &CVesselSchemeDlg::MouseDown);
    connect(plot, &SchemePlot::moved, this, &CVesselSchemeDlg::MouseMove);
    connect(plot, &SchemePlot::released, this, &CVesselSchemeDlg::MouseUp);
    const auto button = [this](int id, void (CVesselSchemeDlg::*handler)()) {
        connect(item<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
    };
    button(IDC_PREV_ZONE, &CVesselSchemeDlg::OnPrevZone);
    button(IDC_NEXT_ZONE, &CVesselSchemeDlg::OnNextZone);
    button(IDC_EDIT_ZONES, &CVesselSchemeDlg::OnEditZones);
    button(IDC_DELETE_ZONE, &CVesselSchemeDlg::OnDeleteZone);
    button(IDC_FILTER, &CVesselSchemeDlg::OnFilter);
    button(IDC_ADVANCED, &CVesselSchemeDlg::OnAdvanced);
    button(IDC_ORIGIN_SHIFT, &CVesselSchemeDlg::OnShiftOrigin);
    button(IDC_IMPORT, &CVesselSchemeDlg::OnImport);
    button(IDC_ADD_ZONES, &CVesselSchemeDlg::OnAddZones);
    button(IDC_RECTANGULAR, &CVesselSchemeDlg::OnZoneForm);
    button(IDC_TRIANGULAR, &CVesselSchemeDlg::OnZoneForm);
    // Qt emits activated only for the operator's own choice, not for setCurrentIndex. Code that
    // changes the selection therefore calls OnPointSelChange itself, and showing a point's channel
    // in the other list does not set off a channel swap.
    connect(item<QComboBox>(IDC_POINTS), &QComboBox::activated, this, [this] { OnPointSelChange(); });
    connect(item<QComboBox>(IDC_CHANNEL_COMBO), &QComboBox::activated, this, &CVesselSchemeDlg::OnChannelChosen);
}

// The bound and the zone count live outside d_ while the dialog works, so both are put into the
// returned copy. The count is that of the list in use, not the one the dialog was given.
SphereDetails CVesselSchemeDlg::Details() const
{
    SphereDetails d = d_;
    d.typeScale = bound_;
    d.cells.cellCount = ZoneCount();
    return d;
}

CanvasWidget* CVesselSchemeDlg::Picture() const
{
    return item<CanvasWidget>(IDC_PICTURE);
}

std::uint32_t CVesselSchemeDlg::ZoneCount() const
{
    return std::uint32_t(zoneForm_ != 0 ? d_.cells.triangles.size() : d_.cells.quadrangles.size());
}

// Gives three or four indices into d_.sensors. A zone number past the end throws from at(), but
// the corner indices are not checked here, so callers that look a corner up test its range first.
std::vector<std::int32_t> CVesselSchemeDlg::ZoneCorners(std::size_t zone) const
{
    if (zoneForm_ != 0) {
        const TAG_LOC_TRIANGLE& t = d_.cells.triangles.at(zone);
        return {t.sensor[0], t.sensor[1], t.sensor[2]};
    }
    const TAG_LOC_QUAD& q = d_.cells.quadrangles.at(zone);
    return {q.sensor[0], q.sensor[1], q.sensor[2], q.sensor[3]};
}

// The edits are registered with their unit converters before the first updateData(false), which
// shows them converted. The channel list is filled before any point is shown, because a channel is
// found there by its item data. Extents other than radius_ and halfCircumference_ are left to the
// derived dialog.
bool CVesselSchemeDlg::onInitDialog()
{
    units_.Refresh();
    boundUnits_.Refresh();
    setWindowTitle(QString::fromStdString(text(kTitle)));
    setItemTextId(IDC_COORD_X_LABEL, kCoordXLabel);
    setItemTextId(IDC_COORD_Y_LABEL, kCoordYLabel);
    // The bound has a converter of its own, which onOK also passes to ConfirmBound; the
    // coordinates share units_.
    boundUnits_.AddEdit(item<QLineEdit>(IDC_BOUND), &bound_);
    units_.AddEdit(item<QLineEdit>(IDC_COORD_X), &coordX_);
    units_.AddEdit(item<QLineEdit>(IDC_COORD_Y), &coordY_);
    units_.AddEdit(item<QLineEdit>(IDC_ENTRY_X), &entryX_);
    units_.AddEdit(item<QLineEdit>(IDC_ENTRY_Y), &entryY_);
    for (int id : {IDC_BOUND_LABEL, IDC_COORD_X_LABEL, IDC_COORD_Y_LABEL, IDC_ENTRY_X_LABEL, IDC_ENTRY_Y_LABEL})
        units_.AddStatic(item<QLabel>(id));
    units_.RelabelStatics();
    for (int id : {IDC_REFERENCE, IDC_REFERENCE_LABEL, IDC_AUTO})
        showItem(id, false);
    // The selected point's channel may be given to another channel of the system.
    showItem(IDC_CHANNEL_COMBO, true);
    FillChannelCombo();
    updateData(false);
    radius_ = d_.widthMm * 0.5;
    halfCircumference_ = std::numbers::pi * radius_;
    zoneEditing_ = sensorDrag_ = cornerDrag_ = false;
    currentZone_ = 0;
    EnableControls(false);
    return true;
}

void CVesselSchemeDlg::doDataExchange(DataExchange& dx)
{
    dx.integer(IDC_IMAGE_SIZE, d_.sensorImageSize, 0, 1000);
    // A negative velocity becomes 0 before the unsigned conversion; -5 would otherwise turn into
    // 4294967291. This happens in both directions, so even showing the fields stores the raised
    // value in d_.
    std::uint32_t velocity = std::uint32_t(std::max(d_.velocityMs, 0));
    dx.unsignedInt(IDC_VELOCITY, velocity, 0, 10000);
    d_.velocityMs = std::int32_t(velocity);
    dx.text(IDC_ZONE_TEXT, zoneText_);
    // These controls only display values. The count is taken from the list each time, so any
    // change to the zones needs an updateData(false) to be seen.
    if (!dx.saving()) {
        setItemText(IDC_ZONE_COUNT, std::to_string(ZoneCount()));
        setItemText(IDC_CHANNEL_TEXT, std::to_string(channelNumber_));
        checkItem(IDC_RECTANGULAR, zoneForm_ == 0);
        checkItem(IDC_TRIANGULAR, zoneForm_ != 0);
    }
    units_.ConvertEdits(dx.saving());
    boundUnits_.ConvertEdits(dx.saving());
}

void CVesselSchemeDlg::FillChannelCombo()
{
    auto* combo = item<QComboBox>(IDC_CHANNEL_COMBO);
    combo->clear();
    const std::uint32_t channels = env_.kernel.H_GetMaxChannel();
    // Each entry carries the zero-based channel as its data, and both OnChannelChosen and the
    // lookup of a point's channel rely on it.
    for (std::uint32_t c = 0; c < channels; ++c)
        combo->addItem(QString::fromStdString(env_.kernel.H_GetChanString(c, 0, 1, -1)), int(c));
}

// Lists the sensors alone, without the points added for the picture, and stores each one's index
// in d_.sensors as item data. With no sensors the list stays without a selection, SelectedPoint
// gives -1 and nothing is shown.
void CVesselSchemeDlg::FillSensorCombo()
{
    auto* points = item<QComboBox>(IDC_POINTS);
    points->clear();
    for (std::size_t i = 0; i < d_.sensorCount && i < d_.sensors.size(); ++i)
        points->addItem(QString::fromStdString(plat::format(text(kNameFormat), PointName(i, 0))), int(i));
    points->setCurrentIndex(0);
    OnPointSelChange();
}

int CVesselSchemeDlg::SelectedPoint() const
{
    const auto* points = item<QComboBox>(IDC_POINTS);
    if (points->currentIndex() < 0)
        return -1;
    const int index = points->currentData().toInt();
    return index >= 0 && std::size_t(index) < d_.sensors.size() ? index : -1;
}

// The tag goes to the kernel along with the channel, so a sensor and the added points on its
// channel can be named apart. An index past the end throws from at().
std::string CVesselSchemeDlg::PointName(std::size_t point, std::uint32_t tag) const
{
    return env_.kernel.H_GetChanString(std::uint32_t(d_.sensors.at(point).channel), tag, 1, -1);
}

// Point controls and zone controls are enabled in turn, never together. Deleting also needs a zone
// to exist, so this must be called again after the zone list changes.
void CVesselSchemeDlg::EnableControls(bool zoneEditing)
{
    for (int id : {IDC_COORD_Y, IDC_POINTS, IDC_APPLY, IDC_CHANNEL_COMBO})
        enableItem(id, !zoneEditing);
    for (int id : {IDC_PREV_ZONE, IDC_NEXT_ZONE, IDC_ADD_ZONES})
        enableItem(id, zoneEditing);
    enableItem(IDC_DELETE_ZONE, zoneEditing && ZoneCount() != 0);
    enableItem(IDC_NEW_ZONES, zoneEditing && newZonesAllowed_);
    enableItem(IDC_RECTANGULAR, false);
    enableItem(IDC_TRIANGULAR, false);
}

// ---- Zones ----

int CVesselSchemeDlg::GetSensorValue(std::int32_t point) const
{
    // A stale zone number counts as no corner. Otherwise the answer is the corner's place counted
    // from 1, with 0 for a point outside the zone.
    if (std::size_t(currentZone_) >= ZoneCount())
        return 0;
    const std::vector<std::int32_t> corners = ZoneCorners(std::size_t(currentZone_));
    return VesselZones::CornerPosition(corners.data(), int(corners.size()), point);
}

void CVesselSchemeDlg::ShowCurrentZone()
{
    // Returns before any drawing when there are no zones, so callers that may have emptied the
    // list redraw the picture themselves.
    if (ZoneCount() == 0 || !updateData(true))
        return;
    // Brings the number back into range after the list has shrunk: with the last of five zones
    // deleted, 4 becomes 3.
    currentZone_ = std::clamp(currentZone_, 0, int(ZoneCount()) - 1);
    std::string names;
    for (std::int32_t corner : ZoneCorners(std::size_t(currentZone_))) {
        if (!names.empty())
            names += '|';
        if (corner >= 0 && std::size_t(corner) < d_.sensors.size())
            names += PointName(std::size_t(corner), PointTag(std::size_t(corner)));
    }
    zoneText_ = names;
    updateData(false);
    Redraw();
}

// The zone field is given, before the operator steps through the zones, the room of the widest
// text a zone can have: as many corners as a zone has, each named as widely as any channel of
// the system with any tag of the points. Stepping then never widens the field, which would move
// the buttons beside it under the pointer ("--" where "-->" was).
void CVesselSchemeDlg::ReserveZoneField()
{
    // A set keeps each tag once, so the kernel is asked for one name per channel and distinct tag
    // instead of one per channel and point.
    std::set<std::uint32_t> tags;
    for (std::size_t i = 0; i < d_.sensors.size(); ++i)
        tags.insert(PointTag(i));
    auto* field = item<QLineEdit>(IDC_ZONE_TEXT);
    const QFontMetrics metrics = field->fontMetrics();
    QString widest;
    int widestWidth = 0;
    const auto consider = [&](const std::string& name) {
        const QString text = QString::fromStdString(name);
        if (const int width = metrics.horizontalAdvance(text); width > widestWidth) {
            widest = text;
            widestWidth = width;
        }
    };
    const std::uint32_t channels = env_.kernel.H_GetMaxChannel();
    for (std::uint32_t c = 0; c < channels; ++c)
        for (std::uint32_t tag : tags)
            consider(env_.kernel.H_GetChanString(c, tag, 1, -1));
    // The points' own names are measured too, which covers a point whose channel lies outside the
    // kernel's count.
    for (std::size_t i = 0; i < d_.sensors.size(); ++i)
        consider(PointName(i, PointTag(i)));
    QStringList corners;
    // The widest name W is repeated and joined as ShowCurrentZone joins real names: W|W|W for a
    // triangle, W|W|W|W for a quadrangle.
    for (int n = zoneForm_ != 0 ? 3 : 4; n > 0; --n)
        corners << widest;
    field_widths::FitText(*field, corners.join(QLatin1Char('|')));
}

void CVesselSchemeDlg::OnPrevZone()
{
    currentZone_ = ZoneSteps::Previous(currentZone_, ZoneCount());
    ShowCurrentZone();
}

void CVesselSchemeDlg::OnNextZone()
{
    currentZone_ = ZoneSteps::Next(currentZone_, ZoneCount());
    ShowCurrentZone();
}

// The flag is the truth and the button is set to follow it. Controls are enabled last, from the
// new state.
void CVesselSchemeDlg::OnEditZones()
{
    zoneEditing_ = !zoneEditing_;
    checkItem(IDC_EDIT_ZONES, zoneEditing_);
    if (zoneEditing_)
        ShowCurrentZone();
    else
        Redraw();
    EnableControls(zoneEditing_);
}

void CVesselSchemeDlg::OnDeleteZone()
{
    if (!updateData(true))
        return;
    const bool removed = zoneForm_ != 0 ? ZoneSteps::Remove(d_.cells.triangles, currentZone_)
                                        : ZoneSteps::Remove(d_.cells.quadrangles, currentZone_);
    if (!removed)
        return;
    // The text is cleared and written out here because ShowCurrentZone writes nothing once the
    // last zone has gone.
    zoneText_.clear();
    updateData(false);
    ShowCurrentZone();
    // Needed for the last zone: ShowCurrentZone then returns early, and the deleted zone would
    // stay in the picture.
    Redraw();
    EnableControls(zoneEditing_);
}

// Puts a point in the place of the dragged corner. A point that is already a corner is refused, as
// the zone would then hold it twice. With corners 4, 9, 12, dragging 9 onto 15 finds place 2 and
// writes 15 to sensor[1].
bool CVesselSchemeDlg::ReplaceCorner(std::int32_t point)
{
    if (std::size_t(currentZone_) >= ZoneCount() || GetSensorValue(point) != 0)
        return false;
    const int place = GetSensorValue(draggedIndex_);
    if (place == 0)
        return false;
    if (zoneForm_ != 0) {
        TAG_LOC_TRIANGLE& t = d_.cells.triangles[std::size_t(currentZone_)];
        t.sensor[place - 1] = point;
        // The record is made anew from its corners and the sensors, so that nothing worked out
        // from the old corner remains.
        t = LocZoneArrays::MakeTriangle(t.sensor, d_.sensors);
    } else {
        TAG_LOC_QUAD& q = d_.cells.quadrangles[std::size_t(currentZone_)];
        q.sensor[place - 1] = point;
        q = LocZoneArrays::MakeQuad(q.sensor, d_.sensors, -1);
        LocZoneCandidate().SetQuadFromSensors(q, d_.sensors);
    }
    return true;
}

// The form of a sphere's zones is fixed by its group; a change only sets the corners a zone.
void CVesselSchemeDlg::OnZoneForm()
{
    updateData(true);
    zoneForm_ = isItemChecked(IDC_RECTANGULAR) ? 0 : 1;
}

// Exchanges two channels over the whole scheme, so no channel ends up on two sensors. Moving a
// sensor from channel 2 to 5 gives 5 to every point that had 2, added points included, and 2 to
// every point that had 5.
void CVesselSchemeDlg::OnChannelChosen()
{
    const int point = SelectedPoint();
    if (point < 0)
        return;
    const std::int32_t chosen = item<QComboBox>(IDC_CHANNEL_COMBO)->currentData().toInt();
    const std::int32_t current = d_.sensors[std::size_t(point)].channel;
    if (chosen == current)
        return;
    auto* points = item<QComboBox>(IDC_POINTS);
    for (std::size_t i = 0; i < d_.sensors.size(); ++i) {
        TAG_LOC_SENSOR& p = d_.sensors[i];
        if (p.channel != current && p.channel != chosen)
            continue;
        // Both directions are handled in one pass. Two separate passes would turn the points
        // changed by the first one back in the second.
        p.channel = p.channel == current ? chosen : current;
        // The colour belongs to the channel, so it has to be fetched again after the swap.
        p.colour = env_.kernel.H_GetChannelColor(std::uint32_t(p.channel));
        if (i < d_.sensorCount) {
            const int entry = points->findData(int(i));
            if (entry >= 0)
                points->setItemText(entry, QString::fromStdString(plat::format(text(kNameFormat), PointName(i, 0))));
        }
    }
    // Zone records refer to channels as well, so both lists are swapped along with the sensors.
    VesselZones::SwapChannels(d_.cells.triangles, current, chosen);
    VesselZones::SwapChannels(d_.cells.quadrangles, current, chosen);
    OnPointSelChange();
    Redraw();
}

std::int32_t CVesselSchemeDlg::ZoneListSecondCount() const
{
    // Taking the smaller value keeps the unsigned subtraction from wrapping: 5 points with a
    // sensorCount of 8 give 0.
    return std::int32_t(d_.sensors.size() - std::min<std::size_t>(d_.sensorCount, d_.sensors.size()));
}

// Offers all corner sets that are not yet zones beside the present ones. The list dialog works on
// copies, so cancelling leaves the zones as they were.
void CVesselSchemeDlg::OnAddZones()
{
    CZoneListDlg list(env_, this);
    ZoneLists& z = list.m_zones;
    z.naming = ZoneLists::kVessel;
    z.triangles = zoneForm_ != 0;
    z.sensors = d_.sensors;
    z.firstCount = d_.sensorCount;
    z.secondCount = ZoneListSecondCount();
    z.presentedTriangles = d_.cells.triangles;
    z.presentedQuads = d_.cells.quadrangles;
    const std::int32_t count = std::int32_t(d_.sensors.size());
    // Rising indices p < q < r < s produce each set of corners once. The work grows fast: 20
    // points give 1140 triples or 4845 quadruples, and each is compared with the zones already
    // held.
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
                    const TAG_LOC_QUAD quad = VesselZones::Quad(d_.sensors, corners);
                    const bool held = std::any_of(d_.cells.quadrangles.begin(), d_.cells.quadrangles.end(),
                                                  [&](const TAG_LOC_QUAD& e) { return VesselZones::SameCorners(e, quad); });
                    if (!held)
                        z.availableQuads.push_back(quad);
                }
            }
    if (DialogRunner::run(list) == plat::IDOK) {
        // Typed values are read before the lists change, so the updateData(false) below does not
        // overwrite them with older ones.
        updateData(true);
        d_.cells.triangles = list.m_zones.presentedTriangles;
        d_.cells.quadrangles = list.m_zones.presentedQuads;
        zoneText_.clear();
        updateData(false);
        // The new list may be shorter, so the current zone is limited to its last entry, or set to
        // 0 when the list is empty.
        currentZone_ = ZoneCount() != 0 ? std::min(currentZone_, int(ZoneCount()) - 1) : 0;
        ShowCurrentZone();
    }
    Redraw();
    EnableControls(zoneEditing_);
}

// ---- Mouse ----

int CVesselSchemeDlg::AreaRight() const
{
    // Never less than kLeft, because std::clamp is undefined when its upper limit is below its
    // lower one, as could happen in a very narrow window.
    return std::max(kLeft, Picture()->width() - kRight);
}

int CVesselSchemeDlg::AreaBottom() const
{
    return std::max(kTop, Picture()->height() - kBottom);
}

// Turns a pixel back into scheme coordinates, with y growing upwards. With yOffset_ 3000 and a
// scale of 0.1, a pixel 50 below kTop gives 3000 - 500 = 2500. Without a usable scale the answer
// is (0, 0).
PlanePoint CVesselSchemeDlg::SchemeAt(int x, int y) const
{
    if (xScale_ <= 0 || yScale_ <= 0)
        return {0, 0};
    return {RoundToInt((x - kLeft) / xScale_ - xOffset_), RoundToInt(yOffset_) - RoundToInt((y - kTop) / yScale_)};
}

int CVesselSchemeDlg::MarkAt(int x, int y) const
{
    // The first match in list order wins, so sensors come before added points. Points standing on
    // their own sensor are passed over, since DrawPoints does not draw them.
    for (std::size_t i = 0; i < d_.sensors.size(); ++i)
        if (SensorToPlot(i, x, y) && !SameAsItsSensor(i))
            return int(i);
    return -1;
}

// A sensor stands for itself; an added point stands for the first sensor with the same channel.
// The result is -1 when there is none.
int CVesselSchemeDlg::NamedSensor(std::size_t point) const
{
    if (point < d_.sensorCount)
        return int(point);
    if (point >= d_.sensors.size())
        return -1;
    for (std::size_t i = 0; i < d_.sensorCount && i < d_.sensors.size(); ++i)
        if (d_.sensors[i].channel == d_.sensors[point].channel)
            return int(i);
    return -1;
}

// Holds only for an added point with exactly the coordinates of the sensor it is named for; a
// sensor itself gives false.
bool CVesselSchemeDlg::SameAsItsSensor(std::size_t point) const
{
    if (point < d_.sensorCount)
        return false;
    const int sensor = NamedSensor(point);
    if (sensor < 0)
        return false;
    const TAG_LOC_SENSOR &p = d_.sensors[point], &s = d_.sensors[std::size_t(sensor)];
    return p.x == s.x && p.y == s.y;
}

void CVesselSchemeDlg::SelectPoint(std::size_t sensor)
{
    auto* points = item<QComboBox>(IDC_POINTS);
    const int entry = points->findData(int(sensor));
    if (entry < 0)
        return;
    points->setCurrentIndex(entry);
    OnPointSelChange();
}

void CVesselSchemeDlg::MouseDown(int x, int y)
{
    if (!zoneEditing_) {
        // A sensor that may move is dragged; any other mark selects the sensor it is named
        // for, so that the list and the coordinates follow what the operator pointed at.
        const int hit = MarkAt(x, y);
        if (hit < 0)
            return;
        const std::size_t i = std::size_t(hit);
        if (i < d_.sensorCount && CanDrag(i)) {
            // The fields are read before any drag state is set, so input that is refused starts no
            // drag.
            if (!updateData(true))
                return;
            const TAG_LOC_SENSOR& p = d_.sensors[i];
            draggedIndex_ = std::int32_t(i);
            draggedChannel_ = p.channel;
            draggedKind_ = p.kind;
            sensorDrag_ = true;
            Picture()->setCursor(Qt::PointingHandCursor);
            BeginSensorDrag(i);
            updateData(false);
            return;
        }
        if (const int sensor = NamedSensor(i); sensor >= 0)
            SelectPoint(std::size_t(sensor));
        return;
    }
    for (std::size_t i = 0; i < d_.sensors.size(); ++i) {
        if (!SensorToPlot(i, x, y))
            continue;
        const TAG_LOC_SENSOR& p = d_.sensors[i];
        // Only a corner of the current zone can be picked up. The loop goes on past other points,
        // so a corner lying under another mark is still found.
        if (ZoneCount() != 0 && GetSensorValue(std::int32_t(i)) != 0) {
            cornerDrag_ = true;
            draggedChannel_ = p.channel;
            draggedIndex_ = std::int32_t(i);
            draggedKind_ = p.kind;
            Picture()->setCursor(Qt::PointingHandCursor);
            // Sets dragPosition_ at once; otherwise the outline would first jump to where the
            // previous drag ended.
            MouseMove(x, y);
            return;
        }
    }
}

void CVesselSchemeDlg::MouseMove(int x, int y)
{
    if (sensorDrag_) {
        // Only x is limited here; y is passed as it is, and limiting it is left to the derived
        // dialog.
        DragSensorTo(std::clamp(x, kLeft, AreaRight()), y);
        updateData(false);
        Redraw();
        return;
    }
    if (cornerDrag_) {
        dragPosition_ = SchemeAt(std::clamp(x, kLeft, AreaRight()), std::clamp(y, kTop, AreaBottom()));
        Redraw();
        return;
    }
    bool over = !zoneEditing_ && MarkAt(x, y) >= 0;
    for (std::size_t i = 0; i < d_.sensors.size() && zoneEditing_ && !over; ++i)
        over = SensorToPlot(i, x, y) && GetSensorValue(std::int32_t(i)) != 0;
    if (over)
        Picture()->setCursor(Qt::PointingHandCursor);
    else
        Picture()->unsetCursor();
}

void CVesselSchemeDlg::MouseUp(int x, int y)
{
    if (sensorDrag_) {
        sensorDrag_ = false;
        EndSensorDrag();
        auto* points = item<QComboBox>(IDC_POINTS);
        // The list now follows the sensor that was dragged. This raises no selection event, and
        // the fields have already been set by EndSensorDrag.
        points->setCurrentIndex(points->findData(draggedIndex_));
        EnableControls(zoneEditing_);
        updateData(false);
        Redraw();
        return;
    }
    if (!cornerDrag_)
        return;
    // Dropped on another point, that point takes the dragged corner's place; dropped on a
    // corner of the zone or on no point, the zone stays as it was.
    cornerDrag_ = false;
    for (std::size_t i = 0; i < d_.sensors.size(); ++i)
        if (SensorToPlot(i, x, y)) {
            // Only the first point under the pointer is tried. Releasing over the dragged corner's
            // own mark changes nothing, because ReplaceCorner refuses a point that is already a
            // corner.
            ReplaceCorner(std::int32_t(i));
            break;
        }
    Redraw();
    ShowCurrentZone();
}

// ---- Filter, origin, options, import, OK ----

void CVesselSchemeDlg::OnFilter()
{
    LocFilterOptions& f = d_.common.filter;
    // Limits that are zero while their filter is off are filled with the full extent, so the
    // filter dialog opens with usable numbers: a circumference_ of 6283.2 gives xMax 6283. Limits
    // already set are kept.
    if (f.xOn == 0 && f.xMax == 0)
        f.xMax = RoundToInt(circumference_);
    if (f.yOn == 0) {
        if (f.yMax == 0)
            f.yMax = RoundToInt(quarterMeridian_);
        if (f.yMin == 0)
            f.yMin = -RoundToInt(quarterMeridian_);
    }
    SchemeDetailsDialogs::EditFilter(env_, this, d_.common);
}

void CVesselSchemeDlg::OnShiftOrigin()
{
    LocSurfaceOptions& s = d_.surface;
    const auto origin = SchemeDetailsDialogs::ShiftOrigin(env_, this, {s.originShiftXMm, s.originShiftYMm});
    if (!origin)
        return;
    LocFilterOptions& f = d_.common.filter;
    const std::int32_t q = RoundToInt(quarterMeridian_);
    // Limits are held relative to the origin, so they move against it to bound the same strip:
    // xMax 1000 becomes 800 when the shift goes from 0 to 200. A zero limit is replaced by the
    // sphere's edge, except xMin, where 0 is itself the edge. The old shift is still needed here,
    // so it is overwritten only afterwards.
    f.xMax = f.xMax != 0 ? f.xMax + s.originShiftXMm - origin->x : RoundToInt(circumference_) - origin->x;
    f.xMin = f.xMin + s.originShiftXMm - origin->x;
    f.yMax = f.yMax != 0 ? f.yMax + s.originShiftYMm - origin->y : q - origin->y;
    f.yMin = f.yMin != 0 ? f.yMin + s.originShiftYMm - origin->y : -q - origin->y;
    s.originShiftXMm = origin->x;
    s.originShiftYMm = origin->y;
    // Shows the selected point's coordinates again, now measured from the new origin.
    OnPointSelChange();
    Redraw();
}

void CVesselSchemeDlg::OnAdvanced()
{
    SchemeDetailsDialogs::Advanced offer;
    offer.opener = LocOptionsOpener::Vessel;
    offer.quadrangleCells = zoneForm_ == 0;
    offer.packDistance = RoundToInt(halfCircumference_);
    // Points at the surface options inside d_, which must stay in place while the dialog is open.
    offer.surface = &d_.surface;
    SchemeDetailsDialogs::EditAdvanced(env_, this, offer, d_.common, d_.timeReference);
}

void CVesselSchemeDlg::OnImport()
{
    // Only the sensors are read from a file; the points the picture adds follow their layout.
    std::vector<TAG_LOC_SENSOR> sensors(d_.sensors.begin(),
                                        d_.sensors.begin() + std::ptrdiff_t(std::min<std::size_t>(d_.sensorCount, d_.sensors.size())));
    // The file is read into a copy, so a cancelled or failed import leaves d_ as it was.
    if (!SchemeDetailsDialogs::ImportCoordinates(env_, 2, sensors))
        return;
    std::copy(sensors.begin(), sensors.end(), d_.sensors.begin());
    OnPointSelChange();
    Redraw();
}

void CVesselSchemeDlg::onOK()
{
    if (!updateData(true))
        return;
    // The bound is checked against the widest span of the present zones. If it is not confirmed,
    // the dialog stays open with its edits.
    if (!SchemeDetailsDialogs::ConfirmBound(env_, boundUnits_, bound_, MaxCellSpan()))
        return;
    updateData(false);
    DialogBase::onOK();
}

// ---- The picture ----

void CVesselSchemeDlg::Redraw()
{
    CanvasWidget* plot = Picture();
    if (plot == nullptr)
        return;
    // The derived dialog paints the whole canvas first, and only then is it shown.
    DrawPicture(plot->canvas(), plot->width(), plot->height());
    plot->drawNow();
}

// Gives pixels without the kLeft and kTop margins. Zone shapes add those margins, while marks and
// the hit test add fixed offsets of their own.
GdiPoint CVesselSchemeDlg::PlotOffsets(const TAG_LOC_SENSOR& point) const
{
    return {RoundToInt((point.x + xOffset_) * xScale_), RoundToInt((yOffset_ - point.y) * yScale_)};
}

bool CVesselSchemeDlg::SensorToPlot(std::size_t point, int x, int y) const
{
    if (point >= d_.sensors.size())
        return false;
    const GdiPoint p = PlotOffsets(d_.sensors[point]);
    // This is the box of the circle drawn by DrawSensor, so the two must change together. For
    // offsets (100, 40) it covers x 105 to 114 and y 60 to 69.
    return x >= p.x + 5 && x < p.x + 15 && y >= p.y + 20 && y < p.y + 30;
}

void CVesselSchemeDlg::DrawSensor(GdiCanvas& dc, std::size_t point, std::uint32_t tag) const
{
    const TAG_LOC_SENSOR& s = d_.sensors.at(point);
    const GdiPoint p = PlotOffsets(s);
    const GdiBrush brush = dc.SelectBrush(GdiBrush{BS_SOLID, s.colour});
    dc.Ellipse(p.x + 5, p.y + 20, p.x + 15, p.y + 30);
    dc.TextOut(p.x + 5, p.y + 2, PointName(point, tag));
    dc.SelectBrush(brush);
}

void CVesselSchemeDlg::DrawCellOutline(GdiCanvas& dc, std::size_t zone) const
{
    std::vector<GdiPoint> ring;
    for (std::int32_t corner : ZoneCorners(zone)) {
        if (corner < 0 || std::size_t(corner) >= d_.sensors.size())
            return;
        // A copy of the sensor is moved to the pointer, so the outline follows the drag while d_
        // stays unchanged until the corner is dropped.
        TAG_LOC_SENSOR s = d_.sensors[std::size_t(corner)];
        if (cornerDrag_ && s.channel == draggedChannel_) {
            s.x = dragPosition_.x;
            s.y = dragPosition_.y;
        }
        const GdiPoint p = PlotOffsets(s);
        ring.push_back({p.x + kLeft, p.y + kTop});
    }
    if (ring.empty())
        return;
    // A polyline does not close itself, so the first corner is added again at the end.
    ring.push_back(ring.front());
    const GdiPen pen = dc.SelectPen(GdiPen{PS_SOLID, 3, RGB(255, 255, 255)});
    dc.Polyline(ring);
    dc.SelectPen(pen);
}

void CVesselSchemeDlg::FillCell(GdiCanvas& dc, std::size_t zone) const
{
    const std::vector<std::int32_t> corners = ZoneCorners(zone);
    std::vector<PlanePoint> points;
    for (std::int32_t corner : corners) {
        if (corner < 0 || std::size_t(corner) >= d_.sensors.size())
            return;
        const TAG_LOC_SENSOR& s = d_.sensors[std::size_t(corner)];
        points.push_back({s.x, s.y});
    }
    // Four corners joined in a crossing order would fill as two triangles, so they are put in
    // order first. Three corners cannot cross.
    if (points.size() == 4)
        OrderQuadPoints(points.data());
    std::vector<GdiPoint> polygon;
    for (const PlanePoint& p : points) {
        const GdiPoint o = PlotOffsets(TAG_LOC_SENSOR{0, 0, p.x, p.y, 0});
        polygon.push_back({o.x + kLeft, o.y + kTop});
    }
    // The fill takes the colour of the zone's first stored corner, whatever order the points were
    // given for drawing.
    const GdiBrush brush = dc.SelectBrush(GdiBrush{BS_SOLID, d_.sensors[std::size_t(corners.front())].colour});
    dc.Polygon(polygon);
    dc.SelectBrush(brush);
}

void CVesselSchemeDlg::DrawPoints(GdiCanvas& dc) const
{
    // The order decides what stays visible: zone fills lie lowest, then added points, then
    // sensors, with the current zone's outline on top.
    if (zoneEditing_)
        for (std::size_t zone = 0; zone < ZoneCount(); ++zone)
            FillCell(dc, zone);
    // A point the picture adds where its own sensor stands is that sensor: one mark, one name.
    for (std::size_t i = d_.sensorCount; i < d_.sensors.size(); ++i)
        if (!SameAsItsSensor(i))
            DrawSensor(dc, i, PointTag(i));
    for (std::size_t i = 0; i < d_.sensorCount && i < d_.sensors.size(); ++i)
        DrawSensor(dc, i, 0);
    // The zone number is limited again here, since a redraw can come before ShowCurrentZone has
    // adjusted it to a shorter list.
    if (zoneEditing_ && ZoneCount() != 0)
        DrawCellOutline(dc, std::size_t(std::clamp(currentZone_, 0, int(ZoneCount()) - 1)));
}

std::uint32_t CVesselSchemeDlg::MaxCellSpan() const
{
    return zoneForm_ != 0 ? VesselZones::MaxCellSpan(d_.sensors, d_.cells.triangles)
                          : VesselZones::MaxCellSpan(d_.sensors, d_.cells.quadrangles);
}

void CVesselSchemeDlg::DrawGrid(GdiCanvas& dc, int left, int right, int top, int bottom, double xSpan, double yTop,
                                double ySpan) const
{
    const GdiPen pen = dc.SelectPen(GdiPen{PS_SOLID, 1, kGridColour});
    const COLORREF textColour = dc.SetTextColor(kGridColour);
    dc.MoveTo(left, bottom);
    dc.LineTo(right, bottom);
    dc.MoveTo(left, top);
    dc.LineTo(left, bottom);
    for (int i = 0; i <= 6; ++i) {
        // Each line is rounded from the full height, so errors do not add up: over 100 pixels the
        // second line falls at 17 and the last exactly at 100.
        const int y = top + RoundToInt(i * (bottom - top) / 6.0);
        dc.MoveTo(left, y);
        dc.LineTo(right, y);
        if (i < 6)
            dc.TextOut(left + 10, y + 5, units_.FormatConverted(yTop - i * ySpan / 6 - d_.surface.originShiftYMm, false));
        const int x = left + RoundToInt(i * (right - left) / 6.0);
        dc.MoveTo(x, bottom);
        dc.LineTo(x, top);
        dc.TextOut(x, bottom + 10, units_.FormatConverted(i * xSpan / 6 - d_.surface.originShiftXMm, false));
    }
    dc.SelectPen(pen);
    dc.SetTextColor(textColour);
}
