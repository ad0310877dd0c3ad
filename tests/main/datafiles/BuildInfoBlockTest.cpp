/*
 * Checks the text that records which program and kernel builds and which devices made a file, from
 * the date stamp through the joined lines to the bytes stored as a configuration block. The tests
 * follow that path: stamp, text, block, then storage in the configuration manager.
 */
#include "main/datafiles/BuildInfoBlock.h"

#include "kernel/config/CConfigMan.h"
#include "kernel/config/CfgRecords.h"
#include "tests/kernel/FakeConfigHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(BuildInfoBlock, StampJoinsTheDatePartsBySingleBlanks)
{
    // The compiler's date pads a one-digit day with a second blank, which the stamp must drop; a
    // two-digit day passes through unchanged.
    EXPECT_EQ(BuildInfoBlock::BuildStamp("Jan  5 2024", "09:03:07"), "Jan 5 2024 09:03:07");
    EXPECT_EQ(BuildInfoBlock::BuildStamp("Dec 25 2023", "23:59:59"), "Dec 25 2023 23:59:59");
    EXPECT_THAT(BuildInfoBlock::ProgramBuildStamp(),
                testing::MatchesRegex("[A-Z][a-z]{2} [0-9]{1,2} [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
}

TEST(BuildInfoBlock, TextHasOneCrLfLinePerPart)
{
    const std::u16string text = BuildInfoBlock::MakeText(
        "Version 5.04", "Jan 5 2024 09:03:07", "AE Kernel dll-module build of Jan 4 2024 10:00:00",
        {"Device A", "Device B"}, {"Module 1"});
    EXPECT_EQ(text, u"Orvane Zelto Version 5.04 exe-module build of Jan 5 2024 09:03:07\r\n"
                    u"AE Kernel dll-module build of Jan 4 2024 10:00:00\r\n"
                    u"Device A\r\nDevice B\r\nModule 1\r\n");
}

TEST(BuildInfoBlock, WithoutDevicesTwoLinesAndTheMarkInPlaceOfTheLastLineFeed)
{
    const std::u16string text = BuildInfoBlock::MakeText("Version 5.04", "Jan 5 2024 09:03:07",
                                                         "K", {}, {});
    // The block is the text in UTF-16, low byte first, with its last code unit overwritten by the
    // bytes 01 01. The size therefore stays at two bytes per unit, and the final carriage return
    // survives just before the mark.
    const std::vector<std::uint8_t> block = BuildInfoBlock::MakeBlock(text);
    ASSERT_EQ(block.size(), text.size() * 2);
    EXPECT_EQ(std::count(text.begin(), text.end(), u'\n'), 2);
    EXPECT_EQ(block[block.size() - 4], '\r');
    EXPECT_EQ(block[block.size() - 3], 0);
    EXPECT_EQ(block[block.size() - 2], 0x01);
    EXPECT_EQ(block[block.size() - 1], 0x01);
    EXPECT_EQ(block[0], 'O');
    EXPECT_EQ(block[1], 0);
}

TEST(BuildInfoBlock, StoreReplacesBlock27)
{
    FakeConfigHost host;
    CConfigMan config(host);
    // Three bytes are stored beforehand so that the test proves replacement: any of them left over
    // would break the comparison with the new block.
    const std::uint8_t old[3] = {1, 2, 3};
    config.UpdateConfigBlock(CFG_BLOCK_MODULE_INFO, old, sizeof old);
    const std::u16string text = u"Line\r\nK\r\nDevice \u0416\r\n";
    ASSERT_TRUE(BuildInfoBlock::Store(config, text));
    const auto stored = config.CopyBlock(CFG_BLOCK_MODULE_INFO);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, BuildInfoBlock::MakeBlock(text));
    // The letter is code unit 16 of the text, after 6 units for the first line, 3 for the second
    // and 7 for "Device ", so it lies at bytes 32 and 33.
    EXPECT_EQ((*stored)[32], 0x16); // the Cyrillic letter kept as UTF-16
    EXPECT_EQ((*stored)[33], 0x04);
}

} // namespace
