/*
 * Checks the running statistic: Add collects values with their positions, Finish derives mean,
 * sigma and the largest deviation z in sigmas, and ChauvenetAccepts judges that z against the
 * count.
 */
#include "main/calibration/CCalibrStat.h"

#include <gtest/gtest.h>


TEST(CCalibrStat, ChauvenetMinimumCounts)
{
    // Chauvenet's criterion keeps a value if at least about half a value is expected that far out.
    // The two-sided normal tail beyond 2 sigmas is 0.0455, and 0.5 / 0.0455 gives 11; beyond 3 it
    // is 0.0027, which gives 185.
    EXPECT_EQ(CCalibrStat::ChauvenetMinCount(2.0f), 11);
    EXPECT_EQ(CCalibrStat::ChauvenetMinCount(3.0f), 185);
}

TEST(CCalibrStat, ChauvenetAcceptanceByCount)
{
    struct Case {
        float z;
        std::uint32_t count;
        int accepted;
    } cases[] = {{2.0f, 10, 0}, {2.0f, 11, 1}, {2.0f, 12, 1}, {3.0f, 184, 0}, {3.0f, 185, 1}, {1.0f, 2, 1}};
    for (const Case& c : cases) {
        CCalibrStat s;
        s.z = c.z;
        s.count = c.count;
        EXPECT_EQ(s.ChauvenetAccepts(), c.accepted) << c.z << " " << c.count;
    }
}

TEST(CCalibrStat, MeanSigmaExtremesAndPositions)
{
    CCalibrStat s;
    s.Add(25, 4, true);
    s.Add(26, 7, true);
    s.Add(40, 9, true);
    s.Add(99, 2, false); // an extreme without storing still moves max, not the statistic
    s.Finish();
    EXPECT_EQ(s.count, 3u);
    EXPECT_FLOAT_EQ(s.min, 25);
    EXPECT_EQ(s.minPos, 4);
    EXPECT_FLOAT_EQ(s.max, 99);
    EXPECT_EQ(s.maxPos, 2);
    // The unstored value is part of the sum, as the run's tables rely on it being added once.
    EXPECT_FLOAT_EQ(s.sum, 190);
}

TEST(CCalibrStat, EqualValuesKeepSigmaAndZAtTheirStartValues)
{
    CCalibrStat s;
    for (int i = 0; i < 4; ++i)
        s.Add(12.5f, -1, true);
    s.Finish();
    EXPECT_FLOAT_EQ(s.mean, 12.5f);
    EXPECT_FLOAT_EQ(s.sumSq, 0);
    // With no spread, z would be 0 / 0, so both keep the start value, and the criterion still
    // accepts.
    EXPECT_FLOAT_EQ(s.sigma, CCalibrStat::kNone);
    EXPECT_FLOAT_EQ(s.z, CCalibrStat::kNone);
    EXPECT_EQ(s.ChauvenetAccepts(), 1);
}

TEST(CCalibrStat, PopulationSigma)
{
    CCalibrStat s;
    for (float v : {2.0f, 4.0f, 4.0f, 4.0f, 5.0f, 5.0f, 7.0f, 9.0f})
        s.Add(v, -1, true);
    s.Finish();
    EXPECT_FLOAT_EQ(s.mean, 5.0f);
    // The squared deviations sum to 32, and 32 / 8 = 4 gives 2; dividing by 7 would give 2.14.
    EXPECT_FLOAT_EQ(s.sigma, 2.0f);
    EXPECT_FLOAT_EQ(s.maxDev, 4.0f);
    // The position is the index of the stored value 9, not the -1 passed to Add.
    EXPECT_EQ(s.maxDevPos, 7);
    EXPECT_FLOAT_EQ(s.z, 2.0f);
}

TEST(CCalibrStat, NothingAddedLeavesFinishWithoutEffect)
{
    CCalibrStat s;
    s.Finish();
    EXPECT_EQ(s.count, 0u);
    EXPECT_FLOAT_EQ(s.mean, CCalibrStat::kNone);
    EXPECT_EQ(s.minPos, -1);
}
