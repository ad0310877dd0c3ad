/*
 * Fills tables of timed hits and checks which of them get marked as interference between channels
 * or as pulses of a pack. The tests go the same way: Table allocates and fills, one marking call
 * runs over the table, and Marks turns the chosen bit into a string with one character for each
 * event. The limits of the table and the parsing of the start channel list are tested at the end.
 */
#include "main/post/filter/engine/TimeEventTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Entry {
    std::uint32_t usec;
    std::uint16_t channel;
    std::int32_t db = 0;
};

// Gives every entry the same first time value, 1000, so that the microseconds alone set the
// distances. EXPECT is used because ASSERT needs a function that returns void.
TimeEventTable Table(std::uint32_t channels, const std::vector<Entry>& entries)
{
    TimeEventTable table;
    EXPECT_TRUE(table.Allocate(entries.size(), channels, entries.size()));
    for (const Entry& e : entries)
        table.Add(1000, e.usec, e.channel, e.db);
    return table;
}

std::string Marks(const TimeEventTable& table, std::uint8_t bit)
{
    std::string marks;
    for (std::size_t i = 0; i < table.Events().size(); ++i)
        marks += (table.Marks(i) & bit) ? '1' : '0';
    return marks;
}

// The value initialisation leaves the other fields at zero, among them the start channel mode.
TAG_PULSE_PACK Pack(std::uint32_t choice, std::uint32_t duration, std::uint32_t dead, std::uint32_t startDb)
{
    TAG_PULSE_PACK pack{};
    pack.pulseChoice = choice;
    pack.packDuration = duration;
    pack.deadTime = dead;
    pack.startAmplitudeDb = startDb;
    return pack;
}

const auto kAny = [](std::uint32_t) { return true; };

TEST(TimeEventTable, HitsThreeMicrosecondsApartAreInterferenceAThirdSevenAfterIsNot)
{
    TimeEventTable table = Table(3, {{10, 0}, {13, 1}, {17, 2}});
    // The window of 5 is counted from the first hit at 10: 13 is 3 away and is marked, 17 is 7
    // away. That 17 lies only 4 behind 13 does not help it, as the reference does not move along.
    table.MarkSyncInterference(5);
    EXPECT_EQ(Marks(table, TimeEventTable::kSyncMark), "110");
}

TEST(TimeEventTable, OneChannelNeverMarksInterference)
{
    TimeEventTable table = Table(1, {{10, 0}, {11, 0}, {12, 0}});
    table.MarkSyncInterference(5);
    EXPECT_EQ(Marks(table, TimeEventTable::kSyncMark), "000");
}

TEST(TimeEventTable, EqualTimesTakeTheLowestChannelAsReferenceAndChannelsBeyondTheCountAreLeft)
{
    TimeEventTable table = Table(2, {{10, 1}, {10, 0}, {10, 5}, {40, 1}});
    // Even a window of 0 joins hits of equal time. Channel 5 is left unmarked because the table
    // was allocated for two channels.
    table.MarkSyncInterference(0);
    EXPECT_EQ(Marks(table, TimeEventTable::kSyncMark), "1100");
    EXPECT_EQ(table.ChannelEvents(1), 2u);
}

TEST(TimeEventTable, AStartPulseAloneIsNotAPack)
{
    TimeEventTable table = Table(2, {{0, 0, 60}, {500, 1, 60}});
    table.MarkPulsePacks(Pack(0, 100, 1000, 50), kAny);
    EXPECT_EQ(Marks(table, TimeEventTable::kPackMark), "00") << "no dead time follows a lone start: 500 starts anew";
}

TEST(TimeEventTable, AllPulsesOfAPackAndItsDeadTime)
{
    // A pack of three, a hit in the dead time, then a hit after it that starts nothing.
    TimeEventTable table = Table(3, {{0, 0, 60}, {50, 1, 30}, {90, 2, 30}, {150, 1, 60}, {400, 2, 30}});
    // The pack opens at 0 and takes in the hits up to 100. The one at 150 is loud enough to start
    // a pack but falls in the dead time, and the one at 400 stays below the start level of 50.
    table.MarkPulsePacks(Pack(0, 100, 100, 50), kAny);
    EXPECT_EQ(Marks(table, TimeEventTable::kPackMark), "11100");
}

TEST(TimeEventTable, ChoiceTwoMovesTheMarkToTheLargerPulseOfAChannel)
{
    TimeEventTable table = Table(2, {{0, 0, 60}, {10, 1, 30}, {20, 1, 40}, {30, 1, 35}, {40, 0, 70}});
    // Choice 2 keeps one pulse for each further channel: on channel 1 the mark goes from 30 to 40
    // and is not given to the later 35. Below, choice 1 keeps the first pulse of the channel and
    // choice 3 only the start.
    table.MarkPulsePacks(Pack(2, 100, 0, 50), kAny);
    // The start's own later pulse stays unmarked.
    EXPECT_EQ(Marks(table, TimeEventTable::kPackMark), "10100");
    TimeEventTable first = Table(2, {{0, 0, 60}, {10, 1, 30}, {20, 1, 40}});
    first.MarkPulsePacks(Pack(1, 100, 0, 50), kAny);
    EXPECT_EQ(Marks(first, TimeEventTable::kPackMark), "110");
    TimeEventTable start = Table(2, {{0, 0, 60}, {10, 1, 30}, {20, 1, 40}});
    start.MarkPulsePacks(Pack(3, 100, 0, 50), kAny);
    EXPECT_EQ(Marks(start, TimeEventTable::kPackMark), "100");
}

TEST(TimeEventTable, AStartChannelOffTheListFollowsThePackButMarksNothing)
{
    TimeEventTable table = Table(2, {{0, 0, 60}, {10, 1, 60}, {150, 1, 60}, {160, 0, 30}});
    // The hit at 10 is on the listed channel and above the start level, but it already belongs to
    // the pack that channel 0 opened.
    table.MarkPulsePacks(Pack(0, 100, 100, 50), [](std::uint32_t k) { return k == 1; });
    // The pack of channel 0 and its dead time swallow 150; nothing is marked.
    EXPECT_EQ(Marks(table, TimeEventTable::kPackMark), "0000");
}

TEST(TimeEventTable, StartChannelsOfAList)
{
    TAG_PULSE_PACK pack{};
    pack.startChannelMode = 1;
    // Channels are counted from 1 in the list and from 0 in the result. The range 8-5 is read
    // backwards as 5 to 8 and sets indices 4 to 7; 12 and 0 lie outside the ten channels and are
    // ignored.
    std::strcpy(pack.channelList, "1,3,8-5,12,0");
    const auto starts = PackStartChannels(pack, 10, [](const std::string& t) { return std::stoul(t); });
    const std::vector<bool> expected{true, false, true, false, true, true, true, true, false, false};
    EXPECT_EQ(starts, expected);
    // In mode 0 the list has no effect and each channel may start a pack.
    pack.startChannelMode = 0;
    EXPECT_EQ(PackStartChannels(pack, 3, [](const std::string&) { return 0u; }), std::vector<bool>(3, true));
}

TEST(TimeEventTable, TheTableHoldsNoMoreThanItsCapacity)
{
    TimeEventTable table;
    ASSERT_TRUE(table.Allocate(2, 1, 1));
    for (int i = 0; i < 5; ++i)
        table.Add(1000, i, 0, 0);
    // Hits beyond the capacity are dropped, and asking for the marks of such an index gives 0.
    EXPECT_EQ(table.Events().size(), 2u);
    EXPECT_EQ(table.Marks(4), 0);
}

} // namespace
