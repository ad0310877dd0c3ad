/*
 * Checks texts kept in fixed-size fields in one of two forms: 8-bit text ending in a zero, or
 * UTF-16 marked by two 0x01 bytes at the field's end. The writer picks the form by whether the
 * 8-bit code page can hold the text, and the reader tells them apart by the marker. The tests
 * cover round trips, cutting, damaged fields, small buffers and the UTF-8 variants.
 */
#include "common/CfgText.h"

#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The 0xEE fill is neither a terminator nor part of the marker, so bytes left unwritten stand out.
std::vector<unsigned char> field(int size, unsigned char fill = 0xEE)
{
    return std::vector<unsigned char>(static_cast<std::size_t>(size), fill);
}

// The field must have at least two bytes.
bool hasMarker(const std::vector<unsigned char>& f)
{
    return f[f.size() - 2] == 0x01 && f[f.size() - 1] == 0x01;
}

struct RoundTripCase {
    const char* name;
    std::u16string text;
    int fieldSize;
    bool utf16;
    std::u16string readBack;
};

TEST(CfgText, WritesTheFormTheTextNeedsAndReadsItBack)
{
    // In 256 bytes the marker leaves 254, room for 127 UTF-16 characters with no terminator. The
    // 200 here are cut to that.
    const std::u16string longUtf16(200, u'Ω');
    const RoundTripCase cases[] = {
        {"ansi", u"Channel 1", 256, false, u"Channel 1"},
        {"cyrillic is ansi here", u"Канал №1", 256, false, u"Канал №1"},
        {"greek needs utf16", u"Δ sensor", 256, true, u"Δ sensor"},
        {"utf16 exact fit", std::u16string(127, u'Ω'), 256, true, std::u16string(127, u'Ω')},
        {"utf16 too long is cut", longUtf16, 256, true, std::u16string(127, u'Ω')},
        {"ansi exact fit", std::u16string(15, u'a'), 16, false, std::u16string(15, u'a')},
        {"ansi too long is cut", std::u16string(40, u'b'), 16, false, std::u16string(15, u'b')},
        {"empty", u"", 8, false, u""},
    };
    for (const auto& c : cases) {
        auto f = field(c.fieldSize);
        WriteCfgText(c.text.c_str(), f.data(), c.fieldSize);
        EXPECT_EQ(hasMarker(f), c.utf16) << c.name;
        if (!c.utf16) {
            // The last byte stays zero in the 8-bit form, so 16 bytes hold 15 characters and the
            // field can't be mistaken for a marked one.
            EXPECT_EQ(f.back(), 0) << c.name;
        }
        // Filled with '#', so a missing terminator would show up in the comparison.
        std::vector<char16_t> out(512, u'#');
        ReadCfgText(f.data(), out.data(), c.fieldSize, 512);
        EXPECT_EQ(std::u16string(out.data()), c.readBack) << c.name;
        EXPECT_EQ(ReadCfgText(f.data(), c.fieldSize), c.readBack) << c.name;
    }
}

TEST(CfgText, Utf16FormClearsWhatStoodInTheFieldBefore)
{
    auto f = field(32, 0);
    WriteCfgText(u"a long old ansi text here", f.data(), 32);
    WriteCfgText(u"Ω", f.data(), 32);
    // "Ω" takes bytes 0 and 1 and the marker 30 and 31; all between must have lost the 25 old
    // letters.
    for (int i = 2; i < 30; ++i)
        EXPECT_EQ(f[i], 0) << "byte " << i;
}

TEST(CfgText, ReadsAreBoundedByBothSizes)
{
    // An 8-bit field from a damaged file with no terminator anywhere.
    std::vector<unsigned char> unterminated(8, 'x');
    std::array<char16_t, 64> out{};
    // No marker and no zero: only the field size ends the read.
    ReadCfgText(unterminated.data(), out.data(), 8, 64);
    EXPECT_EQ(std::u16string(out.data()), u"xxxxxxxx");

    // Into a 2-character buffer: the first character and a terminator.
    auto f = field(16);
    WriteCfgText(u"Hello", f.data(), 16);
    std::array<char16_t, 2> tiny{u'#', u'#'};
    ReadCfgText(f.data(), tiny.data(), 16, 2);
    EXPECT_EQ(tiny[0], u'H');
    EXPECT_EQ(tiny[1], 0);

    // A long UTF-16 text into a large buffer keeps every character the field holds.
    auto big = field(1000);
    // Cyrillic alone would be stored in 8 bits, so a leading "Ω" forces UTF-16. 499 characters
    // fill the (1000 - 2) / 2 places exactly.
    const std::u16string text(499, u'Ж');
    const std::u16string greek = u"Ω" + text.substr(1);
    WriteCfgText(greek.c_str(), big.data(), 1000);
    std::vector<char16_t> wide(1000);
    ReadCfgText(big.data(), wide.data(), 1000, 1000);
    EXPECT_EQ(std::u16string(wide.data()).size(), 499u);

    // A UTF-16 field whose text fills it and has no terminator before the marker.
    std::vector<char16_t> small(4, u'#');
    // Room for 4 means three characters and the terminator.
    ReadCfgText(big.data(), small.data(), 1000, 4);
    EXPECT_EQ(std::u16string(small.data()), greek.substr(0, 3));
}

TEST(CfgText, NullPointersAndTinySizesDoNothing)
{
    auto f = field(8);
    std::array<char16_t, 8> out{u'#'};
    ReadCfgText(nullptr, out.data(), 8, 8);
    ReadCfgText(f.data(), nullptr, 8, 8);
    ReadCfgText(f.data(), out.data(), 1, 8);
    // A buffer of one character is left alone and gets no terminator either.
    ReadCfgText(f.data(), out.data(), 8, 1);
    EXPECT_EQ(out[0], u'#');
    WriteCfgText(nullptr, f.data(), 8);
    WriteCfgText(u"x", nullptr, 8);
    WriteCfgText(u"x", f.data(), 1);
    // Equal to a fresh field: none of the refused writes touched a byte.
    EXPECT_EQ(f, field(8));
}

} // namespace

TEST(CfgText, Utf8FormsStoreTheSameBytesAsTheWideOnes)
{
    // One plain text, one Cyrillic text that still fits 8 bits, and one that needs UTF-16, so both
    // stored forms are compared.
    for (const std::u16string& text : {std::u16string(u"Plain"), std::u16string(u"Кириллица"), std::u16string(u"Ω mark")}) {
        auto wide = field(32);
        auto utf8 = field(32);
        WriteCfgText(text.c_str(), wide.data(), 32);
        WriteCfgUtf8(plat::toUtf8(text), utf8.data(), 32);
        // Compares all 32 bytes, so what follows the text must agree too.
        EXPECT_EQ(utf8, wide);
        EXPECT_EQ(ReadCfgUtf8(utf8.data(), 32), plat::toUtf8(text));
    }
}
