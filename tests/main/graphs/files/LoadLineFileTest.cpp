/*
 * Checks saving and loading of load line files, and the parsing of a single row. Save writes
 * UTF-16 text with the name after "!" and cells parted by tabs. Load also takes eight-bit text,
 * and gives the rows as the table shows them, with two decimals in y.
 */
#include "main/graphs/files/LoadLineFile.h"

#include "TempDir.h"
#include "Utf16Text.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadLineFileTest, SavesNameAndRowsAsUtf16WithDashesForEmptyCellsAndReadsThemBack)
{
    TempDir dir;
    // A dash holds the place of an empty number when the row has a number elsewhere; a remark
    // alone is written without dashes, and blanks at its end are cut.
    const std::vector<LoadLineRow> rows = {
        {"", "7", "note  "}, {"12", "4.5", ""}, {"", "", ""}, {"", "", "remark"}, {"3", "", "x"}};
    ASSERT_TRUE(LoadLineFile::Save(dir / "line.nag", "Load A", rows));

    EXPECT_EQ(TempDir::ReadAll(dir / "line.nag"),
              Utf16Bytes("!Load A\r\n-\t7\tnote\r\n12\t4.5\t\r\n\r\nremark\r\n3\t-\tx\r\n"));

    const auto content = LoadLineFile::Load(dir / "line.nag");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->name, "Load A");
    // Loading does not give back the saved cells: a dash reads as 0, 4.5 as "4.50", and a lone
    // remark gains zeros. Only the blank row stays empty.
    const std::vector<LoadLineRow> expected = {
        {"0", "7.00", "note"}, {"12", "4.50", ""}, {"", "", ""}, {"0", "0.00", "remark"}, {"3", "0.00", "x"}};
    EXPECT_EQ(content->rows, expected);
}

TEST(LoadLineFileTest, RowsParseAsTheTableShowsThem)
{
    const struct {
        const char* line;
        LoadLineRow row;
    } cases[] = {
        {"12,4.5,first\r\n", {"12", "4.50", "first"}},
        {"5 2 two words\r\n", {"5", "2.00", "two"}},
        {"-\t-\tboth\r\n", {"0", "0.00", "both"}},
        {"\t\r\n", {"", "", ""}},
        {"-7.9 1e2", {"-7", "100.00", ""}},
        {"99999999999 1", {"2147483647", "1.00", ""}},
    };
    for (const auto& c : cases) {
        const auto row = LoadLineFile::ParseRow(c.line);
        ASSERT_TRUE(row) << c.line;
        EXPECT_EQ(*row, c.row) << c.line;
    }
    EXPECT_FALSE(LoadLineFile::ParseRow(" , "));
}

TEST(LoadLineFileTest, AFirstLineWithoutTheMarkIsTheFirstRowAndEightBitLinesRead)
{
    TempDir dir;
    TempDir::WriteAll(dir / "plain.txt", {'1', ' ', '2', '\r', '\n', '3', ',', '4', '.', '2', '5', '\r', '\n'});
    const auto content = LoadLineFile::Load(dir / "plain.txt");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->name, "");
    const std::vector<LoadLineRow> expected = {{"1", "2.00", ""}, {"3", "4.25", ""}};
    EXPECT_EQ(content->rows, expected);
}

TEST(LoadLineFileTest, MissingFilesAndUnwritablePlacesFail)
{
    TempDir dir;
    EXPECT_FALSE(LoadLineFile::Load(dir / "none.nag"));
    EXPECT_FALSE(LoadLineFile::Load(dir.path()));
    // Save does not create the missing folder; it fails.
    EXPECT_FALSE(LoadLineFile::Save(dir / "no-folder" / "x.nag", "n", {}));
}

TEST(LoadLineFileTest, ALongFileFillsAtMostTheTablesRows)
{
    TempDir dir;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < LoadLineFile::kMaxRows + 5; ++i)
        for (const char c : std::string("1 2\n"))
            bytes.push_back(static_cast<std::uint8_t>(c));
    TempDir::WriteAll(dir / "long.txt", bytes);
    const auto content = LoadLineFile::Load(dir / "long.txt");
    ASSERT_TRUE(content);
    // The five rows too many are dropped and the load still succeeds.
    EXPECT_EQ(content->rows.size(), LoadLineFile::kMaxRows);
}

} // namespace
