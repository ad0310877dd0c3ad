/*
 * Checks text conversion between UTF-16 and code page 1251 and between UTF-8 and UTF-16, including
 * what replaces input that cannot be converted.
 */
#include "platform/Cp1251.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1251, CyrillicRoundTripsThroughTheCodePage)
{
    const std::u16string text = u"Датчик №3: ёЁ ЪЫЬ «канал» — 25°";
    bool exact = false;
    const std::string bytes = plat::Cp1251::fromUtf16(text, &exact);
    EXPECT_TRUE(exact);
    // The code page takes one byte per character, so both lengths agree.
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xC4);  // Д
    EXPECT_EQ(static_cast<unsigned char>(bytes[7]), 0xB9);  // №
    EXPECT_EQ(plat::Cp1251::toUtf16(bytes), text);
}

TEST(Cp1251, EveryByteSurvivesARoundTrip)
{
    std::string all;
    // The range includes 0x98, which the code page leaves unassigned; it too must map to something
    // that converts back.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    bool exact = false;
    EXPECT_EQ(plat::Cp1251::fromUtf16(plat::Cp1251::toUtf16(all), &exact), all);
    EXPECT_TRUE(exact);
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // Starts as true, so the false below must have been written by the call.
    bool exact = true;
    EXPECT_EQ(plat::Cp1251::fromUtf16(u"aΩb", &exact), "a?b");
    EXPECT_FALSE(exact);
}

TEST(Utf, Utf8AndUtf16RoundTrip)
{
    // The four escaped bytes are one character beyond U+FFFF, which needs a surrogate pair in
    // UTF-16.
    const std::string utf8 = "Канал 5 — \xF0\x9F\x94\x8A ok";
    const std::u16string utf16 = plat::toUtf16(utf8);
    EXPECT_EQ(utf16.substr(0, 5), u"Канал");
    EXPECT_EQ(plat::toUtf8(utf16), utf8);
}

TEST(Utf, MalformedInputBecomesReplacementCharacters)
{
    EXPECT_EQ(plat::toUtf16("a\xC3"), u"a\uFFFD");           // cut sequence
    EXPECT_EQ(plat::toUtf16("\xC0\xAF"), u"\uFFFD");         // overlong
    EXPECT_EQ(plat::toUtf8(std::u16string(1, 0xD800)), "\xEF\xBF\xBD");  // lone surrogate
}

} // namespace
