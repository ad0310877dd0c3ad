#pragma once

#include "common/TagEvDataOut.h"
#include "common/TagFilterCond.h"

#include <array>
#include <cstdint>
#include <vector>

class IHitConversions;

// The condition test shared by the hardware pre-filter and the alarms: the range test of a
// 160-byte condition, the value a condition type reads from a hit, and the combination of
// four conditions by their AND/OR links.
class ConditionTest {
public:
    // Condition types of the hit test.
    enum HitType : std::int32_t {
        CHANNEL = 2,
        AMPLITUDE = 3,
        AMPLITUDE_DB = 5,
        ENERGY = 10,
        ENERGY_SECOND = 11,
        DURATION = 13,
        RISE_TIME = 14,
        COUNTS = 15,
        COUNT_RATE = 16,
        FLAG_A = 17,
        FLAG_D = 18,
        FLAG_WAVE = 19,
        LOC_X = 20,
        LOC_Y = 21,
        LOC_Z = 22,
        LOC_AMPLITUDE = 23,
        LEVEL_NOT_FIXED = 56,
        LEVEL_FIXED = 57,
        ANY_HIT = 59,
        LOCATED_HIT = 60,
    };
    // Bit of the kernel's flag word: the loading level is fixed.
    static constexpr std::uint32_t kLevelFixedBit = 0x100000;

    // What one condition gave: whether it holds and the value that goes into an alarm
    // marker's items (type and whole value).
    struct Result {
        bool holds = false;
        std::int32_t itemValue = 0;
    };

    // Some used range has every bound that applies satisfied; a condition without a used
    // range holds for no value.
    static bool InRanges(const TAG_FILTER_COND& cond, double x);

    // The energy factor of a hit by the channel's energy mode.
    static double EnergyFactor(int energyMode, const TAG_EV_DATA_OUT& hit);

    // The hit test of one condition. locationSwitch: the caller tests a located hit.
    static Result TestHit(const TAG_FILTER_COND& cond, const TAG_EV_DATA_OUT& hit, bool locationSwitch,
                          const IHitConversions& conversions);

    // The item pair of a holding condition for an alarm marker.
    static void AppendItems(std::vector<std::uint32_t>& items, std::int32_t type, std::int32_t value);

    // The links as the conditions are combined: for conditions 1 to 3 in turn, while a
    // condition is not in use the link of the next one becomes AND.
    static std::array<std::int32_t, 4> EffectiveLinks(const TAG_FILTER_COND (&conds)[4],
                                                      const std::int32_t (&links)[4]);

    // What a condition gives to Combine: skipped (as if not in use), false or true.
    enum class Outcome { Skip, False, True };

    // Combines the enabled conditions left to right with their links; the first counted
    // condition starts the result (its own link has no effect). `test(index)` gives the
    // outcome of condition index. `any` (when given) tells whether some condition counted;
    // with none the result is `empty`.
    template <class Test>
    static bool Combine(const TAG_FILTER_COND (&conds)[4], const std::int32_t (&links)[4], Test test,
                        bool empty, bool* any = nullptr)
    {
        const auto effective = EffectiveLinks(conds, links);
        bool started = false;
        bool result = empty;
        for (int i = 0; i < 4; ++i) {
            if (conds[i].enabled == 0)
                continue;
            const Outcome outcome = test(i);
            if (outcome == Outcome::Skip)
                continue;
            const bool t = outcome == Outcome::True;
            if (!started) {
                result = t;
                started = true;
            } else {
                result = effective[i] == 0 ? (result && t) : (result || t);
            }
        }
        if (any != nullptr)
            *any = started;
        return result;
    }
    static Outcome ToOutcome(bool holds) { return holds ? Outcome::True : Outcome::False; }
};
