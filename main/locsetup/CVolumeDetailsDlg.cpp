/*
 * Runs the dialog that edits a volume scheme's sensors, belts and location zones on a working copy
 * of the details it was given; the caller takes the result from Details(). The points list ties
 * the parts together: an entry's data below SensorCount() is an index into the point table, and
 * from there on it is a belt. A press in the picture starts a sensor, corner or belt drag, and the
 * release stores the result, refreshes the lists and draws again. Field values pass through
 * updateData in both directions, so handlers read the fields before they change data and write
 * them afterwards. The picture mapping must be computed by CalcScale before anything is drawn or
 * hit-tested.
 */
#include "main/locsetup/CVolumeDetailsDlg.h"

#include "main/locsetup/CZoneListDlg.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/SchemeDetailsDialogs.h"
#include "main/locsetup/SchemePlot.h"
#include "main/locsetup/VesselSchemeControls.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/LocZoneCandidate.h"
#include "main/locsetup/model/TriangleRecord.h"
#include "main/locsetup/model/VesselZones.h"

#include "main/location/SensorCell.h"

#include "common/RoundToInt.h"
#include "common/ui/CanvasWidget.h"
#include "common/ui/DialogRunner.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr std::uint32_t kTitle = 23755, kSensorItem = 20033, kOriginItem = 20034, kBeltName = 20035,
                        kNameFormat = 10500, kInputError = 151, kBoundTooSmall = 32935;

} // namespace

// The unit converters ask the kernel for the length unit through a callback that holds a reference
// to it, so the environment must outlive the dialog.
CVolumeDetailsDlg::CVolumeDetailsDlg(LocSetupEnvironment& env, const VolumeDetails& details, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent)
    , env_(env)
    , d_(details)
    , units_(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); })
    , boundUnits_(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); })
{
    // A non-zero cell kind means triangles: kind 1 gives 3 corners, kind 0 gives 4. The list of
    // the other form is emptied below.
    corners_ = d_.cellKind != 0 ? 3 : 4;
    extentLength_ = d_.lengthMm;
    extentWidth_ = d_.widthMm;
    // The zone count always equals the active list's length.
    if (corners_ == 3)
        d_.cells.quadrangles.clear();
    else
        d_.cells.triangles.clear();
    // This creates the controls only; their values are filled in by onInitDialog.
    Build();
}

VolumeDetails CVolumeDetailsDlg::Details() const
{
    // The copy gets its kind and count from the current form, because both can have changed since
    // the details came in; whatever non-zero kind was passed goes out as 1.
    VolumeDetails d = d_;
    d.cellKind = Triangles() ? 1 : 0;
    d.cells.cellCount = ZoneCount();
    return d;
}

std::uint32_t CVolumeDetailsDlg::ZoneCount() const
{
    return std::uint32_t(Triangles() ? d_.cells.triangles.size() : d_.cells.quadrangles.size());
}

CanvasWidget* CVolumeDetailsDlg::Picture() const
{
    return item<CanvasWidget>(IDC_PICTURE);
}

// ---- Layout ----

void CVolumeDetailsDlg::Build()
{
    // The controls of the vessel dialogs' template, with their texts.
    SchemePlot* picture = VesselSchemeControls::Build(*this);
    // A quadrangle's corners, wrap points among them, are named in full.
    auto* zone = item<QLineEdit>(IDC_ZONE_TEXT);
    zone->setMinimumWidth(zone->fontMetrics().horizontalAdvance(QStringLiteral("10(1)|10(1)|10(1)|10(1)")) + 12);
    connect(picture, &SchemePlot::pressed, this, &CVolumeDetailsDlg::OnLButtonDown);
    connect(picture, &SchemePlot::moved, this, [this](int x, int y) { OnMouseMove(x, y); });
    connect(picture, &SchemePlot::released, this, &CVolumeDetailsDlg::OnLButtonUp);
    // The mapping from millimetres to pixels depends on the picture's size, so it is computed
    // again before the picture is drawn.
    connect(picture, &SchemePlot::resized, this, [this] {
        CalcScale(Picture()->width(), Picture()->height());
        Redraw();
    });

    const auto button = [this](int id, auto handler) {
        connect(item<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
    };
    button(IDC_FILTER, [this] { OnFilter(); });
    button(IDC_ADVANCED, &CVolumeDetailsDlg::OnAdvanced);
    button(IDC_IMPORT, &CVolumeDetailsDlg::OnImport);
    button(IDC_APPLY, [this] { OnApply(); });
    button(IDC_ORIGIN_SHIFT, &CVolumeDetailsDlg::OnShiftOrigin);
    button(IDC_EDIT_ZONES, &CVolumeDetailsDlg::OnEditZones);
    button(IDC_PREV_ZONE, &CVolumeDetailsDlg::OnPrevZone);
    button(IDC_NEXT_ZONE, &CVolumeDetailsDlg::OnNextZone);
    button(IDC_DELETE_ZONE, &CVolumeDetailsDlg::OnDeleteZone);
    button(IDC_ADD_ZONES, &CVolumeDetailsDlg::OnAddZones);
    button(IDC_NEW_ZONES, [this] { OnNewZones(); });
    button(IDC_RECTANGULAR, &CVolumeDetailsDlg::OnZoneFormChanged);
    button(IDC_TRIANGULAR, &CVolumeDetailsDlg::OnZoneFormChanged);
    // The tick is just read into auto_ here; AfterApply acts on it.
    button(IDC_AUTO, [this] { updateData(true); });
    // The activated signal comes from the operator's choice and not from setCurrentIndex, so code
    // that changes the selection itself has to call OnPointSelChange afterwards.
    for (int id : {IDC_POINTS, IDC_REFERENCE})
        connect(item<QComboBox>(id), &QComboBox::activated, this, [this] { OnPointSelChange(); });
    connect(item<QComboBox>(IDC_CHANNEL_COMBO), &QComboBox::activated, this, &CVolumeDetailsDlg::OnRingChannelChanged);
}

bool CVolumeDetailsDlg::onInitDialog()
{
    units_.Refresh();
    boundUnits_.Refresh();
    setWindowTitle(QString::fromStdString(text(kTitle)));
    // The length fields are registered with the variables they edit before the first updateData,
    // since doDataExchange converts the registered fields in both directions.
    boundUnits_.AddEdit(item<QLineEdit>(IDC_BOUND), &d_.typeScale);
    units_.AddEdit(item<QLineEdit>(IDC_COORD_X), &shiftX_);
    units_.AddEdit(item<QLineEdit>(IDC_COORD_Y), &shiftY_);
    units_.AddEdit(item<QLineEdit>(IDC_ENTRY_X), &entryX_);
    units_.AddEdit(item<QLineEdit>(IDC_ENTRY_Y), &entryY_);
    for (int id : {IDC_BOUND_LABEL, IDC_COORD_X_LABEL, IDC_COORD_Y_LABEL, IDC_ENTRY_X_LABEL, IDC_ENTRY_Y_LABEL, IDC_SHIFT_LABEL})
        units_.AddStatic(item<QLabel>(id));
    units_.RelabelStatics();
    updateData(false);
    beltName_ = text(kBeltName);
    sensorDrag_ = cornerDrag_ = beltDrag_ = false;
    zoneEditing_ = false;
    hoveredBelt_ = -1;
    currentZone_ = 0;
    // The dialog opens with zone editing off, so the point fields are enabled and the zone buttons
    // are not.
    EnableControls(false);
    CalcScale(Picture()->width(), Picture()->height());
    return true;
}

void CVolumeDetailsDlg::doDataExchange(DataExchange& dx)
{
    dx.integer(IDC_IMAGE_SIZE, d_.sensorImageSize, 0, 1000);
    // The field is exchanged as an unsigned number, so a negative stored velocity is raised to 0
    // first; cast as it stands, -1 would become 4294967295.
    std::uint32_t velocity = std::uint32_t(std::max(d_.velocityMs, 0));
    dx.unsignedInt(IDC_VELOCITY, velocity, 0, 10000);
    d_.velocityMs = std::int32_t(velocity);
    dx.text(IDC_ZONE_TEXT, zoneText_);
    dx.text(IDC_CHANNEL_TEXT, channelText_);
    dx.check(IDC_AUTO, auto_);
    if (!dx.saving())
        setItemText(IDC_ZONE_COUNT, std::to_string(ZoneCount()));
    if (dx.saving()) {
        // Reading the fields is what changes the zone form: after it corners_ follows the radio
        // buttons, while the zone lists still hold the old form until new zones are made.
        corners_ = isItemChecked(IDC_RECTANGULAR) ? 4 : 3;
    } else {
        checkItem(IDC_RECTANGULAR, corners_ == 4);
        checkItem(IDC_TRIANGULAR, corners_ == 3);
    }
    units_.ConvertEdits(dx.saving());
    boundUnits_.ConvertEdits(dx.saving());
}

// Point fields and zone buttons are enabled in turn, never together. Deleting also needs a zone to
// delete, so this has to be called again whenever the number of zones may have reached or left 0.
void CVolumeDetailsDlg::EnableControls(bool zoneEditing)
{
    for (int id : {IDC_COORD_X, IDC_COORD_Y, IDC_POINTS, IDC_REFERENCE, IDC_AUTO, IDC_APPLY})
        enableItem(id, !zoneEditing);
    for (int id : {IDC_NEW_ZONES, IDC_PREV_ZONE, IDC_NEXT_ZONE, IDC_ADD_ZONES, IDC_TRIANGULAR, IDC_RECTANGULAR})
        enableItem(id, zoneEditing);
    enableItem(IDC_DELETE_ZONE, zoneEditing && ZoneCount() != 0);
}

// ---- The point lists ----

std::string CVolumeDetailsDlg::ChannelName(std::int32_t channel, int tag) const
{
    return env_.kernel.H_GetChanString(std::uint32_t(channel), std::uint32_t(tag), 1, -1);
}

// Belts follow the sensors in the entry numbering: with 8 sensors the first belt is shown as
// number 1 and carries the data 8. beltName_ must be loaded before this runs.
void CVolumeDetailsDlg::AddBeltEntries()
{
    auto* points = item<QComboBox>(IDC_POINTS);
    for (std::size_t j = 0; j < belts_.size(); ++j)
        points->addItem(QString::fromStdString(plat::format("%s%d", beltName_, int(j + 1))),
                        int(SensorCount() + j));
}

void CVolumeDetailsDlg::FillSensorCombos()
{
    auto* points = item<QComboBox>(IDC_POINTS);
    auto* reference = item<QComboBox>(IDC_REFERENCE);
    points->clear();
    reference->clear();
    reference->addItem(QString::fromStdString(text(kOriginItem)));
    // The list is sorted by name; the reference list repeats its sensors in that order.
    std::vector<std::pair<std::string, int>> names;
    // The index into the point table is kept beside each name, since sorting separates an entry's
    // place in the list from its place in the table.
    for (std::uint32_t i = 0; i < SensorCount() && i < d_.sensors.size(); ++i)
        names.emplace_back(plat::format(text(kNameFormat), ChannelName(d_.sensors[i].channel, 0)), int(i));
    // Names are compared as text, so "10" comes before "2"; equal names stay in table order.
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, index] : names) {
        points->addItem(QString::fromStdString(name), index);
        // The origin takes entry 0, so reference entry k stands for points entry k - 1.
        // ReferencePoint relies on this; the belts are added after the sensors and leave the
        // pairing intact.
        reference->addItem(QString::fromStdString(plat::format(text(kSensorItem), name)));
    }
    AddBeltEntries();
    points->setCurrentIndex(0);
    reference->setCurrentIndex(0);
    OnPointSelChange();
}

// Replaces the belt entries after belts were moved or recomputed and leaves the sensor entries in
// place. The selection is restored by its data rather than by its position.
void CVolumeDetailsDlg::RefillPointEntries()
{
    auto* points = item<QComboBox>(IDC_POINTS);
    const int chosen = points->currentIndex() >= 0 ? points->currentData().toInt() : -1;
    // Going from the end keeps the indices still to be visited valid when an entry is removed.
    for (int i = points->count() - 1; i >= 0; --i)
        if (points->itemData(i).toInt() >= int(SensorCount()))
            points->removeItem(i);
    AddBeltEntries();
    // The first entry stays selected when the former choice no longer exists, for example a belt
    // that is gone.
    points->setCurrentIndex(0);
    const int found = points->findData(chosen);
    if (found >= 0)
        points->setCurrentIndex(found);
    OnPointSelChange();
}

// Returns the entry's data, not its row: a sensor's index, or SensorCount() plus the belt's index;
// -1 with nothing selected.
int CVolumeDetailsDlg::SelectedEntry() const
{
    const auto* points = item<QComboBox>(IDC_POINTS);
    return points->currentIndex() >= 0 ? points->currentData().toInt() : -1;
}

// Gives the point table index of the reference sensor, or -1 for the origin. Reference entry 3,
// for example, is looked up in points entry 2.
int CVolumeDetailsDlg::ReferencePoint() const
{
    const int k = item<QComboBox>(IDC_REFERENCE)->currentIndex();
    if (k <= 0)
        return -1;
    const auto* points = item<QComboBox>(IDC_POINTS);
    return k - 1 < points->count() ? points->itemData(k - 1).toInt() : -1;
}

// ---- Zones ----

std::vector<std::int32_t> CVolumeDetailsDlg::ZoneCorners(std::size_t zone) const
{
    // The checked access throws on a zone number out of range, so callers compare with ZoneCount()
    // first.
    if (Triangles()) {
        const TAG_LOC_TRIANGLE& t = d_.cells.triangles.at(zone);
        return {t.sensor[0], t.sensor[1], t.sensor[2]};
    }
    const TAG_LOC_QUAD& q = d_.cells.quadrangles.at(zone);
    return {q.sensor[0], q.sensor[1], q.sensor[2], q.sensor[3]};
}

std::int32_t CVolumeDetailsDlg::ZoneClass(std::size_t zone) const
{
    const std::vector<std::int32_t> corners = ZoneCorners(zone);
    return VesselZones::ClassOf(d_.sensors, corners.data(), int(corners.size()));
}

// Returns the place counted from 1, so that 0 can mean "not a corner" or "no current zone";
// subtract 1 before using it as an index into the zone's corners.
int CVolumeDetailsDlg::GetSensorValue(std::int32_t point) const
{
    if (std::size_t(currentZone_) >= ZoneCount())
        return 0;
    const std::vector<std::int32_t> corners = ZoneCorners(std::size_t(currentZone_));
    return VesselZones::CornerPosition(corners.data(), int(corners.size()), point);
}

// Names the current zone's corners in the zone field and draws the picture again. Without zones it
// returns at once, so callers that may have removed the last zone clear the text and redraw
// themselves.
void CVolumeDetailsDlg::FillSensorTable()
{
    if (ZoneCount() == 0)
        return;
    // What the operator has typed is read first; otherwise the updateData(false) below would
    // overwrite it with the old values.
    updateData(true);
    currentZone_ = std::clamp(currentZone_, 0, int(ZoneCount()) - 1);
    const std::vector<std::int32_t> corners = ZoneCorners(std::size_t(currentZone_));
    const bool oneSided = VesselZones::IsOneSided(d_.sensors, corners.data(), int(corners.size()));
    std::string names;
    for (std::int32_t c : corners) {
        if (!names.empty())
            names += '|';
        // A corner outside the point table gets no name but keeps its separator: a bad corner
        // between channels 1 and 3 gives "1||3".
        if (c < 0 || std::size_t(c) >= d_.sensors.size())
            continue;
        const TAG_LOC_SENSOR& p = d_.sensors[std::size_t(c)];
        // The tag tells a point's copies from the sensor itself in the name. In a one-sided zone,
        // kinds 3 and 4 get 0 and other kinds 2; elsewhere sensors get 0 and added points 1, so
        // with 8 sensors index 9 is named with tag 1.
        int tag = 0;
        if (oneSided)
            tag = p.kind == 3 || p.kind == 4 ? 0 : 2;
        else
            tag = std::uint32_t(c) < SensorCount() ? 0 : 1;
        names += ChannelName(p.channel, tag);
    }
    zoneText_ = names;
    updateData(false);
    Redraw();
}

// Brings the dialog in line with a newly made set of zones: it drops the list of the other form,
// takes the bound the zones require and shows the current zone.
void CVolumeDetailsDlg::ZonesRebuilt()
{
    if (Triangles())
        d_.cells.quadrangles.clear();
    else
        d_.cells.triangles.clear();
    d_.typeScale = std::int32_t(GetRequiredBound());
    // The new bound has to reach its field before FillSensorTable, which starts by reading the
    // fields and would otherwise take the old bound back.
    updateData(false);
    FillSensorTable();
    EnableControls(zoneEditing_);
    // Needed for an empty set of zones, for which FillSensorTable returns without drawing.
    Redraw();
}

void CVolumeDetailsDlg::AfterApply()
{
    if (auto_ != 0) {
        auto* points = item<QComboBox>(IDC_POINTS);
        auto* references = item<QComboBox>(IDC_REFERENCE);
        const int current = points->currentIndex();
        // The reference list is one entry ahead because of the origin, so current + 1 is the
        // sensor just placed, and it becomes the reference for the next one.
        references->setCurrentIndex(std::min(current + 1, references->count() - 1));
        // Steps through the sensors and skips the belts: with 8 sensors, row 2 leads to row 3, and
        // row 7 or a belt leads back to row 0.
        points->setCurrentIndex(current >= int(SensorCount()) - 1 ? 0 : current + 1);
    }
    OnSensorMoved();
    // The refill ends in OnPointSelChange, which is how the newly selected point takes effect
    // after the selection was changed in code.
    RefillPointEntries();
    Redraw();
}

void CVolumeDetailsDlg::OnEditZones()
{
    // The member holds the state, and the button's check mark is set to match it.
    zoneEditing_ = !zoneEditing_;
    checkItem(IDC_EDIT_ZONES, zoneEditing_);
    if (zoneEditing_)
        FillSensorTable();
    Redraw();
    EnableControls(zoneEditing_);
}

void CVolumeDetailsDlg::OnPrevZone()
{
    if (ZoneCount() == 0)
        return;
    // Steps back with wrap-around: with 5 zones, zone 0 leads to zone 4.
    currentZone_ = (currentZone_ <= 0 ? int(ZoneCount()) : currentZone_) - 1;
    FillSensorTable();
}

void CVolumeDetailsDlg::OnNextZone()
{
    if (ZoneCount() == 0)
        return;
    currentZone_ = currentZone_ + 1 < int(ZoneCount()) ? currentZone_ + 1 : 0;
    FillSensorTable();
}

void CVolumeDetailsDlg::OnDeleteZone()
{
    // Nothing is deleted while a field holds a value that cannot be read.
    if (!updateData(true) || std::size_t(currentZone_) >= ZoneCount())
        return;
    if (Triangles())
        d_.cells.triangles.erase(d_.cells.triangles.begin() + currentZone_);
    else
        d_.cells.quadrangles.erase(d_.cells.quadrangles.begin() + currentZone_);
    // The text is cleared here because FillSensorTable would leave it unchanged once the last zone
    // is gone.
    zoneText_.clear();
    updateData(false);
    if (ZoneCount() != 0) {
        // The zone before the deleted one becomes current. Of 5 zones, deleting zone 2 leads to
        // zone 1, and deleting zone 0 leads to zone 3, the last of the remaining four.
        currentZone_ = (currentZone_ == 0 ? int(ZoneCount()) : currentZone_) - 1;
        FillSensorTable();
    } else {
        Redraw();
    }
    EnableControls(zoneEditing_);
}

// Offers the present zones and the further candidates in a list dialog. That dialog works on
// copies, so leaving it without OK changes nothing here.
void CVolumeDetailsDlg::OnAddZones()
{
    CZoneListDlg list(env_, this);
    ZoneLists& z = list.m_zones;
    z.naming = ZoneLists::kVolume;
    z.triangles = Triangles();
    z.sensors = d_.sensors;
    z.firstCount = SensorCount();
    z.secondCount = std::int32_t(d_.sensors.size());
    // The callback reads this dialog's own point table, which stays unchanged while the list is
    // open.
    z.oneSided = [this](const std::vector<std::int32_t>& corners) {
        return VesselZones::IsOneSided(d_.sensors, corners.data(), int(corners.size()));
    };
    if (Triangles()) {
        z.presentedTriangles = d_.cells.triangles;
        z.availableTriangles = VesselZones::TriangleCandidates(d_.sensors, d_.cells.triangles);
    } else {
        z.presentedQuads = d_.cells.quadrangles;
        z.availableQuads = VesselZones::QuadCandidates(d_.sensors, d_.cells.quadrangles);
    }
    if (DialogRunner::run(list) != plat::IDOK)
        return;
    updateData(true);
    zoneText_.clear();
    d_.cells.triangles.clear();
    d_.cells.quadrangles.clear();
    if (Triangles())
        d_.cells.triangles = list.m_zones.presentedTriangles;
    else
        d_.cells.quadrangles = list.m_zones.presentedQuads;
    updateData(false);
    if (ZoneCount() != 0) {
        // The list may have become shorter: zone 6 of a list cut to 4 zones becomes zone 3.
        currentZone_ = std::min(currentZone_, int(ZoneCount()) - 1);
        FillSensorTable();
    } else {
        Redraw();
    }
    EnableControls(zoneEditing_);
}

void CVolumeDetailsDlg::OnZoneFormChanged()
{
    // The exchange overwrites corners_, so the old value is kept to tell a real change from a
    // click on the form already chosen; only a change makes new zones.
    const int before = corners_;
    if (!updateData(true) || corners_ == before)
        return;
    OnNewZones();
}

// Another channel for the current point: the two channels change places in every point and
// every zone, so that the ring keeps its order and the zones their corners.
void CVolumeDetailsDlg::OnRingChannelChanged()
{
    const auto* ring = item<QComboBox>(IDC_CHANNEL_COMBO);
    if (ring->currentIndex() < 0)
        return;
    const std::int32_t chosen = ring->currentData().toInt();
    if (chosen == currentChannel_ || currentChannel_ < 0)
        return;
    auto* points = item<QComboBox>(IDC_POINTS);
    for (std::size_t i = 0; i < d_.sensors.size(); ++i) {
        TAG_LOC_SENSOR& p = d_.sensors[i];
        // Both directions of the swap are handled in one pass, so a point already changed is not
        // changed back. With current channel 3 and chosen channel 5, points on 3, 5, 3 end on 5,
        // 3, 5.
        if (p.channel == currentChannel_)
            p.channel = chosen;
        else if (p.channel == chosen)
            p.channel = currentChannel_;
        else
            continue;
        // Added points have no entry of their own in the list. A sensor's entry is found by its
        // data because the rows are sorted by name.
        if (i < SensorCount()) {
            const int entry = points->findData(int(i));
            if (entry >= 0)
                points->setItemText(entry, QString::fromStdString(plat::format(text(kNameFormat),
                                                                               ChannelName(p.channel, 0))));
        }
        p.colour = env_.kernel.H_GetChannelColor(std::uint32_t(p.channel));
        OnPointChannelChanged(i);
    }
    VesselZones::SwapChannels(d_.cells.triangles, currentChannel_, chosen);
    VesselZones::SwapChannels(d_.cells.quadrangles, currentChannel_, chosen);
    // This must come after the swaps above, which still need the old channel.
    currentChannel_ = chosen;
    OnPointSelChange();
    Redraw();
}

// ---- Buttons of the whole group ----

void CVolumeDetailsDlg::OnAdvanced()
{
    SchemeDetailsDialogs::Advanced offer;
    offer.opener = LocOptionsOpener::Volume;
    offer.quadrangleCells = !Triangles();
    offer.packDistance = GetOptionsLength();
    offer.presetObjectSize = true;
    offer.surface = &d_.surface;
    SchemeDetailsDialogs::EditAdvanced(env_, this, offer, d_.common, d_.timeReference);
}

// Moves the origin and restates the filter limits relative to it, so that they keep their place on
// the vessel. If no new origin is returned, nothing changes.
void CVolumeDetailsDlg::OnShiftOrigin()
{
    LocSurfaceOptions& s = d_.surface;
    const auto origin = SchemeDetailsDialogs::ShiftOrigin(env_, this, {s.originShiftXMm, s.originShiftYMm});
    if (!origin)
        return;
    LocFilterOptions& f = d_.common.filter;
    const std::int32_t oldX = s.originShiftXMm, oldY = s.originShiftYMm;
    // An upper limit of 500 becomes 400 when the origin moves from 0 to 100. A limit of 0 counts
    // as not set and becomes the far edge: a length of 2000 gives 1900.
    f.xMax = f.xMax != 0 ? f.xMax + oldX - origin->x : extentLength_ - origin->x;
    // The left edge lies at 0 itself, so a zero lower limit needs no case of its own.
    f.xMin = f.xMin + oldX - origin->x;
    f.yMax = f.yMax != 0 ? f.yMax + oldY - origin->y : RoundToInt(t_.yOrigin) - origin->y;
    // An unset lower limit becomes the bottom edge, which lies extentWidth_ - yOrigin below zero:
    // width 1000, yOrigin 600 and a new shift of 100 give -(400 + 100) = -500.
    f.yMin = f.yMin != 0 ? f.yMin + oldY - origin->y : -(RoundToInt(extentWidth_ - t_.yOrigin) + origin->y);
    s.originShiftXMm = origin->x;
    s.originShiftYMm = origin->y;
    OnPointSelChange();
    Redraw();
}

void CVolumeDetailsDlg::OnImport()
{
    if (!SchemeDetailsDialogs::ImportCoordinates(env_, 2, d_.sensors))
        return;
    // Imported coordinates get the same follow-up as the end of a sensor drag.
    OnSensorMoved();
    RefillPointEntries();
    Redraw();
}

void CVolumeDetailsDlg::onOK()
{
    if (!updateData(true))
        return;
    const std::uint32_t required = GetRequiredBound();
    // The sign is tested first, since a negative bound cast to unsigned would look larger than
    // what the zones require.
    if (d_.typeScale < 0 || required > std::uint32_t(d_.typeScale)) {
        const std::string unit = boundUnits_.GetUnitText();
        const std::string question =
            plat::format(text(kBoundTooSmall), boundUnits_.FormatConverted(d_.typeScale, false), unit,
                         boundUnits_.FormatConverted(required, false), unit);
        // Yes raises the bound to the required value, No closes with the bound as entered, and
        // Cancel returns to the dialog.
        const int answer =
            env_.prompt.messageBox(question, text(kInputError), plat::MB_YESNOCANCEL | plat::MB_ICONWARNING);
        if (answer == plat::IDCANCEL)
            return;
        if (answer == plat::IDYES) {
            d_.typeScale = std::int32_t(required);
            // The raised bound is written to its field as well, so that a later reading of the
            // fields does not bring the smaller one back.
            updateData(false);
        }
    }
    DialogBase::onOK();
}

// ---- The picture ----

GdiPoint CVolumeDetailsDlg::ToPicture(double x, double y) const
{
    return {RoundToInt(x * t_.xScale + t_.xOrigin * t_.xOriginScale),
            RoundToInt(t_.yOrigin * t_.yOriginScale - y * t_.yScale)};
}

// The inverse of CentreOf: it takes the margins off and then undoes the scaling. A scale of 0
// gives coordinate 0 instead of a division by zero.
void CVolumeDetailsDlg::FromPicture(int x, int y, double& mx, double& my) const
{
    mx = t_.xScale != 0 ? (x - kMarginLeft - t_.xOriginScale * t_.xOrigin) / t_.xScale : 0.0;
    my = t_.yScale != 0 ? (t_.yOriginScale * t_.yOrigin - (y - kMarginTop)) / t_.yScale : 0.0;
}

// The same, rounded to whole units as the point table holds them.
PlanePoint CVolumeDetailsDlg::FromPicture(int x, int y) const
{
    double mx = 0, my = 0;
    FromPicture(x, y, mx, my);
    return {RoundToInt(mx), RoundToInt(my)};
}

GdiPoint CVolumeDetailsDlg::CentreOf(double x, double y) const
{
    const GdiPoint p = ToPicture(x, y);
    return {p.x + kMarginLeft, p.y + kMarginTop};
}

// The square matches the marker drawn by DrawSensorAt, without its right and bottom edges: for an
// offset of (100, 50) it covers x 105 to 114 and y 70 to 79. Change the two together.
bool CVolumeDetailsDlg::SensorToPlot(const TAG_LOC_SENSOR& point, int x, int y) const
{
    const GdiPoint p = ToPicture(point.x, point.y);
    return x >= p.x + 5 && x < p.x + 15 && y >= p.y + 20 && y < p.y + 30;
}

// Colour and name come from one point and the position from another, so a sensor can be shown
// where a copy of it stands. The former brush is put back at the end.
void CVolumeDetailsDlg::DrawSensorAt(GdiCanvas& dc, const TAG_LOC_SENSOR& point, const TAG_LOC_SENSOR& at,
                                     int tag) const
{
    const GdiPoint p = ToPicture(at.x, at.y);
    const GdiBrush brush = dc.SelectBrush(GdiBrush{BS_SOLID, point.colour});
    dc.Ellipse(p.x + 5, p.y + 20, p.x + 15, p.y + 30);
    dc.TextOut(p.x + 5, p.y + 2, ChannelName(point.channel, tag));
    dc.SelectBrush(brush);
}

void CVolumeDetailsDlg::DrawSensor(GdiCanvas& dc, const TAG_LOC_SENSOR& point, int tag) const
{
    DrawSensorAt(dc, point, point, tag);
}

// Fills a zone given in picture pixels; fewer than three corners draw nothing. The corners are
// taken by value because four of them may be reduced or reordered here.
void CVolumeDetailsDlg::FillCorners(GdiCanvas& dc, std::vector<GdiPoint> corners, COLORREF colour)
{
    if (corners.size() < 3)
        return;
    if (corners.size() == 4) {
        PlanePoint p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = {corners[std::size_t(i)].x, corners[std::size_t(i)].y};
        // Looks for a corner inside the triangle of the other three. Of (0,0), (10,0), (5,10) and
        // (5,3) it is the last, and the triangle of the first three already covers the whole zone.
        int inner = -1;
        for (int i = 0; i < 4 && inner < 0; ++i) {
            PlanePoint others[3];
            for (int j = 0, k = 0; j < 4; ++j)
                if (j != i)
                    others[k++] = p[j];
            if (PointInPolygon(p[i].x, p[i].y, others, 3, 1) == kInsidePolygon)
                inner = i;
        }
        if (inner >= 0) {
            corners.erase(corners.begin() + inner);
        } else {
            // Corners need not come in order round the shape, and taken as they stand the sides
            // could cross, so they are ordered before filling.
            OrderQuadPoints(p);
            for (int i = 0; i < 4; ++i)
                corners[std::size_t(i)] = {p[i].x, p[i].y};
        }
    }
    const GdiBrush brush = dc.SelectBrush(GdiBrush{BS_SOLID, colour});
    dc.Polygon(corners);
    dc.SelectBrush(brush);
}

void CVolumeDetailsDlg::OutlineCorners(GdiCanvas& dc, const std::vector<GdiPoint>& corners)
{
    if (corners.empty())
        return;
    const GdiPen pen = dc.SelectPen(GdiPen{PS_SOLID, 3, RGB(255, 255, 255)});
    // A polyline does not close itself, so the first corner is repeated at the end.
    std::vector<GdiPoint> ring = corners;
    ring.push_back(corners.front());
    dc.Polyline(ring);
    // With both diagonals each pair of the four corners is joined, so the outline looks the same
    // in whatever order they are stored.
    if (corners.size() == 4) {
        dc.MoveTo(corners[0].x, corners[0].y);
        dc.LineTo(corners[2].x, corners[2].y);
        dc.MoveTo(corners[1].x, corners[1].y);
        dc.LineTo(corners[3].x, corners[3].y);
    }
    dc.SelectPen(pen);
}

void CVolumeDetailsDlg::Redraw()
{
    CanvasWidget* picture = Picture();
    DrawPicture(picture->canvas(), picture->width(), picture->height());
    picture->drawNow();
}

// A point takes precedence over a belt; the belt cursor shows the direction in which belts move,
// and with neither the default cursor returns.
void CVolumeDetailsDlg::ShowCursor(bool point, bool belt)
{
    if (point)
        Picture()->setCursor(Qt::PointingHandCursor);
    else if (belt)
        Picture()->setCursor(Vertical() ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    else
        Picture()->unsetCursor();
}

// Tests a point where a zone of this class shows it: classes 2 and 4 on the right cover, 1 and 3
// on the left cover, and others at the point's own position.
bool CVolumeDetailsDlg::HitByClass(std::int32_t zoneClass, std::size_t i, int x, int y) const
{
    if (zoneClass == 2 || zoneClass == 4)
        return HitTestRightCover(i, x, y);
    if (zoneClass == 1 || zoneClass == 3)
        return HitTestLeftCover(i, x, y);
    return SensorToPlot(d_.sensors[i], x, y);
}

void CVolumeDetailsDlg::OnLButtonDown(int x, int y)
{
    // Outside zone editing just the sensors can be taken; in zone editing the added points can be
    // zone corners too, so the whole table is searched.
    for (std::size_t i = 0; i < d_.sensors.size() && (i < SensorCount() || zoneEditing_); ++i) {
        if (!zoneEditing_ && SensorToPlot(d_.sensors[i], x, y)) {
            updateData(true);
            sensorDrag_ = true;
            ShowCursor(true, false);
            auto* points = item<QComboBox>(IDC_POINTS);
            points->setCurrentIndex(points->findData(int(i)));
            OnPointSelChange();
            // During a sensor drag this is the index in the point table; the corner drag below
            // stores the channel in the same member and keeps the index in draggedCornerIndex_.
            draggedPoint_ = int(i);
            updateData(false);
            return;
        }
        if (zoneEditing_ && ZoneCount() != 0) {
            // A point under the mouse that is no corner of the current zone is passed over, so
            // that a corner lying beneath it can still be taken.
            if (!HitByClass(ZoneClass(std::size_t(currentZone_)), i, x, y) || GetSensorValue(std::int32_t(i)) == 0)
                continue;
            cornerDrag_ = true;
            ShowCursor(true, false);
            dragPosition_ = FromPicture(x, y);
            draggedPoint_ = d_.sensors[i].channel;
            draggedCornerIndex_ = int(i);
            draggedCornerKind_ = d_.sensors[i].kind;
            FillSensorTable();
            return;
        }
    }
    // Reached when no marker was taken, so markers take precedence over a belt they lie on.
    if (hoveredBelt_ >= 0 && std::size_t(hoveredBelt_) < belts_.size()) {
        beltDrag_ = true;
        // The drag works on a copy; the belt keeps its old value until the release.
        draggedBeltValue_ = belts_[std::size_t(hoveredBelt_)];
        ShowCursor(false, true);
        auto* points = item<QComboBox>(IDC_POINTS);
        points->setCurrentIndex(points->findData(int(SensorCount()) + hoveredBelt_));
        OnPointSelChange();
    }
}

// Ends whichever drag is under way; a release without one does nothing. The release position
// matters just for a corner, which is dropped on the point found there.
void CVolumeDetailsDlg::OnLButtonUp(int x, int y)
{
    if (sensorDrag_) {
        sensorDrag_ = false;
        OnSensorMoved();
        RefillPointEntries();
        Redraw();
        updateData(false);
    } else if (cornerDrag_) {
        cornerDrag_ = false;
        const std::size_t zone = std::size_t(currentZone_);
        if (zone < ZoneCount()) {
            // Class and place are worked out before the zone is changed, since both are read from
            // its present corners.
            const std::int32_t zoneClass = ZoneClass(zone);
            const int place = GetSensorValue(draggedCornerIndex_);
            for (std::size_t i = 0; i < d_.sensors.size(); ++i) {
                if (!HitByClass(zoneClass, i, x, y))
                    continue;
                // The first point hit decides. If it is already a corner, the dragged one
                // included, the zone stays as it was, so no corner can appear twice.
                if (GetSensorValue(std::int32_t(i)) != 0 || place == 0)
                    break;
                if (Triangles()) {
                    TAG_LOC_TRIANGLE& t = d_.cells.triangles[zone];
                    // The new point takes the dragged corner's place and the zone is then built
                    // again from its corners: {2, 5, 7} with place 2 dropped on point 9 is rebuilt
                    // from 2, 9, 7.
                    t.sensor[place - 1] = std::int32_t(i);
                    t = VesselZones::Triangle(d_.sensors, t.sensor[0], t.sensor[1], t.sensor[2]);
                } else {
                    TAG_LOC_QUAD& q = d_.cells.quadrangles[zone];
                    q.sensor[place - 1] = std::int32_t(i);
                    q = VesselZones::Quad(d_.sensors, q.sensor);
                    LocZoneCandidate().SetQuadFromSensors(q, d_.sensors);
                }
                break;
            }
        }
        draggedCornerIndex_ = -1;
        Redraw();
        FillSensorTable();
    } else if (beltDrag_) {
        beltDrag_ = false;
        if (hoveredBelt_ >= 0 && std::size_t(hoveredBelt_) < belts_.size()) {
            // The handler receives the old and the new value, so it must be called before the old
            // one is overwritten below.
            OnBeltMoved(belts_[std::size_t(hoveredBelt_)], draggedBeltValue_);
            belts_[std::size_t(hoveredBelt_)] = draggedBeltValue_;
        }
        // The belt entries are made again after the value is stored, and the dragged belt stays
        // selected through its data.
        RefillPointEntries();
        Redraw();
    }
}
