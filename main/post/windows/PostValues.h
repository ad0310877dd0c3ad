#pragma once

#include "common/TagCountersOut.h"
#include "common/TagEvAvgOut.h"
#include "common/TagEvDataOut.h"

#include <cstdint>
#include <optional>

class IPostKernel;

// The value a dependence window plots for a hit, and how its axis scales it.
namespace post_values {

inline constexpr int kZonalScheme = 6;
// Location bit of the batch: the located amplitude is present.
inline constexpr unsigned kLocatedAmplitude = 0x4;

// The hit's value of the key, unscaled; the noise level is its channel's first averaged
// record not earlier than the hit (0 without one); no value for the parametric inputs, which
// the window takes from the parametric records (ParametricAt).
std::optional<double> Value(const IPostKernel& kernel, const TAG_EV_DATA_OUT& hit, int key, std::uint32_t channel,
                            unsigned locationFlags, std::uint32_t startTime);

// Seconds from the measurement's start to a time stamp.
double SinceStart(std::uint32_t sec, std::uint32_t usec, std::uint32_t startTime);
// A time stamp (sec, usec) is not earlier than another.
bool NotEarlier(std::uint32_t sec, std::uint32_t usec, std::uint32_t thanSec, std::uint32_t thanUsec);
// The physical value of input 0..3 of a raw parametric record; none when its reference is 0.
std::optional<double> Physical(const IPostKernel& kernel, const TAG_COUNTERS_OUT& record, int input);
// The value of an input of a module at a moment: its first raw record in the batch, with the
// input on, not earlier than the moment; none when there is no such record.
std::optional<double> ParametricAt(const IPostKernel& kernel, int module, int input, std::uint32_t sec,
                                   std::uint32_t usec);
// The noise level in dB of an averaged record; none when its sample count or sum is 0.
std::optional<double> NoiseLevel(const IPostKernel& kernel, const TAG_EV_AVG_OUT& record);

// The keys of the located coordinates, whose axes show lengths and span the location range.
inline constexpr int kLocX = 20;
inline constexpr int kLocY = 21;
inline constexpr int kLocZ = 22;
inline bool IsLocationKey(int key) { return key >= kLocX && key <= kLocZ; }

// The extent of the location in use, in millimetres, and its scheme type (-1: none).
struct LocationRanges {
    int scheme = -1;
    std::int32_t low[3] = {0, 0, 0};
    std::int32_t high[3] = {0, 0, 0};
};
// The ranges as the axes take them: a linear scheme's ends rounded outward to a round length
// (RoundOutward), and a range without extent opened to 10 mm.
LocationRanges AxisRanges(LocationRanges ranges);
// The smallest round length (10, 25, 50, 100, ... 1000000000) not below the magnitude of a
// length, with its sign; 0 stays 0.
std::int32_t RoundOutward(std::int32_t length);
// The scale divisions a location axis of the key gets under the scheme (the cylinder's and
// cone's circumference in sixths, the sphere's in quarters, the bottom's in eighths); none:
// the axis keeps its own.
std::optional<int> LocationDivisions(int scheme, int key);

} // namespace post_values
