/*
 * Writes small data files into a temporary folder and drives a source over them in the order the
 * code needs: open, scan the pages, then read single pages. The scan supplies the page count, the
 * hit count and the gain changes. A page read hands each hit to a callback while it keeps the
 * gains in the channels object current. Waveform files are bound separately after opening, and
 * refusals are seen through the scripted prompt.
 */
#include "tests/main/post/FakeFilterServices.h"
#include "TempDir.h"
#include "common/CMsgMan.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/post/filter/engine/DataFileSource.h"
#include "main/post/filter/engine/FilterChannels.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/post/PostFiles.h"

#include <gtest/gtest.h>

namespace {

using namespace post_files;

// The order of the members matters: messages takes the address of prompt and checker is built from
// messages, so each must exist before the one that uses it.
struct SourceFixture {
    TempDir dir;
    plat::ScriptedPrompt prompt;
    CMsgMan messages{sorvikStrings(), &prompt};
    CFileHeaderChecker checker{messages};
    FakeFilterServices services;
};

TEST(DataFileSource, AnExactMultipleOfThePageSizeEndsInAnEmptyPage)
{
    SourceFixture f;
    f.services.pageSize = 3;
    QrdWriter qrd(2, {}, ChannelImage(2, 1.0f, 0, 1, 3));
    for (std::uint32_t i = 0; i < 6; ++i)
        qrd.Add(Hit(1000 + i, 0, 0));
    DataFileSource source(f.services, f.checker);
    ASSERT_EQ(source.Open(qrd.Save(f.dir / "six.qrd"), true), DataFileSource::Result::Ok);
    EXPECT_EQ(source.PageSize(), 3u);
    ASSERT_EQ(source.ScanPages(), DataFileSource::Result::Ok);
    // Six hits at three to a page give 6 / 3 = 2. Index 2 can still be read below, but holds
    // nothing.
    EXPECT_EQ(source.Pages(), 2u);
    EXPECT_EQ(source.MeasHeader().pulsesSum, 6);
    FilterChannels channels;
    channels.Assign(source.Tables(), false, 1000);
    std::vector<std::uint64_t> numbers;
    const auto collect = [&](const TAG_EV_DATA_OUT&, std::uint64_t number) { numbers.push_back(number); };
    ASSERT_EQ(source.ReadPage(1, channels, collect), DataFileSource::Result::Ok);
    // Hit numbers count from 1 over the whole file, so page index 1 starts at 1 x 3 + 1 = 4.
    EXPECT_EQ(numbers, (std::vector<std::uint64_t>{4, 5, 6}));
    // The callback only appends, so the numbers of the page before must go first.
    numbers.clear();
    ASSERT_EQ(source.ReadPage(2, channels, collect), DataFileSource::Result::Ok);
    EXPECT_TRUE(numbers.empty());
}

TEST(DataFileSource, AFileWithoutHitsHasNoPagesAndTheCountOfNone)
{
    SourceFixture f;
    QrdWriter qrd(1);
    qrd.Status(0, 7, 0);
    DataFileSource source(f.services, f.checker);
    ASSERT_EQ(source.Open(qrd.Save(f.dir / "none.qrd"), false), DataFileSource::Result::Ok);
    ASSERT_EQ(source.ScanPages(), DataFileSource::Result::Ok);
    EXPECT_EQ(source.Pages(), 0u);
    // A file with a status but no hit reports -1, not 0.
    EXPECT_EQ(source.MeasHeader().pulsesSum, -1);
}

TEST(DataFileSource, APageShowsTheGainsInForceWhereItStarts)
{
    SourceFixture f;
    f.services.pageSize = 2;
    QrdWriter qrd(2, {}, ChannelImage(2, 1.0f, 0, 1, 2));
    qrd.Add(Hit(1000, 0, 0));
    qrd.Add(Hit(1001, 0, 0));
    // Both statuses stand between the second and the third hit, so they are already in force where
    // page 1 begins.
    qrd.Status(1, 14, 30);
    qrd.Status(0, 14, 20);
    qrd.Add(Hit(1002, 0, 0));
    qrd.Status(0, 14, 40);
    qrd.Add(Hit(1003, 0, 0));
    qrd.Status(5, 14, 60); // a channel the file does not have changes nothing
    DataFileSource source(f.services, f.checker);
    ASSERT_EQ(source.Open(qrd.Save(f.dir / "gains.qrd"), true), DataFileSource::Result::Ok);
    ASSERT_EQ(source.ScanPages(), DataFileSource::Result::Ok);
    // Four gain statuses were written; the one for channel 5 is not counted.
    EXPECT_EQ(source.GainChanges().size(), 3u);
    FilterChannels channels;
    channels.Assign(source.Tables(), false, 1000);
    std::vector<double> gains;
    // The gain is looked up at the moment the hit is delivered, so a change in the middle of a
    // page shows: 20 for the third hit, 40 for the fourth.
    const auto collect = [&](const TAG_EV_DATA_OUT& hit, std::uint64_t) { gains.push_back(channels.GainDb(hit.channel)); };
    ASSERT_EQ(source.ReadPage(1, channels, collect), DataFileSource::Result::Ok);
    EXPECT_EQ(gains, (std::vector<double>{20, 40}));
    // Channel 1 has no hit on the page, yet its gain is brought up to date as well.
    EXPECT_EQ(channels.GainDb(1), 30);
    // Going back restores the gains of the file's start.
    gains.clear();
    ASSERT_EQ(source.ReadPage(0, channels, collect), DataFileSource::Result::Ok);
    EXPECT_EQ(gains, (std::vector<double>{0, 0}));
    EXPECT_EQ(channels.GainDb(1), 0);
}

TEST(DataFileSource, AWaveformFileOfAnotherMeasurementIsIncompatible)
{
    SourceFixture f;
    QrdWriter qrd(2, HeaderWithWaves("src.osc"));
    qrd.Add(Hit(1000, 0, 0));
    DataFileSource source(f.services, f.checker);
    ASSERT_EQ(source.Open(qrd.Save(f.dir / "src.qrd"), false), DataFileSource::Result::Ok);
    // Nothing has been saved under the proposed name yet, so the result is Missing and not
    // Incompatible.
    EXPECT_EQ(source.BindWaves(source.ProposedWaveFile()), DataFileSource::WaveBinding::Missing);
    OscWriter other(3);
    other.Add(Wave(0, 1000, 0));
    other.Save(f.dir / "src.osc");
    std::vector<std::uint32_t> asked;
    // Returning no path declines to choose another file. The question then comes just once and the
    // source stays without waves.
    source.BindWavesAsking([&](std::uint32_t question, const std::filesystem::path&) -> std::optional<std::filesystem::path> {
        asked.push_back(question);
        return std::nullopt;
    });
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{DataFileSource::kWaveIncompatible}));
    EXPECT_FALSE(source.HasWaves());
    TAG_MEAS_HEADER early{};
    // The writer gets the data file's 2 again here; the header carries a start time of 999, and
    // the file is refused all the same.
    early.startTime = 999;
    OscWriter before(2, early);
    before.Save(f.dir / "before.osc");
    EXPECT_EQ(source.BindWaves(f.dir / "before.osc"), DataFileSource::WaveBinding::Incompatible);
}

TEST(DataFileSource, ABadHeadIsRefusedWithItsMessage)
{
    SourceFixture f;
    QrdWriter qrd(1);
    qrd.bytes[12] = 0x02; // another file type
    DataFileSource source(f.services, f.checker);
    EXPECT_EQ(source.Open(qrd.Save(f.dir / "bad.qrd"), false), DataFileSource::Result::Failed);
    ASSERT_EQ(f.prompt.questions().size(), 1u);
    EXPECT_EQ(f.prompt.questions()[0].text, "Invalid file type. \nFailed to load data.");
    QrdWriter shortImage(1);
    shortImage.bytes.resize(4000);
    // The same source object is opened again after a failure. An image that ends at byte 4000
    // gives BadImage, a result apart from the Failed of a refused head.
    EXPECT_EQ(source.Open(shortImage.Save(f.dir / "short.qrd"), false), DataFileSource::Result::BadImage);
}

} // namespace
