#pragma once

#include <cstdint>

// Identifiers of the kernel's string table (resources/strings/lumbra.tsv).
namespace ids {

inline constexpr std::uint32_t NEW_MEAS_PREPARATION = 11;
// File-error descriptions, one per cause 1 … 14, and the one for any other cause.
inline constexpr std::uint32_t FILE_ERR_FIRST = 12;
inline constexpr std::uint32_t HARDWARE_IO_ERROR = 21;
inline constexpr std::uint32_t FILE_ERR_UNKNOWN = 26;
inline constexpr std::uint32_t CFG_CHANGED_SAVE = 27;
inline constexpr std::uint32_t CFG_INVALID_FILE = 28;
inline constexpr std::uint32_t CFG_INVALID_VERSION = 29;
inline constexpr std::uint32_t FILE_EXISTS_OVERWRITE = 30;
// The kernel's own text: an image of a known version whose sizes disagree.
inline constexpr std::uint32_t CFG_DAMAGED = 29410;
// The kernel's own text: the exit stays, the changed configuration could not be saved.
inline constexpr std::uint32_t CFG_NOT_SAVED_STAYS = 29420;
inline constexpr std::uint32_t REPORT_START_SESSION = 33;
inline constexpr std::uint32_t REPORT_CLOSE_SESSION = 34;
inline constexpr std::uint32_t REPORT_PROGRAM_LAUNCH = 35;
inline constexpr std::uint32_t REPORT_NEW_SETTINGS = 36;
inline constexpr std::uint32_t REPORT_CHANGED_SETTINGS = 37;
inline constexpr std::uint32_t HARD_FINAL_INIT_STARTED = 38;
inline constexpr std::uint32_t HARD_FINAL_INIT_FAILED = 40;
inline constexpr std::uint32_t OFFLINE_MODE = 41;
inline constexpr std::uint32_t TRAY_RUNNING = 48;
inline constexpr std::uint32_t TRAY_STOPPED = 49;
inline constexpr std::uint32_t TRAY_ERROR = 50;
inline constexpr std::uint32_t REPORT_CFG_FILE = 69;
inline constexpr std::uint32_t REPORT_BAD_FILENAME = 73;
// The kernel's own text: a report path of the settings that is not used.
inline constexpr std::uint32_t REPORT_PATH_REFUSED = 29010;
inline constexpr std::uint32_t DEFAULT_CFG_NAME = 10702;
inline constexpr std::uint32_t BAD_HELP_FILE = 20000;
inline constexpr std::uint32_t CFG_FILE_FILTER = 20088;
inline constexpr std::uint32_t KERNEL_INIT_STARTED = 20150;
inline constexpr std::uint32_t DATAMAN_INIT_STARTED = 20151;
inline constexpr std::uint32_t DATAMAN_INIT_FAILED = 20152;
inline constexpr std::uint32_t DATAMAN_INIT_COMPLETED = 20153;
inline constexpr std::uint32_t KERNEL_BUILD = 20154;
inline constexpr std::uint32_t KERNEL_NOTICE_1 = 20155;
inline constexpr std::uint32_t KERNEL_NOTICE_2 = 20156;
inline constexpr std::uint32_t KERNEL_SHUTDOWN = 20157;
inline constexpr std::uint32_t ALLOC_PAINTING = 20158;
inline constexpr std::uint32_t ALLOC_READING = 20159;
inline constexpr std::uint32_t DATAMAN_QUERY_START_FAILED = 20160;
inline constexpr std::uint32_t FILE_ERROR_TEXT = 20161;
inline constexpr std::uint32_t MEM_FAILED = 20164;

} // namespace ids
