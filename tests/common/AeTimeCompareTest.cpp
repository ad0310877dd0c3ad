/*
 * Checks the comparisons of times made of seconds and microseconds: which is later, how far apart
 * they are, and whether two hits lie within a limit. The cases sit on the edges: equal times, a
 * change of second, the exact limit and gaps too large to compute.
 */
#include "common/AeTimeCompare.h"

#include <gtest/gtest.h>

namespace {

TAG_EV_DATA_OUT Hit(std::uint32_t sec, std::uint32_t usec, std::uint32_t rise = 0)
{
    TAG_EV_DATA_OUT h{};
    h.sec = sec;
    h.usec = usec;
    h.riseTime = rise;
    return h;
}

struct AfterCase {
    TAG_AETIME a, b;
    int after;
};

TEST(AeTimeCompare, AfterOrdersBySecondsThenMicroseconds)
{
    const AfterCase cases[] = {
        {{10, 5}, {10, 4}, 1},
        {{10, 4}, {10, 5}, 0},
        {{10, 4}, {10, 4}, 0},
        {{11, 0}, {10, 999999}, 1},
        {{0x80000000u, 0}, {0x7FFFFFFFu, 0}, 0}, // seconds compared as signed values
    };
    for (const auto& c : cases)
        EXPECT_EQ(AeTimeAfter(c.a, c.b), c.after) << c.a.sec << "." << c.a.usec;
}

TEST(AeTimeCompare, DiffAbsSaturatesBeyond4293Seconds)
{
    EXPECT_EQ(AeTimeDiffAbs({100, 250}, {100, 1000}), 750u);
    // The capped value is smaller than the true difference of the next case, so two results can't
    // be ranked by size.
    EXPECT_EQ(AeTimeDiffAbs({1, 0}, {1 + 4294, 0}), 0x7FFFFFFEu);
    EXPECT_EQ(AeTimeDiffAbs({1 + 4293, 5}, {1, 0}), 4293000005u);
    // A difference equal to the limit does not exceed it.
    EXPECT_EQ(AeTimeDiffExceeds({5, 100}, {5, 0}, 100), 0);
    EXPECT_EQ(AeTimeDiffExceeds({5, 101}, {5, 0}, 100), 1);
    // Across the change of second: 5.000100 - 4.999999 is 101 µs.
    EXPECT_EQ(AeTimeDiffExceeds({4, 999999}, {5, 100}, 100), 1);
}

TEST(AeTimeCompare, DiffWithinGivesTheSignedDifferenceOrTheDirection)
{
    std::int64_t out = 0;
    EXPECT_EQ(AeTimeDiffWithin(Hit(7, 300), Hit(7, 200), 0, 101, &out), 1);
    EXPECT_EQ(out, 100);
    // The difference is stored even though the answer is 0.
    EXPECT_EQ(AeTimeDiffWithin(Hit(7, 300), Hit(7, 200), 0, 100, &out), 0); // strictly below
    EXPECT_EQ(out, 100);
    EXPECT_EQ(AeTimeDiffWithin(Hit(6, 999900), Hit(7, 100), 0, 1000, &out), 1);
    EXPECT_EQ(out, -200);
    // Rise times corrected: (300 + 50) − (200 + 200).
    EXPECT_EQ(AeTimeDiffWithin(Hit(7, 300, 50), Hit(7, 200, 200), 1, 1000, &out), 1);
    EXPECT_EQ(out, -50);
    // Seconds too far apart for a 1.5 s limit: only the direction.
    EXPECT_EQ(AeTimeDiffWithin(Hit(10, 0), Hit(7, 0), 0, 1500000, &out), 0);
    // Here 1 means "later", not one microsecond. After a 0 the value may be a direction or a real
    // difference, as the last case shows with 2000000.
    EXPECT_EQ(out, 1);
    EXPECT_EQ(AeTimeDiffWithin(Hit(7, 0), Hit(10, 0), 0, 1500000, &out), 0);
    EXPECT_EQ(out, -1);
    // Two seconds apart is near enough to compute, then too large for the limit.
    EXPECT_EQ(AeTimeDiffWithin(Hit(9, 0), Hit(7, 0), 0, 1500000, &out), 0);
    EXPECT_EQ(out, 2000000);
}

} // namespace
