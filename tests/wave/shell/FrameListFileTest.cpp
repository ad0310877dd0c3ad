/*
 * Checks the text file that carries a selection of frames, one number per line, and the helpers
 * that lay out the table as text. ParseLine judges a single line, Load applies it to a file while
 * setting marks and collecting warnings, and Save writes marks back as lines. Numbers in the file
 * count from 1 and marks from 0, so frame 3 is marks[2].
 */
#include "wave/shell/table/FrameListFile.h"
#include "wave/shell/table/FrameTableText.h"

#include <fstream>

#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

using R = FrameListFile::LineResult;

TEST(FrameListFileTest, FirstTokenOfALine)
{
    // The limit passed below is 20, so 20 is accepted and 21 is not. A fraction of zeros passes
    // (12.0) but 12.5 does not, and only the first token after the number is reported as ignored.
    const struct {
        const char* line;
        R::Kind kind;
        std::uint32_t number;
        const char* ignored;
    } cases[] = {
        {"5abc", R::Accepted, 5, ""},     {"12.0", R::Accepted, 12, ""},   {"12.5", R::NotPositive, 0, ""},
        {".5", R::NotPositive, 0, ""},    {"-3", R::NotPositive, 0, ""},    {"+3", R::NotPositive, 0, ""},
        {"0", R::OutOfRange, 0, ""},      {"21", R::OutOfRange, 0, ""},     {"7, 9", R::Accepted, 7, "9"},
        {"  \t ", R::Empty, 0, ""},       {"\t20 x y", R::Accepted, 20, "x"}, {"1e1", R::NotPositive, 0, ""},
    };
    for (const auto& c : cases) {
        const R r = FrameListFile::ParseLine(c.line, 20);
        EXPECT_EQ(r.kind, c.kind) << c.line;
        EXPECT_EQ(r.number, c.number) << c.line;
        EXPECT_EQ(r.ignored, c.ignored) << c.line;
    }
}

TEST(FrameListFileTest, LoadWarnsPerLineAndSelectsTheGoodOnes)
{
    TempDir dir;
    {
        // Binary mode keeps each \r\n exactly as written on every platform.
        std::ofstream out(dir / "list.txt", std::ios::binary);
        out << "3\r\n\r\n7, 9\r\n-3\r\n0\r\n5" << std::string(119, ' ') << "\r\n";
    }
    std::vector<std::uint8_t> marks(10, 0);
    std::vector<FrameListFile::Warning> warnings;
    EXPECT_EQ(FrameListFile::Load(dir / "list.txt", 10, marks, warnings), 3u);
    EXPECT_EQ(marks[2], 1);
    EXPECT_EQ(marks[6], 1);
    EXPECT_EQ(marks[4], 1);
    EXPECT_EQ(marks[0], 0);
    // The 120-byte line is read in pieces of 99 and 21 bytes: frame 5, then an empty line.
    std::vector<std::pair<std::uint32_t, int>> seen;
    for (const auto& w : warnings)
        seen.emplace_back(w.id, w.line);
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint32_t, int>>{
                        {20135, 2}, {20138, 3}, {20136, 4}, {20137, 5}, {20135, 7}}));
    EXPECT_EQ(warnings[1].number, 7);
    EXPECT_EQ(warnings[1].text, "9");
}

TEST(FrameListFileTest, SavedListLoadsBackTheSameSelection)
{
    TempDir dir;
    const std::vector<std::uint8_t> marks{0, 1, 2, 1, 0, 0, 1};
    FrameListFile::Save(dir / "sel.txt", marks);
    std::ifstream in(dir / "sel.txt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text, "2\r\n4\r\n7\r\n");
    std::vector<std::uint8_t> loaded(7, 0);
    std::vector<FrameListFile::Warning> warnings;
    EXPECT_EQ(FrameListFile::Load(dir / "sel.txt", 7, loaded, warnings), 3u);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(loaded, (std::vector<std::uint8_t>{0, 1, 0, 1, 0, 0, 1}));
    std::vector<std::uint8_t> none(7, 0);
    FrameListFile::Save(dir / "empty.txt", none);
    warnings.clear();
    EXPECT_EQ(FrameListFile::Load(dir / "empty.txt", 7, none, warnings), 0u);
    // A file without any line gives one warning for the file as a whole.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].id, 20134u);
}

TEST(FrameTableTextTest, RulerAndColumnNumbersFollowTheTokens)
{
    const std::string values = "     7 \t<   5> \tasync.\t\t 40.00 \t";
    // Tabs are copied and other characters become dashes. Column numbers are right-aligned to the
    // width of their token, and the double tab after async. does not use up a number.
    EXPECT_EQ(FrameTableText::Ruler(values), "-------\t-------\t------\t\t-------\t");
    EXPECT_EQ(FrameTableText::ColumnNumbers(values), "     1 \t     2 \t    3 \t     4 \t");
}

} // namespace
