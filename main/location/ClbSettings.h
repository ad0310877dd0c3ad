#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The calibration settings record as calibration files store it whole.
using ClbSettings = std::array<std::uint8_t, 776>;

// A new scheme's settings: zero except the words a run needs to start from.
ClbSettings MakeDefaultClbSettings();
// The 32-bit word at a byte offset; 0 beyond the record.
std::int32_t ClbWord(const ClbSettings& s, std::size_t offset);
