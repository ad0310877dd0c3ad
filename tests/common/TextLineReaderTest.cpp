/*
 * Checks the line and token readers on 16-bit little-endian and on 8-bit text, the test that tells
 * these forms apart, and the compare of a stored text field with a 16-bit string. The form is
 * reported as 2 for 16-bit text, 1 for 8-bit text and 0 when there is nothing to judge. The
 * reading position lives in the FILE itself, so each call goes on where the last one stopped.
 */
#include "common/CfgText.h"
#include "common/TextLineReader.h"

#include "ScratchFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Writes the low byte first whatever the machine's own order, and adds no byte order mark.
std::string utf16le(const std::u16string& text)
{
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

TEST(TextLineReaderTest, IsWideTextTellsTheFormsApart)
{
    const char16_t wide[] = u"AB";
    EXPECT_EQ(IsWideText(wide), 2);
    // The 8-bit bytes ABCD read as two 16-bit units.
    char16_t narrow[3] = {};
    // Four bytes fill two units, and the third stays zero to end the text.
    std::memcpy(narrow, "ABCD", 4);
    EXPECT_EQ(IsWideText(narrow), 1);
    EXPECT_EQ(IsWideText(nullptr), 0);
    ScratchFile empty = ScratchFileWith("");
    EXPECT_EQ(IsWideTextFile(empty.get()), 0);
}

TEST(TextLineReaderTest, TokensOfBothFormsContinueAfterTheSeparator)
{
    const struct {
        std::string bytes;
        int form;
        // File offset after "12;" is consumed: three characters are 6 bytes in 16-bit text and 3
        // in 8-bit text.
        long stepAfterFirst;
    } cases[] = {
        {utf16le(u"12;34"), 2, 6},
        {"12;34", 1, 3},
        {utf16le(u"12;34\r\n"), 2, 6},
    };
    for (const auto& c : cases) {
        ScratchFile f = ScratchFileWith(c.bytes);
        char16_t buffer[64];
        ASSERT_TRUE(ReadTextToken(f.get(), buffer, 64, u';'));
        EXPECT_EQ(std::u16string(buffer), u"12");
        EXPECT_EQ(std::ftell(f.get()), c.stepAfterFirst);
        ASSERT_TRUE(ReadTextToken(f.get(), buffer, 64, u';'));
        // Only two units are compared, so a line end left after "34" in the last case does not
        // matter.
        EXPECT_EQ(std::u16string(buffer).substr(0, 2), u"34");
        int form = 0;
        std::rewind(f.get());
        ASSERT_TRUE(ReadTextLineEnc(&form, f.get(), buffer, 64));
        EXPECT_EQ(form, c.form);
        // The line just read was the only one in the file, so nothing is left for a token.
        EXPECT_FALSE(ReadTextToken(f.get(), buffer, 64, u';'));
    }
}

TEST(TextLineReaderTest, EightBitLinesComeInTheHomeCodePage)
{
    // "Канал 1" in the system's code page, then a second line.
    ScratchFile f = ScratchFileWith("\xCA\xE0\xED\xE0\xEB 1\nnext\n");
    char16_t buffer[64];
    int form = 0;
    ASSERT_TRUE(ReadTextLineEnc(&form, f.get(), buffer, 64));
    EXPECT_EQ(form, 1);
    // Unlike a token's separator, the line end stays in the buffer.
    EXPECT_EQ(std::u16string(buffer), u"Канал 1\n");
    ASSERT_TRUE(ReadTextLine(f.get(), buffer, 64));
    EXPECT_EQ(std::u16string(buffer), u"next\n");
    EXPECT_FALSE(ReadTextLine(f.get(), buffer, 64));
}

TEST(TextLineReaderTest, LinesAreCutToTheBuffer)
{
    ScratchFile f = ScratchFileWith(utf16le(u"abcdefgh\n"));
    char16_t buffer[4];
    ASSERT_TRUE(ReadTextLine(f.get(), buffer, 4));
    // Four units hold three letters and the closing zero.
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_FALSE(ReadTextLine(nullptr, buffer, 4));
    EXPECT_FALSE(ReadTextLine(f.get(), nullptr, 4));
}

TEST(TextLineReaderTest, CompareCfgTextOrdersLikeAStringCompare)
{
    char field[32];
    WriteCfgText(u"Sensor", field, sizeof field);
    EXPECT_EQ(CompareCfgText(field, u"Sensor", sizeof field), 0);
    // A text that ends first sorts lower, so "Sensor" comes before "Sensors"; below, "r" beats
    // "q".
    EXPECT_LT(CompareCfgText(field, u"Sensors", sizeof field), 0);
    EXPECT_GT(CompareCfgText(field, u"Sensoq", sizeof field), 0);
}

} // namespace
