#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The averaged values of one channel and averaging period (record kind 4), filled from the two
// averaged hardware records that share one hardware time.
struct TAG_EV_AVG_OUT {
    std::uint32_t sec;           // 0: time of the later of the two records
    std::uint32_t usec;          // 4
    std::uint16_t channel;       // 8
    std::uint16_t noiseSamples;  // 10: noise sample count
    std::uint32_t noiseLevel;    // 12
    std::uint16_t events;        // 16
    std::uint16_t lostEvents;    // 18
    std::uint32_t reserved1;     // 20: 0
    double energy;               // 24: energy sum
    std::uint32_t durationSum;   // 32
    std::uint32_t amplitudeSum;  // 36
    std::uint32_t riseTimeSum;   // 40
    std::uint32_t tigSum;        // 44
    std::uint16_t maxAmplitude;  // 48
    std::uint16_t status;        // 50: status word of the record that came last
    std::uint16_t gain;          // 52
    std::uint8_t reserved2[18];  // 54: 0
};
#pragma pack(pop)

static_assert(sizeof(TAG_EV_AVG_OUT) == 72);
static_assert(offsetof(TAG_EV_AVG_OUT, channel) == 8);
static_assert(offsetof(TAG_EV_AVG_OUT, noiseSamples) == 10);
static_assert(offsetof(TAG_EV_AVG_OUT, noiseLevel) == 12);
static_assert(offsetof(TAG_EV_AVG_OUT, events) == 16);
static_assert(offsetof(TAG_EV_AVG_OUT, lostEvents) == 18);
static_assert(offsetof(TAG_EV_AVG_OUT, energy) == 24);
static_assert(offsetof(TAG_EV_AVG_OUT, durationSum) == 32);
static_assert(offsetof(TAG_EV_AVG_OUT, amplitudeSum) == 36);
static_assert(offsetof(TAG_EV_AVG_OUT, riseTimeSum) == 40);
static_assert(offsetof(TAG_EV_AVG_OUT, tigSum) == 44);
static_assert(offsetof(TAG_EV_AVG_OUT, maxAmplitude) == 48);
static_assert(offsetof(TAG_EV_AVG_OUT, status) == 50);
static_assert(offsetof(TAG_EV_AVG_OUT, gain) == 52);
static_assert(offsetof(TAG_EV_AVG_OUT, reserved2) == 54);
