/*
 * Tests the rules for showing a measurement and stepping through its recorded waves. The header
 * texts, page arithmetic, cursor and opening rules are checked on plain values in memory. The wave
 * list is checked against real files, which the fixture's helpers write as descriptors each
 * followed by their samples. Page and list indices count from 0, while the cursor's displayed wave
 * number counts from 1.
 */
#include "main/frame/files/COscWaveCursor.h"
#include "main/datafiles/COscWaveList.h"
#include "main/frame/files/DataFileOpening.h"
#include "main/datafiles/MeasHeaderTexts.h"
#include "main/frame/files/OscWavePages.h"

#include "WaveFileFixture.h"
#include "common/TagMeasHeader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(MeasHeaderTexts, StopReasonsSourcesAndLocation)
{
    EXPECT_EQ(MeasHeaderTexts::StopReason(2), "Counts number exceeded");
    EXPECT_EQ(MeasHeaderTexts::StopReason(1), "Pulse number exceeded");
    EXPECT_EQ(MeasHeaderTexts::StopReason(0), "Manually stopped");
    // A code without a text of its own falls back to the manual stop, whereas an unknown data
    // source below keeps its number in the text.
    EXPECT_EQ(MeasHeaderTexts::StopReason(9), "Manually stopped");
    EXPECT_EQ(MeasHeaderTexts::DataSource(7), "Unknown data source [7]");
    EXPECT_EQ(MeasHeaderTexts::DataSource(2), "Location filtered data file");
    TAG_MEAS_HEADER header{};
    std::strcpy(header.locationInfo, "Group 1");
    header.locSchemeType = 1;
    EXPECT_EQ(MeasHeaderTexts::Location(header), "Group 1 [Plane]");
    // A scheme type with no name drops the bracketed part and leaves the location text alone.
    header.locSchemeType = 7;
    EXPECT_EQ(MeasHeaderTexts::Location(header), "Group 1");
    // A negative sum reads as zero, while zero itself reads as a single blank.
    EXPECT_EQ(MeasHeaderTexts::PulsesSum(-1), "0");
    EXPECT_EQ(MeasHeaderTexts::PulsesSum(0), " ");
    EXPECT_EQ(MeasHeaderTexts::PulsesSum(42), "42");
    EXPECT_EQ(MeasHeaderTexts::Time(0, true), " ");
    EXPECT_EQ(MeasHeaderTexts::Time(-5, false), "Bad date or time");
    // Only the length is compared, so the test does not depend on which digits are shown for time
    // 0.
    EXPECT_EQ(MeasHeaderTexts::Time(0, false).size(), std::string("01.01.70  -  00:00:00").size());
}

TEST(OscWavePages, PagesOfAFixedNumberOfRows)
{
    OscWavePages many(100, 250);
    EXPECT_EQ(many.Pages(), 3u);
    EXPECT_EQ(many.RowsOn(0), 100u);
    EXPECT_EQ(many.RowsOn(1), 100u);
    EXPECT_EQ(many.RowsOn(2), 50u);
    OscWavePages full(100, 200);
    EXPECT_EQ(full.Pages(), 2u);
    EXPECT_EQ(full.RowsOn(1), 100u);
    // An empty list still has one page, with no rows on it.
    OscWavePages none(100, 0);
    EXPECT_EQ(none.Pages(), 1u);
    EXPECT_EQ(none.RowsOn(0), 0u);
    // A page size of 20 is not kept: the object uses 100 instead.
    EXPECT_EQ(OscWavePages(20, 250).PerPage(), 100u);
}

TEST(OscWavePages, AnInvalidChannelEndsTheList)
{
    std::vector<TAG_SDO_WAVE> list;
    for (int i = 0; i < 250; ++i)
        list.push_back(MakeWave(i % 4, 8, 1000));
    list[129].channel = 4;  // row 30 of page 2
    OscWavePages pages(100, 250);
    // Only the given page is examined. Page 0 covers indices 0 to 99, so the bad entry at 129 goes
    // unnoticed until page 1 is checked. The cut then leaves 129 waves: 100 on the first page and
    // 29 on the second.
    EXPECT_FALSE(pages.TruncateAtInvalid(list, 0, 4));
    EXPECT_TRUE(pages.TruncateAtInvalid(list, 1, 4));
    EXPECT_EQ(pages.Waves(), 129u);
    EXPECT_EQ(pages.Pages(), 2u);
    EXPECT_EQ(pages.RowsOn(1), 29u);
}

// Keep dir declared before path: members are initialised in declaration order, and path is built
// from dir.
struct WaveFile : testing::Test {
    TempDir dir;
    std::filesystem::path path = dir.path() / "w.osc";
};

TEST_F(WaveFile, CountsAndListsTheWavesAndLeavesThePosition)
{
    {
        BinaryFile file(path, BinaryFile::Mode::Create);
        file.write("head", 4);
        // The middle wave has no samples, so the next descriptor follows it directly.
        WriteWaves(file, {MakeWave(0, 100, 10), MakeWave(1, 0, 11), MakeWave(2, 37, 12)});
    }
    BinaryFile file(path, BinaryFile::Mode::Read);
    file.seek(4);
    std::vector<int> percents;
    EXPECT_EQ(COscWaveList::Count(file, [&](int p) { percents.push_back(p); return true; }), 3u);
    EXPECT_EQ(file.position(), 4u);
    EXPECT_EQ(percents.back(), 100);
    const auto list = COscWaveList::Read(file, 3);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[2].channel, 2);
    // Wave 1 starts after the 4-byte head, wave 0's 160-byte descriptor and its 100 two-byte
    // samples, at 364.
    EXPECT_EQ((*list)[1].position(), 4u + 160 + 200);
    EXPECT_EQ(file.position(), 4u);
    // A callback returning false abandons the count, and the result is 0, not a partial number.
    EXPECT_EQ(COscWaveList::Count(file, [](int) { return false; }), 0u);
}

TEST_F(WaveFile, AListCutShortEndsAtTheLastCompleteDescriptor)
{
    {
        BinaryFile file(path, BinaryFile::Mode::Create);
        WriteWaves(file, {MakeWave(0, 10, 10), MakeWave(1, 10, 11)});
        const TAG_SDO_WAVE half = MakeWave(2, 10, 12);
        file.write(&half, 80);
    }
    BinaryFile file(path, BinaryFile::Mode::Read);
    // The file holds 2 * (160 + 20) + 80 = 440 bytes, too few for a third whole descriptor.
    EXPECT_EQ(COscWaveList::MaxWaves(file), 2u);
    // A count the file cannot hold is bounded by its length before anything is allocated.
    const auto list = COscWaveList::Read(file, 0xFFFFFFFFu);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
    EXPECT_EQ(COscWaveList::Count(file), 2u);
}

TEST(OscWaveCursor, StepsForwardAndBack)
{
    std::vector<std::uint32_t> loaded;
    COscWaveCursor cursor;
    cursor.waves = 6;
    cursor.load = [&](std::uint32_t index) { loaded.push_back(index); return true; };
    cursor.ShowAt(4);
    EXPECT_EQ(cursor.waveNo, 5u);
    cursor.Next();
    EXPECT_EQ(cursor.waveNo, 6u);
    EXPECT_FALSE(cursor.hasNext);
    // Raising the flag by hand shows that Next checks the position itself; no load follows, as the
    // final list of indices confirms.
    cursor.hasNext = true;
    cursor.Next();  // at the last wave only the flag is cleared
    EXPECT_EQ(cursor.waveNo, 6u);
    EXPECT_FALSE(cursor.hasNext);
    cursor.ShowAt(1);
    EXPECT_EQ(cursor.waveNo, 2u);
    EXPECT_TRUE(cursor.hasPrev);
    cursor.Prev();
    EXPECT_EQ(cursor.waveNo, 1u);
    EXPECT_FALSE(cursor.hasPrev);
    EXPECT_EQ(loaded, (std::vector<std::uint32_t>{4, 5, 1, 0}));
}

TEST(DataFileOpening, OpeningRules)
{
    TAG_MEAS_HEADER header{};
    DataFileOpening::EnsureLimitKind(header);
    EXPECT_EQ(header.stopAtTime, 1);
    // With a counts limit already set, the time limit must not be switched on as the default.
    header.stopAtTime = 0;
    header.stopAtCounts = 1;
    DataFileOpening::EnsureLimitKind(header);
    EXPECT_EQ(header.stopAtTime, 0);

    DataFileOpening::ApplyDialog(header, 0.25f, 2, 30);
    // The 0.25 is in seconds, stored as microseconds.
    EXPECT_EQ(header.averagingUs, 250000u);
    EXPECT_EQ(header.maxPulses, 50u);
    EXPECT_EQ(header.maxCounts, 1000u);
    EXPECT_EQ(header.maxFileSizeKb, 100u);
    EXPECT_EQ(header.maxOscWaves, 10u);
    EXPECT_EQ(header.timeScaleMinutes, 30u);

    EXPECT_FALSE(DataFileOpening::HasRealTimeRange(header));
    header.startTime = 1000;
    header.stopTime = 2000;
    EXPECT_TRUE(DataFileOpening::HasRealTimeRange(header));
    // The file matches only when the first number, the start and the stop all agree; one second's
    // difference is enough to reject it.
    EXPECT_TRUE(DataFileOpening::OscBelongsToData(8, header, 8, 1000, 2000));
    EXPECT_FALSE(DataFileOpening::OscBelongsToData(8, header, 4, 1000, 2000));
    EXPECT_FALSE(DataFileOpening::OscBelongsToData(8, header, 8, 999, 2000));
    EXPECT_FALSE(DataFileOpening::OscBelongsToData(8, header, 8, 1000, 2001));
}

} // namespace
