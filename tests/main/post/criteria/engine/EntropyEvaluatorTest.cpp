/*
 * Checks the calculation behind the criterion and the text file it is saved to. Hits go in through
 * Add, Evaluate cuts them into samples per channel, and finished samples come back through
 * onSample; ComputeSample is also called directly for the edge cases. Expected statistics are
 * small enough to work out by hand. The result file is checked byte by byte, because its encoding
 * and its line ends are part of the format.
 */
#include "TempDir.h"
#include "main/post/criteria/engine/EntropyEvaluator.h"
#include "main/post/criteria/engine/IStatHitValues.h"
#include "main/post/criteria/engine/StatResultFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

using namespace stat_params;

// Amplitude in dB is the hit's amplitude field, the other kernel values follow from it.
class PlainValues final : public IStatHitValues {
public:
    // Duration keys fall into the default branch and give 0. The tests still get real durations,
    // so the evaluator reads those from the hit and not from here.
    double KernelValue(int key, const TAG_EV_DATA_OUT& hit) const override
    {
        switch (key) {
        case 5:
        case 11:
            return hit.amplitude;
        case 4:
        case 10:
        case 65:
            return hit.amplitude * 10.0;
        default:
            return 0;
        }
    }
};

// Builds a hit at second 100 plus ms; 1500 ms gives sec 101 and usec 500000. The base of 100
// equals the value Fixture::Start passes to the evaluator, and a first hit at ms 0 gives a sample
// time of 0.
TAG_EV_DATA_OUT Hit(std::uint16_t channel, std::uint32_t duration, std::uint32_t ms = 0, std::uint16_t mark = 0)
{
    TAG_EV_DATA_OUT hit{};
    hit.channel = channel;
    hit.duration = duration;
    hit.riseTime = 10;
    hit.counts = 5;
    hit.amplitude = 60;
    hit.sec = 100 + ms / 1000;
    hit.usec = (ms % 1000) * 1000;
    hit.reserved3 = mark;
    return hit;
}

// The evaluator is built from values, so values must be declared first. The callback captures
// this, so a Fixture must stay where it was constructed.
struct Fixture {
    PlainValues values;
    EntropyEvaluator evaluator{values};
    StatCriterionSettings settings;
    std::vector<StatSample> samples;
    std::vector<std::uint32_t> firstDurations;

    Fixture()
    {
        evaluator.onSample = [this](const StatSample& s) { samples.push_back(s); };
    }
    // Tests change settings before calling this. It turns the automatic ranges off and hands over
    // the manual limits before the evaluator starts.
    void Start(std::uint32_t channels = 1)
    {
        settings.autoRange.fill(0);
        evaluator.SetManualRanges(settings);
        evaluator.Start(settings, channels, 100);
    }
};

TEST(EntropyEvaluatorTest, ASampleOfThreeDurationsGivesTheEntropyModeAndMoments)
{
    Fixture f;
    f.settings.intervals = 4;
    f.settings.hitsPerSample = 16;
    f.settings.xKey = 13;
    f.settings.yKey = 13;
    f.settings.yStatistic = kMode;
    f.Start();
    std::vector<TAG_EV_DATA_OUT> hits;
    for (int i = 0; i < 8; ++i)
        hits.push_back(Hit(0, 10, static_cast<std::uint32_t>(i)));
    for (int i = 0; i < 4; ++i)
        hits.push_back(Hit(0, 30, static_cast<std::uint32_t>(8 + i)));
    for (int i = 0; i < 4; ++i)
        hits.push_back(Hit(0, 60, static_cast<std::uint32_t>(12 + i)));
    f.evaluator.Add(hits.data(), hits.size());
    f.evaluator.Evaluate(false);
    ASSERT_EQ(f.samples.size(), 1u);
    const ParamSampleStats& d = f.samples[0].stats[static_cast<std::size_t>(IndexOf(13))];
    EXPECT_EQ(d.count, 16u);
    // Four intervals of 25 receive 8, 4, 4 and 0 values. Shares of 1/2, 1/4 and 1/4 give 1.5 bits,
    // divided by log2(4) = 2.
    EXPECT_NEAR(d.entropy, 0.75, 1e-6);
    // The mode is interpolated within the fullest interval from its neighbours: 25 * (8 - 0) / ((8
    // - 0) + (8 - 4)) = 16.667.
    EXPECT_NEAR(d.mode, 16.667, 1e-3);
    EXPECT_NEAR(d.mean, 27.5, 1e-9);
    // The squared deviations from 27.5 add up to 2450 + 25 + 4225 = 6700, and 6700 / 14 = 478.571.
    // The divisor is the count less two.
    EXPECT_NEAR(d.moment2, 478.571, 1e-3);
    EXPECT_FLOAT_EQ(d.max, 60);
    EXPECT_FLOAT_EQ(d.min, 10);
    // The plotted values are whole numbers: entropy times 1000, and the mode 16.667 times 10,
    // rounded to 167.
    EXPECT_EQ(f.samples[0].x, 750);
    EXPECT_EQ(f.samples[0].y, 167);
    // The interval key: 15 gaps of one millisecond.
    const ParamSampleStats& gap = f.samples[0].stats[kIntervalIndex];
    EXPECT_EQ(gap.count, 15u);
    EXPECT_NEAR(gap.mean, 1.0, 1e-9);
    EXPECT_FLOAT_EQ(gap.entropy, 0.0f) << "every value in one interval";
    EXPECT_NEAR(f.samples[0].time, 0.0, 1e-9);
}

TEST(EntropyEvaluatorTest, EdgesOfTheRangesAndOfFewValues)
{
    Fixture f;
    f.settings.intervals = 4;
    f.settings.rangeMin[2] = 0;
    f.settings.rangeMax[2] = 100;
    f.Start();
    // 100 is the upper limit: out of range. 99 lies in the last bin. Spread evenly: entropy 1.
    const TAG_EV_DATA_OUT hits[] = {Hit(0, 10), Hit(0, 30), Hit(0, 60), Hit(0, 99), Hit(0, 100)};
    // ComputeSample works on a plain array, so nothing passes through Add or onSample here.
    const StatSample s = f.evaluator.ComputeSample(hits, 5, 0);
    const ParamSampleStats& d = s.stats[2];
    EXPECT_EQ(d.count, 4u);
    EXPECT_NEAR(d.entropy, 1.0, 1e-6);
    EXPECT_FLOAT_EQ(d.max, 99);
    // Two values: no moments, a mean all the same.
    const TAG_EV_DATA_OUT two[] = {Hit(0, 10), Hit(0, 30)};
    const StatSample t = f.evaluator.ComputeSample(two, 2, 0);
    EXPECT_EQ(t.stats[2].count, 2u);
    // With a divisor of count less two, two values would divide by zero; the moment stays 0, while
    // the mean is (10 + 30) / 2.
    EXPECT_EQ(t.stats[2].moment2, 0);
    EXPECT_NEAR(t.stats[2].mean, 20, 1e-9);
    // All out of range: count 0, entropy and mode 0.
    const TAG_EV_DATA_OUT out[] = {Hit(0, 500), Hit(0, 600), Hit(0, 700)};
    const StatSample u = f.evaluator.ComputeSample(out, 3, 0);
    EXPECT_EQ(u.stats[2].count, 0u);
    EXPECT_EQ(u.stats[2].entropy, 0);
    EXPECT_EQ(u.stats[2].mode, 0);
    EXPECT_EQ(u.stats[2].mean, 0);
}

TEST(EntropyEvaluatorTest, SamplesFollowTheHitCountOverlapAndTheShortRest)
{
    // first and last bound the hit numbers fed in, starts are the expected first hits of the
    // samples, and waiting is what must remain queued afterwards.
    struct Case {
        std::uint32_t overlap;
        std::size_t first;
        std::size_t last;
        bool final;
        std::vector<std::uint32_t> starts;
        std::size_t waiting;
    };
    const Case cases[] = {
        {0, 0, 200, false, {0, 64, 128}, 8},
        {0, 0, 212, true, {0, 64, 128, 192}, 0},   // 20 after the last full sample: one short one
        {0, 0, 200, true, {0, 64, 128}, 8},        // 8 left: none
        {32, 0, 160, false, {0, 32, 64, 96}, 32},  // overlap 32: starts every 32 hits
    };
    for (const Case& c : cases) {
        Fixture f;
        f.settings.hitsPerSample = 64;
        f.settings.overlap = c.overlap;
        // Durations run up to 212 here. The limit is raised so that none falls out of range and
        // min really is the first hit.
        f.settings.rangeMax[2] = 1e6f;
        f.Start();
        std::vector<TAG_EV_DATA_OUT> hits;
        for (std::size_t i = c.first; i < c.last; ++i)
            hits.push_back(Hit(0, static_cast<std::uint32_t>(i + 1)));
        // Hit i has duration i + 1, so the smallest duration less one tells where a sample began.
        // With overlap 32 and 160 hits the last start is 96, as 96 + 64 = 160, and the 32 hits
        // from 128 on wait.
        f.evaluator.Add(hits.data(), hits.size());
        f.evaluator.Evaluate(c.final);
        std::vector<std::uint32_t> starts;
        for (const StatSample& s : f.samples)
            starts.push_back(static_cast<std::uint32_t>(s.stats[2].min) - 1);
        EXPECT_EQ(starts, c.starts) << "overlap " << c.overlap << " hits " << c.last;
        EXPECT_EQ(f.evaluator.Waiting(0), c.waiting);
        // Picks the one case with a short final sample; the overlap case also has four samples but
        // is not final.
        if (c.final && f.samples.size() == 4) {
            EXPECT_EQ(f.samples[3].stats[2].count, 20u);
        }
    }
}

TEST(EntropyEvaluatorTest, MarkedHitsAndUnselectedChannelsNeverEnterAndBatchesJoin)
{
    Fixture f;
    f.settings.hitsPerSample = 16;
    f.settings.selectedCount = 1;
    f.settings.channelSel = {0, 1};
    // The wide limit keeps 9999 in range, so a marked hit that got in would show up in max.
    f.settings.rangeMax[2] = 1e6f;
    f.Start(2);
    std::vector<TAG_EV_DATA_OUT> hits;
    for (std::uint16_t mark = 2; mark <= 4; ++mark)
        hits.push_back(Hit(1, 9999, 0, mark));
    for (std::uint32_t i = 0; i < 10; ++i)
        hits.push_back(Hit(1, i + 1));
    // Twenty hits would be enough for a sample of 16 if channel 0 were selected.
    for (std::uint32_t i = 0; i < 20; ++i)
        hits.push_back(Hit(0, i + 1));
    f.evaluator.Add(hits.data(), hits.size());
    f.evaluator.Evaluate(false);
    EXPECT_TRUE(f.samples.empty());
    EXPECT_EQ(f.evaluator.Waiting(0), 0u) << "channel 1 is not selected";
    EXPECT_EQ(f.evaluator.Waiting(1), 10u);
    hits.clear();
    for (std::uint32_t i = 10; i < 16; ++i)
        hits.push_back(Hit(1, i + 1));
    // Six more hits join the ten that are waiting and complete one sample of 16.
    f.evaluator.Add(hits.data(), hits.size());
    f.evaluator.Evaluate(false);
    ASSERT_EQ(f.samples.size(), 1u);
    EXPECT_EQ(f.samples[0].channel, 1);
    EXPECT_FLOAT_EQ(f.samples[0].stats[2].max, 16) << "the marked hits' 9999 stays out";
}

TEST(StatResultFileTest, TheFileIsUtf16WithAHeaderLineAndRowsEndingInCrLf)
{
    TempDir dir;
    StatResultFile file;
    ASSERT_TRUE(file.Create(dir / "r.txt"));
    StatResultFile::Units units;
    units.intervalGroup = " | EpyTI  \t CntTI";
    file.WriteHeader(units);
    StatSample sample;
    sample.channel = 2;
    sample.time = 2.5;
    sample.stats[0].count = 16;
    sample.stats[0].entropy = 0.75f;
    sample.stats[0].min = 40;
    sample.stats[0].max = 60;
    sample.stats[0].mean = 50;
    sample.stats[0].moment2 = 478.571;
    file.WriteRow(sample);
    // Closed before reading, so that everything written is in the file.
    file.Close();

    std::ifstream in(dir / "r.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 4u);
    ASSERT_EQ(bytes.size() % 2, 0u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("C\0h\0", 4)) << "no byte-order mark";
    std::string narrow;
    // Keeps the low byte of each UTF-16 unit and demands a zero high byte. The even size asserted
    // above keeps i + 1 in bounds.
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        EXPECT_EQ(bytes[i + 1], '\0');
        narrow += bytes[i];
    }
    const std::size_t lf = narrow.find('\n');
    ASSERT_NE(lf, std::string::npos);
    EXPECT_NE(narrow[lf - 1], '\r') << "the header ends in a line feed alone";
    const std::string header = narrow.substr(0, lf);
    const std::string row = narrow.substr(lf + 1);
    EXPECT_EQ(row.substr(row.size() - 2), "\r\n");
    // The groups in order: the rise time is the 7th, starting with its own entropy column.
    std::vector<std::string> groups;
    // Splits the header before each bar. The search starts at at + 1, otherwise it would find the
    // bar that opens the current group again and never advance.
    for (std::size_t at = 0, bar; at != std::string::npos; at = bar) {
        bar = header.find(" | ", at + 1);
        groups.push_back(header.substr(at, bar == std::string::npos ? bar : bar - at));
    }
    // Time, amplitude (dB and mcV), energy (dB and J), duration, rise time, counts, frequency,
    // interval: the rise time is the 7th item of the header.
    ASSERT_EQ(groups.size(), 8u);
    EXPECT_EQ(groups[4].rfind(" | EpyRt  \t CntRt", 0), 0u) << groups[4];
    EXPECT_NE(header.find("MaxA,dB"), std::string::npos);
    EXPECT_NE(header.find("momentDur4,mcs^4"), std::string::npos);
    // Channel 2 is written as 3, counting from one. After the maximum 60.0 comes 20.0, the span 60
    // - 40, then the mean and the second moment.
    EXPECT_EQ(row.rfind("  3  \t     2.500 \t    0.750 \t    16  \t     60.0   \t      20.0    \t     50.0    \t     4.786e+02    \t", 0), 0u)
        << row;
}

TEST(StatResultFileTest, AFileThatCannotBeCreatedSaysSo)
{
    TempDir dir;
    StatResultFile file;
    // The parent folders do not exist, and Create reports failure without making them.
    EXPECT_FALSE(file.Create(dir / "no" / "such" / "r.txt"));
    EXPECT_FALSE(file.IsOpen());
}

} // namespace
