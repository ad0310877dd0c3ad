#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One located event of a block.
struct TAG_LOC_RESULT {
    std::uint32_t channel[4];
    std::uint32_t index[4];    // each hit's place in its channel's buffer
    std::uint32_t delay[4];    // µs after the earliest hit
    std::uint32_t atten[2];    // four 16-bit attenuations (0.1 dB/m), two to a word, low first
    std::uint32_t sourceAmp[2]; // four 16-bit source amplitudes (dB), two to a word
    std::int32_t x;            // mm after the origin shift
    std::int32_t y;            // mm, or the bits of NO_VALUE for the linear scheme
    std::int32_t third;        // Z, or the velocity found (m/s), or the residual's root
    std::uint32_t valid;

    int Atten(int i) const { return std::int16_t(atten[i / 2] >> (16 * (i % 2))); }
    int SourceAmp(int i) const { return std::int16_t(sourceAmp[i / 2] >> (16 * (i % 2))); }
    void SetPair(std::uint32_t* words, int i, int value)
    {
        const int shift = 16 * (i % 2);
        words[i / 2] = (words[i / 2] & ~(0xFFFFu << shift)) | (std::uint32_t(std::uint16_t(value)) << shift);
    }
};
#pragma pack(pop)

static_assert(sizeof(TAG_LOC_RESULT) == 80);
static_assert(offsetof(TAG_LOC_RESULT, atten) == 48);
static_assert(offsetof(TAG_LOC_RESULT, x) == 64);
static_assert(offsetof(TAG_LOC_RESULT, valid) == 76);
