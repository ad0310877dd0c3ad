/*
 * Checks how information queries are answered and how a command payload is taken apart. The device
 * index and value select a level, and level and query together select the answer, which reply
 * returns as big-endian words. An empty optional means that nothing is sent at all, while a
 * failure is still an answer: the query and a nonzero status. Each test builds its own table, so
 * answers set or withheld in one don't reach another.
 */
#include "tools/module-emulator/DecodedCommand.h"
#include "tools/module-emulator/InfoTable.h"
#include "tools/module-emulator/WireFrame.h"

#include <gtest/gtest.h>

namespace {

using emu::DecodedCommand;
using emu::InfoAnswer;
using emu::InfoLevel;
using emu::InfoTable;

std::vector<std::uint32_t> words(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint32_t> w;
    // Adding to the offset, rather than subtracting from the unsigned size, keeps a buffer under
    // four bytes from wrapping around. One to three bytes left at the end are dropped.
    for (std::size_t at = 0; at + 4 <= data.size(); at += 4)
        w.push_back(emu::loadBe32(data.data() + at));
    return w;
}

// Index 0 is the connection; with another index, value 0 means the board and a nonzero value one
// of its modules.
TEST(InfoTableTest, LevelComesFromTheDeviceIndexAndValue) {
    EXPECT_EQ(InfoTable::levelOf(0, 0), InfoLevel::Connection);
    EXPECT_EQ(InfoTable::levelOf(1, 0), InfoLevel::Board);
    EXPECT_EQ(InfoTable::levelOf(3, 2), InfoLevel::Module);
}

// Defaults at each level, as [query][status][length][flag][value][W...].
struct DefaultCase {
    std::uint16_t index;
    std::uint16_t value;
    std::uint32_t query;
    // The length counts the bytes after the flag: 4 for the value alone, 20 for the value and four
    // more words.
    std::vector<std::uint32_t> expected;
};

class InfoDefaultsTest : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(InfoDefaultsTest, AnswerMatchesTheKernelsOwnValues) {
    const DefaultCase& c = GetParam();
    // The 4 is the module count that a board reports for query 0x102010.
    InfoTable table(4);
    const auto data = table.reply(c.index, c.value, c.query);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(words(*data), c.expected);
}

// Query 0x40020 succeeds for the connection and fails for a module, because the level is part of
// the lookup. Board 2 answers 0x102020 with its own index. 0xFFFFF380 is -3200 as a signed word.
INSTANTIATE_TEST_SUITE_P(
    Levels, InfoDefaultsTest,
    ::testing::Values(DefaultCase{0, 0, 0x40020, {0x40020, 0, 4, 0, 16384}},
                      DefaultCase{0, 0, 0x1300114, {0x1300114, 0, 8, 0, 4096, 16383}},
                      DefaultCase{2, 0, 0x102021, {0x102021, 0, 4, 0, 0xAF11}},
                      DefaultCase{2, 0, 0x102010, {0x102010, 0, 4, 0, 4}},
                      DefaultCase{2, 0, 0x102020, {0x102020, 0, 4, 0, 2}},
                      DefaultCase{1, 0, 0x201080, {0x201080, 0, 4, 0, 1}},
                      DefaultCase{1, 3, 0x1000010, {0x1000010, 0, 12, 0, 1, 8191, 1}},
                      DefaultCase{1, 3, 0x1300020, {0x1300020, 0, 20, 0, 4, 500, 350, 250, 100}},
                      DefaultCase{1, 3, 0x1c00036, {0x1c00036, 0, 20, 0, 4, 0xFFFFF380, 0xFFFFF380, 0xFFFFF380, 0}},
                      // Unknown here: a failure of two words.
                      DefaultCase{1, 3, 0x40020, {0x40020, 1}},
                      DefaultCase{0, 0, 0x7777, {0x7777, 1}}));

TEST(InfoTableTest, TextAnswersAreZeroTerminatedAndPaddedToWholeWords) {
    InfoTable table;
    const auto data = table.reply(1, 2, 3);
    ASSERT_TRUE(data.has_value());
    const std::string text = "EMU module 2";
    ASSERT_EQ(data->size(), 20 + 16u); // 12 characters, the zero, three bytes of padding
    // The length is 4 + 12 + 1 = 17: it includes the closing zero but not the padding, so it is
    // smaller than the 20 bytes that follow the flag.
    EXPECT_EQ(words(*data)[2], 4 + text.size() + 1);
    EXPECT_EQ(words(*data)[4], 20020u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->data() + 20)), text);
    EXPECT_EQ((*data)[data->size() - 1], 0);
}

// A replacement belongs to one level and query. Reset brings back the default answer, here the
// value 0 with status 0, and not the failure that an unknown query gets.
TEST(InfoTableTest, SetReplacesAndResetRestores) {
    InfoTable table;
    InfoAnswer answer;
    answer.value = 0x3064;
    table.set(InfoLevel::Module, 0x10d101, answer);
    EXPECT_EQ(words(*table.reply(1, 1, 0x10d101)), (std::vector<std::uint32_t>{0x10d101, 0, 4, 0, 0x3064}));
    // Only at its level.
    EXPECT_EQ(words(*table.reply(1, 0, 0x10d101)), (std::vector<std::uint32_t>{0x10d101, 1}));
    table.set(InfoLevel::Module, 0x10d101, InfoAnswer::failure(5));
    EXPECT_EQ(words(*table.reply(1, 1, 0x10d101)), (std::vector<std::uint32_t>{0x10d101, 5}));
    table.reset(InfoLevel::Module, 0x10d101);
    EXPECT_EQ(words(*table.reply(1, 1, 0x10d101)), (std::vector<std::uint32_t>{0x10d101, 0, 4, 0, 0}));
}

// With an index and value, only that address falls silent; the query alone silences every address.
// One answerAgain lifts both, since module 2 of board 1 was covered by each.
TEST(InfoTableTest, WithholdingNamesAQueryForSomeOrAllAddresses) {
    InfoTable table;
    table.withhold(0x1000040, 1, 2);
    EXPECT_FALSE(table.reply(1, 2, 0x1000040).has_value());
    EXPECT_TRUE(table.reply(1, 3, 0x1000040).has_value());
    EXPECT_TRUE(table.reply(2, 2, 0x1000040).has_value());
    table.withhold(0x1000040);
    EXPECT_FALSE(table.reply(2, 2, 0x1000040).has_value());
    table.answerAgain(0x1000040);
    EXPECT_TRUE(table.reply(1, 2, 0x1000040).has_value());
    // A broadcast that carries a value is never answered.
    EXPECT_FALSE(table.reply(0, 4096, 0x40020).has_value());
}

TEST(DecodedCommandTest, TakesTheSubHeaderAndWholeWordsApart) {
    // Five bytes are one short of the sub-header, so there is no command to return.
    EXPECT_FALSE(DecodedCommand::decode({28, 1, 0, 1, 0}).has_value());
    // Of 17 bytes, 6 are the sub-header and 11 the data. Those hold the whole words 8 and 2; the
    // last three bytes stay in data but form no word.
    const auto c = DecodedCommand::decode({22, 0, 0, 1, 0xFF, 0xFF, 0, 0, 0, 8, 0, 0, 0, 2, 1, 2, 3});
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->type, 22);
    EXPECT_EQ(c->index, 1);
    EXPECT_EQ(c->value, 0xFFFF);
    EXPECT_EQ(c->data.size(), 11u);
    EXPECT_EQ(c->words, (std::vector<std::uint32_t>{8, 2}));
    EXPECT_EQ(c->name(), "SetRegs");
}

TEST(DecodedCommandTest, FilterBankIsIntactOnlyWithTheAnnouncedBody) {
    // The word 0, 0, 0, 3 announces the body length. After one more zero word come exactly three
    // bytes, so a fourth makes the body too long.
    std::vector<std::uint8_t> frame = {24, 0, 0, 0, 0, 0, 0, 1, 0, 0, 'F', 'N', 'R', 'O', 0, 0, 0xAF, 0x08,
                                       0, 0, 0, 3, 0, 0, 0, 0, 9, 9, 9};
    auto c = DecodedCommand::decode(frame);
    ASSERT_TRUE(c.has_value());
    EXPECT_TRUE(c->filterBankIntact());
    frame.push_back(9);
    EXPECT_FALSE(DecodedCommand::decode(frame)->filterBankIntact());
    EXPECT_NE(c->describe().find("LoadFilterBank"), std::string::npos);
}

} // namespace
