#pragma once

#include <cstdint>

// The kernel's texts that the data manager's links show (resources/strings/lumbra.tsv).
namespace datalink_ids {
inline constexpr std::uint32_t HARDWARE_IO_ERROR = 21;
inline constexpr std::uint32_t MODULE_DEAD = 20124;
} // namespace datalink_ids
