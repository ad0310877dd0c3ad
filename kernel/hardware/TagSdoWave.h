#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One oscillogram input of a channel (160 bytes). The settings fields live in every channel
// record; the capture fields (file position and time) are filled when a waveform is taken,
// and the same block is then written to the waveform file before the samples.
struct TAG_SDO_WAVE {
    std::int32_t channel;          // channel index
    std::int32_t input;            // 0 or 1 (the driver numbers inputs from 1)
    std::int32_t enabled;
    std::uint32_t colour;          // 0x00BBGGRR
    std::int32_t useChannelColour; // draw with the channel colour instead
    std::int32_t recorded;
    std::int32_t group;            // oscillogram group, from 1
    std::uint32_t rate;            // sampling rate, kHz
    std::uint32_t samples;
    std::uint32_t lengthUs;        // samples * 1000 / rate
    std::int32_t preTrigger;
    std::int32_t sync;             // sent doubled to the driver
    std::int32_t followThreshold;  // the input's threshold follows the channel threshold
    float thresholdDb;
    std::int32_t threshold;        // ADC units
    std::uint8_t reserved60[4];
    double scale;                  // µV per ADC unit at the current gain
    std::uint32_t filePosLow;      // capture only
    std::uint32_t timeSec;         // capture only
    std::uint32_t timeUsec;        // capture only
    std::uint32_t adcRange;
    std::int32_t reserved88;
    std::int32_t changed;          // change flag of the whole input (apply logic only)
    std::uint32_t maxRate;         // kHz, 0 read as 1000
    std::int32_t preTriggerOff;    // then 0 is sent as the pre-trigger
    std::uint32_t bufferSize;
    std::uint32_t filePosHigh;     // capture only
    std::uint8_t reserved112[48];
};
#pragma pack(pop)

static_assert(sizeof(TAG_SDO_WAVE) == 160);
static_assert(offsetof(TAG_SDO_WAVE, enabled) == 8);
static_assert(offsetof(TAG_SDO_WAVE, group) == 24);
static_assert(offsetof(TAG_SDO_WAVE, rate) == 28);
static_assert(offsetof(TAG_SDO_WAVE, followThreshold) == 48);
static_assert(offsetof(TAG_SDO_WAVE, thresholdDb) == 52);
static_assert(offsetof(TAG_SDO_WAVE, threshold) == 56);
static_assert(offsetof(TAG_SDO_WAVE, scale) == 64);
static_assert(offsetof(TAG_SDO_WAVE, filePosLow) == 72);
static_assert(offsetof(TAG_SDO_WAVE, adcRange) == 84);
static_assert(offsetof(TAG_SDO_WAVE, changed) == 92);
static_assert(offsetof(TAG_SDO_WAVE, maxRate) == 96);
static_assert(offsetof(TAG_SDO_WAVE, preTriggerOff) == 100);
static_assert(offsetof(TAG_SDO_WAVE, bufferSize) == 104);
static_assert(offsetof(TAG_SDO_WAVE, filePosHigh) == 108);
