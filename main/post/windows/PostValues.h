#pragma once

#include "common/TagCountersOut.h"
#include "common/TagEvAvgOut.h"
#include "common/TagEvDataOut.h"

#include <optional>

class IPostKernel;

// The value a dependence window plots for a hit, and how its axis scales it.
namespace post_values {

// The axis's decimal digits for a key (the axis factor is 10^-digits); none: the axis keeps
// its own.
std::optional<int> Digits(int key);
// The key's value is divided by the axis factor before it is plotted.
bool Scaled(int key);
// The axis may be switched to a logarithmic scale.
bool LogAllowed(int key);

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

} // namespace post_values
