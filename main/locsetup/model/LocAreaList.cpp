/*
 * Turns the selected areas of a list into one set of dialog fields and carries the edited fields
 * back. Gather leaves a field undetermined where the areas disagree, and ApplyTo skips such
 * fields, so values the operator did not set survive an edit of several areas. NewAreaFields and
 * Append run a new area through the same two steps. Selections are plain indices into areas_, so
 * they go stale when the list changes order; MoveUp and MoveDown therefore return the indices at
 * which the moved areas now stand.
 */
#include "main/locsetup/model/LocAreaList.h"

#include "common/CfgText.h"
#include "platform/Format.h"

#include <algorithm>
#include <limits>

namespace {

using F = LocAreaFields;

// Gather takes kNameBelow alone as below; a stored byte with another value reads as above, and
// ApplyTo replaces it with one of these two once the position is determined.
constexpr std::uint8_t kNameAbove = 9;
constexpr std::uint8_t kNameBelow = 0x81;
constexpr int kNameSize = int(sizeof(TAG_LOC_AREA::name));

// The number behind each of the nineteen fields.
std::int32_t& CoordinateOf(TAG_LOC_AREA& a, int i)
{
    if (i == F::kThickness)
        return a.layerThickness;
    // The fields run in blocks of six per axis: minimum, maximum, then four display points. Field
    // 9 gives axis 1 and place 3, which is pointY[1], the Y of display point 2. The thickness at
    // 18 lies outside this pattern and is handled first.
    const int k = i % 6;
    switch (i / 6) {
    case 0: return k == 0 ? a.xMin : k == 1 ? a.xMax : a.pointX[k - 2];
    case 1: return k == 0 ? a.yMin : k == 1 ? a.yMax : a.pointY[k - 2];
    default: return k == 0 ? a.zMin : k == 1 ? a.zMax : a.pointZ[k - 2];
    }
}

std::int32_t CoordinateOf(const TAG_LOC_AREA& a, int i)
{
    // The cast only lets both overloads share one mapping; the value is returned as a copy, so the
    // const area is not changed.
    return CoordinateOf(const_cast<TAG_LOC_AREA&>(a), i);
}

std::int32_t SaturatedSum(std::int32_t a, std::int32_t b)
{
    // Adding in 64 bits avoids signed overflow; the sum is then held at the end of the 32-bit
    // range, so 2147483647 plus 1 stays 2147483647.
    const std::int64_t sum = std::int64_t(a) + b;
    return std::int32_t(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

// The value all selected areas share, or none.
template <typename Get>
auto Agreed(const std::vector<TAG_LOC_AREA>& areas, const std::vector<int>& selected, Get get)
    -> std::optional<decltype(get(areas.front()))>
{
    if (selected.empty())
        return std::nullopt;
    // Indexed without a range check: the indices given to Gather must lie inside the list, unlike
    // those for Copy and Apply, which skip bad ones.
    const auto first = get(areas[std::size_t(selected.front())]);
    for (int i : selected)
        if (get(areas[std::size_t(i)]) != first)
            return std::nullopt;
    return first;
}

// A check box over the selection: its state, or the third state where the areas differ.
template <typename Get>
int Tri(const std::vector<TAG_LOC_AREA>& areas, const std::vector<int>& selected, Get get)
{
    // Reducing the result to 0 or 1 before comparing lets masked bits such as 2, 4 or 0x10 and
    // differing nonzero flags count as the same checked state.
    const auto agreed = Agreed(areas, selected, [&](const TAG_LOC_AREA& a) { return get(a) ? 1 : 0; });
    return agreed ? *agreed : F::kMixed;
}

void SetBit(std::uint8_t& byte, int bit, int state)
{
    if (state == F::kMixed)
        return;
    byte = std::uint8_t(state ? byte | (1u << bit) : byte & ~(1u << bit));
}

int GroupIndexOf(std::int32_t visualGroup, const std::vector<std::uint32_t>& groupIndices)
{
    // Compared in 64 bits, so a negative visualGroup never matches a large unsigned index: -1 is
    // not taken for 4294967295. The first match wins when an index occurs twice.
    for (std::size_t i = 0; i < groupIndices.size(); ++i)
        if (std::int64_t(groupIndices[i]) == visualGroup)
            return int(i);
    return -1;
}

// Writes the determined thresholds from level 1 up, so a lower level is already in place when a
// higher one is compared with it. With needHigherLevels a level is written only if those above it
// are determined too: from {10, none, 30} only the 30 is stored, otherwise both numbers are.
void ApplyThresholds(std::uint32_t (&stored)[3], const std::array<std::optional<std::uint32_t>, 3>& shown,
                     bool needHigherLevels)
{
    for (int k = 0; k < 3; ++k) {
        bool set = shown[std::size_t(k)].has_value();
        if (needHigherLevels)
            for (int j = k + 1; j < 3; ++j)
                set = set && shown[std::size_t(j)].has_value();
        if (!set)
            continue;
        // Storing 20 for level 3 over {5, 50, 60} finds 50 above it and lowers level 2 to 19,
        // giving {5, 19, 20}. This keeps order against a neighbour whose own field was
        // undetermined.
        stored[k] = *shown[std::size_t(k)];
        // No count lies below 0: a level written as 0 cannot pull the one below it.
        if (k > 0 && stored[k - 1] > stored[k] && stored[k] > 0)
            stored[k - 1] = stored[k] - 1;
    }
}

std::string Triple(std::int32_t x, std::int32_t y, std::int32_t z)
{
    return plat::format("{%d,%d,%d}", x, y, z);
}

std::string Levels(const std::uint32_t (&on)[3], const std::uint32_t (&threshold)[3])
{
    std::string text;
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            text += "-";
        // A level that is off shows X in place of its stored threshold: 10, 20, 30 with the middle
        // one off reads "10-X-30".
        text += on[k] ? plat::format("%u", threshold[k]) : std::string("X");
    }
    return text;
}

} // namespace

void LocAreaList::Copy(const std::vector<int>& selected)
{
    // The copies are gathered apart because inserting a vector's own elements into itself is not
    // allowed when growth may move them. They land at the end in the order of the selection.
    std::vector<TAG_LOC_AREA> copies;
    for (int i : selected)
        if (i >= 0 && std::size_t(i) < areas_.size())
            copies.push_back(areas_[std::size_t(i)]);
    areas_.insert(areas_.end(), copies.begin(), copies.end());
}

void LocAreaList::Remove(const std::vector<int>& selected)
{
    std::vector<TAG_LOC_AREA> kept;
    // The kept areas hold their order, and an index outside the list or given twice has no further
    // effect.
    for (std::size_t i = 0; i < areas_.size(); ++i)
        if (std::find(selected.begin(), selected.end(), int(i)) == selected.end())
            kept.push_back(areas_[i]);
    areas_ = std::move(kept);
}

std::vector<int> LocAreaList::MoveUp(const std::vector<int>& selected)
{
    std::vector<int> moved = selected;
    std::sort(moved.begin(), moved.end());
    // Each pass takes one run of consecutive indices and rotates the single area above it to below
    // it, so the run keeps its inner order. With areas A to E and 1, 2, 4 selected, the list
    // becomes B C A E D and the result is 0, 1, 3.
    for (std::size_t s = 0; s < moved.size();) {
        std::size_t end = s;
        while (end + 1 < moved.size() && moved[end + 1] == moved[end] + 1)
            ++end;
        const int first = moved[s], last = moved[end];
        // A run already at the top, or reaching past the end, stays put and keeps its indices; the
        // check also keeps the rotate range inside the list.
        if (first > 0 && std::size_t(last) < areas_.size()) {
            std::rotate(areas_.begin() + first - 1, areas_.begin() + first, areas_.begin() + last + 1);
            for (std::size_t k = s; k <= end; ++k)
                --moved[k];
        }
        s = end + 1;
    }
    return moved;
}

std::vector<int> LocAreaList::MoveDown(const std::vector<int>& selected)
{
    std::vector<int> moved = selected;
    std::sort(moved.begin(), moved.end());
    // The mirror of MoveUp, working from the last run to the first. With areas A to E and 0, 1, 3
    // selected, the list becomes C A B E D and the result is 1, 2, 4.
    for (std::size_t e = moved.size(); e > 0;) {
        std::size_t start = e - 1;
        while (start > 0 && moved[start - 1] == moved[start] - 1)
            --start;
        const int first = moved[start], last = moved[e - 1];
        // The run needs one area after it to change places with, so a run at the bottom stays
        // where it is.
        if (first >= 0 && std::size_t(last) + 1 < areas_.size()) {
            std::rotate(areas_.begin() + first, areas_.begin() + last + 1, areas_.begin() + last + 2);
            for (std::size_t k = start; k < e; ++k)
                ++moved[k];
        }
        e = start;
    }
    return moved;
}

LocAreaFields LocAreaList::Gather(const std::vector<int>& selected,
                                  const std::vector<std::uint32_t>& groupIndices) const
{
    F f;
    const auto& a = areas_;
    // Names are compared as decoded text, not as raw bytes.
    const auto name = Agreed(a, selected, [](const TAG_LOC_AREA& x) { return ReadCfgUtf8(x.name, kNameSize); });
    f.name = name ? *name : std::string();
    f.showName = Tri(a, selected, [](const TAG_LOC_AREA& x) { return x.nameDisplay & 1u; });
    f.nameShowsValue = Tri(a, selected, [](const TAG_LOC_AREA& x) { return x.nameDisplay & 2u; });
    f.nameShowsLevel = Tri(a, selected, [](const TAG_LOC_AREA& x) { return x.nameDisplay & 4u; });
    f.nameBelow = Tri(a, selected, [](const TAG_LOC_AREA& x) { return x.namePosition == kNameBelow; });
    f.valueAtPoint3 = Tri(a, selected, [](const TAG_LOC_AREA& x) { return x.valueDisplay & 1u; });
    f.differentialValue = Tri(a, selected, [](const TAG_LOC_AREA& x) { return x.valueDisplay & 0x10u; });
    for (int i = 0; i < F::kCoordinateCount; ++i)
        f.coordinates[std::size_t(i)] = Agreed(a, selected, [i](const TAG_LOC_AREA& x) { return CoordinateOf(x, i); });
    for (int k = 0; k < 3; ++k) {
        const auto K = std::size_t(k);
        f.integralOn[K] = Tri(a, selected, [k](const TAG_LOC_AREA& x) { return x.integralOn[k]; });
        f.integralThreshold[K] = Agreed(a, selected, [k](const TAG_LOC_AREA& x) { return x.integralThreshold[k]; });
        f.integralColour[K] = Agreed(a, selected, [k](const TAG_LOC_AREA& x) { return x.integralColour[k]; });
        f.differentialOn[K] = Tri(a, selected, [k](const TAG_LOC_AREA& x) { return x.differentialOn[k]; });
        f.differentialThreshold[K] =
            Agreed(a, selected, [k](const TAG_LOC_AREA& x) { return x.differentialThreshold[k]; });
        f.differentialColour[K] = Agreed(a, selected, [k](const TAG_LOC_AREA& x) { return x.differentialColour[k]; });
    }
    const auto period = Agreed(a, selected, [](const TAG_LOC_AREA& x) { return x.differentialPeriod; });
    // A shared period outside 0 to 4 is shown as none chosen, and ApplyTo then leaves the stored
    // number alone.
    f.period = period && *period >= 0 && *period <= 4 ? *period : -1;
    const auto group = Agreed(a, selected, [](const TAG_LOC_AREA& x) { return x.visualGroup; });
    // Here -1 covers both areas that disagree and a shared group missing from groupIndices; either
    // way the stored group is kept on OK.
    f.group = group ? GroupIndexOf(*group, groupIndices) : -1;
    return f;
}

void LocAreaList::ApplyTo(TAG_LOC_AREA& area, const LocAreaFields& f, bool takeName,
                          const std::vector<std::uint32_t>& groupIndices)
{
    if (takeName)
        WriteCfgUtf8(f.name, area.name, kNameSize);
    SetBit(area.nameDisplay, 0, f.showName);
    SetBit(area.nameDisplay, 1, f.nameShowsValue);
    SetBit(area.nameDisplay, 2, f.nameShowsLevel);
    if (f.nameBelow != F::kMixed)
        area.namePosition = f.nameBelow ? kNameBelow : kNameAbove;
    SetBit(area.valueDisplay, 0, f.valueAtPoint3);
    SetBit(area.valueDisplay, 4, f.differentialValue);
    // Typed values go in before the shifts below, so both count: a minimum typed as 100 with a
    // bounds shift of 20 ends as 120. Undetermined coordinates are shifted from each area's own
    // value, which moves differing areas together.
    for (int i = 0; i < F::kCoordinateCount; ++i)
        if (const auto& value = f.coordinates[std::size_t(i)])
            CoordinateOf(area, i) = *value;
    // Stops before the thickness, which has no axis to shift along. Places 0 and 1 of each axis
    // take the bounds shift and places 2 to 5 the points shift.
    for (int i = 0; i < F::kThickness; ++i) {
        const bool bound = i % 6 < 2;
        const auto axis = std::size_t(i / 6);
        std::int32_t& c = CoordinateOf(area, i);
        c = SaturatedSum(c, bound ? f.boundsShift[axis] : f.pointsShift[axis]);
    }
    for (std::size_t k = 0; k < 3; ++k) {
        if (f.integralOn[k] != F::kMixed)
            area.integralOn[k] = std::uint32_t(f.integralOn[k]);
        if (f.differentialOn[k] != F::kMixed)
            area.differentialOn[k] = std::uint32_t(f.differentialOn[k]);
        if (f.integralColour[k])
            area.integralColour[k] = *f.integralColour[k];
        if (f.differentialColour[k])
            area.differentialColour[k] = *f.differentialColour[k];
    }
    // The integral levels are taken one by one, while a differential level also needs those above
    // it to be determined.
    ApplyThresholds(area.integralThreshold, f.integralThreshold, false);
    ApplyThresholds(area.differentialThreshold, f.differentialThreshold, true);
    if (f.period >= 0)
        area.differentialPeriod = f.period;
    if (f.group >= 0 && std::size_t(f.group) < groupIndices.size())
        area.visualGroup = std::int32_t(groupIndices[std::size_t(f.group)]);
}

void LocAreaList::Apply(const LocAreaFields& fields, const std::vector<int>& selected,
                        const std::vector<std::uint32_t>& groupIndices)
{
    // An empty name over several areas can mean that they disagree, so it is not written; for a
    // single area it is the operator's own choice and clears the name.
    const bool takeName = selected.size() == 1 || !fields.name.empty();
    for (int i : selected)
        if (i >= 0 && std::size_t(i) < areas_.size())
            ApplyTo(areas_[std::size_t(i)], fields, takeName, groupIndices);
}

LocAreaFields LocAreaList::NewAreaFields(const std::vector<std::uint32_t>& groupIndices)
{
    TAG_LOC_AREA area = MakeDefaultLocArea();
    area.nameDisplay = 1 | 2 | 4;
    area.valueDisplay = 1 | 0x10;
    area.visualGroup = groupIndices.empty() ? 0 : std::int32_t(groupIndices.front());
    // Gathering from a temporary list of one area leaves nothing to disagree about. Without
    // picture groups no index matches, so the group is still -1.
    return LocAreaList({area}).Gather({0}, groupIndices);
}

void LocAreaList::Append(const LocAreaFields& fields, const std::vector<std::uint32_t>& groupIndices)
{
    // Fields left undetermined keep what is set here: zero, apart from the first picture group and
    // the name position above the area.
    TAG_LOC_AREA area{};
    area.visualGroup = groupIndices.empty() ? 0 : std::int32_t(groupIndices.front());
    area.namePosition = kNameAbove;
    ApplyTo(area, fields, true, groupIndices);
    areas_.push_back(area);
}

std::vector<std::string> LocAreaList::ColumnTexts(std::size_t index, const std::vector<std::string>& groupNames,
                                                  const std::vector<std::uint32_t>& groupIndices) const
{
    // The checked access throws std::out_of_range for a row beyond the list.
    const TAG_LOC_AREA& a = areas_.at(index);
    std::vector<std::string> texts;
    texts.push_back(plat::format("%d", int(index + 1)));
    texts.push_back(AreaDisplayName(a));
    texts.push_back(Triple(a.xMin, a.yMin, a.zMin));
    texts.push_back(Triple(a.xMax, a.yMax, a.zMax));
    texts.push_back(Levels(a.integralOn, a.integralThreshold));
    texts.push_back(Levels(a.differentialOn, a.differentialThreshold));
    for (int k = 0; k < 4; ++k)
        texts.push_back(Triple(a.pointX[k], a.pointY[k], a.pointZ[k]));
    // The group is shown by its place in the list counted from 1, not by its stored index, as in
    // "2." before the second group's name. An unknown group, or one without a name entry, gives an
    // empty text, so the number of columns stays the same.
    const int group = GroupIndexOf(a.visualGroup, groupIndices);
    texts.push_back(group >= 0 && std::size_t(group) < groupNames.size()
                        ? plat::format("%d.%s", group + 1, groupNames[std::size_t(group)])
                        : std::string());
    return texts;
}
