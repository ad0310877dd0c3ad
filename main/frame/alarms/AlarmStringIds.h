#pragma once

#include <cstdint>

// Identifiers of the main program's string table used by the alarms and hot keys.
namespace alarm_ids {

inline constexpr std::uint32_t DELETE_SELECTED = 168;
inline constexpr std::uint32_t INCORRECT_RANGE = 10001;
inline constexpr std::uint32_t SELECT_ALARM_PARAMETERS = 10026;
inline constexpr std::uint32_t ALARM_FILE_EXT = 10538;
inline constexpr std::uint32_t ALARM_FILE_FILTER = 10539;
inline constexpr std::uint32_t WAV_FILE_EXT = 10603;
inline constexpr std::uint32_t WAV_FILE_FILTER = 10604;
inline constexpr std::uint32_t AREA_ALL_PARAM = 20036;
inline constexpr std::uint32_t COLUMN_ON = 20037;   // 20037 to 20045: the manager's columns
inline constexpr std::uint32_t AREA_ALL = 20046;
inline constexpr std::uint32_t ON_SHELF = 20298;
inline constexpr std::uint32_t NOT_ON_SHELF = 20299;
inline constexpr std::uint32_t HOTKEY_CAPTION = 23373; // 23373 to 23378: the hot key dialog
inline constexpr std::uint32_t MANAGER_CAPTION = 23693; // 23693 to 23702: the manager
inline constexpr std::uint32_t PARAM_CAPTION = 23703;   // 23703 to 23733: the parameters dialog

} // namespace alarm_ids
