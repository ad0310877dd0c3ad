#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line of a time dependence (a channel, the all-channel total or a service type): one
// value per averaging interval.
struct GraphLine {
    std::uint32_t numValues = 0;
    std::vector<std::int32_t> values;  // sized to the graph's points per line
    std::int32_t shown = 1;
    std::int32_t callerValue = 0;
    std::int32_t rangeTop = 10;
    std::int32_t word = 0;
    std::int32_t stepIndex = 0;
    std::int32_t word2 = 0;
    std::int32_t paramInput = -1;      // labelled only while the kernel enables that input
    std::int32_t labelShown = 1;
    std::string text;
};
