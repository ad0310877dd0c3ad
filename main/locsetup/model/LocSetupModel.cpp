/*
 * Keeps the list of location groups and one current index, and applies the rules that follow an
 * edit. An edit takes two steps: SyncCurrentGroup stores the controls' fields in the current
 * group, then ApplyTypeChange or ApplySizeChange reads the stored values, sets the flags and drops
 * data that no longer fits. CheckForOk later turns those flags, the geometry and the names noted
 * by TakeNameSnapshot into one verdict. Replacing or removing groups clears the current index, and
 * the edit methods do nothing without one.
 */
#include "main/locsetup/model/LocSetupModel.h"

#include "main/locsetup/model/LocSetupStrings.h"
#include "main/location/LocGroupLimits.h"

#include "platform/Format.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// TypeScale holds this colour for a picture group and a plain number for the other types.
constexpr std::int32_t kPictureGrey = 0xBEBEBE; // RGB(190, 190, 190)

// RVS wall groups keep the scale they have, so the current value has to be passed in.
std::int32_t TypeScaleOf(std::int32_t type, std::int32_t current)
{
    switch (type) {
    case LOC_LINEAR: return 100;
    case LOC_PICTURE: return kPictureGrey;
    case LOC_RVS_WALL: return current;
    default: return 10000;
    }
}

// The fields a new scheme starts afresh with; name, page, dimensions, velocity, image size,
// output file and the search options stay.
void ResetForNewType(TAG_LOC_GROUP& g)
{
    // Supplies the defaults that are not simply zero, so they stay defined in TAG_LOC_GROUP alone.
    const TAG_LOC_GROUP fresh;
    g.SensorCount = 0;
    g.Sensors.clear();
    g.Sensors3D.clear();
    g.Triangles.clear();
    g.Quadrangles.clear();
    g.CellCount = 0;
    g.CellKind = 1;
    g.EndCap1HeightMm = 0;
    g.EndCap1On = 0;
    g.EndCap2HeightMm = 0;
    g.EndCap2On = 0;
    g.FilterKeep = fresh.FilterKeep;
    g.FilterXOn = g.FilterYOn = g.FilterZOn = 0;
    g.FilterXMin = g.FilterXMax = g.FilterYMin = g.FilterYMax = g.FilterZMin = g.FilterZMax = 0;
    g.WriteFile = 0;
    g.KeepUnlocated = 0;
    g.AmpWindowOn = 0;
    g.AmpWindowAveraged = fresh.AmpWindowAveraged;
    g.AttenuationDbM = fresh.AttenuationDbM;
    g.AttenPoints.clear();
    g.AttenuationMode = 0;
    g.Orientation = 0;
    g.Show3DWindow = 0;
    g.MapOption = 0;
    g.KeepOutsideZone = 0;
    g.RunOnWindowOn = 0;
    g.OriginShiftXMm = 0;
    g.OriginShiftYMm = 0;
    g.AmpCheckOn = 0;
    g.AmpCheckDb = 0;
    g.SpreadCheckOn = 0;
    g.SpreadLimitDb = fresh.SpreadLimitDb;
    g.MinGapOn = 0;
    g.MinGapUs = 0;
    g.DeadTimeOn = 0;
    g.DeadTimeUs = 0;
    g.TimeReference = 0;
    g.GateOn = 0;
    g.GateTrend = 0;
    g.GateFrom = 0;
    g.GateTo = 0;
    g.GateInput = 0;
    g.GateChannel = 0;
    g.PackParams.objectSizeMm = 0;
}

// Serves both sensor kinds. Only the upper bound is enforced: with length 1000 an x of 1200
// becomes 1000, while a negative x stays as it is.
template <typename Sensor>
void ClampXY(std::vector<Sensor>& sensors, std::int32_t length, std::int32_t width)
{
    for (Sensor& s : sensors) {
        s.x = std::min(s.x, length);
        s.y = std::min(s.y, width);
    }
}

// Dimensions are entered as 32-bit unsigned values but stored signed. Going through uint32_t
// restores the entered value instead of sign-extending it, and the 64-bit result leaves room for
// sums and doubling.
std::uint64_t Unsigned(std::int32_t v) { return std::uint32_t(v); }

// π times an unsigned extent, truncated.
std::uint64_t PiTimes(std::uint64_t v, double factor = 1.0)
{
    return std::uint64_t(double(v) * std::numbers::pi * factor);
}

// Rounds to the nearest integer where PiTimes truncates: 1000 gives 3142 here and 3141 there.
std::uint64_t PiRounded(std::uint64_t v)
{
    return std::uint64_t(std::floor(double(v) * std::numbers::pi + 0.5));
}

} // namespace

// The string table is kept by reference and must outlive the model. The tolerance of new groups
// starts as the legend's cell width until SetDefaultTolerance replaces it.
LocSetupModel::LocSetupModel(const plat::StringTable& strings, std::uint32_t pageCount, std::uint16_t newGroupPage,
                             std::vector<std::string> pageNames, const ClusterMapSettings& legend)
    : strings_(strings)
    , legend_(legend)
    , pageCount_(pageCount)
    , newGroupPage_(newGroupPage)
    , pageNames_(std::move(pageNames))
    , defaultTolerance_(legend.cellWidth)
{
}

void LocSetupModel::SetGroups(std::vector<LocSetupGroup> groups)
{
    groups_ = std::move(groups);
    current_ = -1;
}

// An index outside the list means no current group, so CurrentEntry can index without a further
// check.
void LocSetupModel::SetCurrent(int index)
{
    current_ = index >= 0 && std::size_t(index) < groups_.size() ? index : -1;
}

// The pointer goes into the vector, so adding, copying, removing or replacing groups can
// invalidate it; fetch it again afterwards.
LocSetupGroup* LocSetupModel::CurrentEntry()
{
    return current_ >= 0 ? &groups_[std::size_t(current_)] : nullptr;
}

std::string LocSetupModel::DefaultGroupName(std::size_t number) const
{
    return plat::format(strings_.get(locsetup_ids::DEFAULT_GROUP_NAME), number);
}

std::string LocSetupModel::DefaultOutputFile(std::size_t number) const
{
    return DefaultGroupName(number) + "." + strings_.get(locsetup_ids::DATA_EXTENSION);
}

std::string LocSetupModel::PageName(std::uint32_t page) const
{
    return page < pageNames_.size() ? pageNames_[page] : std::to_string(page + 1);
}

// The number is the group count after adding, so the first group gets 1. It goes into both the
// name and the output file.
void LocSetupModel::AddGroup()
{
    LocSetupGroup entry{DefaultGroup()};
    const std::size_t number = groups_.size() + 1;
    entry.group.Name = DefaultGroupName(number);
    entry.group.OutputFile = DefaultOutputFile(number);
    entry.group.Page = newGroupPage_;
    groups_.push_back(std::move(entry));
}

void LocSetupModel::CopyGroup(std::size_t source)
{
    LocSetupGroup copy{groups_.at(source).group};
    groups_.push_back(std::move(copy));
}

// The indices refer to the list before removal. Rebuilding the list in one pass keeps them valid
// throughout, so their order, duplicates and out-of-range values do not matter: {2, 0} out of four
// groups keeps 1 and 3.
void LocSetupModel::RemoveGroups(const std::vector<std::size_t>& selected)
{
    std::vector<LocSetupGroup> kept;
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (std::find(selected.begin(), selected.end(), i) == selected.end())
            kept.push_back(std::move(groups_[i]));
    groups_ = std::move(kept);
    current_ = -1;
}

// Storing sets no flags; that is left to ApplyTypeChange and ApplySizeChange, which expect the new
// values to be in the group already.
void LocSetupModel::SyncCurrentGroup(LocGroupFields& fields, bool store)
{
    LocSetupGroup* entry = CurrentEntry();
    if (entry == nullptr)
        return;
    TAG_LOC_GROUP& g = entry->group;
    if (store) {
        g.SchemeType = fields.schemeType;
        g.LengthMm = std::int32_t(fields.lengthMm);
        g.WidthMm = std::int32_t(fields.widthMm);
        g.HeightMm = std::int32_t(fields.heightMm);
        g.Name = fields.name;
        g.SensorCount = fields.sensorCount;
        g.Page = std::uint16_t(fields.page);
    } else {
        fields.schemeType = g.SchemeType;
        fields.lengthMm = std::uint32_t(g.LengthMm);
        fields.widthMm = std::uint32_t(g.WidthMm);
        fields.heightMm = std::uint32_t(g.HeightMm);
        fields.name = g.Name;
        fields.sensorCount = g.SensorCount;
        fields.page = g.Page;
    }
}

// The group already holds the new type, so the caller must have kept the old one. Choosing the
// same type again still marks the group changed and sets its scale, but keeps its sensors and
// details.
void LocSetupModel::ApplyTypeChange(std::int32_t oldType)
{
    LocSetupGroup* entry = CurrentEntry();
    if (entry == nullptr)
        return;
    TAG_LOC_GROUP& g = entry->group;
    entry->setupChanged = 1;
    entry->layoutChanged = 1;
    g.TypeScale = TypeScaleOf(g.SchemeType, g.TypeScale);
    if (g.SchemeType == oldType)
        return;
    entry->detailsValid = 0;
    ResetForNewType(g);
}

// Cells were built on the old sensor positions, so they go, and cleared detailsValid makes
// CheckForOk answer DetailsNeeded.
void LocSetupModel::ApplySizeChange()
{
    LocSetupGroup* entry = CurrentEntry();
    if (entry == nullptr)
        return;
    TAG_LOC_GROUP& g = entry->group;
    entry->setupChanged = 1;
    entry->layoutChanged = 1;
    entry->detailsValid = 0;
    g.CellCount = 0;
    g.Triangles.clear();
    g.Quadrangles.clear();
    ClampXY(g.Sensors3D, g.LengthMm, g.WidthMm);
    // Height bounds the sensors' z only for these two types; for the others z is left alone.
    if (g.SchemeType == LOC_3DIM || g.SchemeType == LOC_PICTURE)
        for (TAG_LOC_SENSOR3D& s : g.Sensors3D)
            s.z = std::min(s.z, g.HeightMm);
    ClampXY(g.Sensors, g.LengthMm, g.WidthMm);
}

bool LocSetupModel::CheckGroupGeometry(std::size_t index) const
{
    const TAG_LOC_GROUP& g = groups_.at(index).group;
    const std::uint64_t l = Unsigned(g.LengthMm), w = Unsigned(g.WidthMm), h = Unsigned(g.HeightMm);
    switch (g.SchemeType) {
    case LOC_LINEAR: return l != 0;
    case LOC_PLANE:
    case LOC_CYLINDER:
    case LOC_PICTURE: return l != 0 && w != 0;
    case LOC_SPHERE:
    case LOC_BOTTOM: return w != 0;
    case LOC_3DIM: return l != 0 && w != 0 && h != 0;
    case LOC_ZONARY: return true;
    // The two ends must differ, and twice the length must reach their difference: ends 500 and 300
    // need a length of at least 100. One end may be 0. The larger end comes first because an
    // unsigned difference would wrap.
    case LOC_CONE: return l != 0 && (w != 0 || h != 0) && w != h && 2 * l >= (w > h ? w - h : h - w);
    case LOC_RVS_WALL: return l != 0 && h != 0;
    default: return false;
    }
}

// The order decides which refusal is reported first: geometry, empty list, equal output files,
// missing details. Within a check the first group that fails is named.
LocSetupModel::OkResult LocSetupModel::CheckForOk()
{
    // A group the engine cannot build (positions or a sphere grid beyond its bounds) is
    // refused here, while the running groups are still whole.
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (!CheckGroupGeometry(i) || !LocGroupLimits::Buildable(groups_[i].group))
            return {OkCheck::InvalidParameters, i};
    if (groups_.empty())
        return {OkCheck::NoGroups, 0};
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        // Names are compared by position; groups beyond the snapshot's end are skipped. A refusal
        // further down returns early, leaving later groups unmarked until the next call.
        if (i < nameSnapshot_.size() && groups_[i].group.Name != nameSnapshot_[i])
            groups_[i].setupChanged = 1;
        for (std::size_t j = 0; j < groups_.size(); ++j) {
            const TAG_LOC_GROUP& a = groups_[i].group;
            const TAG_LOC_GROUP& b = groups_[j].group;
            if (i != j && a.WriteFile && b.WriteFile && a.OutputFile == b.OutputFile)
                return {OkCheck::SameOutputFile, i};
        }
    }
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (!groups_[i].detailsValid)
            return {OkCheck::DetailsNeeded, i};
    return {};
}

// Takes the smallest extent over the mapped groups in each direction and asks for at least five
// cells in it: a cell width of 100 needs an extent of 500.
bool LocSetupModel::ClusterSizeTooLarge() const
{
    // Starting values for the minima; a direction that no group limits keeps 2000000.
    std::uint64_t first = 2000000, second = 2000000, third = 2000000;
    for (const LocSetupGroup& entry : groups_) {
        const TAG_LOC_GROUP& g = entry.group;
        const std::uint64_t l = Unsigned(g.LengthMm), w = Unsigned(g.WidthMm), h = Unsigned(g.HeightMm);
        std::uint64_t a = 0, b = 0;
        switch (g.SchemeType) {
        case LOC_PLANE: a = l, b = w; break;
        case LOC_CYLINDER:
            // The width serves as diameter. Each cap switched on adds one width to the length:
            // 2000 long, 1000 wide with one cap gives 3000 by 3141.
            a = l + std::uint64_t(std::uint32_t(g.EndCap1On) + std::uint32_t(g.EndCap2On)) * w;
            b = PiTimes(w);
            break;
        case LOC_SPHERE: a = PiTimes(w), b = PiTimes(w, 0.5); break;
        case LOC_BOTTOM: a = b = w + 2 * h; break;
        case LOC_3DIM:
            a = l, b = w;
            // Only this type has a depth, so the third minimum is taken here and not after the
            // switch.
            third = std::min(third, h);
            break;
        case LOC_CONE: a = l, b = std::max(PiRounded(w), PiRounded(h)); break;
        case LOC_RVS_WALL: a = l, b = h; break;
        // Skips the minima below; otherwise the zeros in a and b would make the result true.
        default: continue; // linear, zonal and picture groups have no cluster map
        }
        first = std::min(first, a);
        second = std::min(second, b);
    }
    return first < 5 * Unsigned(legend_.cellWidth) || second < 5 * Unsigned(legend_.cellHeight) ||
           third < 5 * Unsigned(legend_.cellDepth);
}

// Until this has run the snapshot is empty and CheckForOk detects no renames.
void LocSetupModel::TakeNameSnapshot()
{
    nameSnapshot_.clear();
    for (const LocSetupGroup& entry : groups_)
        nameSnapshot_.push_back(entry.group.Name);
}
