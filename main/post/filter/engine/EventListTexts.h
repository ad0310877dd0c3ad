#pragma once

#include "common/TagEvDataOut.h"
#include "common/TagMeasHeader.h"
#include "common/TagSdoWave.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FilterChannels;
class HitWaveMatcher;
class IFilterServices;
struct ChannelMaps;

// The event list of the data-file view without its widget: which columns it has (the data
// file view's parameter list of the export settings, and the file's location flags), the
// text of every cell, the order of two rows by a column, and the rows as text.
namespace event_list {

// List parameter codes: a numbering of their own.
enum Code : std::int32_t {
    kNumber = 0, kDate = 1, kTime = 2, kSeconds = 3, kChannel = 4, kAmplitudeAdc = 5, kAmplitudeMcv = 6,
    kAmplitudeDb = 7, kAmplitudeRms = 8, kAmaxArms = 9, kAmplitudePerCounts = 10, kEnergyAdc = 11,
    kEnergyJoules = 12, kEnergyDb = 13, kEnergyMarse = 14, kDuration = 15, kRiseTime = 16, kCounts = 17,
    kCountRate = 18, kFlags = 19, kLocX = 20, kLocY = 21, kLocZ = 22, kLocAmplitude = 23, kTad = 24,
    kLnAmplitudePerCounts = 25,
};
inline constexpr std::int32_t kCodes = 26;
// The parameter list's words stand from this byte of the export settings record.
inline constexpr std::size_t kColumnTableOffset = 1292;

struct Column {
    std::int32_t code;
    std::uint32_t titleId;
    int width;
    // No width was ever stored (the settings' fill of byte 1, which reads as 257 pixels): the
    // view fits the column to its title and rows instead.
    bool fit = false;
};

// The settings' fill of an item word no one has set: byte 1 in every byte.
inline constexpr std::uint32_t kUnsetColumnWidth = 0x0101;

// The columns in their order, by the column table (26 words: low half shown, high half the
// width, 0 meaning 50) and the header's location flags and kind. No table: every column.
std::vector<Column> Columns(const std::uint8_t* exportRecord, const TAG_MEAS_HEADER& header);

// What the cells of a row need besides the hit.
struct RowContext {
    const FilterChannels& channels;
    IFilterServices& services;
    const ChannelMaps& maps;
    const std::vector<std::uint16_t>* radioNumbers;
    const HitWaveMatcher* waves;
    // Millimetres in the length unit shown.
    std::function<std::string(double millimetres)> length;
    std::string badDate;
};

// The texts of a hit's row, one per column.
std::vector<std::string> RowTexts(const TAG_EV_DATA_OUT& hit, std::uint64_t number, std::int32_t startTime,
                                  const std::vector<Column>& columns, const RowContext& context);

// The energy in units of 1e-24 J in groups of three digits: "  1 234 567".
std::string FormatEnergyJoules(double energy, double gainFactor, std::uint32_t loadOhm);
// The local date "dd.mm.yy" and time "hh:mm:ss.uuuuuu"; false when the seconds have none.
bool FormatEventTime(std::uint32_t seconds, std::uint32_t micros, std::string& date, std::string& time);
std::string RemoveBlanks(const std::string& text);
// The wave number a Flags cell ends in; 0 for none.
std::uint32_t WaveNumberOf(const std::string& flagsText);

// The order of two rows by a column's texts (and their numbers for the Number column): -1,
// 0 or 1 ascending.
int Compare(std::int32_t code, const std::string& a, const std::string& b, std::uint64_t numberA,
            std::uint64_t numberB);

// Rows as the clipboard takes them: the first 16 columns each followed by a tab, the
// seventh without blanks, each row ended by CR LF.
std::string CopyText(const std::vector<std::vector<std::string>>& rows);

} // namespace event_list
