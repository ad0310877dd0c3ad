#pragma once

#include <cstdint>

// The graph's kind and the few words of it that the stores' operations read.
struct GraphKindState {
    std::int32_t kind = 1;
    std::int32_t subKind = 0;
    std::int32_t oscUnit = 0;  // oscillograms: 0 ADC units, 1 microvolts, 2 decibels
};
