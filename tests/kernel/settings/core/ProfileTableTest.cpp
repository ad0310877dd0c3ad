/*
 * Builds small profile tables and checks how names, records and the current and selected indexes
 * change together. Records lie channel by channel, with one record per profile inside each
 * channel, so a change to one profile touches every channel's stretch. Marked puts a record's
 * channel and profile into its gain and Gains reads the gains back in storage order, which shows
 * where each record ended up.
 */
#include "kernel/settings/core/ProfileTable.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::u16string>;

// Records whose gain marks channel and profile: channel m in profile p holds 100 m + p.
std::vector<TAG_CHANNEL_CFG> Marked(std::size_t channels, std::size_t profiles)
{
    std::vector<TAG_CHANNEL_CFG> records(channels * profiles);
    for (std::size_t m = 0; m < channels; ++m)
        for (std::size_t p = 0; p < profiles; ++p)
            records[m * profiles + p].gain = static_cast<std::int32_t>(100 * m + p);
    return records;
}

std::vector<std::int32_t> Gains(const std::vector<TAG_CHANNEL_CFG>& records)
{
    std::vector<std::int32_t> out;
    for (const auto& r : records)
        out.push_back(r.gain);
    return out;
}

TEST(ProfileTableTest, NamesAreMadeUniqueWhenOpened)
{
    struct Case {
        Names in, out;
    } cases[] = {
        {{u"X", u"X"}, {u"X*", u"X"}},
        {{u"", u"A"}, {u"-------", u"A"}},
        {{u"A", u"B", u"A", u"A"}, {u"A*", u"B", u"A**", u"A"}},
        {{u"X", u"X*"}, {u"X", u"X*"}},
    };
    for (const Case& c : cases) {
        ProfileTable t(c.in, 0, {});
        t.MakeNamesUnique();
        // The last of several equal names keeps its text and the earlier ones take stars. In A, B,
        // A, A the first becomes A*, and the third has to become A** because A* is already in use.
        // An empty name turns into dashes.
        EXPECT_EQ(t.Names(), c.out);
    }
}

TEST(ProfileTableTest, SetNameRules)
{
    ProfileTable t({u"X", u"Y"}, 0, {});
    EXPECT_FALSE(t.SetName(3, u"Z")) << "beyond one past the last";
    EXPECT_FALSE(t.SetName(2, std::nullopt)) << "a new profile needs a name";
    EXPECT_FALSE(t.SetName(0, std::nullopt)) << "nothing to change";
    EXPECT_TRUE(t.SetName(1, u"X"));
    EXPECT_EQ(t.Names(), (Names{u"X", u"X*"}));
    // An index equal to the count appends a profile, so index 2 is accepted while the table holds
    // two.
    EXPECT_TRUE(t.SetName(2, u"Q"));
    EXPECT_EQ(t.Names(), (Names{u"X", u"X*", u"Q"}));
}

TEST(ProfileTableTest, AddCopiesTheSelectedProfile)
{
    ProfileTable t({u"X", u"X*"}, 0, Marked(2, 2));
    t.Select(0);
    t.Add();
    EXPECT_EQ(t.Names(), (Names{u"X", u"X*", u"X**"}));
    // The copy goes to the end of each channel's stretch, not to the end of the whole vector: 0, 1
    // becomes 0, 1, 0 and 100, 101 becomes 100, 101, 100.
    EXPECT_EQ(Gains(t.Records()), (std::vector<std::int32_t>{0, 1, 0, 100, 101, 100}));
}

TEST(ProfileTableTest, RemoveMovesTheCurrentProfile)
{
    struct Case {
        std::uint32_t current;
        std::size_t removed;
        std::size_t currentAfter;
        std::size_t selectedAfter;
    } cases[] = {
        {1, 1, 0, 1}, // the current one removed: profile 0
        {2, 0, 1, 0}, // one before it: the same profile under its new index
        {0, 2, 0, 1}, // one after it: unchanged; the selection falls back to the last
    };
    for (const Case& c : cases) {
        ProfileTable t({u"A", u"B", u"C"}, c.current, Marked(2, 3));
        t.Select(c.removed);
        ASSERT_TRUE(t.Remove());
        EXPECT_EQ(t.Current(), c.currentAfter) << c.current << " " << c.removed;
        // The selection keeps its index where it can, so removing profile 1 of three leaves 1
        // selected, which is now C.
        EXPECT_EQ(t.Selected(), c.selectedAfter);
        EXPECT_EQ(t.Count(), 2u);
        EXPECT_EQ(t.Records().size(), 4u);
    }
    ProfileTable one({u"A"}, 0, Marked(2, 1));
    EXPECT_FALSE(one.Remove());
}

TEST(ProfileTableTest, ProfileRecordsRoundTrip)
{
    ProfileTable t({u"A", u"B"}, 0, Marked(3, 2));
    auto records = t.ProfileRecords(1);
    EXPECT_EQ(Gains(records), (std::vector<std::int32_t>{1, 101, 201}));
    for (auto& r : records)
        r.gain = -1;
    t.SetProfileRecords(1, records);
    // With two profiles, profile 1 owns the records at 1, 3 and 5; those at 0, 2 and 4 must stay
    // untouched.
    EXPECT_EQ(Gains(t.Records()), (std::vector<std::int32_t>{0, -1, 100, -1, 200, -1}));
}

} // namespace
