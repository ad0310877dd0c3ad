/*
 * Checks a lookup that interpolates linearly over x, y pairs laid flat in a float array, and a
 * slope helper on the same layout. The count is given in pairs, not floats, and x never falls from
 * one pair to the next.
 */
#include "common/InterpolateTable.h"

#include <gtest/gtest.h>

namespace {

struct ReadCase {
    float x, y;
};

TEST(InterpolateTable, ReadsPointsLinesAndEnds)
{
    const float table[] = {1.0f, 80.0f, 3.0f, 60.0f, 7.0f, 52.0f};
    const ReadCase cases[] = {
        {0.0f, 80.0f}, {1.0f, 80.0f}, {2.0f, 70.0f}, {3.0f, 60.0f},
        {5.0f, 56.0f}, {7.0f, 52.0f}, {100.0f, 52.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(InterpolateTable(table, 3, c.x), c.y) << "x " << c.x;
    EXPECT_EQ(InterpolateTable(table, 0, 2.0f), 0.0f);
}

TEST(InterpolateTable, AStepOfEqualXReadsTheFirstPointFoundWithoutDividingByZero)
{
    const float table[] = {0.0f, 90.0f, 10.0f, 80.0f, 10.0f, 60.0f, 20.0f, 40.0f};
    // At x 10 the first of the two equal points answers, 80. At x 15 the second is the base:
    // halfway from 60 to 40 is 50.
    EXPECT_FLOAT_EQ(InterpolateTable(table, 4, 10.0f), 80.0f);
    EXPECT_FLOAT_EQ(InterpolateTable(table, 4, 15.0f), 50.0f);
    EXPECT_FLOAT_EQ(InterpolateTable(table, 4, 5.0f), 85.0f);
    const float flat[] = {3.0f, 70.0f, 3.0f, 50.0f};
    EXPECT_FLOAT_EQ(InterpolateTable(flat, 2, 3.0f), 70.0f);
    EXPECT_FLOAT_EQ(InterpolateTable(flat, 2, 4.0f), 50.0f);
}

TEST(InterpolateTable, SlopeFromStartIsTheMeanDropPerUnit)
{
    const float table[] = {0.0f, 90.0f, 1000.0f, 70.0f};
    // The table reads 80 at x 500, so the slope is (90 − 80) / 500 = 0.02, positive for a falling
    // table. At x 0 there is no distance to divide by and the result is 0.
    EXPECT_FLOAT_EQ(TableSlopeFromStart(table, 2, 500.0f), 0.02f);
    EXPECT_FLOAT_EQ(TableSlopeFromStart(table, 2, 1000.0f), 0.02f);
    EXPECT_EQ(TableSlopeFromStart(table, 2, 0.0f), 0.0f);
}

} // namespace
