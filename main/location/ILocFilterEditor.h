#pragma once

#include <cstdint>
#include <string>

// The location filter, output and check options of one group, as its filter dialog edits
// them.
struct LocFilterOptions {
    int axisMode = 2; // 0 no coordinates, 1 X only, 2 X and Y, 3 X, Y and Z
    std::string groupName;
    std::int32_t keep = 1;
    std::int32_t xOn = 0, yOn = 0, zOn = 0;
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;
    std::uint8_t writeFile = 0;
    std::uint8_t keepUnlocated = 0;
    std::string outputFile;
    std::int32_t ampCheckOn = 0, ampCheckDb = 0;
    std::int32_t spreadCheckOn = 0;
    std::uint32_t spreadLimitDb = 0;
    std::int32_t minGapOn = 0;
    std::uint32_t minGapUs = 0;
    std::int32_t deadTimeOn = 0;
    std::uint32_t deadTimeUs = 0;
    std::int16_t gateOn = 0, gateTrend = 0;
    std::int32_t gateFrom = 0, gateTo = 0;
    std::uint16_t gateInput = 0, gateChannel = 0;
    std::uint32_t channels = 0;
};

// The location filter dialog; true on OK with the edited options.
class ILocFilterEditor {
public:
    virtual ~ILocFilterEditor() = default;
    virtual bool Edit(LocFilterOptions& options) = 0;
};
