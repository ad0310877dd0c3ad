#pragma once

#include "common/TagMeasHeader.h"

#include <cstdint>
#include <string>
#include <vector>

// The parameter keys of filter conditions, formulas and region axes: each names one quantity
// of a hit record. The texts are the string table's; which lists offer a key depends on what
// the filtered file holds (located hits, a cluster grid).
namespace filter_key {
inline constexpr std::int32_t kNumber = 0;
inline constexpr std::int32_t kTime = 1;
inline constexpr std::int32_t kChannel = 2;
inline constexpr std::int32_t kAmplitudeAdc = 3;
inline constexpr std::int32_t kAmplitudeMcv = 4;
inline constexpr std::int32_t kAmplitudeDb = 5;
inline constexpr std::int32_t kAmplitudeRms = 6;
inline constexpr std::int32_t kAmaxArms = 7;
inline constexpr std::int32_t kAmplitudePerCounts = 8;
inline constexpr std::int32_t kEnergyAdc = 9;
inline constexpr std::int32_t kEnergyJoules = 10;
inline constexpr std::int32_t kEnergyDb = 11;
inline constexpr std::int32_t kEnergyMarse = 12;
inline constexpr std::int32_t kDuration = 13;
inline constexpr std::int32_t kRiseTime = 14;
inline constexpr std::int32_t kCounts = 15;
inline constexpr std::int32_t kCountRate = 16;
inline constexpr std::int32_t kFlagA = 17;
inline constexpr std::int32_t kFlagD = 18;
inline constexpr std::int32_t kFlagO = 19;
inline constexpr std::int32_t kLocX = 20;
inline constexpr std::int32_t kLocY = 21;
inline constexpr std::int32_t kLocZ = 22;
inline constexpr std::int32_t kLocAmplitude = 23;
inline constexpr std::int32_t kTad = 24;
inline constexpr std::int32_t kNotLocated = 25;
inline constexpr std::int32_t kClusterCount = 26;
inline constexpr std::int32_t kDurationPerRise = 62; // region axes only
inline constexpr std::int32_t kLnAmplitudePerCounts = 81;
inline constexpr std::int32_t kNothing = 1000;
} // namespace filter_key

// One entry of a parameter list: its key and the string of its name.
struct FilterKeyItem {
    std::int32_t key;
    std::uint32_t nameId;
};

class FilterKeys {
public:
    // Which list the rows of the set-up dialog fill: the data-file filter's, or the hardware
    // pre-filter's (editor and viewer).
    enum class Mode { PreFilterEditor = 0, PreFilterViewer = 1, DataFile = 2 };

    // The condition rows' list in its order; empty for another mode value.
    static std::vector<FilterKeyItem> ConditionKeys(int mode, const TAG_MEAS_HEADER& header);
    // The formula parameters A and B.
    static std::vector<FilterKeyItem> FormulaKeys(const TAG_MEAS_HEADER& header);
    // The name of a key (the header decides between X and the pack number); 0 for none.
    static std::uint32_t NameId(std::int32_t key, const TAG_MEAS_HEADER& header);
    // Keys whose condition is a test without intervals.
    static bool IsTestKey(std::int32_t key);
    // A key the condition test knows.
    static bool IsConditionKey(std::int32_t key)
    {
        return (key >= filter_key::kNumber && key <= filter_key::kClusterCount) ||
               key == filter_key::kLnAmplitudePerCounts;
    }

    // The symbols of the relation, function and operator codes; empty for another code.
    static std::string FormulaSymbol(std::int32_t code);

    static constexpr std::uint32_t kChannelName = 21083;
    static constexpr std::uint32_t kNothingName = 21000;
};
