/*
 * Checks the arithmetic by which CMeasSettings turns hours, minutes and an averaging interval in
 * microseconds into a time limit, a cycle count, a half interval and interval boundaries. The
 * tests set a fresh object through its setters and read the derived values back. Input that is
 * refused has to leave the values already set as they were.
 */
#include "kernel/data/CMeasSettings.h"

#include <gtest/gtest.h>

// The cycle count is the limit divided by the interval, plus one: 3600 s at 500000 us gives 7200 +
// 1. A limit of 0 hours and 0 minutes counts as 1800 s, and half of an odd interval rounds up, so
// 3 gives 2.
TEST(MeasSettings, UpperLimitTimeGivesTheLimitCyclesAndHalfInterval)
{
    struct Case {
        std::uint32_t hours, minutes, intervalUs;
        std::uint32_t limitSec, cycles, halfUs;
    };
    const Case cases[] = {
        {0, 0, 1000000, 1800, 1801, 500000},
        {1, 0, 500000, 3600, 7201, 250000},
        {0, 1, 250, 60, 240001, 125},
        {0, 10, 3, 600, 200000001, 2},
    };
    for (const Case& c : cases) {
        CMeasSettings s;
        ASSERT_TRUE(s.D_SetUpperLimitTime(c.hours, c.minutes, c.intervalUs));
        EXPECT_EQ(s.TimeLimitSec(), c.limitSec) << c.intervalUs;
        EXPECT_EQ(s.CyclesInLimit(), c.cycles) << c.intervalUs;
        EXPECT_EQ(s.IntervalUs(), c.intervalUs);
        EXPECT_EQ(s.HalfIntervalUs(), c.halfUs) << c.intervalUs;
    }
}

TEST(MeasSettings, AnIntervalOfZeroIsRefusedAndChangesNothing)
{
    CMeasSettings s;
    ASSERT_TRUE(s.D_SetUpperLimitTime(0, 5, 500000));
    EXPECT_FALSE(s.D_SetUpperLimitTime(1, 0, 0));
    EXPECT_FALSE(s.D_SetRealLimitTime(100, 200, 0));
    EXPECT_EQ(s.TimeLimitSec(), 300u);
    EXPECT_EQ(s.CyclesInLimit(), 601u);
    EXPECT_EQ(s.IntervalUs(), 500000u);
}

TEST(MeasSettings, RealLimitTimeNeedsAnEndAfterTheStart)
{
    CMeasSettings s;
    EXPECT_FALSE(s.D_SetRealLimitTime(100, 100, 1000000));
    EXPECT_EQ(s.CyclesInLimit(), 1u);
    // Both end seconds count: 159 - 100 + 1 = 60 s, hence 61 cycles.
    ASSERT_TRUE(s.D_SetRealLimitTime(100, 159, 1000000));
    EXPECT_EQ(s.TimeLimitSec(), 60u);
    EXPECT_EQ(s.CyclesInLimit(), 61u);
}

TEST(MeasSettings, AvgParamGivesTheIntervalAsMantissaAndExponent)
{
    struct Case {
        std::uint32_t intervalUs, mantissa, exponent;
    };
    // The interval in seconds is mantissa * 10^-exponent: 250 us is 25 * 10^-5. Trailing zeros are
    // dropped only until the exponent reaches 0, so 60 s stays 60 and does not become 6.
    const Case cases[] = {{500000, 5, 1}, {1000000, 1, 0}, {250, 25, 5}, {60000000, 60, 0}, {7, 7, 6}};
    for (const Case& c : cases) {
        CMeasSettings s;
        s.D_SetMeasTime(0, 0);
        ASSERT_TRUE(s.D_SetUpperLimitTime(0, 1, c.intervalUs));
        std::uint32_t cycles = 0, mantissa = 0, measTime = 0, exponent = 0;
        s.D_GetAvgParam(&cycles, &mantissa, &measTime, &exponent);
        EXPECT_EQ(mantissa, c.mantissa) << c.intervalUs;
        EXPECT_EQ(exponent, c.exponent) << c.intervalUs;
        EXPECT_EQ(measTime, 60u);
        EXPECT_EQ(cycles, s.CyclesInLimit());
        // Mantissa and exponent are written only as a pair.
        std::uint32_t alone = 12345;
        s.D_GetAvgParam(nullptr, &alone, nullptr, nullptr);
        EXPECT_EQ(alone, 12345u);
    }
}

TEST(MeasSettings, MeasTimeAndStartTime)
{
    CMeasSettings s;
    s.D_SetMeasTime(2, 30);
    EXPECT_EQ(s.MeasTimeSec(), 9000u);
    ASSERT_TRUE(s.D_SetUpperLimitTime(0, 1, 1500000));
    s.D_StartTime(1000);
    EXPECT_EQ(s.StartTime().sec, 1000u);
    EXPECT_EQ(s.IntervalStart().sec, 1000u);
    // Boundary n lies n + 1 intervals after the start: 1000 + 1.5 s, then 1000 + 3 s with the
    // microseconds carried into the seconds.
    EXPECT_EQ(s.Boundary(0).sec, 1001u);
    EXPECT_EQ(s.Boundary(0).usec, 500000);
    EXPECT_EQ(s.Boundary(1).sec, 1003u);
    EXPECT_EQ(s.Boundary(1).usec, 0);
}
