#pragma once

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

// The hit's value of the key, unscaled; no value (the event gives no point) for the keys a
// hit alone cannot answer: the parametric inputs and the noise level.
std::optional<double> Value(const IPostKernel& kernel, const TAG_EV_DATA_OUT& hit, int key, std::uint32_t channel,
                            unsigned locationFlags, std::uint32_t startTime);

} // namespace post_values
