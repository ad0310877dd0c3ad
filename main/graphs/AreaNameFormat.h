#pragma once

#include <cstdint>
#include <string>

// The label of a counted area whose name holds "%": the operator's name is never a format of
// its own. %u, %d and %i take the count and then the threshold, %% prints one %, and every
// other character, other fields included, stands as written.
std::string FormatAreaName(const std::string& name, std::uint32_t count, std::uint32_t threshold);
