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

} // namespace

LocFilterOptions GroupFilterOptions(const TAG_LOC_GROUP& g, std::uint32_t channels, bool zLimits)
{
    LocFilterOptions o;
    o.axisMode = AxisMode(g.SchemeType);
    o.groupName = g.Name;
    o.keep = g.FilterKeep;
    o.xOn = g.FilterXOn;
    o.yOn = g.FilterYOn;
    o.zOn = g.FilterZOn;
    o.xMin = g.FilterXMin;
    o.xMax = g.FilterXMax;
    o.yMin = g.FilterYMin;
    o.yMax = g.FilterYMax;
    if (zLimits) {
        o.zMin = g.FilterZMin;
        o.zMax = g.FilterZMax;
    }
    o.writeFile = g.WriteFile;
    o.keepUnlocated = g.KeepUnlocated;
    o.outputFile = g.OutputFile;
    o.ampCheckOn = g.AmpCheckOn;
    o.ampCheckDb = g.AmpCheckDb;
    o.spreadCheckOn = g.SpreadCheckOn;
    o.spreadLimitDb = g.SpreadLimitDb;
    o.minGapOn = g.MinGapOn;
    o.minGapUs = g.MinGapUs;
    o.deadTimeOn = g.DeadTimeOn;
    o.deadTimeUs = g.DeadTimeUs;
    o.gateOn = g.GateOn;
    o.gateTrend = g.GateTrend;
    o.gateFrom = g.GateFrom;
    o.gateTo = g.GateTo;
    o.gateInput = g.GateInput;
    o.gateChannel = g.GateChannel;
    o.channels = channels;
    return o;
}

void ApplyGroupFilterOptions(TAG_LOC_GROUP& g, const LocFilterOptions& o, bool zLimits)
{
    g.FilterKeep = o.keep;
    g.FilterXOn = o.xOn;
    g.FilterYOn = o.yOn;
    g.FilterZOn = o.zOn;
    g.FilterXMin = o.xMin;
    g.FilterXMax = o.xMax;
    g.FilterYMin = o.yMin;
    g.FilterYMax = o.yMax;
    if (zLimits) {
        g.FilterZMin = o.zMin;
        g.FilterZMax = o.zMax;
    }
    g.WriteFile = o.writeFile;
    g.KeepUnlocated = o.keepUnlocated;
    g.OutputFile = o.outputFile;
    g.AmpCheckOn = o.ampCheckOn;
    g.AmpCheckDb = o.ampCheckDb;
    g.SpreadCheckOn = o.spreadCheckOn;
    g.SpreadLimitDb = o.spreadLimitDb;
    g.MinGapOn = o.minGapOn;
    g.MinGapUs = o.minGapUs;
    g.DeadTimeOn = o.deadTimeOn;
    g.DeadTimeUs = o.deadTimeUs;
    g.GateOn = o.gateOn;
    g.GateTrend = o.gateTrend;
    g.GateFrom = o.gateFrom;
    g.GateTo = o.gateTo;
    g.GateInput = o.gateInput;
    g.GateChannel = o.gateChannel;
}
