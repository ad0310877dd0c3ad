#pragma once

#include <cstdint>

// Identifiers of the main program's string table used by the header views of recorded files.
namespace file_ids {

inline constexpr std::uint32_t INVALID_WAVE_CHANNEL = 10028;
// The program's own text: a wave of a waveform file that the file does not hold whole.
inline constexpr std::uint32_t DAMAGED_WAVE = 29410;
// The program's own texts: a data file whose last record the file's end cuts off, with and
// without a count of hits in its header.
inline constexpr std::uint32_t CUT_LAST_RECORD_COUNTED = 29414;
inline constexpr std::uint32_t CUT_LAST_RECORD = 29415;
inline constexpr std::uint32_t BAD_DATE_OR_TIME = 20211;
inline constexpr std::uint32_t HARD_INFO_CAPTION = 20223;
inline constexpr std::uint32_t FILE_HEADER_TITLE = 20373;
inline constexpr std::uint32_t DATA_NOT_RECORDED = 20389;
inline constexpr std::uint32_t FIRST_WAVE_COLUMN = 20390;  // to 20400, one per column
inline constexpr std::uint32_t FILLING_WAVE_LIST = 20401;
inline constexpr std::uint32_t OSC_HEADER_TITLE = 20403;
inline constexpr std::uint32_t SYNC_ASYNC = 21212;  // to 21215
inline constexpr std::uint32_t HEADER_MODIFIED = 32924;

} // namespace file_ids
