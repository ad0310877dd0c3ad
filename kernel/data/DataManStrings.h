#pragma once

#include <cstdint>

#include "kernel/strings/LumbraStrings.h"

// The data manager's texts are the kernel's own (resources/strings/lumbra.tsv).
inline const plat::StringTable& datamanStrings()
{
    return lumbraStrings();
}

namespace dataman_ids {

inline constexpr std::uint32_t DATA_HANDLE_NOT_CREATED = 20107;
inline constexpr std::uint32_t ERROR_RECEIVING_DATA = 20108;
inline constexpr std::uint32_t LOCATION_NOT_AVAILABLE = 20117;
inline constexpr std::uint32_t SDO_BUFFER_FAILED = 20118;
inline constexpr std::uint32_t SDO_FRAMES_FAILED = 20119;
inline constexpr std::uint32_t OSC_FLAG_BUFFER_FAILED = 20120;
inline constexpr std::uint32_t OSC_FLAG_FAILED = 20121;
inline constexpr std::uint32_t WRITE_BUFFER_FAILED = 20122;
inline constexpr std::uint32_t CREATE_AVG_STORAGE_FAILED = 20123;
inline constexpr std::uint32_t POST_MESSAGE_FAILED = 20134;
inline constexpr std::uint32_t EVENT_DATA = 20135;
inline constexpr std::uint32_t READ_BUFFER_FAILED = 20137;
inline constexpr std::uint32_t AVERAGING_NOT_AVAILABLE = 20142;
// Hits that a failed data file did not take (the text the modules' stop tells them with).
inline constexpr std::uint32_t HITS_NOT_WRITTEN = 29012;
// Hits held after a limit for a restart that never started, given up.
inline constexpr std::uint32_t HELD_HITS_NOT_WRITTEN = 29014;
// Waveforms held after a limit for a waveform file that never came, given up.
inline constexpr std::uint32_t HELD_WAVES_NOT_WRITTEN = 29015;
// A file that holds more hits than its limit: those the modules sent after the last limit.
inline constexpr std::uint32_t FILE_ABOVE_LIMIT = 29016;
// Oscillogram records and waveform-file descriptors that are refused.
inline constexpr std::uint32_t OSC_RECORD_TOO_SHORT = 20180;
inline constexpr std::uint32_t OSC_RECORD_NO_INPUT = 20181;
inline constexpr std::uint32_t OSC_RECORD_TOO_MANY = 20182;
inline constexpr std::uint32_t OSC_RECORD_MISSING = 20183;
inline constexpr std::uint32_t OSC_FILE_NO_CHANNEL = 20184;
inline constexpr std::uint32_t OSC_FILE_TOO_MANY = 20185;
inline constexpr std::uint32_t OSC_FILE_PAST_END = 20186;

} // namespace dataman_ids
