/*
 * Checks how GetNameParam turns one frame record into column names, tab-separated values and cells
 * of a table row. The fixture holds a record, column list, intervals and context with known
 * numbers, and each test changes a few of them before asking for one column, the shown columns or
 * all of them. A null output means that form is not wanted. RowSink stands in for the table and
 * keeps what is written, so cells and texts from the same call can be compared.
 */
#include "wave/shell/table/FrameParamFormatter.h"

#include "platform/ScriptedPrompt.h"
#include "wave/analysis/KembraStrings.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <map>

#include <gtest/gtest.h>

namespace {

struct RowSink : IParamRowSink {
    // Keyed by row, then cell. A cell that was never written has no key, which lets tests count
    // the cells and read the highest one from the last key.
    std::map<int, std::map<int, std::string>> cells;
    std::map<int, int> data;
    void insertRow(int row, const std::string& text) override { cells[row][0] = text; }
    void setCell(int row, int cell, const std::string& text) override { cells[row][cell] = text; }
    void setRowData(int row, int frameIndex) override { data[row] = frameIndex; }
};

struct FormatterTest : ::testing::Test {
    FormatterTest()
    {
        // Clock times are expected in UTC: 1000 seconds must read 00:16:40 on any machine. The C
        // library picks up the changed TZ through tzset.
        setenv("TZ", "UTC", 1);
        tzset();
        for (auto& c : columns)
            c.shown = 1;
        record.wave.channel = 4;
        record.wave.rateKHz = 2000;
        record.wave.samples = 1000;
        record.wave.time.sec = 1000;
        record.wave.time.usec = 42;
        record.nAmax = 100;
        record.fEnergy = 1000.0f;
        ctx.listRow = 0;
        // Counted from 0: the row keeps 6 as its data while its first cell shows 7.
        ctx.frameIndex = 6;
        ctx.startTime = 900;
        ctx.duration = 200;
        ctx.intervals = &intervals;
    }
    // Asks for the values of one column without names. Passing a sink fills the row as well, and
    // it can change the text itself, as the time column shows.
    std::string Value(std::uint32_t column, RowSink* sink = nullptr)
    {
        std::string values;
        EXPECT_EQ(formatter.GetNameParam(column, nullptr, &values, &record, sink, &ctx), 1);
        return values;
    }

    std::array<TAG_VIEW_COLUMN, 35> columns{};
    plat::ScriptedPrompt prompt;
    FrameParamFormatter formatter{kembraStrings(), &prompt, columns.data()};
    TAG_OSC_FRAME_INFO record{};
    TAG_SPECTRAL_INTERVALS intervals{};
    TAG_PARAM_CONTEXT ctx;
};

TEST_F(FormatterTest, SingleColumnNamesCarryUnitAndNoTimeSuffix)
{
    std::string names;
    ASSERT_EQ(formatter.GetNameParam(4, &names, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(names, "Sampling rate, kHz");
    ASSERT_EQ(formatter.GetNameParam(1, &names, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(names, "Time, sec.");
    ASSERT_EQ(formatter.GetNameParam(33, &names, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(names, "Max frequency, kHz");
    // The columns run from 0 to 34, so 35 is refused. Of the two failing calls only one raises a
    // message, hence the single question counted below.
    EXPECT_EQ(formatter.GetNameParam(35, &names, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(formatter.GetNameParam(0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "CMainFrame::GetNameParam - empty parameters");
}

TEST_F(FormatterTest, ParameterGatesKeepComputedColumnsOutOfTextsButNotOutOfTheRow)
{
    // P: column 11 only once the parameters are ready; the list cell is set either way.
    RowSink sink;
    ctx.paramsReady = false;
    EXPECT_EQ(Value(11, &sink), "");
    EXPECT_EQ(sink.cells[0][11], " 40.00 ");
    ctx.paramsReady = true;
    EXPECT_EQ(Value(11), " 40.00 \t");
    // P, I: interval statistics need ready parameters, a shown interval column and an interval.
    intervals.count = 1;
    intervals.view[0] = 1;
    record.intervals[0].nSiPeak = -12;
    record.intervals[0].fSiMean = 4.0f;
    ctx.intervalShown = false;
    EXPECT_EQ(Value(31), "");
    ctx.intervalShown = true;
    // The peak of -12 is taken without its sign and divided by the mean: 12 / 4 = 3.00.
    EXPECT_EQ(Value(31), "  3.00 \t");
    intervals.view[0] = 0;
    EXPECT_EQ(Value(31), "");
    // Asking for all columns ignores the view flag that has just emptied the single-column
    // request.
    EXPECT_EQ(Value(FrameParamFormatter::kAllColumns).find("  3.00 \t") != std::string::npos, true);
}

TEST_F(FormatterTest, ShownRequestWithEveryColumnHiddenStillFillsTheRow)
{
    for (auto& c : columns)
        c.shown = 0;
    ctx.paramsReady = true;
    ctx.intervalShown = true;
    intervals.count = 2;
    RowSink sink;
    // Filled beforehand to show that the call empties both strings and does not merely leave them
    // alone.
    std::string names = "x", values = "y";
    ASSERT_EQ(formatter.GetNameParam(FrameParamFormatter::kShownColumns, &names, &values, &record, &sink, &ctx), 1);
    EXPECT_EQ(names, "");
    EXPECT_EQ(values, "");
    // 29 fixed cells and 6 for each of the 2 intervals, 41 together, are written even though no
    // column is shown.
    EXPECT_EQ(sink.cells[0].size(), 29u + 12u);
    EXPECT_EQ(sink.cells[0][0], "     7 ");
    EXPECT_EQ(sink.data[0], 6);
}

TEST_F(FormatterTest, TimeColumnQuirks)
{
    // The start time is 900 and the duration 200. Second 1000 is 100 after the start; 1301 is 401
    // after it, past the duration, and prints 999999; 800 lies before the start and prints -11111.
    // The microseconds are added unchanged in each case.
    struct Case {
        std::uint32_t sec;
        bool list;
        std::string expected;
    } cases[] = {
        {1000, false, "    100.000042 "},
        {1000, true, "00:16:40.000042     100 "},
        {1301, false, " 999999.000042 "},
        {800, false, " -11111.000042 "},
        {800, true, "00:13:20.000042  -11111 "},
    };
    for (const auto& c : cases) {
        record.wave.time.sec = c.sec;
        RowSink sink;
        // With a sink the clock time comes first and the seconds since the start follow without a
        // fraction.
        EXPECT_EQ(Value(1, c.list ? &sink : nullptr), c.expected + "\t") << c.sec;
    }
    std::string names;
    // With a context the name also tells the start: 900 seconds is 00:15:00. Names are numbered
    // from 1, so column 1 appears as 2.
    ASSERT_EQ(formatter.GetNameParam(FrameParamFormatter::kAllColumns, &names, nullptr, nullptr, nullptr, &ctx), 1);
    EXPECT_NE(names.find(" 2: Time, sec. since 00:15:00 01.01.1970 year\n"), std::string::npos) << names;
}

TEST_F(FormatterTest, ChannelMarksSyncTextsAndFixedZeroColumns)
{
    // Channel 4 is stored from 0 and printed as 5. The mark picks the brackets, and an unknown
    // mark such as 9 prints none.
    const std::pair<std::uint32_t, std::string> marks[] = {
        {0, "   5 "}, {1, "<   5> "}, {2, "[   5] "}, {3, "{   5} "}, {9, "   5 "}};
    for (const auto& [mark, text] : marks) {
        record.wave.mark = mark;
        EXPECT_EQ(Value(2), text + "\t");
    }
    // An unknown sync value gives an empty text, but its tab remains, so the columns after it do
    // not shift.
    const std::pair<std::int32_t, std::string> syncs[] = {{0, "async."}, {2, " slave "}, {3, "m./sl. "}, {4, ""}};
    for (const auto& [sync, text] : syncs) {
        record.wave.sync = sync;
        EXPECT_EQ(Value(8), text + "\t");
    }
    EXPECT_EQ(Value(22), "0.0000 \t");
    EXPECT_EQ(Value(23), "0.00 \t");
    EXPECT_EQ(Value(24), "0.00 \t");
    EXPECT_EQ(Value(25), "0.0000 \t");
    record.wave.thresholdFollows = 1;
    record.wave.thresholdAdc = 300;
    EXPECT_EQ(Value(10), "< 300 > \t");
}

TEST_F(FormatterTest, ThreeIntervalsFillCells29To46)
{
    intervals.count = 3;
    for (int q = 0; q < 3; ++q) {
        intervals.view[q] = 1;
        intervals.begin[q] = 1000 * (q + 1);
        intervals.end[q] = 2000 * (q + 1);
    }
    ctx.paramsReady = true;
    ctx.intervalShown = true;
    RowSink sink;
    std::string names;
    ASSERT_EQ(formatter.GetNameParam(FrameParamFormatter::kShownColumns, &names, nullptr, &record, &sink, &ctx), 1);
    // Intervals start at cell 29 and take 6 cells each, so three of them end at 29 + 18 - 1 = 46.
    EXPECT_EQ(sink.cells[0].rbegin()->first, 46);
    EXPECT_EQ(sink.cells[0].count(29), 1u);
    EXPECT_EQ(sink.cells[0].count(47), 0u);
    // The second interval begins at cell 35, numbered 36 in the names, and its limits of 2000 and
    // 4000 are printed in kHz.
    EXPECT_NE(names.find("       SI No2:    2.000 ...    4.000 kHz\n36: Max\n"), std::string::npos) << names;
}

} // namespace
