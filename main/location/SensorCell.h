#pragma once

#include <cstdint>

// A sensor cell of a location scheme begins with the four sensor values (words 0 to 3) and
// the channel numbers of the same four sensors, place for place (words 4 to 7). Cells use
// further fields of their own that these functions never touch.
struct SensorCell4 {
    std::uint32_t sensors[4];
    std::uint32_t channels[4];
};

// Nonzero when the sensor values match: each place of a takes every unused place of b that
// holds its value, and exactly four places must be taken. Not symmetric when values repeat.
int SameMembers4(const SensorCell4& a, const SensorCell4& b);
// The same test on the channel numbers.
int SameChannels4(const SensorCell4& a, const SensorCell4& b);
// Nonzero when the equal pairs between a's and b's channels number exactly four.
int CountCommonChannels4(const SensorCell4& a, const SensorCell4& b);
// Sorts the channel numbers in ascending order; the sensor values move with them.
void SortChannels4(SensorCell4& a);
// Exchanges the channel numbers k1 and k2 wherever they occur, then sorts.
void SwapChannels4(SensorCell4& a, std::uint32_t k1, std::uint32_t k2);
