#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the synchronous pulse view shows, without a window: its columns as the kernel's text
// export settings enable them for a location scheme type, the texts of the cells that are not
// unit conversions of the kernel, and how a page of rows makes room for new hits.
namespace sync_view {

// One column: its key, the string id of its title, its width in pixels.
struct Column {
    int key = 0;
    std::uint32_t titleId = 0;
    int width = 0;
};

inline constexpr int kFlagsKey = 19;
inline constexpr int kDefaultWidth = 50;
// Bytes of the export settings record the view reads (column group 6 ends there).
inline constexpr std::size_t kExportInfoSize = 1800;

// Where a column key's enabled word and width stand in the export settings record.
std::size_t ColumnEntryOffset(int key);

// The columns in their order: the hit's columns, then the location columns of the scheme type
// (-1 none; 6 only " # pack"; 0 X, LA and TAD; 5 X, Y, Z, LA and TAD; others X, Y, LA and TAD).
// Without export settings no column is enabled.
std::vector<Column> Columns(const std::uint8_t* exportInfo, int schemeType);

// "A" or "- ", "D" or " - ", then "O" or " -" by the flag word (wave -1), the wave's number
// (above 0), or " -" (0: none found).
std::string FlagsText(std::uint16_t flags, long wave);
// The wave number a flags cell names, counted from 0: all its digits joined, less one; -1
// when it has none or they make 0.
long WaveOfFlags(const std::string& cell);
// Joules × 10^24 as a whole number in groups of three digits, the leftmost right-aligned in
// three characters: 5123456 → "  5 123 456"; 0 → "0".
std::string EnergyText(double joules);
// The location amplitude of a located hit: "%d(%.1f)" with the attenuation, "%d" without;
// "***" for a hit in two events, nothing when not located or the flags hold no amplitude.
std::string LocAmplitudeText(std::uint32_t xBits, std::uint16_t flags, std::uint16_t attenuation);
// The hit's time difference word, "***" in two events, nothing when not located.
std::string TadText(std::uint32_t xBits, std::uint16_t tad);

// Room for n new rows on a page: the oldest rows to delete and the new hits to skip.
struct Room {
    int deleteRows = 0;
    int skip = 0;
};
Room MakeRoom(int rows, int n, int pageSize);

} // namespace sync_view
