/*
 * Checks string tables from source text to lookup. StringTableSource::parse turns lines of id, tab
 * and text into sorted entries or an error naming the line, and generate turns entries into C++
 * source that defines an accessor function. The tables namespace declares such accessors, and the
 * first tests read through them. Other tests build a table straight from an array or feed the
 * parser by hand.
 */
#include "platform/StringTable.h"
#include "platform/StringTableSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tables {
// Declared by hand in the shape that generate writes, a function returning a const reference; the
// link fails if a table is not built in.
const plat::StringTable& testStrings();
const plat::StringTable& lumbraTestCopy();
const plat::StringTable& sorvikTestCopy();
const plat::StringTable& kembraTestCopy();
} // namespace tables

namespace {

using plat::StringTableSource;

TEST(StringTable, CompiledTableFindsEveryTextWithItsEscapesResolved)
{
    const plat::StringTable& table = tables::testStrings();
    EXPECT_EQ(table.name(), "TestStrings");
    EXPECT_EQ(table.size(), 4u);
    EXPECT_EQ(table.get(5), "Line one\nLine two\tTabbed \\ back");
    // The %d comes back untouched, since get looks texts up and does not format them.
    EXPECT_EQ(table.get(42), "\xD0\x96\xD1\x83\xD0\xBA %d \"quoted\"");
    EXPECT_EQ(table.get(10003), "Can't register window in internal registry.");
    EXPECT_EQ(table.get(20137), "Kernel text");
}

TEST(StringTable, MissingIdGivesAnEmptyTextAndOneWarning)
{
    const plat::StringTable& table = tables::testStrings();
    // Id 6 is asked for twice but warned about once, while id 0 gets a warning of its own.
    testing::internal::CaptureStderr();
    EXPECT_EQ(table.get(6), "");
    EXPECT_EQ(table.get(6), "");
    EXPECT_EQ(table.get(0), "");
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(table.contains(6));
    EXPECT_TRUE(table.contains(42));
    EXPECT_EQ(warnings,
              "warning: string table TestStrings has no text 6\n"
              "warning: string table TestStrings has no text 0\n");
}

TEST(StringTable, DeliverableTablesBuild)
{
    // Each deliverable's table passes the generator and links (texts arrive with their users).
    EXPECT_EQ(tables::lumbraTestCopy().name(), "lumbra");
    EXPECT_EQ(tables::sorvikTestCopy().name(), "sorvik");
    EXPECT_EQ(tables::kembraTestCopy().name(), "kembra");
}

TEST(StringTable, UnsortedEntriesAreSortedAndTheFirstOfARepeatedIdCounts)
{
    // Id 10 comes twice, so four entries leave three. The earlier "a" must win over "x", so
    // sorting may not swap entries with equal ids.
    const plat::StringTable::Entry entries[] = {{30, "c"}, {10, "a"}, {20, "b"}, {10, "x"}};
    const plat::StringTable table("t", entries);
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.get(10), "a");
    EXPECT_EQ(table.get(20), "b");
    EXPECT_EQ(table.get(30), "c");
}

TEST(StringTableSource, ParsesCommentsBlankLinesCrLfAndEscapes)
{
    std::vector<StringTableSource::Line> entries;
    std::string error;
    // Covers a carriage return before the newline, an empty text after the tab, the largest 32-bit
    // id and a last line without a newline. Only the first tab separates, so a later raw tab stays
    // in the text. The result is ordered by id: 3, 7, 9, 10, 4294967295.
    ASSERT_TRUE(StringTableSource::parse("# comment\n\n7\tb\\tc\r\n3\ta\\nz\n4294967295\tmax\n"
                                         "9\t\n10\tkeeps\traw tab",
                                         entries, error))
        << error;
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].id, 3u);
    EXPECT_EQ(entries[0].text, "a\nz");
    EXPECT_EQ(entries[1].text, "b\tc");
    EXPECT_EQ(entries[2].id, 9u);
    EXPECT_EQ(entries[2].text, "");
    EXPECT_EQ(entries[3].text, "keeps\traw tab");
    EXPECT_EQ(entries[4].id, 4294967295u);
}

struct BadTable {
    const char* content;
    const char* error;
};

class StringTableSourceErrors : public testing::TestWithParam<BadTable> {};

TEST_P(StringTableSourceErrors, NameTheBadLine)
{
    std::vector<StringTableSource::Line> entries;
    std::string error;
    EXPECT_FALSE(StringTableSource::parse(GetParam().content, entries, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StringTableSourceErrors,
    testing::Values(
        BadTable{"1\tok\nnoTab\n", "line 2: expected a decimal id, a tab and the text"},
        BadTable{"x1\ttext\n", "line 1: expected a decimal id, a tab and the text"},
        BadTable{"\ttext\n", "line 1: expected a decimal id, a tab and the text"},
        BadTable{"4294967296\ttoo big\n", "line 1: expected a decimal id, a tab and the text"},
        BadTable{"-1\tneg\n", "line 1: expected a decimal id, a tab and the text"},
        BadTable{"1\ta\n# c\n1\tb\n", "line 3: id 1 already on line 1"},
        BadTable{"1\tbad \\q\n", "line 1: unknown escape \\q"},
        BadTable{"1\tends \\", "line 1: a backslash ends the text (write \\\\ for a backslash)"},
        BadTable{"1\t\xC2\n", "line 1: the text is not UTF-8"},
        BadTable{"1\t\xE9t\xE9\n", "line 1: the text is not UTF-8"}));

TEST(StringTableSource, GeneratedSourceEscapesTextsAndOpensNamespaces)
{
    std::vector<StringTableSource::Line> entries = {{1, "say \"hi\"\\\n", 1}};
    const std::string source = StringTableSource::generate(entries, "demo", "a::b::demoStrings");
    // The text has 10 bytes once unescaped: eight for say "hi", one backslash and one newline. The
    // newline is written as \012, and since an octal escape takes at most three digits, a digit
    // following it could not be absorbed.
    EXPECT_NE(source.find("{1u, std::string_view(\"say \\\"hi\\\"\\\\\\012\", 10)}"),
              std::string::npos)
        << source;
    EXPECT_NE(source.find("namespace a {\nnamespace b {\n"), std::string::npos);
    EXPECT_NE(source.find("const plat::StringTable& demoStrings()"), std::string::npos);
    const std::string empty = StringTableSource::generate({}, "none", "noneStrings");
    // C++ has no zero-length arrays, so a table without entries must come out without the kEntries
    // array.
    EXPECT_EQ(empty.find("kEntries"), std::string::npos);
}

} // namespace
