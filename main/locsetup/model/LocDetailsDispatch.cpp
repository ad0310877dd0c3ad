/*
 * Opens the details dialog that fits the current location group and puts an accepted result back
 * into it. Run on the model checks geometry and layout, then picks an Edit method by scheme type
 * and cell kind. That method copies the group's fields into a details struct and hands it to the
 * template Run, which calls the editor and exchanges the attenuation table. Only when the editor
 * returns true is the group marked as edited and the struct copied back. Option sets travel both
 * ways through shared field lists.
 */
#include "main/locsetup/model/LocDetailsDispatch.h"

#include "main/locsetup/model/IAttenTableHost.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/LfgFile.h"
#include "main/locsetup/model/ListHead.h"
#include "main/locsetup/model/LocSetupModel.h"
#include "main/locsetup/model/LocSetupPrompt.h"
#include "main/locsetup/model/LocSetupStrings.h"
#include "main/locsetup/model/VesselChannelRules.h"
#include "main/location/LocFilterFields.h"
#include "main/location/VesselGeometry.h"

#include "common/RoundToInt.h"

#include <algorithm>

namespace {

// The steps of the quarter-ellipse sum that the 3-D details use for a cover.
constexpr long kEllipseSteps = 1000000;

// The option sets with their group fields; `move` copies one way or the other.
constexpr auto kIntoDetails = [](const auto& group, auto& details) { details = group; };
// Both movers take the group's field first and the details' field second; only the direction of
// the assignment differs. A field added to one of the lists below is therefore carried in and back
// by the same line.
constexpr auto kIntoGroup = [](auto& group, const auto& details) { group = details; };

// Group and Options are deduced with their constness, so one template serves a const group as the
// source and const options as the source. A move in the wrong direction does not compile.
template <typename Group, typename Options, typename Move>
void WindowFields(Group& g, Options& o, Move move)
{
    move(g.AmpWindowOn, o.ampWindowOn);
    move(g.AmpWindowAveraged, o.ampWindowAveraged);
    move(g.RunOnWindowOn, o.runOnWindowOn);
    move(g.Show3DWindow, o.window3DOn);
    move(g.AttenuationDbM, o.attenuationDbM);
    move(g.AttenuationMode, o.attenuationMode);
    move(g.PackParams, o.packParams);
    move(g.AreasOn, o.areasOn);
    move(g.Areas, o.areas);
}

// Used by the plane, volume and sphere details. The linear details carry their two origin shifts
// as fields of their own.
template <typename Group, typename Options, typename Move>
void SurfaceFields(Group& g, Options& o, Move move)
{
    move(g.MapOption, o.mapOption);
    move(g.KeepOutsideZone, o.keepOutsideZone);
    move(g.OriginShiftXMm, o.originShiftXMm);
    move(g.OriginShiftYMm, o.originShiftYMm);
    move(g.ResidualCheck, o.residualCheck);
    move(g.ResidualToleranceMm, o.residualToleranceMm);
    move(g.VelocitySearch, o.velocitySearch);
    move(g.VelocityMaxMs, o.velocityMaxMs);
    move(g.VelocityMinMs, o.velocityMinMs);
}

// Used by the 3-D details only, which have these settings in place of the surface options.
template <typename Group, typename Options, typename Move>
void SearchFields(Group& g, Options& o, Move move)
{
    move(g.MinCellSizeMm, o.minCellSizeMm);
    move(g.MaxAreaSize, o.maxAreaSize);
    move(g.MinPackHits, o.minPackHits);
    move(g.MaxHitsUsed, o.maxHitsUsed);
    move(g.SilentLimitOn, o.silentLimitOn);
    move(g.SilentMax, o.silentMax);
}

// The zonal scheme's filter: its output, amplitude criterion, arrival-time difference and
// dead time; the action goes in but does not come back, the rest starts at 0.
template <typename Group, typename Options, typename Move>
void ZoneFilterFields(Group& g, Options& o, Move move)
{
    move(g.WriteFile, o.writeFile);
    move(g.KeepUnlocated, o.keepUnlocated);
    move(g.OutputFile, o.outputFile);
    move(g.AmpCheckOn, o.ampCheckOn);
    move(g.AmpCheckDb, o.ampCheckDb);
    move(g.MinGapOn, o.minGapOn);
    move(g.MinGapUs, o.minGapUs);
    move(g.DeadTimeOn, o.deadTimeOn);
    move(g.DeadTimeUs, o.deadTimeUs);
}

LocWindowOptions WindowOptionsOf(const TAG_LOC_GROUP& g)
{
    LocWindowOptions o;
    WindowFields(g, o, kIntoDetails);
    return o;
}

LocSurfaceOptions SurfaceOptionsOf(const TAG_LOC_GROUP& g)
{
    LocSurfaceOptions o;
    SurfaceFields(g, o, kIntoDetails);
    return o;
}

LocSearchOptions SearchOptionsOf(const TAG_LOC_GROUP& g)
{
    LocSearchOptions o;
    SearchFields(g, o, kIntoDetails);
    return o;
}

// Kind 0 selects the quadrangles and every other kind the triangles; the list not selected stays
// empty in the result, while the cell count goes along in both cases.
LocCells CellsOf(const TAG_LOC_GROUP& g)
{
    LocCells cells;
    cells.cellCount = g.CellCount;
    if (g.CellKind != 0)
        cells.triangles = g.Triangles;
    else
        cells.quadrangles = g.Quadrangles;
    return cells;
}

// The cells of the list the cell kind chooses; the other list stays empty.
void TakeCells(const LocCells& cells, std::int32_t cellKind, TAG_LOC_GROUP& g)
{
    g.CellKind = cellKind;
    g.CellCount = cells.cellCount;
    g.Triangles.clear();
    g.Quadrangles.clear();
    if (cellKind != 0)
        g.Triangles = cells.triangles;
    else
        g.Quadrangles = cells.quadrangles;
}

// Gives the stored scale as it is (mode 0), 100 divided by it (mode 1) or the group's length
// divided by it (mode 2). A stored 20 with a length of 3000 mm shows as 20, 5 and 150. A stored 0
// shows as 0 in the dividing modes, which avoids a division by zero.
float ShownScale(std::int32_t mode, const TAG_LOC_GROUP& g)
{
    const float scale = float(std::uint32_t(g.TypeScale));
    switch (mode) {
    case 0: return scale;
    case 1: return scale != 0 ? 100.0f / scale : 0.0f;
    case 2: return scale != 0 ? float(g.LengthMm) / scale : 0.0f;
    default: return scale;
    }
}

// The inverse of ShownScale, rounded to a whole number. A 3 entered in mode 1 gives 33.3 and is
// stored as 33, so it shows as about 3.03 the next time. An unknown mode leaves the stored scale
// alone.
void TakeShownScale(std::int32_t mode, float shown, TAG_LOC_GROUP& g)
{
    switch (mode) {
    case 0: g.TypeScale = RoundToInt(shown); break;
    case 1: g.TypeScale = RoundToInt(100.0f / shown); break;
    case 2: g.TypeScale = RoundToInt(float(g.LengthMm) / shown); break;
    default: break;
    }
}

LocFilterOptions ZoneFilterOf(const TAG_LOC_GROUP& g, std::uint32_t channels)
{
    LocFilterOptions o;
    o.axisMode = 0;
    o.groupName = g.Name;
    // Set here and not in ZoneFilterFields, because that list also runs on the way back.
    o.keep = g.FilterKeep;
    o.channels = channels;
    ZoneFilterFields(g, o, kIntoDetails);
    return o;
}

// Called only after an accepted dialog. LocConfigStore::Prepare hands detailsValid to
// LfgFile::CompleteLists, and when that fails the operator is asked for these details.
void MarkEdited(LocSetupGroup& entry)
{
    entry.setupChanged = 1;
    entry.detailsValid = 1;
}

} // namespace

// The ellipse sum works on the ratio of height to radius, and its result is scaled back by the
// radius: height 250 and radius 500 give the ratio 0.5, and the length found for it is multiplied
// by 500. The cast to double keeps that ratio from being cut to a whole number. Radius 0 returns
// before the division.
std::int32_t LocDetailsDispatch::CoverLength(std::uint32_t heightMm, std::int32_t radiusMm)
{
    if (radiusMm == 0)
        return 0;
    return RoundToInt(QuarterEllipseLength(double(heightMm) / radiusMm, kEllipseSteps) * radiusMm);
}

// The colours are asked from the kernel by channel and set on a copy, so the dialog gets them
// whatever the group has stored. The group takes them over only when the caller copies the sensors
// back.
template <typename Sensor>
std::vector<Sensor> LocDetailsDispatch::Coloured(const std::vector<Sensor>& sensors, std::size_t count) const
{
    std::vector<Sensor> list = ListHead(sensors, count);
    for (Sensor& s : list)
        s.colour = kernel_.H_GetChannelColor(std::uint32_t(s.channel));
    return list;
}

// Tests SensorCount and not the length of a sensor list, since a list can hold more records than
// there are sensors.
bool LocDetailsDispatch::Enough(const TAG_LOC_GROUP& g, std::uint32_t minimum) const
{
    if (g.SensorCount >= minimum)
        return true;
    prompt_.InputError(locsetup_ids::TOO_FEW_SENSORS);
    return false;
}

LocDetailsCommon LocDetailsDispatch::CommonIn(const LocSetupModel& model, const TAG_LOC_GROUP& g, bool zLimits) const
{
    LocDetailsCommon common;
    common.window = WindowOptionsOf(g);
    // Each picture keeps its index among all groups, not its place among the pictures: a plane
    // followed by two pictures gives the indices 1 and 2.
    for (std::size_t i = 0; i < model.GroupCount(); ++i)
        if (model.Group(i).SchemeType == LOC_PICTURE)
            common.pictures.push_back({model.Group(i).Name, std::uint32_t(i)});
    common.filter = GroupFilterOptions(g, model.ChannelCount(), zLimits);
    // Has to follow the assignment above, which replaces the whole filter struct.
    if (zLimits)
        common.filter.axisMode = 3;
    return common;
}

void LocDetailsDispatch::CommonOut(const LocDetailsCommon& common, TAG_LOC_GROUP& g, bool zLimits) const
{
    WindowFields(g, common.window, kIntoGroup);
    // The window options come back after every accepted dialog, the filter only when it was
    // edited, so an untouched filter leaves the group's filter fields alone.
    if (common.filterEdited)
        ApplyGroupFilterOptions(g, common.filter, zLimits);
}

// The step shared by all details dialogs. A missing editor counts as a cancelled dialog. With
// attenuation asked for and a host present, the group's table goes to the host before the dialog
// and is fetched after it; the details struct does not carry it. On false the group's points are
// unchanged.
template <typename Editor, typename Details>
bool LocDetailsDispatch::Run(Editor* editor, Details& details, TAG_LOC_GROUP& g, bool attenuation)
{
    if (editor == nullptr)
        return false;
    attenuation = attenuation && atten_ != nullptr;
    if (attenuation) {
        // The table is passed as a bare pointer, so its length has to go separately.
        atten_->SetAttenCount(int(g.AttenPointCount()));
        atten_->SetAttenTable(g.AttenPoints.data());
    }
    if (!editor->Edit(details))
        return false;
    if (attenuation) {
        // A point takes two floats, so 3 points need a list of 6. The list must have its full size
        // before GetAttenTable writes through the pointer, and a negative count is taken as 0.
        g.AttenPoints.assign(std::size_t(std::max(atten_->GetAttenCount(), 0)) * 2, 0.0f);
        atten_->GetAttenTable(g.AttenPoints.data());
    }
    return true;
}

void LocDetailsDispatch::Run(LocSetupModel& model)
{
    LocSetupGroup* entry = model.CurrentEntry();
    if (entry == nullptr)
        return;
    TAG_LOC_GROUP& g = entry->group;
    // Counted from 1, as the default output file below is numbered; the geometry check gets the
    // index back by subtracting 1.
    const std::size_t number = std::size_t(model.Current()) + 1;
    if (!model.CheckGroupGeometry(number - 1)) {
        prompt_.InputError(locsetup_ids::INVALID_GEOMETRY);
        return;
    }
    // A vessel whose layout would divide by zero gets no details dialog.
    if (const auto refusal = VesselChannelRules::CheckLayout(g)) {
        if (refusal->messageId == locsetup_ids::INVALID_GEOMETRY)
            prompt_.InputError(refusal->messageId);
        else
            prompt_.Refuse(*refusal);
        return;
    }
    // A group that still writes its default file writes one named after it.
    if (g.OutputFile == model.DefaultOutputFile(number))
        g.OutputFile = g.Name + "." + prompt_.Text(locsetup_ids::DATA_EXTENSION);
    // Cell kind 2 sends a cylinder or sphere to the 3-D dialog, while a picture goes there for
    // every kind but 1. The third argument of Edit3D tells the shapes apart: 2 for the cylinder, 3
    // for the sphere, 5 for the 3-D scheme and for pictures. A cylinder passes its orientation as
    // the variant. Other scheme types open nothing.
    switch (g.SchemeType) {
    case LOC_LINEAR: EditLinear(model, *entry); break;
    case LOC_PLANE:
    case LOC_RVS_WALL: EditPlane(model, *entry, editors_.plane); break;
    case LOC_CYLINDER:
        if (g.CellKind == 2)
            Edit3D(model, *entry, 2, g.Orientation);
        else
            EditVolume(model, *entry, editors_.cylinder);
        break;
    case LOC_CONE: EditVolume(model, *entry, editors_.cone); break;
    case LOC_SPHERE:
        if (g.CellKind == 2)
            Edit3D(model, *entry, 3, 0);
        else
            EditSphere(model, *entry);
        break;
    case LOC_BOTTOM: EditPlane(model, *entry, editors_.bottom); break;
    case LOC_3DIM: Edit3D(model, *entry, 5, 0); break;
    case LOC_ZONARY: EditZone(model, *entry); break;
    case LOC_PICTURE:
        if (g.CellKind == 1)
            EditPicture(*entry);
        else
            Edit3D(model, *entry, 5, 7);
        break;
    default: break;
    }
}

void LocDetailsDispatch::EditLinear(LocSetupModel& model, LocSetupGroup& entry)
{
    TAG_LOC_GROUP& g = entry.group;
    if (!Enough(g, 2))
        return;
    LinearDetails d;
    d.sensorCount = g.SensorCount;
    d.velocityMs = g.VelocityMs;
    d.sensorImageSize = g.SensorImageSize;
    d.lengthMm = g.LengthMm;
    d.scaleMode = model.LinearScaleMode();
    d.shownScale = ShownScale(d.scaleMode, g);
    // For display only: a shift of 100 with the first sensor at 250 gives 350. It is not read
    // back; the shift returns in its own field. An empty list leaves just the shift.
    d.firstSensorOriginMm = g.OriginShiftXMm + (g.Sensors.empty() ? 0 : g.Sensors.front().x);
    d.originShiftXMm = g.OriginShiftXMm;
    d.originShiftYMm = g.OriginShiftYMm;
    d.timeReference = g.TimeReference;
    d.sensors = Coloured(g.Sensors, g.SensorCount);
    d.common = CommonIn(model, g, false);
    if (!Run(editors_.linear, d, g, true))
        return;
    MarkEdited(entry);
    g.Sensors = ListHead(d.sensors, g.SensorCount);
    g.VelocityMs = d.velocityMs;
    // The way the scale is shown belongs to the model and not to the group, so the next linear
    // group opens with the same mode.
    model.SetLinearScaleMode(d.scaleMode);
    // Converted with the mode the dialog ended in, which can differ from the one it opened with.
    TakeShownScale(d.scaleMode, d.shownScale, g);
    g.SensorImageSize = d.sensorImageSize;
    g.OriginShiftXMm = d.originShiftXMm;
    g.OriginShiftYMm = d.originShiftYMm;
    g.TimeReference = d.timeReference;
    CommonOut(d.common, g, false);
}

// Plane and RVS wall, and the bottom.
void LocDetailsDispatch::EditPlane(const LocSetupModel& model, LocSetupGroup& entry, IPlaneDetailsEditor* editor)
{
    TAG_LOC_GROUP& g = entry.group;
    // Triangular cells need 3 sensors, quadrangular ones 4. The wall formula below relies on this:
    // with at least 3 sensors its divisor is 1 or more.
    if (!Enough(g, g.CellKind != 0 ? 3 : 4))
        return;
    const bool bottom = g.SchemeType == LOC_BOTTOM;
    PlaneDetails d;
    d.schemeType = g.SchemeType;
    d.sensorCount = g.SensorCount;
    d.velocityMs = g.VelocityMs;
    d.typeScale = g.TypeScale;
    d.sensorImageSize = g.SensorImageSize;
    // With 10 sensors on a length of 8000 mm the spacing is an eighth of the length, and the
    // extent becomes 8000 * (1 + 1/8) = 9000 mm.
    if (g.SchemeType == LOC_RVS_WALL) {
        // The wall's perimeter closes on itself: one sensor spacing beyond it repeats the start.
        d.extent1Mm = RoundToInt(g.LengthMm * (1.0 + 1.0 / (double(g.SensorCount) - 2)));
        d.extent2Mm = g.HeightMm;
    } else if (bottom) {
        // A bottom has its first extent in the height field, where a plane has the length.
        d.extent1Mm = g.HeightMm;
        d.extent2Mm = g.WidthMm;
    } else {
        d.extent1Mm = g.LengthMm;
        d.extent2Mm = g.WidthMm;
    }
    d.surface = SurfaceOptionsOf(g);
    d.cellKind = g.CellKind;
    d.timeReference = g.TimeReference;
    d.sensors = Coloured(g.Sensors, g.SensorCount);
    d.cells = CellsOf(g);
    d.common = CommonIn(model, g, false);
    if (!Run(editor, d, g, true))
        return;
    MarkEdited(entry);
    g.Sensors = ListHead(d.sensors, g.SensorCount);
    // The dialog can hand back another cell kind, so the kind is taken from the details and
    // decides which of the two lists the group keeps.
    TakeCells(d.cells, d.cellKind, g);
    g.VelocityMs = d.velocityMs;
    g.TypeScale = d.typeScale;
    g.SensorImageSize = d.sensorImageSize;
    SurfaceFields(g, d.surface, kIntoGroup);
    g.TimeReference = d.timeReference;
    CommonOut(d.common, g, false);
}

void LocDetailsDispatch::EditVolume(const LocSetupModel& model, LocSetupGroup& entry, IVolumeDetailsEditor* editor)
{
    TAG_LOC_GROUP& g = entry.group;
    if (!Enough(g, 1))
        return;
    VolumeDetails d;
    d.schemeType = g.SchemeType;
    d.sensorCount = g.SensorCount;
    d.beltCount = g.BeltCount;
    d.velocityMs = g.VelocityMs;
    d.sensorImageSize = g.SensorImageSize;
    d.endBelts = g.EndBelts;
    d.endCap1HeightMm = g.EndCap1HeightMm;
    d.endCap1On = g.EndCap1On;
    d.endCap2HeightMm = g.EndCap2HeightMm;
    d.endCap2On = g.EndCap2On;
    d.typeScale = g.TypeScale;
    d.lengthMm = g.LengthMm;
    d.widthMm = g.WidthMm;
    d.heightMm = g.HeightMm;
    d.surface = SurfaceOptionsOf(g);
    d.orientation = g.Orientation;
    d.cellKind = g.CellKind;
    d.timeReference = g.TimeReference;
    // The whole list goes in, not just the first SensorCount records, and the whole list is taken
    // back below.
    d.sensors = Coloured(g.Sensors, g.Sensors.size());
    d.cells = CellsOf(g);
    d.common = CommonIn(model, g, false);
    if (!Run(editor, d, g, true))
        return;
    // Dimensions, belts, end caps and orientation went into the details but are not copied back;
    // the dialog cannot change them in the group.
    MarkEdited(entry);
    g.Sensors = d.sensors;
    TakeCells(d.cells, d.cellKind, g);
    g.VelocityMs = d.velocityMs;
    g.SensorImageSize = d.sensorImageSize;
    g.TypeScale = d.typeScale;
    SurfaceFields(g, d.surface, kIntoGroup);
    g.TimeReference = d.timeReference;
    CommonOut(d.common, g, false);
}

void LocDetailsDispatch::EditSphere(const LocSetupModel& model, LocSetupGroup& entry)
{
    TAG_LOC_GROUP& g = entry.group;
    if (!Enough(g, 1))
        return;
    SphereDetails d;
    ISphereDetailsEditor* editor = nullptr;
    // The number of records handed to the dialog and taken back from it. Both uses must agree, or
    // records would be lost on return. The belt case below may lower it but does not raise it
    // above the list's size: a count of 40 for a list of 32 gives 32.
    std::size_t records = g.Sensors.size();
    if (g.Orientation != 0) {
        editor = editors_.sphereLonLat;
        // The records beyond the sensors: 30 records for 24 sensors give 6. Both counts are made
        // signed before the subtraction, so a shorter list gives a negative number and not a huge
        // one.
        g.ExtraSensors = std::int32_t(g.Sensors.size()) - std::int32_t(g.SensorCount);
        d.extraSensors = g.ExtraSensors;
    } else {
        editor = editors_.spherePlot;
        d.beltMode = true;
        // A group whose belts define no gore points hands its list as it is; the sphere's own
        // dialog refuses such belts.
        if (const std::optional<std::uint64_t> r = LfgFile::SensorRecordCount(g))
            records = std::size_t(std::min<std::uint64_t>(*r, records));
    }
    d.sensorCount = g.SensorCount;
    d.beltCount = g.BeltCount;
    d.velocityMs = g.VelocityMs;
    d.sensorImageSize = g.SensorImageSize;
    d.endBelts = g.EndBelts;
    d.typeScale = g.TypeScale;
    d.widthMm = g.WidthMm;
    d.surface = SurfaceOptionsOf(g);
    d.cellKind = g.CellKind;
    d.timeReference = g.TimeReference;
    d.sensors = Coloured(g.Sensors, records);
    d.cells = CellsOf(g);
    d.common = CommonIn(model, g, false);
    if (!Run(editor, d, g, true))
        return;
    MarkEdited(entry);
    g.Sensors = ListHead(d.sensors, records);
    // The kind comes from the group, so unlike the plane and volume dialogs this one cannot change
    // it, and only the list of the present kind is taken.
    TakeCells(d.cells, g.CellKind, g);
    g.VelocityMs = d.velocityMs;
    g.SensorImageSize = d.sensorImageSize;
    g.TypeScale = d.typeScale;
    SurfaceFields(g, d.surface, kIntoGroup);
    g.TimeReference = d.timeReference;
    CommonOut(d.common, g, false);
}

void LocDetailsDispatch::Edit3D(const LocSetupModel& model, LocSetupGroup& entry, std::int32_t kind, std::int32_t variant)
{
    TAG_LOC_GROUP& g = entry.group;
    // Variant 7 is tested first because it comes with kind 5, which would otherwise ask for 4
    // sensors; a picture may have none.
    const std::uint32_t minimum = variant == 7 ? 0 : kind == 5 ? 4 : 3;
    if (!Enough(g, minimum))
        return;
    Details3D d;
    d.kind = kind;
    d.variant = variant;
    d.sensorCount = g.SensorCount;
    d.velocityMs = g.VelocityMs;
    d.sensorImageSize = g.SensorImageSize;
    d.typeScale = g.TypeScale;
    if (kind == 5) {
        d.lengthMm = g.LengthMm;
        d.widthMm = g.WidthMm;
        d.heightMm = g.HeightMm;
    } else {
        const std::int32_t radius = RoundToInt(g.WidthMm * 0.5);
        // The sphere keeps all three extents at the radius: a width of 3000 gives 1500 each. The
        // cylinder replaces only the length below.
        d.lengthMm = d.widthMm = d.heightMm = radius;
        if (kind == 2) {
            // A cover that is switched off counts as 0 even when a height is stored for it.
            d.cover1LengthMm = g.EndCap1On ? CoverLength(g.EndCap1HeightMm, radius) : 0;
            d.cover2LengthMm = g.EndCap2On ? CoverLength(g.EndCap2HeightMm, radius) : 0;
            // A length of 4000 with covers of 600 and 500 gives 4000 + 2 * 1100 = 6200.
            d.lengthMm = g.LengthMm + 2 * (d.cover1LengthMm + d.cover2LengthMm);
            d.endCap1HeightMm = g.EndCap1HeightMm;
            d.endCap2HeightMm = g.EndCap2HeightMm;
            d.beltCount = g.BeltCount;
            d.endBelts = g.EndBelts;
            d.orientation = variant;
        }
    }
    d.search = SearchOptionsOf(g);
    d.timeReference = g.TimeReference;
    // These details work on Sensors3D, here and on the way back; the group's Sensors list is not
    // touched.
    d.sensors = Coloured(g.Sensors3D, g.SensorCount);
    d.common = CommonIn(model, g, true);
    if (!Run(editors_.volume3D, d, g, true))
        return;
    MarkEdited(entry);
    g.Sensors3D = ListHead(d.sensors, g.SensorCount);
    g.VelocityMs = d.velocityMs;
    g.TypeScale = d.typeScale;
    g.SensorImageSize = d.sensorImageSize;
    SearchFields(g, d.search, kIntoGroup);
    g.TimeReference = d.timeReference;
    CommonOut(d.common, g, true);
    // Must stay after CommonOut, which writes this same field from the window options and would
    // undo it. An accepted 3-D dialog thus leaves the 3-D window switched on.
    g.Show3DWindow = 1;
}

void LocDetailsDispatch::EditZone(const LocSetupModel& model, LocSetupGroup& entry)
{
    TAG_LOC_GROUP& g = entry.group;
    if (!Enough(g, 2))
        return;
    ZoneDetails d;
    d.velocityMs = g.VelocityMs;
    d.typeScale = g.TypeScale;
    // For a zonary group SensorImageSize holds the minimum number of events, not a drawing size.
    // It is limited to the sensor count: a stored 6 with 4 sensors opens as 4. The accepted value
    // goes back into the same field.
    d.minEvents = std::min(std::int32_t(g.SensorCount), g.SensorImageSize);
    d.sensorCount = g.SensorCount;
    d.timeReference = g.TimeReference;
    d.runOnWindowOn = g.RunOnWindowOn;
    // The zone has a filter set of its own in place of the common block, so the run-on switch,
    // otherwise part of the window options, is carried by hand above and below.
    d.filter = ZoneFilterOf(g, model.ChannelCount());
    if (!Run(editors_.zone, d, g, false))
        return;
    MarkEdited(entry);
    g.VelocityMs = d.velocityMs;
    g.TypeScale = d.typeScale;
    g.SensorImageSize = d.minEvents;
    g.TimeReference = d.timeReference;
    g.RunOnWindowOn = d.runOnWindowOn;
    if (d.filterEdited)
        ZoneFilterFields(g, d.filter, kIntoGroup);
}

// Needs no minimum of sensors and takes no common block or attenuation table, so it works without
// the model. The picture's size and origin shifts go in but are not copied back.
void LocDetailsDispatch::EditPicture(LocSetupGroup& entry)
{
    TAG_LOC_GROUP& g = entry.group;
    PictureDetails d;
    d.sensorCount = g.SensorCount;
    d.lengthMm = g.LengthMm;
    d.widthMm = g.WidthMm;
    d.typeScale = g.TypeScale;
    d.sensorImageSize = g.SensorImageSize;
    d.originShiftXMm = g.OriginShiftXMm;
    d.originShiftYMm = g.OriginShiftYMm;
    d.sensors = Coloured(g.Sensors, g.Sensors.size());
    if (!Run(editors_.picture, d, g, false))
        return;
    MarkEdited(entry);
    g.Sensors = ListHead(d.sensors, g.SensorCount);
    g.TypeScale = d.typeScale;
    g.SensorImageSize = d.sensorImageSize;
}
