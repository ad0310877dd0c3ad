#pragma once

#include "common/TagAeTime.h"

#include <cstdint>

// Conversion of a module's 32-bit tick count and 16-bit sub-tick fraction into the system's
// time stamp, and the time arithmetic the decoders share.
class HardwareTime {
public:
    // The tick length until the kernel is told another one.
    static constexpr std::uint32_t kDefaultQuant = 148;
    // Boards of this version and later, and the board type below, count in 1/65536 units.
    static constexpr std::uint32_t kFineBoardVersion = 20030;
    static constexpr std::uint32_t kFineQuant = 65536;
    // The board type code whose ticks are scaled by 1/10 (with a fraction) or 1/810.
    static constexpr std::uint32_t kScaledBoardType = 0xAF51;

    // What a conversion needs besides the record.
    struct Basis {
        TAG_AETIME start{};                  // measurement start S
        std::uint32_t quant = kDefaultQuant; // the kernel's tick length setting
        std::uint32_t boardVersion = 0;      // of the channel's board
        std::uint32_t boardType = 0;         // the last board type code reported
        std::int16_t correction = 0;         // the channel's time correction (fraction units)
    };

    // The tick length in effect for the basis.
    static std::uint32_t Quant(const Basis& basis);
    // ticks and the raw fraction word of a record; the channel's correction is added to the
    // fraction (16-bit wrap) before use.
    static TAG_AETIME Convert(const Basis& basis, std::uint32_t ticks, std::uint16_t fraction);

    // Microseconds since 1970 of a time stamp (64-bit: no wrap for any stored value).
    static std::int64_t ToMicroseconds(TAG_AETIME t);
    static bool IsZero(TAG_AETIME t) { return t.sec == 0 && t.usec == 0; }
    // |t − start| ≤ 2 × lengthUs and t not (0, 0): a hit's time lies within the window of the
    // current averaging interval. Computed in 64 bits, so a wild time cannot wrap into range.
    static bool InIntervalWindow(TAG_AETIME t, TAG_AETIME intervalStart, std::uint32_t lengthUs);
    // |a − b| ≤ 2 × lengthUs.
    static bool WithinTwoIntervals(TAG_AETIME a, TAG_AETIME b, std::uint32_t lengthUs);
};
