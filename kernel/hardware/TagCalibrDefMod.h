#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Calibrator settings of a module (92 bytes); only module kinds (below 2) have their own
// calibrator.
struct TAGCalibrDefMod {
    std::int32_t on;
    std::uint32_t stepNumerator;
    float stepFactor;              // step = numerator * factor
    std::int32_t amplitude;
    std::int32_t code;             // amplitude / step, rounded
    std::int32_t periodDivisor;    // the driver receives 5 / divisor
    std::int32_t changed;          // change flag of the whole block (apply logic only)
    std::int32_t onChanged;        // change flag of the on field (apply logic only)
    std::uint8_t reserved32[60];
};

// Calibrator capabilities of a module (28 bytes).
struct TAGClbModInfo {
    std::int32_t present;
    std::int32_t info1;
    std::int32_t codeMin;          // smallest amplitude code
    std::int32_t codeMax;          // largest amplitude code
    std::int32_t info4;
    std::int32_t info5;
    std::int32_t stepNumerator;
};
#pragma pack(pop)

static_assert(sizeof(TAGCalibrDefMod) == 92);
static_assert(offsetof(TAGCalibrDefMod, code) == 16);
static_assert(offsetof(TAGCalibrDefMod, changed) == 24);
static_assert(offsetof(TAGCalibrDefMod, onChanged) == 28);
static_assert(sizeof(TAGClbModInfo) == 28);
static_assert(offsetof(TAGClbModInfo, codeMin) == 8);
