/*
 * Checks the turning of a vector by a right angle and its packing into one 64-bit value, x in the
 * low half and y in the high half. Clockwise, (a, b) becomes (b, −a); the other way it becomes
 * (−b, a).
 */
#include "common/MakeInt64.h"

#include <gtest/gtest.h>

#include <climits>

TEST(MakeInt64Test, TurnsTheVectorByARightAngle)
{
    const struct {
        std::int32_t a, b;
        bool clockwise;
        std::int32_t x, y;
    } cases[] = {
        {3, 4, true, 4, -3},
        {3, 4, false, -4, 3},
        {0, 0, true, 0, 0},
        {-7, 2, true, 2, 7},
        {INT32_MAX, INT32_MIN, true, INT32_MIN, -INT32_MAX},
        // The negation of the smallest value wraps as 32-bit arithmetic does.
        {INT32_MIN, 5, true, 5, INT32_MIN},
        {1, INT32_MIN, false, INT32_MIN, 1},
    };
    for (const auto& c : cases) {
        const std::int64_t packed = MakeInt64(c.a, c.b, c.clockwise);
        EXPECT_EQ(Int64X(packed), c.x) << c.a << "," << c.b;
        EXPECT_EQ(Int64Y(packed), c.y) << c.a << "," << c.b;
    }
    // Here x is 4 and y is −3; multiplying by 2^32 avoids shifting a negative number.
    EXPECT_EQ(MakeInt64(3, 4, true), (std::int64_t{-3} * (std::int64_t{1} << 32)) + 4);
}
