#pragma once

#include <cstddef>
#include <cstdint>

// The part of the post-processing manager's 48-byte histogram window description that the
// histogram window reads; the other words belong to the manager.
struct HistogramDescription {
    std::int32_t parameter = 0;   // 0: the parameter code
    std::int32_t reserved1 = 0;
    float binWidth = 1;           // 8: in the parameter's units (dB, not thousandths)
    std::int32_t reserved2 = 0;
    std::int32_t subKind = 0;     // 16: 0 plain, otherwise cumulative
    std::int32_t oneLine = 0;     // 20: 1 = one line over all channels
    std::int32_t reserved3[6] = {};
};
static_assert(sizeof(HistogramDescription) == 48);
static_assert(offsetof(HistogramDescription, binWidth) == 8);
static_assert(offsetof(HistogramDescription, subKind) == 16);
static_assert(offsetof(HistogramDescription, oneLine) == 20);
