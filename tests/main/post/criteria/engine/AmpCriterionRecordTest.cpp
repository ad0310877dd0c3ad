/*
 * Checks how the amplitude criterion record is taken from a stored block of bytes and written
 * back. A block shorter than the 76-byte record, or none, gives the defaults; a longer one is held
 * at its full size, while saving writes 76 bytes.
 */
#include "main/post/criteria/engine/AmpCriterionRecord.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copies at most the record itself. A smaller size cuts it off, and a larger one leaves 0xAB in
// the tail, so 80 gives 4 filler bytes.
std::vector<std::uint8_t> BytesOf(const TAG_AMP_CRITERION& c, std::size_t size)
{
    std::vector<std::uint8_t> bytes(size, 0xAB);
    std::memcpy(bytes.data(), &c, std::min(size, sizeof c));
    return bytes;
}

void ExpectDefaults(const TAG_AMP_CRITERION& c)
{
    EXPECT_EQ(c.shown, 0);
    EXPECT_EQ(c.word1, 1);
    EXPECT_EQ(c.variant, 0);
    EXPECT_EQ(c.words3[0], -1);
    EXPECT_EQ(c.words3[1], -1);
    EXPECT_EQ(c.a1, 100u);
    EXPECT_EQ(c.a2, 90u);
    EXPECT_EQ(c.n1, 3u);
    EXPECT_EQ(c.n2, 10u);
    for (std::int32_t word : c.rest)
        EXPECT_EQ(word, 0);
}

TEST(AmpCriterionRecordTest, AMissingOrShortBlockGivesTheDefaults)
{
    AmpCriterionRecord record;
    ExpectDefaults(record.Criterion());
    TAG_AMP_CRITERION stored = AmpCriterionRecord::Defaults();
    // 70 differs from the default 90, so a value taken over from the 60-byte block would be
    // noticed.
    stored.a2 = 70;
    record.Read(BytesOf(stored, 60));
    ExpectDefaults(record.Criterion());
    EXPECT_EQ(record.HeldSize(), 76u);
    record.Read(std::nullopt);
    ExpectDefaults(record.Criterion());
}

TEST(AmpCriterionRecordTest, ALongerBlockIsHeldWholeAndSavingWritesTheRecordOnly)
{
    TAG_AMP_CRITERION stored = AmpCriterionRecord::Defaults();
    stored.shown = 1;
    stored.variant = 1;
    stored.a1 = 120;
    stored.rest[9] = 77;
    AmpCriterionRecord record;
    record.Read(BytesOf(stored, 80));
    EXPECT_EQ(record.HeldSize(), 80u);
    EXPECT_EQ(record.Criterion().a1, 120u);
    EXPECT_EQ(record.Criterion().rest[9], 77) << "the reserved bytes hold what was read";

    TAG_AMP_CRITERION edited = record.Criterion();
    edited.n2 = 20;
    // An edit replaces the record but keeps the held size at 80; Block still returns 76 bytes,
    // without the tail.
    record.SetCriterion(edited);
    EXPECT_EQ(record.HeldSize(), 80u);
    const std::vector<std::uint8_t> block = record.Block();
    ASSERT_EQ(block.size(), 76u);
    TAG_AMP_CRITERION written;
    std::memcpy(&written, block.data(), sizeof written);
    EXPECT_EQ(written.n2, 20u);
    EXPECT_EQ(written.a1, 120u);
    EXPECT_EQ(written.rest[9], 77);
}

} // namespace
