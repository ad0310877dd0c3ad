#include "main/locsetup/model/AttenTable.h"
#include "main/locsetup/model/AttenTableFile.h"

#include "TempDir.h"
#include "Utf16Text.h"
#include "platform/FileError.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

const std::string kHeader = "Distance, m | Amplitude, dB";

TEST(AttenTable, ReadsBetweenPointsAndHoldsBeyondTheEnds)
{
    const AttenTable table({1.0f, 80.0f, 3.0f, 60.0f});
    const struct {
        float distance;
        float amplitude;
    } cases[] = {{2.0f, 70.0f}, {0.0f, 80.0f}, {1.0f, 80.0f}, {3.0f, 60.0f}, {10.0f, 60.0f}, {1.5f, 75.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(table.Amplitude(c.distance), c.amplitude) << c.distance;
    EXPECT_EQ(AttenTable({2.0f, 55.0f}).Amplitude(9.0f), 55.0f);
    EXPECT_EQ(AttenTable().Amplitude(1.0f), 0.0f);
}

TEST(AttenTable, SortingByDistanceKeepsEqualDistancesInTheirOrder)
{
    AttenTable table({3.0f, 1.0f, 1.0f, 2.0f, 3.0f, 3.0f, 0.0f, 4.0f, 1.0f, 5.0f});
    table.Sort();
    EXPECT_EQ(table.Pairs(), (std::vector<float>{0, 4, 1, 2, 1, 5, 3, 1, 3, 3}));
    table.Remove(1);
    table.Remove(9); // past the end: nothing
    table.Set(0, {0.5f, 7.0f});
    EXPECT_EQ(table.Pairs(), (std::vector<float>{0.5f, 7, 1, 5, 3, 1, 3, 3}));
}

TEST(AttenTableFile, TheFileIs16BitTextWithTwoDecimalsAndCrLf)
{
    TempDir dir;
    AttenTableFile::Write(dir / "a.txt", kHeader, {{1.0f, 80.0f}, {3.0f, 60.0f}});
    const std::vector<std::uint8_t> bytes = TempDir::ReadAll(dir / "a.txt");
    EXPECT_EQ(bytes.size(), 114u);
    EXPECT_EQ(bytes, Utf16Bytes("Distance, m | Amplitude, dB\r\n1.00 | 80.00\r\n3.00 | 60.00\r\n"));
    EXPECT_EQ(AttenTableFile::Read(dir / "a.txt"), (std::vector<AttenPoint>{{1.0f, 80.0f}, {3.0f, 60.0f}}));
}

TEST(AttenTableFile, NumbersKeepTheDecimalPointUnderADecimalCommaLocale)
{
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    const std::vector<std::uint8_t> bytes = AttenTableFile::Build(kHeader, {{0.125f, -2.5f}});
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(bytes, Utf16Bytes(kHeader + "\r\n0.12 | -2.50\r\n"));
}

TEST(AttenTableFile, EightBitTextReadsLikeSixteenBit)
{
    TempDir dir;
    const std::string text = "Distance, m | Amplitude, dB\r\n1.00 | 80.00\r\n3.00 | 60.00\r\n";
    TempDir::WriteAll(dir / "narrow.txt", std::vector<std::uint8_t>(text.begin(), text.end()));
    AttenTableFile::Write(dir / "wide.txt", kHeader, {{1.0f, 80.0f}, {3.0f, 60.0f}});
    EXPECT_EQ(AttenTableFile::Read(dir / "narrow.txt"), AttenTableFile::Read(dir / "wide.txt"));
}

TEST(AttenTableFile, TheFirstLineIsAlwaysSkippedAndBadNumbersReadAsZero)
{
    TempDir dir;
    // No header: the first point is lost. Blanks before a number are skipped, text after it
    // ignored, and a field without a number is 0.
    TempDir::WriteAll(dir / "t.txt", Utf16Bytes("1.00 | 80.00\r\n  2.5x | abc\r\n4|\r\n"));
    EXPECT_EQ(AttenTableFile::Read(dir / "t.txt"), (std::vector<AttenPoint>{{2.5f, 0.0f}, {4.0f, 0.0f}}));
    TempDir::WriteAll(dir / "empty.txt", {});
    EXPECT_TRUE(AttenTableFile::Read(dir / "empty.txt").empty());
}

// A number a float cannot hold would open as infinity and be saved as "inf", which reads back
// as 0: the file is refused, naming the line (the header is line 1) where the number stands.
TEST(AttenTableFile, ANumberAFloatCannotHoldRefusesTheFileNamingItsLine)
{
    TempDir dir;
    const struct {
        const char* text;
        std::size_t line;
    } cases[] = {
        {"1.00 | 80.00\r\n1e39 | 1\r\n", 3},
        {"1.00 | 80.00\r\n2 | -1e39\r\n", 3},
        {"1e400 | 1\r\n", 2},
        // A line without "|" is a distance whose amplitude is the next line.
        {"5\r\n1e39\r\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir::WriteAll(dir / "t.txt", Utf16Bytes(kHeader + "\r\n" + c.text));
        try {
            AttenTableFile::Read(dir / "t.txt");
            ADD_FAILURE() << "read a number a float cannot hold";
        } catch (const AttenTableFile::BadLine& bad) {
            EXPECT_EQ(bad.line, c.line);
        }
    }
    // The largest a float holds opens, and saved it opens as it was.
    TempDir::WriteAll(dir / "largest.txt", Utf16Bytes(kHeader + "\r\n3.4e38 | -3.4e38\r\n"));
    const std::vector<AttenPoint> largest = AttenTableFile::Read(dir / "largest.txt");
    ASSERT_EQ(largest.size(), 1u);
    AttenTableFile::Write(dir / "saved.txt", kHeader, largest);
    EXPECT_EQ(AttenTableFile::Read(dir / "saved.txt"), largest);
}

TEST(AttenTableFile, AMissingFileOrFolderIsAFileError)
{
    TempDir dir;
    try {
        AttenTableFile::Read(dir / "missing.txt");
        FAIL() << "read a missing file";
    } catch (const FileError& e) {
        EXPECT_EQ(e.cause(), FileError::fileNotFound);
        EXPECT_EQ(e.path(), dir / "missing.txt");
    }
    EXPECT_THROW(AttenTableFile::Write(dir / "no" / "a.txt", kHeader, {}), FileError);
}

} // namespace
