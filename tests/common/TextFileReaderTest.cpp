/*
 * Holds TextFileReader to the results of ReadTextToken and ReadTextLine over the same bytes, in
 * 8-bit and in 16-bit form. ReadAll drives either kind of reader through the same order of calls,
 * so the two lists of strings can be compared whole. A second test covers a file that is not at
 * its start, the end of the file and a null file.
 */
#include "common/TextFileReader.h"
#include "common/TextLineReader.h"

#include "ScratchFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Puts a zero after each byte, which turns ASCII into UTF-16 little-endian: "A" becomes 41 00.
std::string Wide(const std::string& ascii)
{
    std::string bytes;
    for (char c : ascii) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

// Sensor lines "n|x|y" and a few odd ones (no separator, an empty field, a line longer than
// the buffer), many times over: the table is several of the reader's windows long.
std::string Table()
{
    std::string text = "Sensor|X|Y\r\n";
    for (int i = 0; i < 15000; ++i) {
        text += std::to_string(i % 70 + 1) + "|" + std::to_string(i * 7) + "|" + std::to_string(-i) + "\r\n";
        // True for i = 0, 997 and so on up to 14955, so the odd lines come in 16 times.
        if (i % 997 == 0)
            text += "no separator\r\n|\r\n" + std::string(300, 'x') + "|1|2\r\n";
    }
    return text;
}

// What a caller reads, token by token then the line's rest, as the text of each read.
template <class ReadToken, class ReadLine>
std::vector<std::u16string> ReadAll(ReadToken token, ReadLine line)
{
    std::vector<std::u16string> read;
    char16_t buffer[64];
    // The heading is read as a whole line; after it each round takes two tokens and a rest, so
    // "2|7|-1" gives "2", "7" and the remainder. A failed read adds nothing and ends the list, so
    // equal lists also mean that both readers failed at the same call.
    if (!line(buffer))
        return read;
    read.emplace_back(buffer);
    while (token(buffer)) {
        read.emplace_back(buffer);
        if (!token(buffer))
            break;
        read.emplace_back(buffer);
        if (!line(buffer))
            break;
        read.emplace_back(buffer);
    }
    return read;
}

TEST(TextFileReader, ReadsATableOfManyWindowsAsTheFileReadersDo)
{
    for (const std::string& bytes : {Table(), Wide(Table())}) {
        SCOPED_TRACE(bytes.size());
        ASSERT_GT(bytes.size(), 3u * 64 * 1024);
        ScratchFile direct = ScratchFileWith(bytes);
        const std::vector<std::u16string> expected =
            ReadAll([&](char16_t* b) { return ReadTextToken(direct.get(), b, 64, u'|'); },
                    [&](char16_t* b) { return ReadTextLine(direct.get(), b, 64); });
        // A second file with the same bytes, because reading moves the position of the first.
        ScratchFile windowed = ScratchFileWith(bytes);
        TextFileReader reader(windowed.get());
        const std::vector<std::u16string> read = ReadAll([&](char16_t* b) { return reader.ReadToken(b, 64, u'|'); },
                                                         [&](char16_t* b) { return reader.ReadLine(b, 64); });
        // 15000 rows of three reads make 45000, and the heading and odd lines add more. Without
        // this check, two readers that both stopped early would still agree.
        EXPECT_GT(read.size(), 45000u);
        EXPECT_EQ(read, expected);
    }
}

TEST(TextFileReader, StartsWhereTheFileStandsAndEndsWithIt)
{
    ScratchFile file = ScratchFileWith("skipped\nab|cd\n");
    // "skipped" and its line end take 8 bytes, so reading begins at "ab".
    std::fseek(file.get(), 8, SEEK_SET);
    TextFileReader reader(file.get());
    char16_t buffer[16];
    ASSERT_TRUE(reader.ReadToken(buffer, 16, u'|'));
    EXPECT_EQ(std::u16string(buffer), u"ab");
    ASSERT_TRUE(reader.ReadLine(buffer, 16));
    EXPECT_EQ(std::u16string(buffer), u"cd\n");
    EXPECT_FALSE(reader.ReadLine(buffer, 16));
    EXPECT_FALSE(reader.ReadToken(buffer, 16, u'|'));
    EXPECT_FALSE(TextFileReader(nullptr).ReadLine(buffer, 16));
}

} // namespace
