/*
 * Drives the location model without a window: a helper lays out a plane map or a row of linear
 * bars, points are added, and the tests read the cells, bars and classes back. The layout has to
 * exist before points go in, because it decides which cell or bar a point falls into. Smoothing
 * runs through a recorded progress dialog whose pump callback lets a test act in the middle of a
 * pass. Expected smoothed values are worked out from the weight formula, not copied from a run.
 */
#include "GraphFixture.h"

#include <cmath>

namespace {

class LocationModelTest : public GraphFixture {
protected:
    LocationModel& loc() { return model.Location(); }

    // A plane map over 0..1000 x 0..1000, margin 0, cells of 200: 6 x 6 cells.
    void PlaneMap(std::int32_t mapMode = 0)
    {
        model.SetGraphType(3, 0);
        LocationLayout::Input in;
        in.width = 1000;
        in.height = 1000;
        in.mapMode = mapMode;
        // A fatal assertion in a helper returns from the helper alone, so a test goes on after a
        // failed layout and its later checks may fail too.
        ASSERT_TRUE(loc().PreparePixel(in));
    }

    // Divides length evenly among count bars, so 4 bars over 400 units are 100 units each. The
    // pixel layout has to succeed before the bars are created on it. In the calls below, the first
    // argument of AddLocalPoint is the bar's index, not a position along the length.
    void LinearBars(std::uint32_t count, std::int32_t length, std::int32_t mapMode = 0,
                    std::int32_t rule = 1)
    {
        model.SetGraphType(4, 0);
        LocationLayout::Input in;
        in.width = length;
        in.height = 100;
        in.mapMode = mapMode;
        in.valueRule = rule;
        ASSERT_TRUE(loc().PreparePixel(in));
        ASSERT_TRUE(loc().CreateLocalBars(count, length, 0, 0));
    }

    // Adds a point with no waves, so a wave count of 0 goes with the three null arrays.
    void AddPoint(std::int32_t x, std::int32_t y, std::uint32_t value = 0)
    {
        loc().AddMapPoint(x, y, value, 0, nullptr, nullptr, nullptr);
    }

    // The weights a cell in the middle of a smoothing reaches over rows dyFrom..2.
    static double Weights(int dyFrom = -2)
    {
        // The weight falls with the squared distance as exp(-1.125 d²). The full 5 x 5 square sums
        // to about 2.794. With dyFrom = -1 the lowest row drops out and about 2.775 is left, which
        // is what a cell one row above the map's bottom edge can reach.
        double sum = 0;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = dyFrom; dy <= 2; ++dy)
                sum += std::exp(-(dx * dx + dy * dy) * 1.125);
        return sum;
    }

    // Cells are stored column by column, so the index is i times the number of rows plus j. On the
    // 6 x 6 map cell (2, 1) is element 13.
    std::uint32_t CellWord0(std::int32_t i, std::int32_t j) const
    {
        const ClusterMap& map = model.Location().Map();
        return map.Cells()[static_cast<std::size_t>(i) * map.Down() + j].word0;
    }
};

TEST_F(LocationModelTest, ClassesOfBothCriterionVariants)
{
    struct Case {
        std::int32_t variant;
        std::uint32_t a1, a2, n1, n2;
        std::vector<std::uint32_t> values;
        std::vector<std::int32_t> classes;
    };
    // In the first case the third 70 makes three values above 60, more than the 2 allowed, and the
    // class goes from 3 to 4. In the second case 50 lies between the two amplitudes, so only the
    // lower count grows: 1 does not pass the limit of 1, but 2 does, and the class goes from 1 to
    // 3.
    const Case cases[] = {
        {0, 0, 60, 0, 2, {70, 70, 70}, {3, 3, 4}},  // location-amplitude: A2 count passes N2
        {1, 40, 60, 1, 5, {50, 50}, {1, 3}},        // EN: the A1 count passes N1 on the second
    };
    for (const Case& c : cases) {
        host.criterion.variant = c.variant;
        host.criterion.a1 = c.a1;
        host.criterion.a2 = c.a2;
        host.criterion.n1 = c.n1;
        host.criterion.n2 = c.n2;
        // Counts build up from value to value, so each case has to start from zero.
        loc().ResetClassStats();
        std::vector<std::int32_t> got;
        for (const std::uint32_t v : c.values) {
            loc().ClassifyValue(v);
            got.push_back(loc().Classes().CurrentClass());
        }
        EXPECT_EQ(got, c.classes) << "variant " << c.variant;
    }
}

TEST_F(LocationModelTest, BarEdgesRoundToWholeUnitsAndNeverCollapse)
{
    LinearBars(3, 2);
    const auto& bars = loc().Bars().Bars();
    ASSERT_EQ(bars.size(), 3u);
    // Three bars over 2 units have edges at 0, 0.67, 1.33 and 2, which round to 0, 1, 1 and 2. The
    // middle bar would run from 1 to 1, so it is widened to 1..2 and overlaps the last one.
    const std::pair<std::int32_t, std::int32_t> want[] = {{0, 1}, {1, 2}, {1, 2}};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ((std::pair{bars[i].left, bars[i].right}), want[i]) << "bar " << i;

    LinearBars(10, 1000);
    EXPECT_EQ(loc().Bars().Bars()[9].left, 900);
    EXPECT_EQ(loc().Bars().Bars()[9].right, 1000);
}

TEST_F(LocationModelTest, ValueModeAveragesTheValuesOfABar)
{
    // With map mode 1 a bar shows the mean of its values, here (10 + 20 + 30) / 3 = 20, and not
    // the number of points.
    LinearBars(4, 400, 1, 1);
    for (const std::int32_t v : {10, 20, 30})
        loc().AddLocalPoint(1, v, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(loc().Bars().Bars()[1].value, 20);
    EXPECT_EQ(loc().Bars().Bars()[1].averaged, 3);
    EXPECT_EQ(loc().Bars().Bars()[1].hits, 3);
}

// In map mode 0 a point adds one whatever its value, so eleven points of value 5 make a bar of 11.
// The new top has to reach both the model's own words and the last range given to the frame.
TEST_F(LocationModelTest, ABarPassingTheTopStepsTheRangeUp)
{
    LinearBars(4, 400);
    for (int i = 0; i < 11; ++i)
        loc().AddLocalPoint(0, 5, 0, nullptr, nullptr, nullptr);
    // RoundToInt(11 x 1.05) = 12 is above 10.
    EXPECT_EQ(model.Words().yTop, 25);
    EXPECT_EQ(frame.ranges.back().yMax, 25);
}

TEST_F(LocationModelTest, WavesOfABarAccumulateWithModuleAndChannel)
{
    LinearBars(2, 200);
    const std::uint32_t waves[] = {7, 8};
    const std::uint16_t channels[] = {1, 2};
    const std::uint16_t modules[] = {3, 4};
    loc().AddLocalPoint(1, 1, 2, waves, channels, modules);
    loc().AddLocalPoint(1, 1, 1, waves, nullptr, nullptr);
    const WaveList& list = loc().Bars().Waves()[1];
    // The second word of a pair holds the module in its upper 16 bits and the channel in the lower
    // ones: module 3 and channel 1 give 0x30001. Null arrays give 0, and a wave number that comes
    // again is appended, not merged.
    EXPECT_EQ(list.Pairs(), (std::vector<WaveList::Pair>{{7, 0x30001}, {8, 0x40002}, {7, 0}}));
    EXPECT_EQ(list.BlockBytes(), 28u);
}

TEST_F(LocationModelTest, MapLeftEdgeAlignsDownToAWholeCell)
{
    // The results are multiples of 400, rounded towards minus infinity: -250 goes to -400, where
    // truncation would give 0, 250 goes back to 0, and 400 already lies on a boundary and stays.
    for (const auto& [left, want] : {std::pair{-250, -400}, std::pair{250, 0}, std::pair{400, 400}}) {
        model.SetGraphType(3, 0);
        LocationLayout::Input in;
        in.width = 1000;
        in.height = 600;
        in.left = left;
        ASSERT_TRUE(loc().PreparePixel(in));
        EXPECT_EQ(loc().Map().Bounds().left, want) << left;
    }
}

TEST_F(LocationModelTest, APointOnTheRightOrTopEdgeCountsInTheEdgeCell)
{
    PlaneMap();
    const ClusterMap& map = loc().Map();
    const std::int32_t right = map.Bounds().right;
    const std::int32_t top = map.Bounds().top;
    const std::int32_t lastColumn = map.Across() - 1;
    const std::int32_t lastRow = map.Down() - 1;
    AddPoint(right, 0);
    AddPoint(0, top);
    // The corner lies on both edges but must count once, in the corner cell alone. The three
    // points therefore leave exactly 1 in three different cells.
    AddPoint(right, top);
    EXPECT_EQ(CellWord0(lastColumn, 0), 1u);
    EXPECT_EQ(CellWord0(0, lastRow), 1u);
    EXPECT_EQ(CellWord0(lastColumn, lastRow), 1u);
    EXPECT_EQ(loc().Located().Count(), 3u);
    // One past the edge is outside: no point, no cell, but its value is still classified.
    host.criterion.a2 = 10;
    // After the reset the only value classified is the 50 of the point outside, which passes the
    // limit of 10, so a count of 1 can come from nowhere else.
    loc().ResetClassStats();
    AddPoint(right + 1, 0, 50);
    EXPECT_EQ(loc().Located().Count(), 3u);
    EXPECT_EQ(loc().Classes().A2Count(), 1u);
}

TEST_F(LocationModelTest, OneSmoothingPassOverALoneBar)
{
    LinearBars(5, 500);
    for (int i = 0; i < 100; ++i)
        loc().AddLocalPoint(2, 1, 0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(loc().FitClastMap());
    // Bar 2 of five has both neighbours on each side, so the divisor is the full one-dimensional
    // sum of about 1.672. 100 / 1.672 is 59.8, and the fraction is cut off, not rounded.
    const double expected = 100 / (1 + 2 * std::exp(-1.125) + 2 * std::exp(-4.5));
    EXPECT_EQ(loc().Bars().Bars()[2].value, static_cast<std::int32_t>(expected));
    EXPECT_EQ(loc().Bars().Bars()[2].value, 59);
    EXPECT_EQ(progress.caption, "Smoothing # 1 ...");
    EXPECT_EQ(progress.range, (std::pair{0, 100}));
    EXPECT_EQ(progress.positions.back(), 100);
    EXPECT_FALSE(progress.open);
    EXPECT_EQ(loc().View().smoothed, 1);

    // Undo brings the counts back; clearing is refused while smoothed.
    EXPECT_FALSE(loc().ClearLocationView());
    loc().RestoreUnsmoothed();
    EXPECT_EQ(loc().Bars().Bars()[2].value, 100);
    EXPECT_EQ(loc().View().passes, 0);
}

TEST_F(LocationModelTest, OneSmoothingPassOverALoneMapCell)
{
    PlaneMap();
    for (int i = 0; i < 100; ++i)
        AddPoint(500, 500);
    ASSERT_EQ(loc().Map().Across(), 6);
    ASSERT_EQ(loc().Map().Down(), 6);
    ASSERT_TRUE(loc().FitClastMap());
    // Cell (2, 2) has all 25 neighbours within radius 2.
    EXPECT_EQ(CellWord0(2, 2), static_cast<std::uint32_t>(100 / Weights()));
    // Cell (2, 1) lacks the row below the map; the count lies one row above it.
    EXPECT_EQ(CellWord0(2, 1), static_cast<std::uint32_t>(100 * std::exp(-1.125) / Weights(-1)));
}

TEST_F(LocationModelTest, SmoothingRelativeCountsSmoothsTheCountsAndRecomputesPercentages)
{
    // In relative mode word0 holds the percentage and word1 the count behind it. The pass has to
    // work on the counts and derive the percentages afterwards, otherwise the largest cell would
    // no longer show 100.
    host.cluster.relativeMode = 2;
    PlaneMap();
    for (int i = 0; i < 100; ++i)
        AddPoint(500, 500);
    ASSERT_TRUE(loc().FitClastMap());
    const auto centre = static_cast<std::uint32_t>(100 / Weights());
    const auto near = static_cast<std::uint32_t>(100 * std::exp(-1.125) / Weights(-1));
    const ClusterMap& map = loc().Map();
    EXPECT_EQ(map.Cells()[2 * 6 + 2].word1, centre);
    EXPECT_EQ(map.Cells()[2 * 6 + 1].word1, near);
    EXPECT_EQ(CellWord0(2, 2), 100u);
    // The percentage is taken from the counts already cut to whole numbers: 11 x 100 / 35 = 31.4,
    // which gives 31.
    EXPECT_EQ(CellWord0(2, 1), static_cast<std::uint32_t>(std::lround(near * 100.0 / centre)));
}

TEST_F(LocationModelTest, RelativeCountsInPercent)
{
    struct Case {
        std::int32_t mode;
        int secondCount;
        std::uint32_t first, second;
    };
    const Case cases[] = {
        {2, 4, 25, 100},  // of the largest cell: 1 and 4 of 4
        {1, 3, 25, 75},   // of the points shown: 1 and 3 of 4
    };
    for (const Case& c : cases) {
        host.cluster.relativeMode = c.mode;
        PlaneMap();
        // This cell is filled first and not touched again, yet its percentage must fall as the
        // other cell grows. Adding a point therefore has to bring the percentages of other cells
        // up to date as well.
        AddPoint(100, 100);
        for (int i = 0; i < c.secondCount; ++i)
            AddPoint(700, 100);
        EXPECT_EQ(CellWord0(0, 0), c.first) << "mode " << c.mode;
        EXPECT_EQ(CellWord0(3, 0), c.second) << "mode " << c.mode;
    }
}

TEST_F(LocationModelTest, WhatArrivesDuringASmoothingPassWaitsForItsEnd)
{
    PlaneMap();
    for (int i = 0; i < 100; ++i)
        AddPoint(500, 500);
    const std::uint32_t counted = loc().Located().Count();
    int pumps = 0;
    progress.onPump = [&](int) {
        // Only the second pump acts, since the counter is read before it is raised. Acting once
        // keeps the number of added points known, and by then the pass is under way.
        if (pumps++ != 1)
            return;
        // A new point and a new measurement arrive while the dialog serves messages.
        const std::uint32_t waves[] = {5};
        loc().AddMapPoint(500, 500, 0, 1, waves, nullptr, nullptr);
        loc().RunWhenIdle([&] { loc().ResetLocationState(); });
        // The unchanged count shows that neither the point nor the reset has taken effect yet.
        EXPECT_EQ(loc().Located().Count(), counted);
        EXPECT_TRUE(loc().PassRunning());
    };
    ASSERT_TRUE(loc().FitClastMap());
    // Without a second pump the checks inside the callback would never run, and the test would
    // pass without having tested the waiting.
    ASSERT_GT(pumps, 1);
    // The pass smoothed the map it started with; then the point went in, then the reset.
    EXPECT_EQ(CellWord0(2, 2), static_cast<std::uint32_t>(100 / Weights()) + 1);
    EXPECT_EQ(loc().Located().Count(), 0u);
    EXPECT_FALSE(loc().PassRunning());
}

TEST_F(LocationModelTest, ANewLayoutDuringASmoothingPassWaitsForItsEnd)
{
    LinearBars(5, 500);
    for (int i = 0; i < 10; ++i)
        loc().AddLocalPoint(2, 1, 0, nullptr, nullptr, nullptr);
    // Each pump asks for eight bars again. The five bars being smoothed must stay in place until
    // the pass is over, and the repeated requests still end in a single layout of eight.
    progress.onPump = [&](int) {
        loc().CreateLocalBars(8, 800, 0, 0);
        EXPECT_EQ(loc().Bars().Bars().size(), 5u);
    };
    ASSERT_TRUE(loc().FitClastMap());
    EXPECT_EQ(loc().Bars().Bars().size(), 8u);
}

TEST_F(LocationModelTest, MarkMaxBarMarksThePointsSinceThePreviousMark)
{
    PlaneMap();
    for (int i = 0; i < 10; ++i)
        AddPoint(100, 100);
    loc().MarkMaxBar();
    for (int i = 0; i < 3; ++i)
        AddPoint(100, 100);
    loc().MarkMaxBar();
    // Ten points were there at the first mark, so the three that came later start at index 10.
    EXPECT_EQ(loc().Located().MarkedIndex(), 10u);

    LinearBars(4, 400);
    loc().AddLocalPoint(1, 1, 0, nullptr, nullptr, nullptr);
    loc().AddLocalPoint(3, 1, 0, nullptr, nullptr, nullptr);
    // Bar 3 now leads with two hits against one on bar 1, so it is the bar that gets marked, and
    // its hit counter starts again from zero.
    loc().AddLocalPoint(3, 1, 0, nullptr, nullptr, nullptr);
    loc().MarkMaxBar();
    EXPECT_EQ(loc().Located().MarkedIndex(), 3u);
    EXPECT_EQ(loc().Bars().Bars()[3].hits, 0);
}

TEST_F(LocationModelTest, AClearedMapShowsOnlyNewPointsUntilRestored)
{
    PlaneMap();
    AddPoint(100, 100);
    AddPoint(100, 100);
    // Clearing hides the points without dropping them: the two old ones come back on restoring and
    // join the one added in between, which makes 3.
    ASSERT_TRUE(loc().ClearLocationView());
    EXPECT_EQ(CellWord0(0, 0), 0u);
    AddPoint(100, 100);
    EXPECT_EQ(CellWord0(0, 0), 1u);
    EXPECT_FALSE(loc().FitClastMap());  // no smoothing of a cleared view
    loc().RestoreClearedView();
    EXPECT_EQ(CellWord0(0, 0), 3u);
    EXPECT_EQ(loc().View().cleared, 0);
}

TEST_F(LocationModelTest, RestoringAClearedViewDoesNothingWhileSmoothed)
{
    PlaneMap();
    AddPoint(100, 100);
    ASSERT_TRUE(loc().FitClastMap());
    // The single point lies in a corner cell, where the reachable weights sum to about 1.78, so
    // the smoothed value is 1 / 1.78 cut to 0. A restored view would show 1, which is how the
    // check below tells the two apart.
    const std::uint32_t smoothed = CellWord0(0, 0);
    loc().RestoreClearedView();
    EXPECT_EQ(CellWord0(0, 0), smoothed);
    EXPECT_EQ(loc().View().smoothed, 1);
}

TEST_F(LocationModelTest, NothingToSmoothOpensNoDialogAndReportsNothing)
{
    // The graph type is set, but no bars are created, so there is nothing for the pass to work on.
    model.SetGraphType(4, 0);
    EXPECT_FALSE(loc().FitClastMap());
    model.SetGraphType(13, 0);
    EXPECT_FALSE(loc().FitClastMap());
    EXPECT_TRUE(progress.caption.empty());
    EXPECT_TRUE(kernel.memFailed.empty());
    EXPECT_EQ(loc().View().passes, 0);
}

TEST_F(LocationModelTest, NoClearingOrSmoothingOutsideASelectionFrame)
{
    PlaneMap();
    AddPoint(100, 100);
    // The map and its point are in place before the flag is taken away, so the refusals can come
    // only from the frame.
    frame.selectionFrame = false;
    EXPECT_FALSE(loc().ClearLocationView());
    EXPECT_FALSE(loc().FitClastMap());
    EXPECT_EQ(CellWord0(0, 0), 1u);
}

TEST_F(LocationModelTest, SensorImagesSitRelativeToTheOriginAndTakeChannelColours)
{
    model.SetGraphType(3, 0);
    LocationLayout::Input in;
    in.width = 1000;
    in.height = 600;
    in.originX = 100;
    in.originY = 50;
    // With the origin at (100, 50) the first sensor at (150, 80) is placed at (50, 30). Both start
    // with the colour 0xFF, so a colour that changes can be told from one that is kept.
    in.sensors = {SensorRecord{0, 9, 150, 80, 0xFF}, SensorRecord{5, 0, 0, 0, 0xFF}};
    ASSERT_TRUE(loc().PreparePixel(in));
    ASSERT_EQ(loc().Layout().Sensors().size(), 2u);
    EXPECT_EQ(loc().Layout().Sensors()[0].x, 50);
    EXPECT_EQ(loc().Layout().Sensors()[0].y, 30);
    loc().UpdateSensorColours();
    EXPECT_EQ(loc().Layout().Sensors()[0].colour, 0x100u);
    EXPECT_EQ(loc().Layout().Sensors()[1].colour, 0xFFu);  // number 5 is no sensor index
}

} // namespace
