#include "kernel/settings/core/ChannelSheetData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Channels with an ADC step of 1 uV against a base value of 1000 nV: a threshold of n ADC
// units is 20 log10(n) dB above the gain.
ChannelSheetData sheetOf(int channels, std::int32_t gain = 0)
{
    ChannelSheetData d;
    d.baseValue = 1000;
    d.records.resize(channels);
    for (auto& r : d.records) {
        r = TAG_CHANNEL_CFG{};
        r.adcStep = 1.0f;
        r.gain = gain;
        r.threshold = 100;
    }
    d.Prepare();
    for (auto& l : d.limits) {
        l.thresholdMin = 1;
        l.thresholdMax = 8191;
    }
    return d;
}

TEST(ChannelSheetDataTest, ZeroAdcUnitsIsZeroDb)
{
    ChannelSheetData d = sheetOf(1, 40);
    EXPECT_EQ(d.CalcThreshdB(0, 0), 0.0);
    EXPECT_NEAR(d.CalcThreshdB(1000, 0), 60.0 - 40.0, 1e-9);
}

TEST(ChannelSheetDataTest, ThresholdAdcTakesTheNearerNeighbourInDbAndTheLowerOnATie)
{
    ChannelSheetData d = sheetOf(1);
    ASSERT_EQ(d.CalcThreshdB(1, 0), 0.0);
    const double two = d.CalcThreshdB(2, 0);
    const double tie = two / 2; // exactly midway between the dB values of 1 and 2 units
    struct Case {
        double dB;
        std::int32_t adc;
    } cases[] = {
        {tie, 1},            // equally far: the lower step
        {tie + 1e-9, 2},     // nearer 2 in dB although 1.41 units round to 1
        {tie - 1e-9, 1},
        {20.0, 10},          // exact
        {40.0, 100},
        {200.0, 8191},       // above the range: the largest threshold
        {-30.0, 1},          // below: the smallest
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.CalcThreshADC(c.dB, 0), c.adc) << c.dB;
}

TEST(ChannelSheetDataTest, ZeroStepOrBaseKeepsTheAdcThresholdWithinRange)
{
    ChannelSheetData d = sheetOf(2);
    d.records[0].adcStep = 0;
    d.records[0].threshold = 9000;
    EXPECT_EQ(d.CalcThreshdB(50, 0), 0.0);
    EXPECT_EQ(d.CalcThreshADC(30, 0), 8191);
    d.baseValue = 0;
    d.records[1].threshold = 77;
    EXPECT_EQ(d.CalcThreshdB(50, 1), 0.0);
    EXPECT_EQ(d.CalcThreshADC(30, 1), 77);
}

TEST(ChannelSheetDataTest, ConversionsOfAMissingChannelAreZero)
{
    ChannelSheetData d = sheetOf(1);
    EXPECT_EQ(d.CalcThreshdB(10, 3), 0.0);
    EXPECT_EQ(d.CalcThreshADC(10, 3), 0);
}

TEST(ChannelSheetDataTest, EnablingRule)
{
    struct Case {
        bool newConfig, power, dataFile, waveFile;
        int selected;
        bool allowed;
    } cases[] = {
        {false, true, false, false, 1, true},
        {false, true, false, false, 0, false},
        {false, false, false, false, 2, false},
        {false, true, true, false, 1, false},
        {false, true, false, true, 1, false},
        {true, false, true, true, 1, true},
    };
    for (const Case& c : cases) {
        ChannelSheetData d = sheetOf(1);
        d.newConfig = c.newConfig;
        d.powerOn = c.power;
        d.dataFileShown = c.dataFile;
        d.waveFileShown = c.waveFile;
        EXPECT_EQ(d.EditingAllowed(c.selected), c.allowed);
    }
}

TEST(ChannelSheetDataTest, SharedSelectionIsKeptPerChannel)
{
    ChannelSheetData d = sheetOf(8);
    d.selectionChanged = false;
    // A list of all channels selects 2 and 4 with channel 3 on top.
    const std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7};
    d.SaveSelection(all, {false, false, true, false, true, false, false, false}, 3);
    EXPECT_TRUE(d.selectionChanged);
    EXPECT_EQ(d.SelectedChannels(), (std::vector<int>{2, 4}));
    // A list of every second channel shows the same channels selected and starts at the
    // first row at or after the top channel.
    const std::vector<int> some{0, 2, 4, 6};
    EXPECT_EQ(d.SelectedRows(some), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(d.StoredTopRow(some), 2);
    // Saving from that list leaves the channels it does not show as they were.
    d.selectionChanged = false;
    d.SaveSelection(some, {true, true, true, false}, 2);
    EXPECT_TRUE(d.selectionChanged);
    EXPECT_EQ(d.SelectedChannels(), (std::vector<int>{0, 2, 4}));
    d.selectionChanged = false;
    d.SaveSelection(all, d.SelectedRows(all), 4);
    EXPECT_FALSE(d.selectionChanged);
}

TEST(ChannelSheetDataTest, ParametricChannelsByRecordType)
{
    ChannelSheetData d = sheetOf(8);
    for (int i = 0; i < 8; ++i) {
        d.records[i].boardKind = 2;
        d.records[i].moduleNumber = static_cast<std::uint16_t>(i % 4 + 1);
    }
    EXPECT_EQ(d.ParametricChannels(), (std::vector<int>{0, 4}));
    d.records[1].boardKind = 1;
    EXPECT_EQ(d.ParametricChannels(), (std::vector<int>{0, 1, 4}));
}

TEST(ChannelSheetDataTest, GainChangeInDbKeepsTheThresholdInDb)
{
    ChannelSheetData d = sheetOf(1, 40);
    d.records[0].threshold = 1000; // 60 dB at the input, 20 dB over gain 40
    d.RefreshThresholdDb(0);
    d.StoreThresholdRefs();
    d.SetGain(0, 46, true, false);
    EXPECT_EQ(d.records[0].gain, 46);
    EXPECT_EQ(d.records[0].threshold, 1995); // 10^(66/20)
    d.SetGain(0, 40, true, false);
    EXPECT_EQ(d.records[0].threshold, 1000);
    EXPECT_NEAR(d.records[0].thresholdDb, 20.0, 1e-4);
    // In ADC units the ADC threshold stays and its dB value moves.
    d.SetGain(0, 46, false, false);
    EXPECT_EQ(d.records[0].threshold, 1000);
    EXPECT_NEAR(d.records[0].thresholdDb, 14.0, 1e-4);
}

TEST(ChannelSheetDataTest, GainAboveSystemTypeOneIncludesGpre)
{
    ChannelSheetData d = sheetOf(1, 46);
    d.systemType = 2;
    d.records[0].preGain = 6;
    EXPECT_EQ(d.ShownGain(0), 40);
    d.SetGain(0, 41, false, false);
    EXPECT_EQ(d.records[0].gain, 47);
}

TEST(ChannelSheetDataTest, FilterBankTakesLimitsFrequencyDurationAndThePair)
{
    ChannelSheetData d = sheetOf(4);
    d.filterBanks = {
        {1, 1, 100, 400, 3, 2000, 11},
        {1, 2, 30, 200, 3, 0, 11}, // no sampling frequency: never applied
    };
    for (auto& r : d.records) {
        r.osc[0].samples = 2000;
        r.osc[1].samples = 1000;
        r.osc[0].rateKHz = 1000;
    }
    d.records[2].boardFlags = 4;
    d.records[3].boardFlags = 4;
    EXPECT_EQ(d.ApplyFilterBank({2}, 0), (std::vector<int>{2, 3}));
    for (int ch : {2, 3}) {
        EXPECT_EQ(d.records[ch].highPass, 100);
        EXPECT_EQ(d.records[ch].lowPass, 400);
        EXPECT_EQ(d.records[ch].osc[0].durationUs, 1000u);
        EXPECT_EQ(d.records[ch].osc[1].durationUs, 500u);
    }
    EXPECT_EQ(d.records[1].highPass, 0);
    EXPECT_TRUE(d.ApplyFilterBank({0}, 1).empty());
    EXPECT_TRUE(d.ApplyFilterBank({0}, 7).empty());
    EXPECT_EQ(d.records[0].osc[0].rateKHz, 1000u);
    // A kind-11 bank at the channel's present frequency leaves the pair alone.
    EXPECT_EQ(d.ApplyFilterBank({3}, 0), (std::vector<int>{3}));
}

} // namespace
