/*
 * Carries the filter, output and check settings between a group record and the options the filter
 * dialog edits. Both directions run through one list of field pairs, so a pair added there is
 * loaded and stored alike. Axis mode, group name and channel count are filled in on loading only
 * and never return to the group.
 */
#include "main/location/LocFilterFields.h"

namespace {

int AxisMode(std::int32_t schemeType)
{
    switch (schemeType) {
    case LOC_LINEAR: return 1;
    case LOC_3DIM: return 3;
    case LOC_ZONARY:
    case LOC_CALIBR: return 0;
    default: return 2;
    }
}

// Every field the filter dialog edits with its group field; `move` copies one way or the other.
template <typename Group, typename Options, typename Move>
void PairFields(Group& g, Options& o, bool zLimits, Move move)
{
    // The group's field comes first in each pair; both lambdas rely on this order for the
    // direction of the copy.
    move(g.FilterKeep, o.keep);
    move(g.FilterXOn, o.xOn);
    move(g.FilterYOn, o.yOn);
    move(g.FilterZOn, o.zOn);
    move(g.FilterXMin, o.xMin);
    move(g.FilterXMax, o.xMax);
    move(g.FilterYMin, o.yMin);
    move(g.FilterYMax, o.yMax);
    // Without zLimits the receiving side keeps its own Z bounds, though the Z switch above is
    // copied regardless.
    if (zLimits) {
        move(g.FilterZMin, o.zMin);
        move(g.FilterZMax, o.zMax);
    }
    move(g.WriteFile, o.writeFile);
    move(g.KeepUnlocated, o.keepUnlocated);
    move(g.OutputFile, o.outputFile);
    move(g.AmpCheckOn, o.ampCheckOn);
    move(g.AmpCheckDb, o.ampCheckDb);
    move(g.SpreadCheckOn, o.spreadCheckOn);
    move(g.SpreadLimitDb, o.spreadLimitDb);
    move(g.MinGapOn, o.minGapOn);
    move(g.MinGapUs, o.minGapUs);
    move(g.DeadTimeOn, o.deadTimeOn);
    move(g.DeadTimeUs, o.deadTimeUs);
    move(g.GateOn, o.gateOn);
    move(g.GateTrend, o.gateTrend);
    move(g.GateFrom, o.gateFrom);
    move(g.GateTo, o.gateTo);
    move(g.GateInput, o.gateInput);
    move(g.GateChannel, o.gateChannel);
}

} // namespace

LocFilterOptions GroupFilterOptions(const TAG_LOC_GROUP& g, std::uint32_t channels, bool zLimits)
{
    LocFilterOptions o;
    o.axisMode = AxisMode(g.SchemeType);
    o.groupName = g.Name;
    o.channels = channels;
    PairFields(g, o, zLimits, [](const auto& group, auto& options) { options = group; });
    return o;
}

void ApplyGroupFilterOptions(TAG_LOC_GROUP& g, const LocFilterOptions& o, bool zLimits)
{
    PairFields(g, o, zLimits, [](auto& group, const auto& options) { group = options; });
}
