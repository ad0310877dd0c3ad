/*
 * Checks the logic behind several system pages without opening a window: export check words, the
 * network device table, radio status bars and the wizard's line counts. The first two edit byte
 * records whose layout must hold, so the tests look at single bytes as well as at values read
 * back. The radio words are also written from a second thread. The wizard tests run as sequences
 * in which each step builds on the state left by the one before.
 */
#include "kernel/settings/core/ExportChecks.h"
#include "kernel/settings/core/NetDeviceList.h"
#include "kernel/settings/core/RadioStatusWords.h"
#include "kernel/settings/core/WizardCounts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

TEST(ExportChecksTest, ListSlots)
{
    // Slot 25 is shown at position 11, which moves the later ones down by one: position 12 is slot
    // 11 and position 25 is slot 24. Positions outside the list give -1.
    const std::pair<int, int> cases[] = {{0, 0}, {10, 10}, {11, 25}, {12, 11}, {25, 24}, {26, -1}, {-1, -1}};
    for (const auto& [position, slot] : cases)
        EXPECT_EQ(export_checks::ListSlot(position), slot) << position;
}

TEST(ExportChecksTest, ListWordKeepsTheWidth)
{
    // Checking or unchecking changes the lowest bit; the upper half holds the width and has to
    // survive, as in 0x00500000 becoming 0x00500001.
    const struct {
        std::uint32_t old;
        bool checked;
        std::uint32_t out;
    } cases[] = {
        {0x00030001, false, 0x00030000}, {0x00030001, true, 0x00030001}, {0x00500101, true, 0x00500101},
        {0x00500000, true, 0x00500001},  {0, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(export_checks::ListWord(c.old, c.checked), c.out) << std::hex << c.old;
}

TEST(ExportChecksTest, WordsByGroupAndItem)
{
    ExportBlock::Bytes record{};
    export_checks::SetWord(record, 2, -1, 7);
    export_checks::SetWord(record, 2, 3, 0x01020304);
    export_checks::SetWord(record, 7, 0, 9); // no group 7: nothing written
    // Group 2 starts 8 + 512 bytes into the record. Item -1 is the group's own first word, so item
    // n lies 4 * (n + 1) bytes further on, and item 3 at 16.
    EXPECT_EQ(record[8 + 512], 7);
    EXPECT_EQ(record[8 + 512 + 16], 4);
    // Words are stored low byte first: 0x01020304 puts 4 at offset 16 and 1 at offset 19.
    EXPECT_EQ(record[8 + 512 + 19], 1);
    EXPECT_EQ(export_checks::Word(record, 2, 3), 0x01020304u);
    EXPECT_EQ(export_checks::Word(record, 7, 0), 0u);
}

std::uint32_t Ip(int a, int b, int c, int d)
{
    // Each part is converted before the shift, because a first part above 127 shifted by 24 would
    // overflow a signed int.
    return std::uint32_t(a) << 24 | std::uint32_t(b) << 16 | std::uint32_t(c) << 8 | std::uint32_t(d);
}

TEST(NetDeviceListTest, AddRemoveEdit)
{
    NetDeviceList list({});
    EXPECT_TRUE(list.Add(Ip(10, 0, 0, 1)));
    EXPECT_FALSE(list.Add(Ip(10, 0, 0, 1)));
    for (int i = 2; i <= 4; ++i)
        list.Add(Ip(10, 0, 0, i));
    ASSERT_EQ(list.Count(), 4u);
    // The flags go by row as the rows stood before the call, so rows 0 and 2 leave the addresses
    // ending in 2 and 4.
    list.Remove({true, false, true, false});
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(NetDeviceList::AddressText(list.Address(0)), "10.0.0.2");
    EXPECT_EQ(NetDeviceList::AddressText(list.Address(1)), "10.0.0.4");
    EXPECT_EQ(list.Bytes().size(), 2 * NET_DEVICE_RECORD_SIZE);
    // The record keeps the address with its first part in the first byte, whatever the byte order
    // of the machine.
    EXPECT_EQ(list.Bytes()[0], 10);
}

TEST(NetDeviceListTest, LinesTextAndTruncatedTable)
{
    // Five bytes beyond one whole record: the incomplete rest must not count as a second device.
    std::vector<std::uint8_t> bytes(NET_DEVICE_RECORD_SIZE + 5, 0);
    NetDeviceRecord r{};
    r.lineNumbers[0] = 3;
    r.deviceKeys[0] = 7;
    r.lineNumbers[1] = 4; // no module key: not shown
    r.lineNumbers[5] = 12;
    r.deviceKeys[5] = 1;
    std::memcpy(bytes.data(), &r, sizeof r);
    NetDeviceList list(bytes);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.LinesText(0), "3(7);12(1);");
    // An address of zero is refused, and the record stays as it was.
    EXPECT_FALSE(list.SetAddress(0, 0));
    EXPECT_TRUE(list.SetAddress(0, Ip(1, 2, 3, 4)));
    EXPECT_EQ(list.LinesText(0), "3(7);12(1);") << "the record's lines stay";
}

TEST(RadioStatusWordsTest, BarTops)
{
    using W = std::array<std::uint16_t, 5>;
    // A top of 130 is an empty bar, and smaller values are higher bars. Bars 0 to 4 read words 1,
    // 2, 0, 4 and 3. For bar 0, 512 units make 65 pixels around 2304: 1792 gives 65 and 2816 gives
    // -65, so the top may pass 0, while a word of 0 is held at 130. For bar 2 the upper four bits
    // do not count: 0xF064 is taken as 100.
    const struct {
        int bar;
        W words;
        int top;
    } cases[] = {
        {0, {0, 0, 0, 0, 0}, 130},       {1, {0, 0, 0, 0, 0}, 130},    {2, {0, 0, 0, 0, 0}, 130},
        {3, {0, 0, 0, 0, 0}, 130},       {4, {0, 0, 0, 0, 0}, 130},    {0, {0, 2304, 0, 0, 0}, 0},
        {0, {0, 2816, 0, 0, 0}, -65},    {0, {0, 1792, 0, 0, 0}, 65},  {1, {0, 0, 2304, 0, 0}, 0},
        {2, {0xF000, 0, 0, 0, 0}, 130},  {2, {0xF064, 0, 0, 0, 0}, 65}, {2, {200, 0, 0, 0, 0}, 0},
        {3, {0, 0, 0, 0, 50}, 65},       {4, {0, 0, 0, 3840, 0}, 0},   {4, {0, 0, 0, 2944, 0}, 65},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RadioStatusWords::BarTop(c.bar, c.words), c.top) << c.bar << " " << c.words[0] << " " << c.words[1];
}

TEST(RadioStatusWordsTest, WordsWrittenFromAnotherThreadArrive)
{
    RadioStatusWords words;
    std::thread writer([&] {
        for (std::uint16_t v = 1; v <= 1000; ++v) {
            const std::uint16_t w[5] = {v, v, v, v, v};
            words.SetSlot(3, w);
        }
    });
    // Joining first makes sure that the last round is complete, so all five words must read 1000.
    writer.join();
    EXPECT_EQ(words.Slot(3), (std::array<std::uint16_t, 5>{1000, 1000, 1000, 1000, 1000}));
    const std::uint16_t w[5] = {1, 2, 3, 4, 5};
    words.SetSlot(16, w); // no such station
    EXPECT_EQ(words.Slot(16), (std::array<std::uint16_t, 5>{}));
}

TEST(WizardCountsTest, BoardsOfEightChannels)
{
    WizardCounts w;
    w.ApplyType(2);
    // Step signs are reversed, as with a spin button's delta: -1 adds a line and 1 takes one away.
    w.StepLines(-1);
    EXPECT_EQ(w.Lines(), 2);
    EXPECT_EQ(w.Total(), 16u);
    EXPECT_FALSE(w.CountEditable());
    const auto tree = w.Tree();
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].leaves, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // In this type the channel numbers run on from board to board, so the second board starts at
    // 9.
    EXPECT_EQ(tree[1].leaves, (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16}));
    w.ApplyType(1);
    // Changing the type keeps the two lines but gives each the new type's count of 4.
    EXPECT_EQ(w.Counts(), (std::vector<std::uint32_t>{4, 4}));
}

TEST(WizardCountsTest, LimitsAndCurrentLine)
{
    WizardCounts w;
    EXPECT_EQ(w.Counts(), (std::vector<std::uint32_t>{0}));
    w.StepLines(1); // below one line: refused
    EXPECT_EQ(w.Lines(), 1);
    w.StepCount(1); // below zero modules: refused
    EXPECT_EQ(w.CurrentCount(), 0u);
    for (int i = 0; i < 3; ++i)
        w.StepCount(-1);
    EXPECT_EQ(w.Tree()[0].leaves, (std::vector<int>{1, 2, 3}));
    // Two lines are added to the one present; SelectLine counts from 0, so 2 is the newest.
    w.StepLines(-2);
    w.SelectLine(2);
    w.StepCount(-1);
    EXPECT_EQ(w.Tree()[2].leaves, (std::vector<int>{1})) << "modules count from 1 on every line";
    w.StepLines(1);
    EXPECT_EQ(w.CurrentLine(), 0) << "the last line went: line 1 becomes current";
    // The removed line took its one module with it, leaving the three of the first line.
    EXPECT_EQ(w.Total(), 3u);
}

} // namespace
