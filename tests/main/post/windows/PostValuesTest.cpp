/*
 * Checks how hits, averaged records and parametric records become plotted values, against a fake
 * kernel whose conversions are simple enough to work out by hand. A hit goes into Value with a
 * key, its channel index, the batch flags and the start second; the noise key and the parametric
 * keys also look up records that the kernel hands out. The helper functions build those records,
 * and a test fills the kernel's public vectors before asking. The last two tests need no kernel:
 * they cover the rounding of location ranges and the divisions of curved axes.
 */
#include "common/NoValue.h"
#include "main/post/windows/IPostKernel.h"
#include "main/post/windows/PostValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Conversions answered from the hit itself: amplitude ADC units over ten as dB, microvolts
// ten times the ADC units, the threshold 50.
class FakeKernel : public IPostKernel {
public:
    std::uint32_t Channels() const override { return 1; }
    // There are no hits to fetch, so a hit's value has to come from the hit passed in and from the
    // records below.
    const TAG_EV_DATA_OUT* CycleHits(std::uint32_t, std::uint32_t* count) const override
    {
        *count = 0;
        return nullptr;
    }
    double Convert(int key, const TAG_EV_DATA_OUT& hit) const override
    {
        switch (key) {
        case 4: return hit.amplitude * 10.0;
        case 5: return hit.amplitude / 10.0;
        case 81: return 50;
        default: return 0;
        }
    }
    // Read from the field at each call, so a test can change the scheme between two values.
    int SchemeType() const override { return scheme; }
    const TAG_EV_AVG_OUT* CycleAverages(std::uint32_t* count) const override
    {
        *count = static_cast<std::uint32_t>(averages.size());
        // Points into the vector's own storage, so a test must not resize the vector while the
        // pointer is in use. An empty vector reports a count of 0.
        return averages.data();
    }
    const TAG_COUNTERS_OUT* CycleParametric(std::uint32_t* count) const override
    {
        *count = static_cast<std::uint32_t>(parametric.size());
        return parametric.data();
    }
    // Input i of module m: physical = (i + 1) x raw / reference + 100 m; input 3 is off.
    double ParK1(std::uint32_t, std::uint32_t input) const override { return input + 1.0; }
    // The module's share is an offset of 100, so a value computed with the wrong module's
    // constants is out by at least 100.
    double ParK2(std::uint32_t module, std::uint32_t) const override { return 100.0 * module; }
    bool ParEnabled(std::uint32_t, std::uint32_t input) const override { return input != 3; }
    // 20 lg(0.001 x sum x 1000 / n / 1) = 20 lg(sum / n).
    double ChannelDadc(std::uint32_t) const override { return 0.001; }
    // A divisor of 1 drops out of the noise formula and leaves the plain ratio of sum to samples.
    double Din() const override { return 1; }
    int scheme = 0;
    std::vector<TAG_EV_AVG_OUT> averages;
    std::vector<TAG_COUNTERS_OUT> parametric;
};

TAG_EV_AVG_OUT Average(std::uint32_t sec, std::uint16_t channel, std::uint16_t n, std::uint32_t sum, std::int16_t gain)
{
    TAG_EV_AVG_OUT r{};
    r.sec = sec;
    r.channel = channel;
    r.noiseSamples = n;
    r.noiseLevel = sum;
    // The record's field is unsigned; the cast keeps the bit pattern of a negative gain.
    r.gain = static_cast<std::uint16_t>(gain);
    return r;
}

TAG_COUNTERS_OUT Counters(std::uint32_t sec, std::uint16_t module, std::uint16_t reference, std::uint16_t raw)
{
    TAG_COUNTERS_OUT r{};
    r.sec = sec;
    r.channel = module;
    r.sampleCount = reference;
    // The same raw sum goes into every input, so inputs differ in their results just by the
    // kernel's factors and the enabled check.
    for (auto& v : r.inputSum)
        v = raw;
    return r;
}

// Held as bits rather than as a float; the test below turns it into a coordinate with bit_cast,
// which keeps the pattern exactly.
constexpr std::uint32_t kNotLocated = 0xC46535FEu;

TAG_EV_DATA_OUT Located(float x, float y, float z)
{
    TAG_EV_DATA_OUT hit{};
    hit.sec = 1002;
    hit.usec = 500000;
    hit.amplitude = 600;
    hit.duration = 400;
    hit.riseTime = 100;
    hit.counts = 20;
    // The located amplitude sits above the low four bits of the flags, so key 23 has to shift it
    // down to give 55.
    hit.flags = static_cast<std::uint16_t>(55 << 4);
    hit.x = x;
    hit.y = y;
    hit.z = z;
    return hit;
}

TEST(PostValuesTest, EachKeyGivesItsValueOfAHit)
{
    FakeKernel kernel;
    const TAG_EV_DATA_OUT hit = Located(120, -30, 7);
    struct Case {
        int key;
        int scheme;
        unsigned flags;
        double want;
    };
    // The hit is at 1002 s and 500000 us, so with a start at 1000 s key 1 gives 2.5. Key 16 gives
    // 20 counts / 400 us = 0.05 per us, which is 50 kHz.
    const Case cases[] = {
        {1, 0, 0, 2.5},     // 2.5 s after the start at 1000 s
        {2, 0, 0, 4},       // channel index 3 counted from 1
        {5, 0, 0, 60},      {4, 0, 0, 6000}, {8, 0, 0, 300}, {13, 0, 0, 400}, {14, 0, 0, 100}, {15, 0, 0, 20},
        {16, 0, 0, 50},     // counts per duration in kHz
        {62, 0, 0, 4},      // duration over rise time
        {20, 0, 0, 120},    {21, 0, 0, -30}, {22, 0, 0, 7},
        {20, 6, 0, 0},      // a zonal scheme plots every event at X 0 ...
        {63, 6, 0, 120},    // ... and its zone as the pack number
        {63, 0, 0, 0},
        {23, 0, 0, 0},      // the located amplitude only when the batch has it
        {23, 0, 4, 55},
        {81, 0, 0, std::log(600.0 / 50) / 20},
        {999, 0, 0, 0},
    };
    for (const Case& c : cases) {
        kernel.scheme = c.scheme;
        const auto v = post_values::Value(kernel, hit, c.key, 3, c.flags, 1000);
        // An unknown key such as 999 still has a value, 0; an empty result is kept for parametric
        // keys without a usable record.
        ASSERT_TRUE(v.has_value()) << c.key;
        EXPECT_NEAR(*v, c.want, 1e-9) << "key " << c.key << " scheme " << c.scheme;
    }
}

TEST(PostValuesTest, AnUnlocatedHitPlotsZeroForTheLocationKeys)
{
    FakeKernel kernel;
    // Both patterns have to be recognised as a missing location.
    for (const std::uint32_t bits : {kNotLocated, NO_VALUE_BITS}) {
        const float none = std::bit_cast<float>(bits);
        const TAG_EV_DATA_OUT hit = Located(none, none, none);
        for (int scheme : {0, 6})
            for (int key : {20, 21, 22, 23, 63}) {
                // Scheme 6 moves X to the pack number, so both schemes are tried to cover keys 20
                // and 63 on either path.
                kernel.scheme = scheme;
                EXPECT_EQ(post_values::Value(kernel, hit, key, 0, 4, 1000), 0.0) << key;
            }
    }
}

TEST(PostValuesTest, ZeroDivisorsGiveZeroAndParametricInputsComeFromTheirRecords)
{
    FakeKernel kernel;
    // Duration, rise time, counts and amplitude are all 0 here, so a ratio worked out without a
    // check would give infinity or NaN instead of 0.
    TAG_EV_DATA_OUT hit{};
    // Without averaged records the noise level is 0 too.
    for (int key : {8, 16, 62, 81, 29})
        EXPECT_EQ(post_values::Value(kernel, hit, key, 0, 0, 0), 0.0) << key;
    // Without a record a parametric key has no point at all, unlike the hit keys above, which fall
    // back to 0.
    for (int key : {1001, 1004})
        EXPECT_FALSE(post_values::Value(kernel, hit, key, 0, 0, 0).has_value()) << key;
}

TEST(PostValuesTest, AHitsNoiseLevelIsItsChannelsFirstAveragedRecordFromItsMomentOn)
{
    FakeKernel kernel;
    TAG_EV_DATA_OUT hit{};
    hit.sec = 10;
    // The records are in order of time, and the search starts at the hit's second, 10.
    kernel.averages = {Average(9, 2, 10, 10000, 0),  // earlier than the hit
                       Average(11, 1, 10, 1000, 0),  // another channel
                       Average(12, 2, 0, 1000, 0),   // no samples: skipped
                       Average(13, 2, 10, 1000, 6),  // 20 lg 100 - 6
                       Average(14, 2, 10, 10000, 0)};
    // The record at 13 s is chosen: 1000 / 10 = 100, 20 lg 100 = 40, less the gain of 6 is 34.
    // Taking the one at 14 s would give 60.
    EXPECT_NEAR(*post_values::Value(kernel, hit, 29, 2, 0, 0), 34, 1e-9);
    hit.sec = 15;
    EXPECT_EQ(post_values::Value(kernel, hit, 29, 2, 0, 0), 0.0) << "later than every record";
}

TEST(PostValuesTest, AParametricInputTakesTheFirstRecordOfItsModuleNotEarlierThanTheMoment)
{
    FakeKernel kernel;
    // The module 0 record has a raw sum of 400, so using it for module 1 by mistake would show as
    // 400 / 4 + 100 = 200.
    kernel.parametric = {Counters(10, 0, 4, 400), Counters(12, 1, 4, 40), Counters(14, 1, 4, 80),
                         Counters(16, 1, 0, 80)};
    struct Case {
        std::uint32_t sec;
        int input;
        std::optional<double> want;
    };
    const Case cases[] = {
        {5, 0, 110.0},          // earlier than all: the first record of module 1, 1 x 40 / 4 + 100
        {12, 1, 120.0},         // the same moment counts: 2 x 40 / 4 + 100
        {13, 0, 120.0},         // the next record: 80 / 4 + 100
        {17, 0, std::nullopt},  // later than every record: no point
        {15, 0, std::nullopt},  // the only record left has no reference
        {5, 3, std::nullopt},   // an input that is off
    };
    for (const Case& c : cases)
        EXPECT_EQ(post_values::ParametricAt(kernel, 1, c.input, c.sec, 0), c.want) << c.sec << " input " << c.input;
    // The logarithm of 0 has no finite value, so the level is left empty although there are 5
    // samples.
    EXPECT_FALSE(post_values::NoiseLevel(kernel, Average(1, 0, 5, 0, 0)).has_value()) << "a sum of 0";
}

TEST(PostValuesTest, ALinearLocationIsRoundedOutwardToARoundLength)
{
    struct Case {
        std::int32_t length, want;
    };
    // Negative lengths mirror the positive ones, and both directions stop at 1000000000. INT32_MIN
    // is included because its magnitude does not fit a 32-bit integer, so a plain negation would
    // overflow.
    const Case cases[] = {
        {0, 0},     {1, 10},          {10, 10},         {11, 25},         {149, 150},
        {151, 250}, {1000, 1000},     {1001, 2500},     {-7, -10},        {-1200, -2500},
        {999999999, 1000000000},      {1000000001, 1000000000},           {INT32_MIN, -1000000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(post_values::RoundOutward(c.length), c.want) << c.length;

    // Just the first axis gets a range; the other two keep their defaults and show what happens to
    // a range without extent.
    post_values::LocationRanges linear;
    linear.scheme = 0;
    linear.low[0] = -30;
    linear.high[0] = 1200;
    const auto rounded = post_values::AxisRanges(linear);
    EXPECT_EQ(rounded.low[0], -50);
    EXPECT_EQ(rounded.high[0], 2500);
    EXPECT_EQ(rounded.low[1], 0) << "an end at 0 stays";
    EXPECT_EQ(rounded.high[1], 10) << "a range without extent opens to 10";
    // Other schemes keep their extent as it is.
    post_values::LocationRanges plane = linear;
    // The scheme is the sole difference from the ranges above, so the unrounded -30 and 1200 are
    // due to it. The empty range still opens to 10.
    plane.scheme = 1;
    const auto kept = post_values::AxisRanges(plane);
    EXPECT_EQ(kept.low[0], -30);
    EXPECT_EQ(kept.high[0], 1200);
    EXPECT_EQ(kept.high[2], 10);
}

TEST(PostValuesTest, TheCurvedSchemesDivideTheAxesOfTheirCircumference)
{
    struct Case {
        int scheme, key;
        std::optional<int> want;
    };
    // An empty result means that the scheme prescribes no number of divisions for that axis; an
    // unknown scheme such as -1 gives the same.
    const Case cases[] = {
        {2, 21, 6}, {8, 21, 6}, {2, 20, std::nullopt}, {3, 21, 4}, {3, 22, std::nullopt},
        {4, 20, 8}, {4, 21, 8}, {4, 22, std::nullopt}, {0, 20, std::nullopt}, {1, 21, std::nullopt},
        {5, 22, std::nullopt}, {-1, 21, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(post_values::LocationDivisions(c.scheme, c.key), c.want) << c.scheme << " key " << c.key;
}

} // namespace
