/*
 * Checks the small calculations around a measurement's end and its time display: pulse totals, the
 * raised waveform limit, file counters and time texts. Most are plain input and output pairs.
 * SyncCounters changes the counters it is given, so the steps of its test build on one another and
 * must keep their order.
 */
#include "main/frame/measurement/MeasStopRules.h"
#include "main/frame/measurement/MeasTimeText.h"

#include "common/TagMeasHeader.h"
#include "main/frame/services/FileCounters.h"

#include <gtest/gtest.h>

namespace {

TEST(MeasStopRules, AnEmptyTotalIsNoneInTheDataFileAndZeroInTheWaveformFile)
{
    EXPECT_EQ(MeasStopRules::DataPulsesSum(0), -1);
    EXPECT_EQ(MeasStopRules::OscPulsesSum(0), 0);
    EXPECT_EQ(MeasStopRules::DataPulsesSum(17), 17);
    EXPECT_EQ(MeasStopRules::OscPulsesSum(17), 17);
}

TEST(MeasStopRules, OscRecordRaisesAReachedLimitByTheWavesToRecord)
{
    // A limit is raised once it is reached: 20 of 20 with 20 more to record gives 40, while 19 of
    // 20 gives no new limit.
    EXPECT_EQ(MeasStopRules::RaisedOscLimit(20, 20, 20), 40u);
    EXPECT_EQ(MeasStopRules::RaisedOscLimit(20, 19, 20), std::nullopt);
    // A limit of 0xFFFFFFFF is not raised, and a raised one stops at 0xFFFFFFFE. From 0xFFFFFFF0,
    // adding 14 lands exactly there, while 15 would reach 0xFFFFFFFF and 100 would wrap, so both
    // are capped.
    EXPECT_EQ(MeasStopRules::RaisedOscLimit(0xFFFFFFFFu, 0xFFFFFFFFu, 20), std::nullopt);
    EXPECT_EQ(MeasStopRules::RaisedOscLimit(0xFFFFFFF0u, 0xFFFFFFF0u, 15), 0xFFFFFFFEu);
    EXPECT_EQ(MeasStopRules::RaisedOscLimit(0xFFFFFFF0u, 0xFFFFFFF0u, 100), 0xFFFFFFFEu);
    EXPECT_EQ(MeasStopRules::RaisedOscLimit(0xFFFFFFF0u, 0xFFFFFFF0u, 14), 0xFFFFFFFEu);
}

TEST(MeasStopRules, CountersOfASharedBaseFollowTheSavedKind)
{
    TAG_MEAS_HEADER header{};
    FileCounters counters;
    counters.BaseDataName = counters.BaseSDOName = "/d/Tank";
    counters.NumDataFile = 3;
    counters.NumSDOFile = 5;
    // Only the waveform file was saved, so its number 5 is carried over to the data counter; the
    // next step goes the other way with 8.
    header.noDataFile = 1;  // only waveforms
    MeasStopRules::SyncCounters(counters, header);
    EXPECT_EQ(counters.NumDataFile, 5);
    header.noDataFile = 0;
    header.noOscData = 1;
    counters.NumDataFile = 8;
    MeasStopRules::SyncCounters(counters, header);
    EXPECT_EQ(counters.NumSDOFile, 8);
    // With different bases each counter stands for itself: NumSDOFile keeps 8 although NumDataFile
    // is now 2.
    counters.BaseSDOName = "/d/Other";
    counters.NumDataFile = 2;
    MeasStopRules::SyncCounters(counters, header);
    EXPECT_EQ(counters.NumSDOFile, 8);
}

TEST(MeasTimeText, ShowsElapsedTimeInBothFormsAndTheReplaySpeed)
{
    // 3725 is 1 * 3600 + 2 * 60 + 5. Hours may grow past two digits, as 360000 seconds show.
    EXPECT_EQ(MeasTimeText::Elapsed(3725, true), "01:02:05''");
    EXPECT_EQ(MeasTimeText::Elapsed(3725, false), "3725''");
    EXPECT_EQ(MeasTimeText::Elapsed(0, true), "00:00:00''");
    EXPECT_EQ(MeasTimeText::Elapsed(360000, true), "100:00:00''");
    // The argument is a step and not the speed itself: step 3 shows 8 and step 9 shows 500.
    EXPECT_EQ(MeasTimeText::SpeedSuffix(3), " [8]");
    EXPECT_EQ(MeasTimeText::SpeedSuffix(0), " [1]");
    EXPECT_EQ(MeasTimeText::SpeedSuffix(9), " [500]");
    EXPECT_EQ(MeasTimeText::Elapsed(3725, true) + MeasTimeText::SpeedSuffix(3), "01:02:05'' [8]");
}

TEST(MeasTimeText, AWavesTimeCountsDaysAsHours)
{
    // 90061 is one day, one hour, one minute and one second, so the day adds 24 to the hours.
    EXPECT_EQ(MeasTimeText::WaveTime(90061, true), "25:01:01''");
    EXPECT_EQ(MeasTimeText::WaveTime(90061, false), "90061''");
    EXPECT_EQ(MeasTimeText::WaveTime(59, true), "00:00:59''");
    // A long measurement: past a month the hours go on rather than start again.
    EXPECT_EQ(MeasTimeText::WaveTime(40 * 86400 + 61, true), "960:01:01''");
}

} // namespace
