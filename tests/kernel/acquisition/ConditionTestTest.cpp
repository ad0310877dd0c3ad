/*
 * Checks filter conditions in two stages: whether a hit's value satisfies one condition, and how
 * the results of four conditions combine. The key of a condition selects the value to read, and
 * its ranges or a flag decide the result. Conversions, energy mode and the level flag come from
 * the host, so the same hit can give different results under different settings. Combining runs
 * from left to right over the enabled conditions, each joined by its own link, 0 for AND and 1 for
 * OR.
 */
#include "FakeAcqHost.h"
#include "kernel/acquisition/ConditionTest.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

TAG_FILTER_COND Cond(std::int32_t key)
{
    TAG_FILTER_COND c{};
    c.key = key;
    c.enabled = 1;
    return c;
}

// Fills the first range only; the others keep zero flags and therefore count as unused.
TAG_FILTER_COND Range(std::int32_t key, std::uint8_t flags, double low, double high)
{
    TAG_FILTER_COND c = Cond(key);
    c.bounds[0] = flags;
    c.low[0] = low;
    c.high[0] = high;
    return c;
}

TEST(ConditionTest, RangesAreInclusiveAndOnlyGivenBoundsApply)
{
    struct Case {
        std::uint8_t flags;
        double x;
        bool holds;
    };
    const Case cases[] = {
        {COND_LOW_BOUND | COND_HIGH_BOUND, 10, true},  {COND_LOW_BOUND | COND_HIGH_BOUND, 20, true},
        {COND_LOW_BOUND | COND_HIGH_BOUND, 9.99, false}, {COND_LOW_BOUND | COND_HIGH_BOUND, 20.01, false},
        {COND_LOW_BOUND, 1e9, true},                   {COND_LOW_BOUND, 9, false},
        {COND_HIGH_BOUND, -1e9, true},                 {COND_HIGH_BOUND, 21, false},
        {0, 15, false}, // a range without flags is not used: no range, no value holds
        {4, -5, true},  // used, but no bound applies
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConditionTest::InRanges(Range(3, c.flags, 10, 20), c.x), c.holds)
            << "flags " << int(c.flags) << " x " << c.x;
}

// Ranges are alternatives, and the unused one between them neither matches nor ends the search. 3
// passes the first range, 100 passes the third at its inclusive bound, and 50 fails both.
TEST(ConditionTest, SomeUsedRangeSuffices)
{
    TAG_FILTER_COND c = Range(3, COND_HIGH_BOUND, 0, 5);
    c.bounds[2] = COND_LOW_BOUND;
    c.low[2] = 100;
    EXPECT_TRUE(ConditionTest::InRanges(c, 3));
    EXPECT_TRUE(ConditionTest::InRanges(c, 100));
    EXPECT_FALSE(ConditionTest::InRanges(c, 50));
}

// A hit whose values differ from each other, so a key that reads the wrong field is noticed. The
// coordinates are whole millimetres stored as integer bits in float fields; reading them as floats
// would give nonsense. The flag word carries a value above its lowest four bits: 0x0A30 >> 4 is
// 0xA3.
TAG_EV_DATA_OUT SampleHit()
{
    TAG_EV_DATA_OUT h{};
    h.channel = 4;
    h.amplitude = 80;
    h.duration = 400;
    h.riseTime = 30;
    h.counts = 6;
    h.energy[0] = 100;
    h.flags = 0x0A30 | HIT_FLAG_D; // value 0xA3 above the flag bits
    h.x = std::bit_cast<float>(std::int32_t{-1500});
    h.y = std::bit_cast<float>(std::int32_t{250});
    h.z = std::bit_cast<float>(std::int32_t{7});
    h.gain = 20;
    return h;
}

struct HitValueCase {
    const char* name;
    std::int32_t key;
    double value;    // a range [value, value] must hold; without bounds see `flag`
    bool rangeKey;
    bool flagHolds;  // for keys without bounds
    // The integer value reported along with the result, whether or not the condition holds.
    std::int32_t item;
};

class HitValue : public ::testing::TestWithParam<HitValueCase> {};

// A range of a single point holds only if the computed double equals the expected one exactly, so
// the expected expressions must round as the tested code does. The second range starts 0.5 higher
// and must fail, which shows that the bounds are really applied.
TEST_P(HitValue, ReadsTheRightValueOfTheHit)
{
    const HitValueCase& c = GetParam();
    FakeAcqHost conv;
    conv.energyMode = 1; // factor = duration / counts × 0.5
    conv.flagWord = 0;
    const TAG_EV_DATA_OUT hit = SampleHit();
    if (c.rangeKey) {
        const auto exact = ConditionTest::TestHit(Range(c.key, 3, c.value, c.value), hit, false, conv);
        EXPECT_TRUE(exact.holds);
        EXPECT_EQ(exact.itemValue, c.item);
        EXPECT_FALSE(ConditionTest::TestHit(Range(c.key, 3, c.value + 0.5, c.value + 1), hit, false, conv).holds);
    } else {
        const auto r = ConditionTest::TestHit(Cond(c.key), hit, false, conv);
        EXPECT_EQ(r.holds, c.flagHolds);
        EXPECT_EQ(r.itemValue, c.item);
    }
}

// The channel key counts from one, so channel 4 reads as 5. The count rate is 6 × 1000 / 400 = 15.
// The item value drops the fraction: the energy 33333.33 is reported as 33333. An unknown key
// never holds.
INSTANTIATE_TEST_SUITE_P(
    Keys, HitValue,
    ::testing::Values(HitValueCase{"channel_from_one", 2, 5, true, false, 5},
                      HitValueCase{"amplitude", 3, 80, true, false, 80},
                      HitValueCase{"amplitude_db", 5, 40, true, false, 40},
                      // 100 × (400 / 6 × 0.5) converted by × 10
                      HitValueCase{"energy", 10, 100.0 * 400 / 6 * 0.5 * 10, true, false, 33333},
                      HitValueCase{"energy_second", 11, 100.0 * 400 / 6 * 0.5 + 1, true, false, 3334},
                      HitValueCase{"duration", 13, 400, true, false, 400},
                      HitValueCase{"rise", 14, 30, true, false, 30},
                      HitValueCase{"counts", 15, 6, true, false, 6},
                      HitValueCase{"count_rate", 16, 15, true, false, 15},
                      HitValueCase{"loc_x_whole_mm", 20, -1500, true, false, -1500},
                      HitValueCase{"loc_y", 21, 250, true, false, 250},
                      HitValueCase{"loc_z", 22, 7, true, false, 7},
                      HitValueCase{"loc_amplitude", 23, 0xA3, true, false, 0xA3},
                      HitValueCase{"flag_a_clear", 17, 0, false, false, 0},
                      HitValueCase{"flag_d_set", 18, 0, false, true, 0},
                      HitValueCase{"flag_wave_clear", 19, 0, false, false, 0},
                      HitValueCase{"level_not_fixed", 56, 0, false, true, 1},
                      HitValueCase{"level_fixed", 57, 0, false, false, 0},
                      HitValueCase{"any_hit", 59, 0, false, true, 0},
                      HitValueCase{"located_hit_unlocated", 60, 0, false, false, 0},
                      HitValueCase{"unknown_key", 27, 0, false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A zero duration cannot divide, so the rate is defined as 0 and still matches a range of exactly
// 0. Keys 56 and 57 are opposites decided by one bit of the host's flag word, and key 60 follows
// the located argument.
TEST(ConditionTest, CountRateOfZeroDurationIsZeroAndFlagWordDecidesLevelKeys)
{
    FakeAcqHost conv;
    TAG_EV_DATA_OUT hit = SampleHit();
    hit.duration = 0;
    EXPECT_TRUE(ConditionTest::TestHit(Range(16, 3, 0, 0), hit, false, conv).holds);
    conv.flagWord = ConditionTest::kLevelFixedBit;
    EXPECT_FALSE(ConditionTest::TestHit(Cond(56), hit, false, conv).holds);
    EXPECT_TRUE(ConditionTest::TestHit(Cond(57), hit, false, conv).holds);
    EXPECT_TRUE(ConditionTest::TestHit(Cond(60), hit, true, conv).holds);
}

// Mode 1 gives 400 / 6 × 0.5, about 33.3. It divides by the counts, so zero counts fall back to
// the neutral factor 1.
TEST(ConditionTest, EnergyFactorByMode)
{
    TAG_EV_DATA_OUT hit = SampleHit();
    EXPECT_DOUBLE_EQ(ConditionTest::EnergyFactor(0, hit), 2.0);
    EXPECT_DOUBLE_EQ(ConditionTest::EnergyFactor(1, hit), 400.0 / 6 * 0.5);
    EXPECT_DOUBLE_EQ(ConditionTest::EnergyFactor(2, hit), 1.0);
    hit.counts = 0;
    EXPECT_DOUBLE_EQ(ConditionTest::EnergyFactor(1, hit), 1.0);
}

// Combining four conditions with given enabled flags, links and results.
bool CombineWith(const bool (&enabled)[4], const std::int32_t (&links)[4], const bool (&results)[4],
                 bool* any = nullptr)
{
    TAG_FILTER_COND conds[4]{};
    for (int i = 0; i < 4; ++i)
        conds[i].enabled = enabled[i];
    return ConditionTest::Combine(
        conds, links, [&](int i) { return ConditionTest::ToOutcome(results[i]); }, false, any);
}

// A disabled condition leaves nothing to join to, so an OR behind it must not survive: a neutral
// true OR test 2 would hold for every hit. The case with both tests false would expose this. The
// link between conditions 2 and 3 stays OR.
TEST(ConditionTest, LinkOfTheConditionAfterADisabledOneBecomesAnd)
{
    // 1 off, 2 on with link OR (cleared to AND), 3 on with link OR: (test 2) OR (test 3).
    const bool enabled[4] = {false, true, true, false};
    const std::int32_t links[4] = {0, 1, 1, 0};
    for (int t2 = 0; t2 < 2; ++t2)
        for (int t3 = 0; t3 < 2; ++t3) {
            const bool results[4] = {true, t2 != 0, t3 != 0, true};
            EXPECT_EQ(CombineWith(enabled, links, results), t2 || t3) << t2 << t3;
        }
    TAG_FILTER_COND conds[4]{};
    conds[1].enabled = conds[2].enabled = 1;
    EXPECT_EQ(ConditionTest::EffectiveLinks(conds, links), (std::array<std::int32_t, 4>{0, 0, 1, 0}));
}

TEST(ConditionTest, ConditionsCombineLeftToRightWithoutPrecedence)
{
    const bool all[4] = {true, true, true, true};
    const std::int32_t links[4] = {0, 1, 0, 1}; // ((t1 OR t2) AND t3) OR t4
    // Left to right this is ((true OR false) AND false) OR false, which is false. If AND bound
    // more tightly, test 1 alone would make it true.
    const bool r1[4] = {true, false, false, false};
    EXPECT_FALSE(CombineWith(all, links, r1));
    const bool r2[4] = {false, true, true, false};
    EXPECT_TRUE(CombineWith(all, links, r2));
    const bool r3[4] = {false, false, false, true};
    EXPECT_TRUE(CombineWith(all, links, r3));
    // The first condition's own link has no effect.
    const std::int32_t orFirst[4] = {1, 0, 0, 0};
    // An OR on the first condition has nothing before it, so a false first result still fails the
    // chain of ANDs.
    const bool onlyFirst[4] = {false, true, true, true};
    EXPECT_FALSE(CombineWith(all, orFirst, onlyFirst));
}

TEST(ConditionTest, NoEnabledConditionGivesTheEmptyResult)
{
    const bool none[4] = {};
    const std::int32_t links[4] = {};
    const bool results[4] = {true, true, true, true};
    // Starts as true so that the check below proves Combine clears it. The caller can thus tell an
    // empty filter from one whose conditions failed.
    bool any = true;
    EXPECT_FALSE(CombineWith(none, links, results, &any));
    EXPECT_FALSE(any);
}

} // namespace
