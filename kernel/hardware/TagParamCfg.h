#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One parametric input (load, pressure, temperature ...) of a channel (104 bytes).
struct TAG_PARAM_CFG {
    std::int32_t enabled;
    float gain;                    // sent rounded to an integer
    float voltsPerAdc;
    std::uint16_t rateCode;        // 0 read as 5
    std::uint16_t rateWord2;       // sent with the code as one 32-bit value
    double k1;
    double k2;
    std::int32_t changed;          // change flag of the input (apply logic only)
    std::uint8_t reserved36[4];
    std::int16_t scaleMin;
    std::int16_t scaleMax;
    std::uint8_t reserved44[60];
};
#pragma pack(pop)

static_assert(sizeof(TAG_PARAM_CFG) == 104);
static_assert(offsetof(TAG_PARAM_CFG, rateCode) == 12);
static_assert(offsetof(TAG_PARAM_CFG, k1) == 16);
static_assert(offsetof(TAG_PARAM_CFG, k2) == 24);
static_assert(offsetof(TAG_PARAM_CFG, changed) == 32);
static_assert(offsetof(TAG_PARAM_CFG, scaleMin) == 40);
static_assert(offsetof(TAG_PARAM_CFG, scaleMax) == 42);
