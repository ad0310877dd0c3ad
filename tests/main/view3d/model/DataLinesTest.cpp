/*
 * Checks how DataLines collects the points of a 3-D view's lines, either as histogram bins whose z
 * is a count or as dependence points kept in the order they arrive. Tests create lines through the
 * fixture's Histogram or Dependence, add values and then read the stored lines back. The same
 * FakeLineAxes goes into these calls, so the bounds that the lines give the axes can be read from
 * axes.readings afterwards. Lines must be created before values are added, or the values are
 * refused.
 */
#include "FakeLineAxes.h"

#include "main/view3d/model/DataLines.h"

#include <gtest/gtest.h>

namespace {

class DataLinesTest : public ::testing::Test {
protected:
    // A failed ASSERT_TRUE returns from this helper only; the calling test carries on with lines
    // that were not made.
    void Histogram(bool cumulative, std::uint32_t lines = 1)
    {
        ASSERT_TRUE(data.CreateFull(lines, 1, 1, cumulative, false, axes, shown, failed));
    }
    void Dependence(std::uint32_t lines = 1, std::uint32_t capacity = 16)
    {
        ASSERT_TRUE(data.CreateDiff(lines, capacity, axes, shown, failed));
    }
    // Takes the points in their stored order, so one comparison checks both the order of the bins
    // and their counts.
    std::vector<float> Z(std::uint32_t line = 0) const
    {
        std::vector<float> z;
        for (const auto& p : data.Lines()[line].points)
            z.push_back(p.z);
        return z;
    }

    FakeLineAxes axes;
    DataLines data;
    bool allShown = true;
    // Reads allShown at each call, so a test hides every line by clearing the flag and calling
    // UpdateShown.
    DataLines::ShownFn shown = [this](int) { return allShown; };
    std::vector<std::string> failures;
    DataLines::FailFn failed = [this](const std::string& label, std::size_t) { failures.push_back(label); };
};

TEST_F(DataLinesTest, RepeatedValueCountsInOneBin)
{
    Histogram(false);
    data.AddHistogramValue(0, 3, 5, axes);
    data.AddHistogramValue(0, 3, 5, axes);
    ASSERT_EQ(data.Lines()[0].points.size(), 1u);
    EXPECT_EQ(data.Lines()[0].points[0], (DataLines::Point{3, 5, 2}));
    // A negative x or y is refused and leaves the bins as they were.
    EXPECT_FALSE(data.AddHistogramValue(0, -1, 5, axes));
    EXPECT_FALSE(data.AddHistogramValue(0, 3, -1, axes));
    EXPECT_EQ(data.Lines()[0].points.size(), 1u);
}

// "Above" follows the sort order of the bins, x first and then y. The bin (2, 5) ends with 2, for
// itself and (3, 3), although 3 is less than 5.
TEST_F(DataLinesTest, CumulativeBinsCountEveryValueAtOrAboveThem)
{
    Histogram(true);
    data.AddHistogramValue(0, 1, 1, axes);
    data.AddHistogramValue(0, 2, 2, axes);
    data.AddHistogramValue(0, 3, 3, axes);
    EXPECT_EQ(Z(), (std::vector<float>{3, 2, 1}));
    // A value between the bins counts in its own and in those below it.
    data.AddHistogramValue(0, 2, 5, axes);
    EXPECT_EQ(Z(), (std::vector<float>{4, 3, 2, 1}));
}

// Both 1 and 5 occur twice as x, so the order of y within the same x is checked too.
TEST_F(DataLinesTest, BinsStaySortedByXThenY)
{
    Histogram(false);
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{5, 1}, {1, 9}, {5, 0}, {1, 2}, {3, 3}})
        data.AddHistogramValue(0, x, y, axes);
    std::vector<std::pair<float, float>> order;
    for (const auto& p : data.Lines()[0].points)
        order.push_back({p.x, p.y});
    EXPECT_EQ(order, (std::vector<std::pair<float, float>>{{1, 2}, {1, 9}, {3, 3}, {5, 0}, {5, 1}}));
}

// Clearing zeroes the counts but keeps the bins, and the old counts come back on restoring. The
// bin (3, 5) holds 4, gains 1 while cleared and returns as 5; largestZ follows that total.
TEST_F(DataLinesTest, ClearThenRestoreGivesTheSameBinsWithTheValuesCountedMeanwhile)
{
    Histogram(false);
    for (int i = 0; i < 4; ++i)
        data.AddHistogramValue(0, 3, 5, axes);
    data.AddHistogramValue(0, 7, 1, axes);
    const auto before = data.Lines()[0].points;
    data.ClearOrRestore(true, axes);
    EXPECT_EQ(Z(), (std::vector<float>{0, 0}));
    data.AddHistogramValue(0, 3, 5, axes);
    data.ClearOrRestore(false, axes);
    ASSERT_EQ(data.Lines()[0].points.size(), before.size());
    EXPECT_EQ(Z(), (std::vector<float>{5, 1}));
    EXPECT_EQ(data.Lines()[0].largestZ, 5);
}

// With exactly 1000 points held, the second 500 is still stored. From 1001 on, a new point is
// compared with the last 1000: 700 is among them and is dropped, while x = 0, the very first
// point, has just fallen out of that window.
TEST_F(DataLinesTest, RepeatsAreDroppedOnlyOnceALineHoldsMoreThanAThousand)
{
    Dependence(1, 8);
    for (int i = 0; i < 1000; ++i)
        data.AddDependencePoint(0, i, 1, 1, axes);
    data.AddDependencePoint(0, 500, 1, 1, axes);
    EXPECT_EQ(data.Lines()[0].points.size(), 1001u);
    data.AddDependencePoint(0, 700, 1, 1, axes);
    EXPECT_EQ(data.Lines()[0].points.size(), 1001u);
    // A point that left the window of the last 1000 is stored again.
    data.AddDependencePoint(0, 0, 1, 1, axes);
    EXPECT_EQ(data.Lines()[0].points.size(), 1002u);
    // The buffer grew by half its size each time it was full.
    EXPECT_GE(data.Lines()[0].capacity, 1002u);
}

// A limit moves to the first table value that holds the point: 20 gives 25 and 30 gives 50. The
// add returns true when a limit moved, so 40, which fits below 50, returns false.
TEST_F(DataLinesTest, LimitsStepThroughTheScaleTable)
{
    Dependence();
    DataLines::Line& line = data.Lines()[0];
    EXPECT_EQ(line.upper[0], 10);
    data.AddDependencePoint(0, 20, 0, 0, axes);
    EXPECT_EQ(line.upper[0], 25);
    EXPECT_TRUE(data.AddDependencePoint(0, 30, 0, 0, axes));
    EXPECT_EQ(line.upper[0], 50);
    EXPECT_FALSE(data.AddDependencePoint(0, 40, 0, 0, axes));
    // 1e9 is the table's last step, at index 25. A larger value such as 5e9 leaves the limit
    // there.
    data.AddDependencePoint(0, 0, 1e9, 0, axes);
    EXPECT_EQ(line.upper[1], 1000000000);
    EXPECT_EQ(line.upperIndex[1], 25);
    data.AddDependencePoint(0, 0, 5e9, 0, axes);
    EXPECT_EQ(line.upper[1], 1000000000);
    // Below zero the lower limit steps through the negated table, starting at -25.
    data.AddDependencePoint(0, -1, 0, 0, axes);
    EXPECT_EQ(line.lower[0], -25);
    // An axis whose label factor is 0.1 starts at 100 units.
    axes.readings[2].labelFactor = 0.1;
    // The lines are created anew here, so the checks below fetch the line again instead of using
    // the reference taken above.
    Dependence();
    EXPECT_EQ(data.Lines()[0].upper[2], 100);
    EXPECT_EQ(data.Lines()[0].upperIndex[2], 3);
}

TEST_F(DataLinesTest, AutomaticAxesFollowTheShownLines)
{
    Dependence(2);
    data.AddDependencePoint(0, 30, 120, 5, axes);
    EXPECT_EQ(axes.readings[0].maximum, 50);
    EXPECT_EQ(axes.readings[1].maximum, 150);
    EXPECT_EQ(axes.readings[2].maximum, 10);
    data.AddDependencePoint(1, -3, 0, 0, axes);
    EXPECT_EQ(axes.readings[0].minimum, -25);
    // With every line hidden the axes show 0 to 10, and 1 to 10 when logarithmic.
    allShown = false;
    axes.readings[2].log = true;
    data.UpdateShown(shown, axes);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(axes.readings[i].minimum, 0) << i;
        EXPECT_EQ(axes.readings[i].maximum, 10) << i;
    }
    EXPECT_EQ(axes.readings[2].minimum, 1);
    EXPECT_EQ(axes.readings[2].maximum, 10);
    // The origin has to match the raised minimum of 1, not the 0 that a linear axis gets.
    EXPECT_EQ(data.Place(2).origin, 1);
    // An axis of fixed range keeps its bounds.
    axes.readings[0].autoRange = false;
    // 77 is no step of the scale table; had the update touched this axis, it would show 50 again.
    axes.readings[0].maximum = 77;
    allShown = true;
    data.UpdateShown(shown, axes);
    EXPECT_EQ(axes.readings[0].maximum, 77);
}

TEST_F(DataLinesTest, PlacesPointsInTheBoxAndSkipsWhatTheAxesCannotShow)
{
    Dependence();
    data.AddDependencePoint(0, 5, 5, 5, axes);
    // A copy, so the first checks keep the linear readings even after the Y axis turns logarithmic
    // below.
    const std::array<AxisReading, 3> r = axes.readings;
    const DataLines::Line& line = data.Lines()[0];
    const auto p = data.Place(line, {5, 5, 5}, r);
    ASSERT_TRUE(p);
    // 5 lies halfway between 0 and 10, and so halfway along the box's 319 units.
    EXPECT_NEAR(p->x, 319.0 / 2, 1e-9);
    EXPECT_FALSE(data.Place(line, {-1, 5, 5}, r));
    EXPECT_FALSE(data.Place(line, {11, 5, 5}, r));
    // Values below 1 have no place on a logarithmic axis.
    axes.readings[1].log = true;
    // Needed after switching to logarithmic: it sets the bounds again, which raises the minimum to
    // 1 and works out logA and logB for placing.
    data.UpdateAutoRange(axes);
    EXPECT_FALSE(data.Place(line, {5, 0.5f, 5}, axes.readings));
    EXPECT_TRUE(data.Place(line, {5, 1, 5}, axes.readings));
}

// Clearing keeps the point stored and moves firstShown past it, from 0 to 1, while the limits
// return to their start of 10. Restoring brings back both the point and the limit of 50 that its x
// of 30 needs.
TEST_F(DataLinesTest, ClearedDependenceLinesHideTheirPointsUntilRestored)
{
    Dependence();
    data.AddDependencePoint(0, 30, 1, 1, axes);
    data.ClearOrRestore(true, axes);
    EXPECT_EQ(data.Lines()[0].firstShown, 1u);
    EXPECT_EQ(data.Lines()[0].upper[0], 10);
    data.ClearOrRestore(false, axes);
    EXPECT_EQ(data.Lines()[0].firstShown, 0u);
    EXPECT_EQ(data.Lines()[0].upper[0], 50);
}

TEST_F(DataLinesTest, NoLinesIsRefused)
{
    EXPECT_FALSE(data.CreateDiff(0, 10, axes, shown, failed));
    EXPECT_FALSE(data.CreateFull(0, 1, 1, false, false, axes, shown, failed));
    EXPECT_FALSE(data.AddDependencePoint(0, 1, 1, 1, axes));
    EXPECT_FALSE(data.AddHistogramValue(0, 1, 1, axes));
}

} // namespace
