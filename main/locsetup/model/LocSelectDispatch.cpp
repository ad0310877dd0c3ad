/*
 * Lets the operator choose the sensors of the current group through the editor for its scheme
 * type. Run picks a Select method, which fills a selection from the group and runs the editor;
 * only after its OK does the matching Take method write the selection back, and Run then marks the
 * group changed and its details invalid. The editors speak of modes where the group keeps cell
 * kinds, and the two conversions below must stay inverse to each other. SensorCount separates the
 * real sensors from the helper points appended after them, so it is never raised for those points.
 */
#include "main/locsetup/model/LocSelectDispatch.h"

#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/ListHead.h"
#include "main/locsetup/model/LocSetupModel.h"

#include <algorithm>

namespace {

// The z a free-layout vessel's sensors start at.
constexpr std::int32_t kFreeLayoutZ = 50;

// The group's sensors as the vessel dialogs take them: channel and kind, no position. Only the
// first SensorCount records are sensors; the wrap points, gore placeholders and cube-net
// copies after them are the details' own and would come back as sensors of their own.
std::vector<TAG_LOC_SENSOR> ChannelsAndKinds(const TAG_LOC_GROUP& g, bool spatial)
{
    std::vector<TAG_LOC_SENSOR> list;
    // Generic because the planar and spatial records are different types with the same members
    // used here. The smaller of count and list size is taken, so a list shorter than SensorCount
    // is not read past its end.
    const auto take = [&list, &g](const auto& records) {
        const std::size_t n = std::min<std::size_t>(g.SensorCount, records.size());
        for (std::size_t i = 0; i < n; ++i)
            list.push_back({records[i].channel, records[i].kind, 0, 0, records[i].colour});
    };
    if (spatial)
        take(g.Sensors3D);
    else
        take(g.Sensors);
    return list;
}

void ClearCells(TAG_LOC_GROUP& g)
{
    // The count is cleared with both lists, so that it cannot speak of cells that are gone.
    g.CellCount = 0;
    g.Triangles.clear();
    g.Quadrangles.clear();
}

// The vessel dialogs' list: spatial records in free layout (mode 2), planar otherwise.
void TakeVesselSensors(const std::vector<TAG_LOC_SENSOR>& list, std::int32_t mode, TAG_LOC_GROUP& g)
{
    // Both lists are emptied whatever the mode, so a group switched between free and planar layout
    // keeps no sensors of its former layout.
    g.Sensors.clear();
    g.Sensors3D.clear();
    for (const TAG_LOC_SENSOR& s : list) {
        if (mode == 2)
            g.Sensors3D.push_back({s.channel, s.kind, s.x, s.y, kFreeLayoutZ, s.colour});
        else
            g.Sensors.push_back(s);
    }
}

TAG_LOC_SENSOR Placeholder(std::int32_t kind) { return {0, kind, 0, 0, 0}; }

// Sectorial involute: k = (n − 2) / belts gore points per belt, and the poles' fans of k − 1
// points of kinds 6 and 7. A sphere of fewer than two sensors or no belts has no gores.
void AddGorePlaceholders(TAG_LOC_GROUP& g, std::uint32_t n, std::uint32_t belts)
{
    // Guards the division by belts and the unsigned n - 2, which would wrap to a huge number for n
    // below 2.
    if (belts == 0 || n < 2)
        return;
    // With n = 14 and 3 belts, k is 4: 3 points of kind 6, 3 of kind 7 and 12 of kind 0 follow the
    // sensors, 32 entries in all, the length SphereDetails states for belt mode. For k = 0 the
    // test below also keeps k - 1 from wrapping.
    const std::uint32_t k = (n - 2) / belts;
    if (k > 1) {
        g.Sensors.insert(g.Sensors.end(), k - 1, Placeholder(6));
        g.Sensors.insert(g.Sensors.end(), k - 1, Placeholder(7));
    }
    g.Sensors.insert(g.Sensors.end(), std::size_t(k) * belts, Placeholder(0));
}

// Cube involute: copies of the sensors that lie on the net's seams, as (sensor, kind) pairs;
// a copy of a sensor the group lacks is not made.
void AddCubeCopies(TAG_LOC_GROUP& g, std::uint32_t n)
{
    static constexpr std::pair<std::uint32_t, std::int32_t> kCopies[] = {
        {0, 1},  {1, 1},  {4, 7},  {6, 7},  {5, 6},  {7, 6},  {14, 1},
        {18, 7}, {19, 6}, {20, 7}, {21, 6}, {22, 7}, {23, 6},
    };
    // Fixed before the loop, because the list grows with each copy and a copy must not serve as
    // the source of another. With 8 sensors, the entries for 0, 1, 4, 6, 5 and 7 apply and 6
    // copies are made; all 13 need 24 sensors.
    const std::uint32_t present = std::min<std::uint32_t>(n, std::uint32_t(g.Sensors.size()));
    for (const auto& [index, kind] : kCopies) {
        // Skips instead of ending the loop, since the table is not in ascending order: 6 comes
        // before 5.
        if (index >= present)
            continue;
        // The new record is built in full before the list grows, so reading from the same list is
        // sound even when it reallocates.
        g.Sensors.push_back({g.Sensors[index].channel, kind, 0, 0, g.Sensors[index].colour});
        ++g.ExtraSensors;
    }
}

} // namespace

// Kinds 0 and 1 trade places and 2 stays. For another kind the callers pass the selection's own
// default mode, which is then kept.
std::int32_t LocSelectDispatch::ModeOfCellKind(std::int32_t cellKind, std::int32_t initialMode)
{
    switch (cellKind) {
    case 1: return 0;
    case 0: return 1;
    case 2: return 2;
    default: return initialMode;
    }
}

// Undoes ModeOfCellKind for modes 0 to 2; another mode is passed through as the cell kind
// unchanged.
std::int32_t LocSelectDispatch::CellKindOfMode(std::int32_t mode)
{
    return mode == 0 ? 1 : mode == 1 ? 0 : mode;
}

bool LocSelectDispatch::Run(LocSetupModel& model)
{
    LocSetupGroup* entry = model.CurrentEntry();
    if (entry == nullptr)
        return false;
    TAG_LOC_GROUP& g = entry->group;
    // Stays false for an unknown scheme type, an empty editor slot or a Cancel, and the group and
    // its flags are then left as they were.
    bool taken = false;
    switch (g.SchemeType) {
    case LOC_LINEAR:
    case LOC_PLANE:
    case LOC_PICTURE:
    case LOC_RVS_WALL: taken = SelectSensorSetup(model, g); break;
    case LOC_CYLINDER: taken = SelectCylinder(model, g); break;
    case LOC_SPHERE: taken = SelectSphere(model, g); break;
    case LOC_BOTTOM: taken = SelectBottom(model, g); break;
    case LOC_3DIM:
    case LOC_ZONARY: taken = SelectChannels(model, g); break;
    case LOC_CONE: taken = SelectCone(model, g); break;
    default: break;
    }
    if (taken) {
        // The details were made for the previous sensors, so they have to be gone through again
        // after a new selection.
        entry->setupChanged = 1;
        entry->detailsValid = 0;
    }
    return taken;
}

bool LocSelectDispatch::SelectSensorSetup(const LocSetupModel& model, TAG_LOC_GROUP& g)
{
    if (editors_.sensorSetup == nullptr)
        return false;
    SensorSetupSelection s;
    s.schemeType = g.SchemeType;
    s.channelCount = model.ChannelCount();
    s.sensorCount = g.SensorCount;
    // Cell kind 0 is the second choice, and TakeSensorSetup applies the reverse. For a picture
    // this choice also decides whether the spatial or the planar list travels, so both directions
    // must test it alike.
    s.secondChoice = g.CellKind == 0 ? 1 : 0;
    if (g.SchemeType == LOC_PICTURE && s.secondChoice)
        s.sensors3D = g.Sensors3D;
    else
        s.sensors = g.Sensors;
    if (!editors_.sensorSetup->Edit(s))
        return false;
    TakeSensorSetup(s, g);
    return true;
}

bool LocSelectDispatch::SelectChannels(const LocSetupModel& model, TAG_LOC_GROUP& g)
{
    if (editors_.channels == nullptr)
        return false;
    ChannelSelection s;
    s.channelCount = model.ChannelCount();
    s.selected = g.Sensors3D;
    // Offers the channels the group does not use yet: with 4 channels and sensors on 0 and 2,
    // channels 1 and 3 are available, each in its channel colour.
    for (std::uint32_t channel = 0; channel < s.channelCount; ++channel) {
        const bool used = std::any_of(g.Sensors3D.begin(), g.Sensors3D.end(),
                                      [channel](const TAG_LOC_SENSOR3D& r) { return std::uint32_t(r.channel) == channel; });
        if (!used)
            s.available.push_back({std::int32_t(channel), 0, 0, 0, 0, kernel_.H_GetChannelColor(channel)});
    }
    if (!editors_.channels->Edit(s))
        return false;
    TakeChannels(s, g);
    return true;
}

bool LocSelectDispatch::SelectCylinder(const LocSetupModel& model, TAG_LOC_GROUP& g)
{
    if (editors_.cylinder == nullptr)
        return false;
    CylinderChannelSelection s;
    s.channelCount = model.ChannelCount();
    s.beltCount = g.BeltCount;
    s.endCap1HeightMm = g.EndCap1HeightMm;
    s.endCap1On = g.EndCap1On;
    s.endCap2HeightMm = g.EndCap2HeightMm;
    s.endCap2On = g.EndCap2On;
    s.endBelts = g.EndBelts;
    s.mode = ModeOfCellKind(g.CellKind, s.mode);
    s.orientation = g.Orientation;
    s.sensors = ChannelsAndKinds(g, g.CellKind == 2);
    if (!editors_.cylinder->Edit(s))
        return false;
    TakeCylinder(s, g);
    return true;
}

bool LocSelectDispatch::SelectSphere(const LocSetupModel& model, TAG_LOC_GROUP& g)
{
    if (editors_.sphere == nullptr)
        return false;
    SphereChannelSelection s;
    s.channelCount = model.ChannelCount();
    s.beltCount = g.BeltCount;
    s.sensorCount = g.SensorCount;
    s.mode = ModeOfCellKind(g.CellKind, s.mode);
    // Free layout is method 2 for the editor, whatever Orientation holds; otherwise Orientation is
    // the method, 0 for gores and anything else for the cube net.
    s.method = g.CellKind == 2 ? 2 : g.Orientation;
    s.sensors = ChannelsAndKinds(g, g.CellKind == 2);
    if (!editors_.sphere->Edit(s))
        return false;
    TakeSphere(s, g);
    return true;
}

bool LocSelectDispatch::SelectBottom(const LocSetupModel& model, TAG_LOC_GROUP& g)
{
    if (editors_.bottom == nullptr)
        return false;
    BottomChannelSelection s;
    s.channelCount = model.ChannelCount();
    s.sensorCount = g.SensorCount;
    s.rectangular = g.CellKind == 0 ? 1 : 0;
    // The bottom has no free layout, so the planar list is read whatever the cell kind.
    s.sensors = ChannelsAndKinds(g, false);
    if (!editors_.bottom->Edit(s))
        return false;
    TakeBottom(s, g);
    return true;
}

bool LocSelectDispatch::SelectCone(const LocSetupModel& model, TAG_LOC_GROUP& g)
{
    if (editors_.cone == nullptr)
        return false;
    ConeChannelSelection s;
    s.channelCount = model.ChannelCount();
    s.beltCount = g.BeltCount;
    s.mode = ModeOfCellKind(g.CellKind, s.mode);
    s.orientation = g.Orientation;
    s.sensors = ChannelsAndKinds(g, g.CellKind == 2);
    if (!editors_.cone->Edit(s))
        return false;
    TakeCone(s, g);
    return true;
}

void LocSelectDispatch::TakeSensorSetup(const SensorSetupSelection& s, TAG_LOC_GROUP& g)
{
    g.SensorCount = s.sensorCount;
    g.Sensors.clear();
    g.Sensors3D.clear();
    ClearCells(g);
    g.CellKind = s.secondChoice ? 0 : 1;
    // Tests the editor's choice, not the one the group had before, so the list filled matches the
    // cell kind just set.
    if (g.SchemeType == LOC_PICTURE && s.secondChoice)
        g.Sensors3D = ListHead(s.sensors3D, s.sensorCount);
    else
        g.Sensors = ListHead(s.sensors, s.sensorCount);
}

void LocSelectDispatch::TakeChannels(const ChannelSelection& s, TAG_LOC_GROUP& g)
{
    // Taken from the list itself, so count and records agree.
    g.SensorCount = std::uint32_t(s.selected.size());
    g.Sensors3D = s.selected;
}

void LocSelectDispatch::TakeCylinder(const CylinderChannelSelection& s, TAG_LOC_GROUP& g)
{
    g.BeltCount = s.beltCount;
    g.EndCap1HeightMm = s.endCap1HeightMm;
    g.EndCap1On = s.endCap1On;
    g.EndCap2HeightMm = s.endCap2HeightMm;
    g.EndCap2On = s.endCap2On;
    g.EndBelts = s.endBelts;
    // The selection carries no count of its own; the list's length is the number of sensors.
    g.SensorCount = std::uint32_t(s.sensors.size());
    TakeVesselSensors(s.sensors, s.mode, g);
    ClearCells(g);
    g.CellKind = CellKindOfMode(s.mode);
    g.Orientation = s.orientation;
}

// Works like TakeCylinder, but a cone's selection has no end caps or end belts, so those group
// fields keep their values.
void LocSelectDispatch::TakeCone(const ConeChannelSelection& s, TAG_LOC_GROUP& g)
{
    g.BeltCount = s.beltCount;
    g.SensorCount = std::uint32_t(s.sensors.size());
    TakeVesselSensors(s.sensors, s.mode, g);
    ClearCells(g);
    g.CellKind = CellKindOfMode(s.mode);
    g.Orientation = s.orientation;
}

void LocSelectDispatch::TakeBottom(const BottomChannelSelection& s, TAG_LOC_GROUP& g)
{
    g.SensorCount = s.sensorCount;
    g.Sensors = ListHead(s.sensors, s.sensorCount);
    ClearCells(g);
    g.CellKind = s.rectangular ? 0 : 1;
}

void LocSelectDispatch::TakeSphere(const SphereChannelSelection& s, TAG_LOC_GROUP& g)
{
    g.BeltCount = s.beltCount;
    g.SensorCount = s.sensorCount;
    // Has to be zeroed before AddCubeCopies, which counts up from here; otherwise copies from an
    // earlier selection would be counted again.
    g.ExtraSensors = 0;
    // The sensors go in first, since the helper points below are appended behind them and the
    // first SensorCount records must be the real ones.
    TakeVesselSensors(ListHead(s.sensors, s.sensorCount), s.mode, g);
    g.CellKind = CellKindOfMode(s.mode);
    // In free layout the sensors are spatial and the planar list is empty, so neither gore points
    // nor net copies are added.
    if (s.mode != 2) {
        if (s.method == 0)
            AddGorePlaceholders(g, s.sensorCount, s.beltCount);
        else
            AddCubeCopies(g, s.sensorCount);
    }
    ClearCells(g);
    g.Orientation = s.method;
}
