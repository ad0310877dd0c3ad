#pragma once

#include "common/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// The settings of one graph axis, 31 little-endian words as page records, the configuration
// image and data files store them. 2-D axis windows and the 3-D axes share it.
struct AxisState {
    std::int32_t minimum = 0;          // 0
    std::int32_t maximum = 20;         // 1
    std::int32_t autoLow = 1;          // 2: kept and copied
    std::int32_t autoRange = 1;        // 3
    std::int32_t shown = 1;            // 4
    std::int32_t side = 1;             // 5: bottom (X) or left (Y); 3-D: axis active
    COLORREF background = 0;           // 6
    COLORREF textColor = 0;            // 7
    std::int32_t divisions = 5;        // 8
    std::int32_t minorDivisions = 10;  // 9
    std::int32_t divisionsFixed = 0;   // 10
    std::int32_t minorFixed = 0;       // 11
    char name[32] = {};                // 12..19: 30-byte text field and 2 reserved bytes
    std::int32_t unit = 0;             // 20: 0 plain, 1 ADC, 2 mcV, 3 dB, 4 s, 5 min, 6 h
    float shownLower = 0;              // 21
    float shownUpper = 0;              // 22
    std::int32_t showThreshold = 1;    // 23
    std::int32_t log = 0;              // 24
    std::uint16_t normalise = 0;       // 25 low half
    std::uint16_t showMarker = 0;      // 25 high half
    std::int32_t scrolling = 0;        // 26
    std::int32_t scrollSize = 60;      // 27
    std::int32_t kept[2] = {};         // 28, 29
    std::int32_t word30 = 1;           // 30

    friend bool operator==(const AxisState&, const AxisState&) = default;

    std::string Name() const;
    void SetName(const std::string& utf8);
};
// Every word is naturally aligned, so the record needs no packing and its members can be
// used in place.

static_assert(sizeof(AxisState) == 124);
static_assert(alignof(AxisState) == 4);
static_assert(offsetof(AxisState, name) == 48);
static_assert(offsetof(AxisState, unit) == 80);
static_assert(offsetof(AxisState, log) == 96);
static_assert(offsetof(AxisState, normalise) == 100);
static_assert(offsetof(AxisState, showMarker) == 102);
static_assert(offsetof(AxisState, scrollSize) == 108);
static_assert(offsetof(AxisState, word30) == 120);

namespace axis_unit {
inline constexpr int PLAIN = 0;
inline constexpr int ADC = 1;
inline constexpr int MICROVOLTS = 2;
inline constexpr int DECIBELS = 3;
inline constexpr int SECONDS = 4;
inline constexpr int MINUTES = 5;
inline constexpr int HOURS = 6;
} // namespace axis_unit

namespace axis_text {
inline constexpr std::uint32_t kRangeRefused = 10006;
inline constexpr std::uint32_t kScrollSizeRefused = 10027;
inline constexpr std::uint32_t kTooManyDivisions = 157;
inline constexpr std::uint32_t kUnknownLabel = 20388;
} // namespace axis_text

// Whether a state may be applied to an axis (both 2-D and 3-D axes ask it). Refusals are told
// through the prompt; a division count larger than the span is cut to the span and a count of
// 0 becomes 1. Returns 1 when the state may be applied.
int CheckAxisState(AxisState& state, plat::IUserPrompt& prompt, const plat::StringTable& strings);

// The log coefficients a, b that place a value v at a * log10(v) + b so that the range's ends
// stay where they are; the minimum is raised to 1 first.
struct LogCoefficients {
    double a = 0;
    double b = 0;
};
LogCoefficients ComputeLogCoefficients(AxisState& state);
