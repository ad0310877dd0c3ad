#pragma once

#include <cstddef>
#include <cstdint>

#include "common/TagAeTime.h"

#pragma pack(push, 1)
// One oscillogram input of a channel and, once a waveform is taken, its descriptor: the
// input's settings (kept in every channel record) completed with the acquisition fields. In a
// waveform file each descriptor is followed directly by its `samples` signed 16-bit samples.
// Fields nobody interprets are carried unchanged.
struct TAG_SDO_WAVE {
    std::int32_t channel;           // 0: channel index
    std::int32_t input;             // 4: oscillogram input, 0 or 1
    std::int32_t enabled;           // 8
    std::uint32_t color;            // 12: RGB
    std::int32_t useChannelColor;   // 16
    std::int32_t recorded;          // 20
    std::int32_t group;             // 24: oscillogram group, from 1 (the window it shows in)
    std::uint32_t rateKHz;          // 28: sampling rate, kHz; 0 when not recorded
    std::uint32_t samples;          // 32: number of samples n
    std::uint32_t durationUs;       // 36
    std::int32_t preTrigger;        // 40: pre-trigger samples
    std::int32_t sync;              // 44: 0 asynchronous, 1 master, 2 slave, 3 both
    std::int32_t thresholdFollows;  // 48: non-zero: threshold follows the channel's
    float thresholdDb;              // 52
    std::int32_t thresholdAdc;      // 56
    std::uint8_t reserved60[4];     // 60
    double mkvPerUnit;              // 64: microvolts per ADC unit
    std::uint32_t positionLow;      // 72: file position of this descriptor, low half
    TAG_AETIME time;                // 76: time of the waveform
    std::uint32_t adcRange;         // 84
    std::uint8_t reserved88[4];     // 88
    std::int32_t changed;           // 92
    std::uint32_t maxRateKHz;       // 96
    std::int32_t preTriggerOff;     // 100
    std::uint32_t bufferSize;       // 104
    std::uint32_t positionHigh;     // 108: file position of this descriptor, high half
    std::uint32_t marker1Us;        // 112: dispersion overlay markers, 0 = not set
    std::uint32_t marker2Us;        // 116
    std::uint32_t mark;             // 120: 1 "<%d>", 2 "[%d]", 3 "{%d}" around the channel
    std::uint32_t recognizedStartUs; // 124: start time found by mode recognition
    std::int32_t aeTimeUs;          // 128
    float recognizedDistance;       // 132: micrometres
    float aeDistanceMm;             // 136
    float thicknessMm;              // 140: wall thickness
    std::uint8_t reserved144[16];   // 144

    // The 64-bit position of the descriptor; the samples start 160 bytes after it.
    std::uint64_t position() const
    {
        return (std::uint64_t{positionHigh} << 32) | positionLow;
    }
    void setPosition(std::uint64_t pos)
    {
        positionLow = static_cast<std::uint32_t>(pos);
        positionHigh = static_cast<std::uint32_t>(pos >> 32);
    }
};
#pragma pack(pop)

// The fastest sampling rate an oscillogram input can have, kHz. No module's converter comes
// near it: a rate above it comes only from a damaged or hand-edited file, and every time axis
// and spectrum of a wave divides by the rate.
inline constexpr std::uint32_t SDO_MAX_RATE_KHZ = 100000;

static_assert(sizeof(TAG_SDO_WAVE) == 160);
static_assert(offsetof(TAG_SDO_WAVE, group) == 24);
static_assert(offsetof(TAG_SDO_WAVE, rateKHz) == 28);
static_assert(offsetof(TAG_SDO_WAVE, samples) == 32);
static_assert(offsetof(TAG_SDO_WAVE, durationUs) == 36);
static_assert(offsetof(TAG_SDO_WAVE, thresholdDb) == 52);
static_assert(offsetof(TAG_SDO_WAVE, mkvPerUnit) == 64);
static_assert(offsetof(TAG_SDO_WAVE, positionLow) == 72);
static_assert(offsetof(TAG_SDO_WAVE, time) == 76);
static_assert(offsetof(TAG_SDO_WAVE, adcRange) == 84);
static_assert(offsetof(TAG_SDO_WAVE, maxRateKHz) == 96);
static_assert(offsetof(TAG_SDO_WAVE, positionHigh) == 108);
static_assert(offsetof(TAG_SDO_WAVE, marker1Us) == 112);
static_assert(offsetof(TAG_SDO_WAVE, mark) == 120);
static_assert(offsetof(TAG_SDO_WAVE, aeTimeUs) == 128);
static_assert(offsetof(TAG_SDO_WAVE, thicknessMm) == 140);
