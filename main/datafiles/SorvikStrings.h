#pragma once

#include <cstdint>

namespace plat {
class StringTable;
}

// The main program's string table, compiled in from resources/strings/sorvik.tsv.
const plat::StringTable& sorvikStrings();

// Identifiers of the main program's string table used by the file heads. The kernel's table
// uses some of the same numbers for other texts.
namespace sorvik_ids {

inline constexpr std::uint32_t INVALID_FILTERS_FILE = 130;
inline constexpr std::uint32_t INVALID_FILE_TYPE = 146;
inline constexpr std::uint32_t INVALID_FILE_VERSION = 159;
inline constexpr std::uint32_t INVALID_FILE_SIGNATURE = 10000;
inline constexpr std::uint32_t INVALID_DATA_FILE_VERSION = 10016;
inline constexpr std::uint32_t LOCATION_FILE_ERROR = 10017;
// A velocity scheme's file of another type, cut short or with values out of range.
inline constexpr std::uint32_t VELOCITY_FILE_ERROR = 10030;
inline constexpr std::uint32_t INVALID_CALIBRATION_FILE = 10029;
inline constexpr std::uint32_t DEFAULT_CFG_NAME = 10702;
inline constexpr std::uint32_t PROGRAM_VERSION = 23001;

} // namespace sorvik_ids
