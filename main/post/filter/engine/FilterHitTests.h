#pragma once

#include "common/TagEvDataOut.h"
#include "common/TagFilterCond.h"
#include "common/TagSdoWave.h"
#include "main/post/filter/engine/TagFilterSet.h"

#include <cstdint>
#include <vector>

class ClusterGrid;
class HitWaveMatcher;
class FilterChannels;
class IFilterServices;
struct FilterRegion;

// The tests of one hit record in a filtering run: the value a parameter key gives (as a
// condition value, a formula value and a region axis value), the condition, the formula band
// and the region. `index` is the hit's place among the file's hit records, from 0. A hit of a
// channel the file does not have fails every condition and gives 0 for every value.
class FilterHitTests {
public:
    FilterHitTests(const FilterChannels& channels, IFilterServices& services);

    // The waves of the waveform file (flag O), the cluster counts (key 26); may stay unset.
    void SetWaves(const HitWaveMatcher* waves) { waves_ = waves; }
    void SetClusterGrid(const ClusterGrid* grid) { grid_ = grid; }

    bool TestCondition(const TAG_FILTER_COND& condition, const TAG_EV_DATA_OUT& hit, std::uint64_t index) const;
    std::int32_t FormulaValueByKey(std::int32_t key, const TAG_EV_DATA_OUT& hit, std::uint64_t index) const;
    bool TestFormulaBand(const TAG_FILTER_FORMULA& formula, const TAG_EV_DATA_OUT& hit, std::uint64_t index) const;
    std::int32_t AxisValueByKey(std::int32_t code, double divisor, const TAG_EV_DATA_OUT& hit) const;
    bool TestRegion(const FilterRegion& region, const TAG_EV_DATA_OUT& hit) const;

    // The value a condition on the key tests.
    double ConditionValue(std::int32_t key, const TAG_EV_DATA_OUT& hit, std::uint64_t index) const;

private:
    bool KnownChannel(const TAG_EV_DATA_OUT& hit) const { return hit.channel < channelCount_; }
    double LnAmplitudePerCounts(const TAG_EV_DATA_OUT& hit) const;
    // The values that formulas and region axes take alike: times, counts, location.
    static std::int32_t PlainValue(std::int32_t key, const TAG_EV_DATA_OUT& hit);
    std::int64_t SecondsSinceStart(const TAG_EV_DATA_OUT& hit) const;

    const FilterChannels& channels_;
    IFilterServices& services_;
    std::uint32_t channelCount_;
    const HitWaveMatcher* waves_ = nullptr;
    const ClusterGrid* grid_ = nullptr;
};

// The whole part of a value toward zero, held within 32 bits.
std::int32_t TruncToInt(double value);
// A hit's X, Y or Z field as the signed millimetres the file holds.
std::int32_t HitCoordinate(float field);
inline constexpr std::int32_t kNotLocatedBits = static_cast<std::int32_t>(0xC46535FEu);
