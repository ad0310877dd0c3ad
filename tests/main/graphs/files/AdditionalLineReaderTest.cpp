/*
 * Checks the reader of additional lines: text with an optional name after "!", then rows of x and
 * y. The y values become 32-bit integers that share one power of ten, the exponent, and the points
 * come out sorted by x. Parse takes the bytes of the text, and Read does the same for a file.
 */
#include "main/graphs/files/AdditionalLineReader.h"

#include "TempDir.h"
#include "Utf16Text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <limits>

namespace {

// Keeps the stored order, so comparing the result checks the sorting as well as the values.
std::vector<std::pair<std::int32_t, std::int32_t>> pairs(const AdditionalLineReader::Line& line)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> result;
    for (const PointI& p : line.points)
        result.emplace_back(p.x, p.y);
    return result;
}

TEST(AdditionalLineReaderTest, EarlierPointsScaleUpWhenALongerFractionComes)
{
    // After the first row 1.5 is 15 with exponent 1; 2.25 raises the exponent to 2, so the 15
    // becomes 150. The minimum stays 0 although the lowest point is 150.
    const auto line = AdditionalLineReader::Parse(Utf16String("!Pressure\r\n1 1.5\t\n2,2.25,kPa\n"));
    EXPECT_EQ(line.name, "Pressure");
    EXPECT_EQ(line.exponent, 2);
    EXPECT_EQ(pairs(line), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 150}, {2, 225}}));
    EXPECT_EQ(line.minY, 0);
    EXPECT_EQ(line.maxY, 225);
}

TEST(AdditionalLineReaderTest, ZeroPointsAreLeftOutAndTheRestSortsByX)
{
    // Only a row with both values zero is dropped, so "0 5" stays. The lone "3" gets a y of 0, and
    // "4.7.9" is read as 4.7, which gives 47 at exponent 1.
    const auto line = AdditionalLineReader::Parse(Utf16String("0 0\n\n0 5\n7 -2\n3\n-1 4.7.9\n"));
    EXPECT_EQ(line.exponent, 1);
    EXPECT_EQ(pairs(line), (std::vector<std::pair<std::int32_t, std::int32_t>>{
                               {-1, 47}, {0, 50}, {3, 0}, {7, -20}}));
    EXPECT_EQ(line.minY, -20);
    EXPECT_EQ(line.maxY, 50);
}

TEST(AdditionalLineReaderTest, ACarriageReturnInTheYTokenCountsAsADecimal)
{
    const auto line = AdditionalLineReader::Parse(Utf16String("4 1.5\r\n"));
    EXPECT_EQ(line.exponent, 2);
    EXPECT_EQ(pairs(line), (std::vector<std::pair<std::int32_t, std::int32_t>>{{4, 150}}));
}

TEST(AdditionalLineReaderTest, AYWithFortyDecimalsReadsWithNineAndSaturates)
{
    const std::string forty = "5." + std::string(40, '1');
    // With nine decimals -300 would become -3 * 10^11 and 5.1 about 5.1 * 10^9, both outside the
    // 32-bit range, so each stops at its end of it.
    const auto line = AdditionalLineReader::Parse(Utf16String("1 -300\n2 " + forty + "\n"));
    EXPECT_EQ(line.exponent, 9);
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(pairs(line), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, kMin}, {2, kMax}}));
    EXPECT_EQ(line.minY, kMin);
    EXPECT_EQ(line.maxY, kMax);
}

TEST(AdditionalLineReaderTest, ANameAloneGivesNoPointsAndALongLineContinues)
{
    const auto named = AdditionalLineReader::Parse(Utf16String("!Only a name\r\n"));
    EXPECT_EQ(named.name, "Only a name");
    EXPECT_TRUE(named.points.empty());
    EXPECT_EQ(named.minY, 0);
    EXPECT_EQ(named.maxY, 0);

    // 259 units per read: the blanks fill the first read, "8 9" starts the next one.
    const auto split = AdditionalLineReader::Parse(Utf16String("1 2" + std::string(256, ' ') + "8 9\n"));
    EXPECT_EQ(pairs(split), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 2}, {8, 9}}));
}

TEST(AdditionalLineReaderTest, ReadsFilesAndReportsOnesThatDoNotOpen)
{
    TempDir dir;
    // The tab after 1.25 keeps the carriage return out of the number, so the exponent is 2 and y
    // is 125.
    const std::string bytes = Utf16String("!L\r\n10\t1.25\t\r\n");
    TempDir::WriteAll(dir / "l.nag", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    const auto line = AdditionalLineReader::Read(dir / "l.nag");
    ASSERT_TRUE(line);
    EXPECT_EQ(pairs(*line), (std::vector<std::pair<std::int32_t, std::int32_t>>{{10, 125}}));
    // Cleared first, so that the ENOENT below must come from this Read.
    errno = 0;
    EXPECT_FALSE(AdditionalLineReader::Read(dir / "none.nag"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(AdditionalLineReader::Read(dir.path()));
    EXPECT_EQ(errno, EISDIR);
}

} // namespace
