/*
 * Checks how CalibrTable turns the contents of CCalibrResults into tabs, captions and text cells.
 * The run state chooses the set of tabs, and the current tab and statistic choose what the cells
 * show. Tests set the mode through the table, file packs or noise levels directly in the results,
 * and then read a whole grid with Cells. Rows and columns of a pair table are emitters and
 * receivers, with labels in row 0 and column 0, so channel 0 stands at index 1.
 */
#include "main/calibration/CCalibrResults.h"
#include "main/calibration/CalibrCellText.h"
#include "main/calibration/CalibrTable.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/Format.h"

#include "CalibrTestDoubles.h"
#include "FakeCalibrKernel.h"
#include "FakeTableKernel.h"

#include <gtest/gtest.h>

namespace {

// Here the seconds come before the microseconds, so the third argument does not mean the same as
// in the other test's Hit.
TAG_EV_DATA_OUT Hit(std::uint16_t channel, std::uint16_t amplitude, std::uint32_t sec = 100, std::uint32_t usec = 0)
{
    return CalibrHit(channel, amplitude, usec, 10, sec);
}

// Five channels, all members, all emitting; thresholds 20 dB.
class CalibrTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings have to be complete before PrepareStorages receives them. A quality scale
        // of 5 means that a quality of 0.5 is shown as 2.5.
        settings_.emitCount = 10;
        settings_.qualityScale = 5;
        settings_.weightScale = settings_.ComputeWeightScale();
        ASSERT_TRUE(results_.PrepareStorages(5, {0, 1, 2, 3, 4}, settings_, {0, 1, 2, 3, 4}));
    }
    // Tests file packs in results_ right after this call without setting its run state themselves,
    // so the mode has to reach it through the table.
    void Mode(std::uint32_t mode, std::uint32_t view = 0) { table_.SetRunState(1, mode, view, 0); }

    FakeCalibrKernel kernel_;
    FakeTableKernel names_;
    TAG_CLB_SETTINGS settings_ = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
    CCalibrResults results_{kernel_};
    // Declared last because it is constructed from the results and the names above it.
    CalibrTable table_{results_, names_, sorvikStrings()};
};

} // namespace

TEST_F(CalibrTableTest, TabsFollowTheModeAndEachModeKeepsItsTab)
{
    Mode(0);
    EXPECT_EQ(table_.Tabs(), (std::vector<std::string>{"Statistics"}));
    Mode(1);
    const std::vector<std::string> tabs = table_.Tabs();
    ASSERT_EQ(tabs.size(), 8u);
    EXPECT_EQ(tabs[0], "Summary");
    EXPECT_EQ(tabs[1], "N");
    EXPECT_EQ(tabs[7], "RT, mcs");
    // Valid tabs are 0 to 7; a refused choice leaves the current tab alone.
    EXPECT_FALSE(table_.SelectTab(8));
    ASSERT_TRUE(table_.SelectTab(3));
    Mode(3);
    // Mode 3 starts at its own tab 0 and does not take over the 3 chosen in mode 1.
    EXPECT_EQ(table_.CurrentTab(), 0);
    ASSERT_TRUE(table_.SelectTab(5));
    Mode(1);
    EXPECT_EQ(table_.CurrentTab(), 3);
    Mode(3);
    EXPECT_EQ(table_.CurrentTab(), 5);
    // Mode 2 is not offered: no tabs, only the corner of a table.
    Mode(2);
    EXPECT_TRUE(table_.Tabs().empty());
    EXPECT_EQ(table_.Rows(), 1);
    EXPECT_EQ(table_.Cols(), 1);
}

TEST_F(CalibrTableTest, TheStatisticIsChosenOnlyOnParameterTabsAfterN)
{
    Mode(1);
    for (int tab = 0; tab < 8; ++tab) {
        table_.SelectTab(tab);
        EXPECT_EQ(table_.StatisticsEnabled(), tab >= 2) << tab;
    }
    ASSERT_TRUE(table_.SelectStatistic(0));
    // The answer tells whether the choice changed something, so repeating the same statistic gives
    // false.
    EXPECT_FALSE(table_.SelectStatistic(0));
    // The loop above ended on tab 7, which is why the caption names RT.
    EXPECT_EQ(table_.Caption(), "Mean( RT, mcs ) : A");
    table_.SelectTab(1);
    // Tab N offers no choice of statistic, so FollowTab puts the 0 chosen above back to 1, the
    // median.
    table_.FollowTab();
    EXPECT_EQ(table_.Statistic(), 1);
    EXPECT_EQ(table_.Caption(), "Median( N ) : A");
    Mode(3);
    table_.SelectTab(0);
    EXPECT_EQ(table_.Caption(), "Summary");
    Mode(0, 1);
    EXPECT_EQ(table_.Caption(), "Calibration Test");
}

TEST_F(CalibrTableTest, SevenSentAndFourHeardIsWeak)
{
    Mode(1);
    table_.SelectTab(1); // N
    // Emitter 1 sends 7 pulses, channel 2 hears 4; emitter 2 sends 7, channel 1 hears 5.
    for (int i = 0; i < 7; ++i) {
        // Pulses that channel 1 misses go to channel 2, so each pack still has a receiver and is
        // filed. Channel 2 thereby gets the other 3 of 7.
        TAG_EV_DATA_OUT a[2] = {Hit(0, 0), Hit(i < 4 ? 1 : 2, 50)};
        TAG_EV_DATA_OUT b[2] = {Hit(1, 0), Hit(i < 5 ? 0 : 2, 50)};
        ASSERT_EQ(results_.AddPack(a, 2, 0), 1);
        ASSERT_EQ(results_.AddPack(b, 2, 0), 1);
    }
    CalibrTable::Texts t = table_.Cells(false);
    ASSERT_EQ(t.size(), 7u);    // header, five emitters, "qual."
    ASSERT_EQ(t[0].size(), 6u); // labels, five receivers
    EXPECT_EQ(t[0][0], "chan");
    EXPECT_EQ(t[0][2], "-> S2");
    EXPECT_EQ(t[1][0], "S1 (!)->");
    EXPECT_EQ(t[6][0], "qual.");
    EXPECT_EQ(t[1][1], "(7)");
    EXPECT_EQ(t[1][2], ">4<");
    // 5 of 7 is enough for the plus, while 4 of 7 above is still marked as weak.
    EXPECT_EQ(t[2][1], "+");
    EXPECT_EQ(t[1][3], ">3<");
    EXPECT_EQ(t[1][4], "");
    EXPECT_EQ(table_.Cells(true)[1][4], "--"); // a page marks an empty pair
    EXPECT_EQ(t[6][1], "4.6"); // 5 of 7 from emitter 2, three silent pairs of 1: 0.93 times 5
}

TEST_F(CalibrTableTest, ArrivalTimesReadWithAboutFourDigits)
{
    Mode(1);
    table_.SelectTab(2); // ATI
    table_.SelectStatistic(0);
    for (int i = 0; i < 4; ++i) {
        // In milliseconds the four arrivals are 0.005, 0.05, 12.345 and 1234.6, the last from one
        // second plus 234600 usec. The packs are alike, so the mean equals each value, and four
        // are filed because a pair with three would show only a dot.
        TAG_EV_DATA_OUT hits[5] = {Hit(0, 0), Hit(1, 50, 100, 5), Hit(2, 50, 100, 50), Hit(3, 50, 100, 12345),
                                   Hit(4, 50, 101, 234600)};
        ASSERT_EQ(results_.AddPack(hits, 5, 0), 1);
    }
    const CalibrTable::Texts t = table_.Cells(false);
    EXPECT_EQ(t[1][1], "(0)");
    EXPECT_EQ(t[1][2], "0");
    EXPECT_EQ(t[1][3], "0.050");
    EXPECT_EQ(t[1][4], "12.3");
    EXPECT_EQ(t[1][5], "1235");
    EXPECT_EQ(t[2][1], ""); // channel 2 emitted nothing
}

TEST_F(CalibrTableTest, PairMarks)
{
    struct Case {
        float value;
        int statistic, param;
        std::uint32_t j, d;
        double amplitude;
        const char* text;
    } cases[] = {
        {4.5f, 2, 1, 7, 7, 60, "4.5"},  {1.2f, 2, 1, 7, 7, 60, "+"},     {9.0f, 2, 1, 7, 7, 60, "}9.0{"},
        {9.0f, 2, 4, 7, 7, 60, "9.0"},  {9.0f, 2, 1, 4, 7, 60, ">9.0<"}, {9.0f, 2, 1, 3, 7, 60, "."},
        {40.f, 1, 2, 7, 7, 26, "40.0"}, {40.f, 1, 2, 7, 7, 25, "_40.0_"}, {40.f, 1, 2, 4, 7, 25, "\\40.0/"},
        {40.f, 1, 2, 4, 7, 60, ">40.0<"}, {40.f, 1, 2, 7, 3, 60, "."},
    };
    // The marks have an order of precedence. A count of 3 on either side gives a dot whatever the
    // value, and 4 against 7 gives >9.0< in place of the }9.0{ for a large sigma. With the
    // threshold at 20, an amplitude of 25 is marked as weak and 26 is not; a weak amplitude
    // together with a weak count gives the slanted pair.
    for (const Case& c : cases)
        EXPECT_EQ(CalibrCellText::PairValue(CalibrCellText::Value(c.value, c.statistic), c.value, c.statistic, c.param,
                                            c.j, c.d, false, c.amplitude, 20.0),
                  c.text)
            << c.value << " " << c.j << " " << c.amplitude;
    // A channel's own cell is only put in brackets, even with an amplitude of 0 below the
    // threshold.
    EXPECT_EQ(CalibrCellText::PairValue("40.0", 40, 1, 2, 7, 7, true, 0, 20), "(40.0)");
}

TEST_F(CalibrTableTest, NoiseTestTable)
{
    Mode(0);
    results_.SetNoiseLevels(0, 25.5f, 1.25f);
    results_.SetNoiseLevels(1, -1.0f, -1.0f);
    results_.SetNoiseResult(0, 1, 0.9f, 0.8f);
    results_.SetNoiseResult(1, 0x203, 0.2f, 0.8f);
    // Channel -1 fills the Mean column, read below as 24.00 and 1.50.
    results_.SetNoiseLevels(-1, 24.0f, 1.5f);
    const CalibrTable::Texts t = table_.Cells(false);
    ASSERT_EQ(t.size(), 6u);
    // One label column, five channels, then Mean and Nsigma.
    ASSERT_EQ(t[0].size(), 5u + 3u);
    EXPECT_EQ(t[0][1], "S1");
    EXPECT_EQ(t[0][6], "Mean");
    EXPECT_EQ(t[0][7], "Nsigma");
    EXPECT_EQ(t[1][0], "ASL, dB");
    EXPECT_EQ(t[5][0], "Sum.");
    EXPECT_EQ(t[1][1], "25.50");
    EXPECT_EQ(t[2][1], "4.50"); // quality 0.9 times 5
    EXPECT_EQ(t[3][1], "1.25");
    EXPECT_EQ(t[5][1], "+");
    EXPECT_EQ(t[5][2], "><^");
    // The third channel was given no result, so its status is still 0 and shows dots.
    EXPECT_EQ(t[5][3], "...");
    EXPECT_EQ(t[1][6], "24.00");
    EXPECT_EQ(t[3][6], "1.50");
    EXPECT_EQ(t[1][7], "...");
    EXPECT_EQ(t[2][6], "");
    EXPECT_EQ(table_.Caption(), "Noise Test");
}

TEST_F(CalibrTableTest, SummaryShowsQualitiesAndTheMeanOfTheTotals)
{
    Mode(1);
    table_.SelectTab(0);
    // Channel 2 is the third one and so falls into column 3 of the table.
    results_.SetSuspended(2, 1);
    for (int i = 0; i < 5; ++i) {
        TAG_EV_DATA_OUT a[2] = {Hit(0, 0), Hit(1, 12)};
        TAG_EV_DATA_OUT b[2] = {Hit(1, 0), Hit(0, 15)};
        ASSERT_EQ(results_.AddPack(a, 2, 0), 1);
        ASSERT_EQ(results_.AddPack(b, 2, 0), 1);
    }
    const CalibrTable::Texts t = table_.Cells(false);
    // The header, seven rows for N and the six parameters, and the Summary row; the last column
    // holds the mean of the totals.
    ASSERT_EQ(t.size(), 9u);
    ASSERT_EQ(t[0].size(), 7u);
    EXPECT_EQ(t[3][0], "A, dB");
    EXPECT_EQ(t[8][0], "Summary");
    EXPECT_EQ(t[3][1], "2.50"); // 12 against 15: quality 0.5, times 5
    EXPECT_EQ(t[8][3], "><");   // suspended
    EXPECT_NE(t[8][1], "...");
    const double total = 5.0 * results_.TotalQuality(0);
    const double total2 = 5.0 * results_.TotalQuality(1);
    // Only channels 0 and 1 enter the mean: channel 2 is suspended, and 3 and 4 took part in no
    // pack. The mean is taken from the unrounded totals and formatted once, as averaging the shown
    // texts could differ in the last digit.
    EXPECT_EQ(t[8][6], plat::format("%4.2f", (total + total2) / 2));
}
