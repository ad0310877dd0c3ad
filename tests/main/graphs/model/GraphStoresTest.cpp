/*
 * Checks the model's data stores (bars, lines with intervals, buffers, point series and
 * histograms) and what new values do to ranges, drawing and settings. A test typically sets the
 * graph kind, creates the matching store, feeds it, then reads back the store or what the fakes
 * recorded. Kernel and frame fields are switched between calls to show that the model heeds their
 * current state.
 */
#include "GraphFixture.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

class GraphStoresTest : public GraphFixture {};

TEST_F(GraphStoresTest, TheThousandAndFirstIdenticalPointIsDroppedOnlyWhileRunning)
{
    struct Case {
        std::uint32_t systemState;
        std::uint32_t kept;
    };
    for (const Case c : {Case{1, 1000}, Case{0, 1001}}) {
        // Creating the series anew starts the second case from a count of zero in the same model.
        model.SetGraphType(6, 1);
        ASSERT_TRUE(model.CreateLinesDiff(1, 2000, 0, false));
        kernel.systemState = c.systemState;
        // The last argument differs from point to point, so x and y alone decide whether points
        // are identical.
        for (int i = 0; i < 1001; ++i)
            model.AddPointXY(0, 3.5, 7.25, i);
        EXPECT_EQ(model.Series()[0].count, c.kept) << "state " << c.systemState;
        // A different point is kept even while running.
        model.AddPointXY(0, 3.5, 7.5, 0);
        EXPECT_EQ(model.Series()[0].count, c.kept + 1);
    }
}

TEST_F(GraphStoresTest, APlainSeriesGrowsByHalfWhenFull)
{
    model.SetGraphType(6, 1);
    ASSERT_TRUE(model.CreateLinesDiff(1, 1000, 0, false));
    // Adds points up to the wanted count, each carrying its own index as x and as extra, so that a
    // value lost or moved while growing shows below. The loop ends only if points are kept, and
    // later calls must ask for higher counts because nothing is taken away.
    const auto capacityAfter = [&](int points) {
        while (static_cast<int>(model.Series()[0].count) < points)
            model.AddPointXY(0, model.Series()[0].count, 1, static_cast<std::int32_t>(model.Series()[0].count));
        return model.Series()[0].capacity;
    };
    // 1000 points fill the series exactly; point 1001 makes it 1000 x 1.5 = 1500, and point 1501
    // makes it 2250.
    EXPECT_EQ(capacityAfter(1000), 1000u);
    EXPECT_EQ(capacityAfter(1001), 1500u);
    EXPECT_EQ(capacityAfter(1501), 2250u);
    const GraphSeries& s = model.Series()[0];
    EXPECT_EQ(s.points[1500], (PointXY{1500, 1}));
    EXPECT_EQ(s.extras[1500], 1500);
    EXPECT_EQ(s.points[999], (PointXY{999, 1}));
}

TEST_F(GraphStoresTest, CreateBarsOfFiveSetsTheRangeFromOneToSixAndZeroToTen)
{
    model.SetGraphType(2, 0);
    ASSERT_TRUE(model.CreateBars(5, false));
    ASSERT_FALSE(frame.ranges.empty());
    // Left 1, top 10, right 6, bottom 0: the fifth bar starts at 5, so the axis must run on to 6.
    EXPECT_EQ(frame.ranges.back(), (FakeGraphFrame::Range{1, 10, 6, 0, false}));
    EXPECT_EQ(frame.channelLabels, 1);
    ASSERT_EQ(model.Bars().size(), 5u);
    EXPECT_EQ(model.Bars()[4].left, 5);
    EXPECT_EQ(model.Bars()[4].rangeTop, 10);
    EXPECT_FALSE(model.CreateBars(0, true));
}

TEST_F(GraphStoresTest, CreateBarsKeepsTheRangeOfAnAxisThatIsNotAutomatic)
{
    model.SetGraphType(2, 0);
    // With the automatic range off, the axis keeps 2..4 although five bars would ask for 1..6.
    frame.x.autoRange = false;
    frame.x.minimum = 2;
    frame.x.maximum = 4;
    ASSERT_TRUE(model.CreateBars(5, true));
    EXPECT_EQ(frame.ranges.back(), (FakeGraphFrame::Range{2, 10, 4, 0, false}));
}

TEST_F(GraphStoresTest, CreateLinesRefusesEmptyStoresAndAppendingKeepsValues)
{
    model.SetGraphType(1, 0);
    ASSERT_TRUE(model.CreateLines(2, 10, 7, false));
    model.Lines()[1].values[9] = 42;
    EXPECT_FALSE(model.CreateLines(0, 10, 0, false));
    EXPECT_FALSE(model.CreateLines(3, 0, 0, false));
    // A refused call leaves the existing store whole, so there are still the two lines to append
    // to.
    ASSERT_EQ(model.Lines().size(), 2u);
    // Appending adds 5 places to the 10 of each line, and the lines keep their caller value 7
    // despite the 0 passed here.
    ASSERT_TRUE(model.CreateLines(2, 5, 0, true));
    EXPECT_EQ(model.PointsPerLine(), 15u);
    EXPECT_EQ(model.Lines()[1].values.size(), 15u);
    EXPECT_EQ(model.Lines()[1].values[9], 42);
    EXPECT_EQ(model.Lines()[0].callerValue, 7);
}

TEST_F(GraphStoresTest, AnIntervalPastTheEndLeavesAGapAndTimeNeverRunsBack)
{
    model.SetGraphType(1, 0);
    ASSERT_TRUE(model.CreateLines(2, 4, 0, false));
    const std::int32_t first[] = {1, 2}, later[] = {3, 4}, stale[] = {5, 6};
    // The result is the place where the interval was stored, which can differ from the one asked
    // for.
    EXPECT_EQ(model.PutInterval(0, first, true), 0u);
    // Past the room the lines had: they grow for it, and the intervals between are a gap.
    EXPECT_EQ(model.PutInterval(6, later, true), 6u);
    // The count includes the gap: place 6 makes it 7 although only two intervals were put.
    EXPECT_EQ(model.IntervalCount(), 7u);
    EXPECT_GE(model.Lines()[1].values.size(), 7u);
    EXPECT_EQ(model.Lines()[1].values[6], 4);
    EXPECT_FALSE(model.IsGap(0));
    for (std::uint32_t i = 1; i < 6; ++i)
        EXPECT_TRUE(model.IsGap(i)) << i;
    EXPECT_FALSE(model.IsGap(6));
    // An interval of a place already passed follows the last one.
    EXPECT_EQ(model.PutInterval(3, stale, true), 7u);
    EXPECT_EQ(model.Lines()[0].values[7], 5);
    EXPECT_FALSE(model.IsGap(7));
    // Appended without making room, an interval past the room is dropped.
    ASSERT_TRUE(model.CreateLines(1, 2, 0, false));
    EXPECT_FALSE(model.IsGap(3)) << "a new set of lines has no gaps";
    EXPECT_EQ(model.PutInterval(0, first, false), 0u);
    EXPECT_EQ(model.PutInterval(1, first, false), 1u);
    // The empty result tells the caller that nothing was stored, and the count stays at 2.
    EXPECT_EQ(model.PutInterval(2, first, false), std::nullopt);
    EXPECT_EQ(model.IntervalCount(), 2u);
}

TEST_F(GraphStoresTest, FillBufferStoresStepOneForZero)
{
    model.SetGraphType(0, 0);
    // Fails because no buffers exist yet; the call after CreateBuffers fails because it asks for
    // zero points.
    EXPECT_FALSE(model.FillBuffer(0, 10, 1, 0, 5, 3, 0));
    ASSERT_TRUE(model.CreateBuffers(2));
    EXPECT_FALSE(model.FillBuffer(0, 0, 1, 0, 5, 3, 0));
    // The closing 0 is the step, stored as 1, while 4 and 3 arrive as channel and marker position.
    ASSERT_TRUE(model.FillBuffer(1, 10, 4, 2, 5, 3, 0));
    const GraphBuffer& b = model.Buffers()[1];
    EXPECT_EQ(b.step, 1);
    EXPECT_EQ(b.channel, 4);
    EXPECT_EQ(b.markerPos, 3);
    EXPECT_EQ(model.GetBufferPoints(1)->size(), 10u);
}

TEST_F(GraphStoresTest, HistogramCountsPlainlyOrCumulatively)
{
    struct Case {
        std::int32_t subKind;
        std::vector<PointXY> bins;
    };
    // Bins pair a value with its count. From 3, 3, 5, -1 and NaN the last two make no bin.
    // Cumulatively a bin counts the values at or above it, so 3 gets 2 + 1 = 3.
    const Case cases[] = {
        {0, {{3, 2}, {5, 1}}},
        {1, {{3, 3}, {5, 1}}},  // the bin at 3 also counts the 5
    };
    for (const Case& c : cases) {
        model.SetGraphType(7, c.subKind);
        ASSERT_TRUE(model.CreateLinesDiff(1, 0, 0, false));
        for (const double x : {3.0, 3.0, 5.0, -1.0, std::nan("")})
            model.AddHistogramValue(0, x);
        const GraphSeries& s = model.Series()[0];
        ASSERT_EQ(s.count, c.bins.size()) << "sub-kind " << c.subKind;
        // Only the first count entries are bins; the vector may hold spare room after them.
        EXPECT_EQ(std::vector<PointXY>(s.points.begin(), s.points.begin() + s.count), c.bins)
            << "sub-kind " << c.subKind;
    }
}

TEST_F(GraphStoresTest, ClearingAHistogramHidesItsCountsAndRestoringBringsThemBack)
{
    model.SetGraphType(7, 0);
    ASSERT_TRUE(model.CreateLinesDiff(1, 0, 0, false));
    for (const double x : {3.0, 3.0, 5.0})
        model.AddHistogramValue(0, x);
    // Clearing hides the counts without losing them: 3 had 2, gets one more while cleared, and
    // shows 2 + 1 = 3 once restored.
    ASSERT_TRUE(model.ClearOrRestoreData(true));
    EXPECT_EQ(model.Series()[0].points[0].y, 0);
    model.AddHistogramValue(0, 3.0);
    ASSERT_TRUE(model.ClearOrRestoreData(false));
    EXPECT_EQ(model.Series()[0].points[0].y, 3);
    EXPECT_EQ(model.Series()[0].points[1].y, 1);
}

TEST_F(GraphStoresTest, AGrowablePointIsDrawnAtOnceWithTheCounterText)
{
    model.SetGraphType(6, 1);
    ASSERT_TRUE(model.CreateLinesDiff(2, 0, 0, true));
    model.AddPointXY(1, 2, 3, 0);
    model.AddPointXY(1, 4, 5, 0);
    ASSERT_EQ(draw.points.size(), 2u);
    // The first point has nothing to be joined to, so its previous y stays 0; the second starts
    // from the first one's x of 2.
    EXPECT_FALSE(draw.points[0].hasPrevious);
    EXPECT_EQ(draw.points[0].prevY, 0);
    EXPECT_TRUE(draw.points[1].hasPrevious);
    EXPECT_EQ(draw.points[1].prevX, 2);
    EXPECT_EQ(draw.points[1].x, 4);
    EXPECT_EQ(draw.texts, (std::vector<std::string>{"1", "2"}));

    // Cleared: only newer points are counted as shown.
    ASSERT_TRUE(model.ClearOrRestoreData(true));
    model.AddPointXY(1, 6, 7, 0);
    // One point since clearing, three in the series.
    EXPECT_EQ(draw.texts.back(), "1(3)");

    // Nothing is drawn at once while replaying with history or minimised.
    kernel.replayHistory = true;
    model.AddPointXY(1, 8, 9, 0);
    // Switched back so that the next point tests the minimised frame alone.
    kernel.replayHistory = false;
    frame.minimised = true;
    model.AddPointXY(1, 10, 11, 0);
    // The last two points were stored but not drawn: 3 drawings against 5 points.
    EXPECT_EQ(draw.points.size(), 3u);
    EXPECT_EQ(model.Series()[1].count, 5u);
}

TEST_F(GraphStoresTest, AFileLineGetsTheSecondAxisAndWidensTheTimeAxis)
{
    model.SetGraphType(1, 0);
    AdditionalLineSettings settings{};
    settings.shown = 1;
    settings.source = 0;
    std::snprintf(settings.lineName, sizeof settings.lineName, "Load");
    const PointI points[] = {{0, 0}, {100, 37}};
    // With source 0 the line comes from the points passed here, with 0 and 37 as its bounds.
    model.SetAdditionalLine(settings, 2, points, 0, 37);
    EXPECT_EQ(frame.secondAxis.name, "Load");
    EXPECT_EQ(model.Words().xWord, 105);  // RoundToInt(100 x 1.05)
    ASSERT_FALSE(frame.secondRanges.empty());
    // Top first: 0..37 is widened to 0..40.
    EXPECT_EQ(frame.secondRanges.back(), (std::pair<std::int32_t, std::int32_t>{40, 0}));
    EXPECT_EQ(model.Additional().Line().numPoints, 2);
}

} // namespace

namespace {

// Covers values arriving in existing bars and lines, the search for a picture file, and the reset
// of the location state.
class GraphValuesTest : public GraphFixture {};

TEST_F(GraphValuesTest, NewBarValuesStepTheirTopsAndTheRange)
{
    model.SetGraphType(2, 0);
    ASSERT_TRUE(model.CreateBars(3, true));
    model.GrowBarsForValues({0, 11, 30});
    // trunc(11 x 1.05) = 11 > 10: 25; trunc(30 x 1.05) = 31 > 25: 50.
    EXPECT_EQ(model.Bars()[0].rangeTop, 10);
    // Each bar steps up from 10 on its own, and the shared range follows the highest top, 50.
    EXPECT_EQ(model.Bars()[1].rangeTop, 25);
    EXPECT_EQ(model.Bars()[2].rangeTop, 50);
    EXPECT_EQ(model.Words().yTop, 50);
    EXPECT_EQ(frame.ranges.back().yMax, 50);
}

TEST_F(GraphValuesTest, NoiseBarsMakeRoomForTheThreshold)
{
    model.SetGraphType(5, 0);
    ASSERT_TRUE(model.CreateBars(1, true));
    kernel.thresholdDb = 40;
    // The value 5 would fit under the top of 10; it is the threshold of 40 that raises it.
    model.GrowBarsForValues({5});
    EXPECT_EQ(model.Bars()[0].rangeTop, 50);  // trunc(40 x 1.05) = 42
}

TEST_F(GraphValuesTest, NewLineValuesStepTheTopAndGrowTheTimeAxisOnce)
{
    model.SetGraphType(1, 0);
    ASSERT_TRUE(model.CreateLines(1, 200, 0, false));
    model.SetAvgParams(1, 60);
    // GrowLinesForValues is given only an index, so the value must already stand in the line.
    model.Lines()[0].values[100] = 11;
    model.GrowLinesForValues(100);
    EXPECT_EQ(model.Lines()[0].rangeTop, 25);
    EXPECT_EQ(model.Words().xWord, 120);  // 60 < trunc(100 x 1.1): doubled once
    EXPECT_EQ(frame.ranges.back(), (FakeGraphFrame::Range{0, 25, 120, 0, false}));

    // While history is replayed, even a value of 1000 leaves the top at 25.
    kernel.replayHistory = true;
    model.Lines()[0].values[120] = 1000;
    model.GrowLinesForValues(120);
    EXPECT_EQ(model.Lines()[0].rangeTop, 25);
}

TEST_F(GraphValuesTest, AMissingPictureIsFoundInTheCurrentFolder)
{
    const std::filesystem::path folder =
        std::filesystem::path(AE_BINARY_DIR) / "graph-model-picture-test";
    std::filesystem::create_directories(folder);
    { std::ofstream(folder / "scheme.emf") << "x"; }
    host.currentFolder = folder;
    model.SetGraphType(3, 0);
    // The path leads to no file, so the name scheme.emf is looked for in the current folder, where
    // the test has just written it.
    model.SetPicture("/nowhere/scheme.emf");
    const GraphSettings settings = model.GetGraphSettings();
    EXPECT_EQ(std::string(settings.pictureFile), (folder / "scheme.emf").string());
    EXPECT_EQ(settings.enhanced, 1);
    EXPECT_EQ(settings.pictureShown, 1);
    // The checks above are EXPECT, not ASSERT, so the folder is removed even when one of them
    // fails.
    std::filesystem::remove_all(folder);
}

TEST_F(GraphValuesTest, SettingAMapKindTwiceLeavesAnEmptyLocationState)
{
    model.SetGraphType(3, 0);
    LocationLayout::Input in;
    in.width = 1000;
    in.height = 1000;
    ASSERT_TRUE(model.Location().PreparePixel(in));
    model.Location().AddMapPoint(100, 100, 0, 0, nullptr, nullptr, nullptr);
    // The first call meets a state holding a point, the second one already reset; after both, no
    // located point may remain.
    model.SetGraphType(3, 0);
    model.SetGraphType(3, 0);
    EXPECT_EQ(model.Location().Located().Count(), 0u);
}

} // namespace
