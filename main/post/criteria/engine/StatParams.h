#pragma once

#include <array>
#include <cstdint>

// The twelve AE parameters the statistical criterion evaluates, in the order of its lists:
// the index of a parameter in every per-parameter array is its place here, its key what the
// lists and the settings store.
namespace stat_params {

inline constexpr int kCount = 12;
inline constexpr std::array<int, kCount> kKeys = {5, 11, 13, 14, 15, 16, 64, 4, 10, 65, 7, 62};
// The interval between hits: the first hit of a sample has no value for it.
inline constexpr int kIntervalIndex = 6;
// The Y statistics.
inline constexpr int kMax = 66;
inline constexpr int kMode = 67;
inline constexpr int kMean = 68;

// The index of the key in the list, -1 for a key not in it.
int IndexOf(int key);
// Keys 13 to 16 are whole numbers: their limits show as "%7i", the others as "%10.3e".
bool IsInteger(int key);
// The list text (string id) of the parameter at the index.
std::uint32_t ListText(int index);
// The axis title (string id) of the key, 0 for an unknown key.
std::uint32_t TitleText(int key);
// The statistic's top on the Y axis is ten times this factor.
double YRangeFactor(int key);
// 1: a logarithmic Y scale is offered; 0: it is not (a linear scale replaces it); -1: an
// unknown key leaves the scale as it is.
int LogScale(int key);

} // namespace stat_params
