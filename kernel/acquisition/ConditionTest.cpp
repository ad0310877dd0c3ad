/*
 * Evaluates one filter condition against a hit and resolves the links by which four conditions are
 * combined. TestHit picks a value by the condition's key and passes it to InRanges, or answers a
 * plain yes/no question for the flag-like keys. Unit conversions and the kernel's flag word come
 * from IHitConversions, so the result can change with that state for the same hit.
 */
#include "kernel/acquisition/ConditionTest.h"

#include "common/RoundToInt.h"
#include "kernel/acquisition/IHitConversions.h"

#include <bit>

bool ConditionTest::InRanges(const TAG_FILTER_COND& cond, double x)
{
    // Ranges are alternatives, and their bounds are inclusive: with ranges 10 to 20 and 40 to 50,
    // both 20 and 40 hold while 30 does not.
    for (int r = 0; r < 3; ++r) {
        const std::uint8_t flags = cond.bounds[r];
        if (flags == 0)
            continue;
        const bool lowOk = (flags & COND_LOW_BOUND) == 0 || x >= cond.low[r];
        const bool highOk = (flags & COND_HIGH_BOUND) == 0 || x <= cond.high[r];
        if (lowOk && highOk)
            return true;
    }
    return false;
}

double ConditionTest::EnergyFactor(int energyMode, const TAG_EV_DATA_OUT& hit)
{
    switch (energyMode) {
    case 0:
        return 2.0;
    case 1:
        // Half the mean duration per count: duration 200 with 50 counts gives 2.0. Zero counts
        // would divide by zero, so the factor is then 1.0.
        return hit.counts != 0 ? static_cast<double>(hit.duration) / hit.counts * 0.5 : 1.0;
    default:
        return 1.0;
    }
}

ConditionTest::Result ConditionTest::TestHit(const TAG_FILTER_COND& cond, const TAG_EV_DATA_OUT& hit,
                                             bool locationSwitch, const IHitConversions& conversions)
{
    auto flag = [](bool holds, std::int32_t item) { return Result{holds, item}; };
    // The range test sees the unrounded value; rounding affects only the item for the alarm
    // marker.
    auto ranged = [&cond](double x) { return Result{InRanges(cond, x), RoundToInt(x)}; };
    auto energy = [&] {
        return static_cast<double>(HitEnergy(hit)) * EnergyFactor(conversions.EnergyMode(hit.channel), hit);
    };

    switch (cond.key) {
    case CHANNEL:
        // Hits number channels from 0 and the condition's bounds from 1, so channel 0 is tested as
        // 1.
        return ranged(hit.channel + 1.0);
    case AMPLITUDE:
        return ranged(hit.amplitude);
    case AMPLITUDE_DB:
        return ranged(conversions.AmplitudeDb(hit));
    case ENERGY:
        return ranged(conversions.EnergyValue(hit, energy()));
    case ENERGY_SECOND:
        return ranged(conversions.EnergySecondValue(hit, energy()));
    case DURATION:
        return ranged(hit.duration);
    case RISE_TIME:
        return ranged(hit.riseTime);
    case COUNTS:
        return ranged(hit.counts);
    case COUNT_RATE:
        // 50 counts over a duration of 200 give 250; a zero duration counts as rate 0 instead of
        // dividing by zero.
        return ranged(hit.duration != 0 ? hit.counts * 1000.0 / hit.duration : 0.0);
    case FLAG_A:
        return flag((hit.flags & HIT_FLAG_A) != 0, 0);
    case FLAG_D:
        return flag((hit.flags & HIT_FLAG_D) != 0, 0);
    case FLAG_WAVE:
        return flag((hit.flags & HIT_FLAG_WAVEFORM) != 0, 0);
    // The location output stores whole millimetres in the coordinate fields.
    case LOC_X:
        // The integer's bits sit in the coordinate field, so they are reinterpreted; a numeric
        // cast would yield an unrelated number.
        return ranged(std::bit_cast<std::int32_t>(hit.x));
    case LOC_Y:
        return ranged(std::bit_cast<std::int32_t>(hit.y));
    case LOC_Z:
        return ranged(std::bit_cast<std::int32_t>(hit.z));
    case LOC_AMPLITUDE:
        // The low four bits are dropped: flags 0x0643 tests as 0x64, which is 100.
        return ranged(hit.flags >> 4);
    case LEVEL_NOT_FIXED:
        // This key and the next look at neither the hit nor the ranges.
        return flag((conversions.FlagWord() & kLevelFixedBit) == 0, 1);
    case LEVEL_FIXED:
        return flag((conversions.FlagWord() & kLevelFixedBit) != 0, 0);
    case ANY_HIT:
        return flag(true, 0);
    case LOCATED_HIT:
        return flag(locationSwitch, 0);
    default:
        // An unknown key never holds, and its item value is 0.
        return {};
    }
}

void ConditionTest::AppendItems(std::vector<std::uint32_t>& items, std::int32_t type, std::int32_t value)
{
    items.push_back(static_cast<std::uint32_t>(type));
    items.push_back(static_cast<std::uint32_t>(value));
}

std::array<std::int32_t, 4> ConditionTest::EffectiveLinks(const TAG_FILTER_COND (&conds)[4],
                                                          const std::int32_t (&links)[4])
{
    std::array<std::int32_t, 4> effective{links[0], links[1], links[2], links[3]};
    // Stops at the first enabled condition: with only 2 and 3 enabled, links 1 and 2 become 0 and
    // link 3 stays. Combine ignores the link of the first counted condition anyway, so this shows
    // in the mask of CPreFilter::HardwareCalls.
    for (int i = 0; i < 3 && conds[i].enabled == 0; ++i)
        effective[i + 1] = 0;
    return effective;
}
