#pragma once

#include <cstdint>
#include <span>
#include <string>

// The label of a counted area whose name holds "%": the operator's name is never a format of
// its own. %u, %d and %i take the values in turn, %% prints one %, and every other character,
// other fields and fields beyond the values given included, stands as written.
std::string FormatAreaName(const std::string& name, std::span<const std::uint32_t> values);
// An area's count and threshold.
std::string FormatAreaName(const std::string& name, std::uint32_t count, std::uint32_t threshold);
// A mark's one value.
std::string FormatAreaName(const std::string& name, std::uint32_t value);
