#pragma once

#include <cstdint>

// Identifiers of the main program's string table (resources/strings/sorvik.tsv) that the
// location set-up uses.
namespace locsetup_ids {

inline constexpr std::uint32_t INVALID_GEOMETRY = 148;
inline constexpr std::uint32_t TOO_FEW_SENSORS = 149;
inline constexpr std::uint32_t INPUT_ERROR = 151;
inline constexpr std::uint32_t DELETE_SELECTED = 168;
inline constexpr std::uint32_t DELETE_FORMED_GROUPS = 198;
inline constexpr std::uint32_t INACCESSIBLE_CHANNELS = 10008;
inline constexpr std::uint32_t DIFFERENT_LINES = 10015;
inline constexpr std::uint32_t LOCATION_FILE_ERROR = 10017;
inline constexpr std::uint32_t CHANNEL_NAME = 10500;
inline constexpr std::uint32_t DATA_EXTENSION = 10600;
inline constexpr std::uint32_t DATA_FILTER = 10601;
inline constexpr std::uint32_t LFG_EXTENSION = 10630;
inline constexpr std::uint32_t LFG_FILTER = 10631;
inline constexpr std::uint32_t HARDWARE_DETAILS = 20223;
inline constexpr std::uint32_t DEFAULT_GROUP_NAME = 20264;
// A group's file name the scheme cannot keep whole (8-bit, and with letters outside the code
// page), and what the operator does.
inline constexpr std::uint32_t OUTPUT_TOO_LONG = 29037;
inline constexpr std::uint32_t OUTPUT_TOO_LONG_WIDE = 29038;
inline constexpr std::uint32_t CHOOSE_SHORTER = 29034;

// The set-up dialog.
inline constexpr std::uint32_t SETUP_TITLE = 24400;
inline constexpr std::uint32_t SETUP_CONTROLS = 24401;     // 24401 … 24428, control texts
inline constexpr std::uint32_t SCHEME_TYPE_NAMES = 24430;  // 24430 … 24439, by scheme type
inline constexpr std::uint32_t GROUP_COLUMNS = 24440;      // 24440 … 24447
inline constexpr std::uint32_t SETUP_TITLE_PREFIX = 24450;
inline constexpr std::uint32_t INVALID_PARAMETERS = 24451;
inline constexpr std::uint32_t NO_GROUPS = 24452;
inline constexpr std::uint32_t SAME_FILENAME = 24453;
inline constexpr std::uint32_t UPDATE_DETAILS = 24454;
inline constexpr std::uint32_t CLUSTER_TOO_LARGE = 24455;
inline constexpr std::uint32_t SAVED_BY = 24456;
inline constexpr std::uint32_t UNUSED_DIMENSION = 24457;
inline constexpr std::uint32_t RELATIVE_TOTAL = 24410;
inline constexpr std::uint32_t NUMBER_OF_EVENTS = 24411;

// The clustering dialog.
inline constexpr std::uint32_t CLUSTER_TITLE = 24470;
inline constexpr std::uint32_t RELATIVE_MAXIMUM = 24494;

} // namespace locsetup_ids
