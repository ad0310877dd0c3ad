/*
 * Checks the calibration settings record built from raw bytes: the defaults must read correctly
 * through typed fields and convert back unchanged, the weight scale must stay finite, and cleaning
 * must zero just the listed byte ranges while bounding the receiver minimum.
 */
#include "main/calibration/TagClbSettings.h"

#include <gtest/gtest.h>

TEST(TagClbSettings, DefaultsReadThroughTheTypedFields)
{
    const TAG_CLB_SETTINGS s = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
    EXPECT_EQ(s.maxDistance, 1000u);
    EXPECT_EQ(s.velocity, 2800u);
    EXPECT_EQ(s.noiseDuration, 20u);
    EXPECT_EQ(s.noiseCountedTime, 15u);
    EXPECT_FLOAT_EQ(s.aslMax, 30.0f);
    EXPECT_FLOAT_EQ(s.stdQualityDenom, 10.0f);
    EXPECT_EQ(s.testPulses, 2u);
    EXPECT_EQ(s.quality[0].weight, 250u);
    EXPECT_FLOAT_EQ(s.quality[6].passLevel, 0.2f);
    EXPECT_FLOAT_EQ(s.passLevelTotal, 0.2f);
    EXPECT_EQ(s.emitCount, 7u);
    EXPECT_EQ(s.reserved672, 75u);
    EXPECT_EQ(s.qualityScale, 5u);
    EXPECT_EQ(s.ToBytes(), MakeDefaultClbSettings());
}

TEST(TagClbSettings, WeightScale)
{
    TAG_CLB_SETTINGS s = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
    EXPECT_FLOAT_EQ(s.ComputeWeightScale(), 1.0f / 4150.0f);
    for (auto& q : s.quality)
        q.weight = 0;
    // With every weight zero the expected scale is 1, a finite factor.
    EXPECT_FLOAT_EQ(s.ComputeWeightScale(), 1.0f);
}

TEST(TagClbSettings, CleaningZeroesTheReservedRangesAndBoundsMinReceivers)
{
    ClbSettings bytes;
    // The nonzero fill means that a zero found after cleaning was written by Clean.
    bytes.fill(0xA5);
    TAG_CLB_SETTINGS s = TAG_CLB_SETTINGS::FromBytes(bytes);
    s.minReceivers = 0;
    s.Clean(8);
    const ClbSettings cleaned = s.ToBytes();
    std::size_t zeroed = 0;
    for (const auto& r : TAG_CLB_SETTINGS::kCleanedRanges)
        for (std::size_t i = r.offset; i < r.offset + r.size; ++i, ++zeroed)
            ASSERT_EQ(cleaned[i], 0) << i;
    // The loop alone would still pass if a range vanished from the table; the total of 356 bytes
    // catches that.
    EXPECT_EQ(zeroed, 48u + 16 + 32 + 16 + 32 + 72 + 48 + 36 + 56);
    EXPECT_EQ(cleaned[116], 0xA5); // a field right after a range is kept
    EXPECT_EQ(cleaned[716], 0xA5); // the panel state is kept
    EXPECT_EQ(s.minReceivers, 1u);

    // A count above the channels falls back to 1, not to the nearest bound: 9 of 8 gives 1, while
    // 8 of 8 stays.
    struct Case {
        std::uint32_t stored, channels, expected;
    } cases[] = {{0, 8, 1}, {9, 8, 1}, {8, 8, 8}, {3, 8, 3}};
    for (const Case& c : cases) {
        s.minReceivers = c.stored;
        s.Clean(c.channels);
        EXPECT_EQ(s.minReceivers, c.expected) << c.stored;
    }
}
