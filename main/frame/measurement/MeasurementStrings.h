#pragma once

#include <cstdint>

// Identifiers of the main program's string table used by the measurement's dialogs and
// messages.
namespace meas_ids {

inline constexpr std::uint32_t INVALID_PATH = 112;
inline constexpr std::uint32_t STOP_AND_NEW_QUESTION = 117;
inline constexpr std::uint32_t FILE_EXISTS = 132;
inline constexpr std::uint32_t DRIVE_UNAVAILABLE = 140;
inline constexpr std::uint32_t INPUT_ERROR = 151;
inline constexpr std::uint32_t PREFILTER_QUESTION = 158;
inline constexpr std::uint32_t DRIVE_FREE = 161;
inline constexpr std::uint32_t LOW_DISK_WARNING = 162;
inline constexpr std::uint32_t STOP_QUESTION = 179;
inline constexpr std::uint32_t SELECT_MEAS_TYPE = 10668;
inline constexpr std::uint32_t UNNAMED_OBJECT = 10706;
inline constexpr std::uint32_t UNKNOWN_OPERATOR = 10707;
inline constexpr std::uint32_t UNSPECIFIED = 10708;
inline constexpr std::uint32_t DATA_COLLECTION = 20318;
inline constexpr std::uint32_t SYSTEM_PAUSED = 20321;
inline constexpr std::uint32_t DATA_FILES_FILTER = 20331;
inline constexpr std::uint32_t OSC_FILES_FILTER = 20332;
inline constexpr std::uint32_t MARKER_CAPTION = 20355;
inline constexpr std::uint32_t UNLIMITED = 28319;
inline constexpr std::uint32_t FILE_IN_USE = 29021;
// Why a measurement's file cannot be made under its name, and what the operator does.
inline constexpr std::uint32_t PATH_TOO_LONG = 29031;
inline constexpr std::uint32_t PATH_TOO_LONG_WIDE = 29032;
inline constexpr std::uint32_t CANNOT_CREATE = 29033;
inline constexpr std::uint32_t CHOOSE_SHORTER = 29034;
inline constexpr std::uint32_t CHANGE_IT = 29035;
inline constexpr std::uint32_t CONFIG_PATH_TOO_LONG = 29039;
inline constexpr std::uint32_t CONFIG_PATH_TOO_LONG_WIDE = 29040;
// The measurement details dialog's texts run from its caption on.
inline constexpr std::uint32_t DETAILS_FIRST = 23248;
inline constexpr std::uint32_t DETAILS_LAST = 23289;

} // namespace meas_ids
