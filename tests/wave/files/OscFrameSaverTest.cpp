/*
 * Checks saving frames of an opened oscillogram to a new file in three ways: the selected frames,
 * the filtered ones, and several joined into one. A test writes a fixture, opens it as a Source,
 * sets one mark per frame record and builds a saver from that state. The result is reopened, and
 * its descriptors, count and samples are compared with the fixture. Other tests cover refused
 * destinations, a bad frame and progress calls. The saver reads through the source reader's own
 * file, so some tests also check that its position is back at the first descriptor afterwards.
 */
#include "wave/files/FrameReader.h"
#include "wave/files/OscFileReader.h"
#include "wave/files/OscFrameSaver.h"

#include <cstring>

#include <gtest/gtest.h>

#include "OscFixture.h"
#include "TempDir.h"

namespace {

using Status = OscFrameSaver::Status;

// An opened source with its frame records, as the header dialog holds them.
struct Source {
    explicit Source(const OscFixture& fx) : path((dir / "source.osc"))
    {
        first = fx.write(path);
        EXPECT_EQ(reader.open(path), OscError::None);
        EXPECT_EQ(reader.ReadOscFrames(records, reader.frameCount()), OscError::None);
        // One mark per record, in record order. Tests that assign their own list must keep that
        // length.
        marks.assign(records.size(), 0);
    }
    // Builds a new saver for each call, from the records and marks as they stand then, so a test
    // sets its marks first.
    OscFrameSaver saver(IProgress* progress = nullptr)
    {
        return OscFrameSaver(reader.file(), reader.firstFrameOffset(), reader.sdoHeader(), records,
                             marks, progress);
    }

    // The order of the members matters: path is built from dir, and on destruction the reader goes
    // before dir removes the folder.
    TempDir dir;
    std::filesystem::path path;
    std::uint64_t first = 0;
    OscFileReader reader;
    std::vector<TAG_OSC_FRAME_INFO> records;
    std::vector<std::uint8_t> marks;
};

// Sizes and starting values all differ, so a saved frame shows which source frame it came from.
// Frame 1 is the only one on channel 1, and the last has another sample rate.
OscFixture FourFrames()
{
    OscFixture fx;
    fx.frames = {{0, 2000, OscFixture::ramp(64, 0)},
                 {1, 2000, OscFixture::ramp(32, 100)},
                 {0, 2000, OscFixture::ramp(48, -500)},
                 {0, 1000, OscFixture::ramp(16, 900)}};
    return fx;
}

// Reopens a written file and checks that it reads like a recorded one: every descriptor
// names its own position, and the block holds the frame count.
std::vector<TAG_OSC_FRAME_INFO> Reopen(const std::filesystem::path& path, OscFileReader& reader)
{
    EXPECT_EQ(reader.open(path), OscError::None);
    std::vector<TAG_OSC_FRAME_INFO> records;
    EXPECT_EQ(reader.ReadOscFrames(records, reader.ScanOscFrames()), OscError::None);
    EXPECT_EQ(reader.sdoHeader().waveCount, records.size());
    // Frames must follow each other without gaps: a 160-byte descriptor, then two bytes per
    // sample. A frame of 64 samples moves the expected offset by 160 + 128 = 288, and after the
    // last frame the offset must equal the file length.
    std::uint64_t expected = reader.firstFrameOffset();
    for (const TAG_OSC_FRAME_INFO& r : records) {
        EXPECT_EQ(r.wave.position(), expected);
        expected += 160 + 2 * std::uint64_t{r.wave.samples};
    }
    EXPECT_EQ(reader.file().length(), expected);
    return records;
}

std::vector<std::int16_t> Samples(OscFileReader& reader, const TAG_OSC_FRAME_INFO& record)
{
    std::vector<std::int16_t> buffer(record.wave.samples);
    EXPECT_EQ(FrameReader::ReadSamples(reader.file(), record.wave, buffer.data(), buffer.size()),
              OscError::None);
    return buffer;
}

TEST(OscFrameSaver, SelectSaverWritesTheSelectedFramesThatReopen)
{
    Source src(FourFrames());
    // Only mark 1 selects here: frames 0 and 2 are written, while the frame marked 2 is left out
    // like the unmarked one.
    src.marks = {1, 0, 1, 2};
    const std::filesystem::path out = (src.dir / "selected.osc");
    EXPECT_EQ(src.saver().SaveSelectSDO(out), Status::Written);
    EXPECT_EQ(src.reader.file().position(), src.first);

    OscFileReader reader;
    const std::vector<TAG_OSC_FRAME_INFO> records = Reopen(out, reader);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Samples(reader, records[0]), OscFixture::ramp(64, 0));
    EXPECT_EQ(Samples(reader, records[1]), OscFixture::ramp(48, -500));

    // Everything before the first descriptor is the source's, except the block's count.
    const std::vector<std::uint8_t> a = TempDir::ReadAll(src.path), b = TempDir::ReadAll(out);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 3960, b.begin()));
    // The four bytes from 3960 to 3963 hold the frame count and are skipped here, since the source
    // says 4 and the copy 2.
    EXPECT_TRUE(std::equal(a.begin() + 3964, a.begin() + static_cast<long>(src.first), b.begin() + 3964));
    std::uint32_t count = 0;
    std::memcpy(&count, b.data() + 3960, 4);
    EXPECT_EQ(count, 2u);
}

TEST(OscFrameSaver, SelectSaverWithoutSelectionWritesTheHeadWithCountZero)
{
    Source src(FourFrames());
    const std::filesystem::path out = (src.dir / "none.osc");
    // An empty selection still counts as written: the result is the source's head alone, ending
    // where the first descriptor would start. The united save below answers the same case with
    // NothingSelected and no file.
    EXPECT_EQ(src.saver().SaveSelectSDO(out), Status::Written);
    OscFileReader reader;
    EXPECT_TRUE(Reopen(out, reader).empty());
    EXPECT_EQ(reader.file().length(), src.first);
}

TEST(OscFrameSaver, FilteredSaverSkipsHiddenFramesAndMarksTheRestFiltered)
{
    for (bool launch : {false, true}) {
        // A new source for each round, because a save with launch set changes the records in
        // memory.
        Source src(FourFrames());
        // Mark 2 hides frame 0. The other three are saved whether marked 1 or 0, so the filtered
        // save needs no selection.
        src.marks = {2, 1, 0, 0};
        const std::filesystem::path out = (src.dir / "f.osc");
        const auto negate = [](std::int16_t* s, std::uint32_t n) {
            for (std::uint32_t i = 0; i < n; ++i)
                s[i] = static_cast<std::int16_t>(-s[i]);
        };
        EXPECT_EQ(src.saver().SaveFilteredSDO(out, negate, launch), Status::Written);

        OscFileReader reader;
        const std::vector<TAG_OSC_FRAME_INFO> records = Reopen(out, reader);
        ASSERT_EQ(records.size(), 3u);
        for (const TAG_OSC_FRAME_INFO& r : records)
            EXPECT_EQ(r.wave.mark, 2u);
        // The first saved frame is source frame 1, whose samples 100, 101, ... come out of the
        // filter as -100, -101, ...
        EXPECT_EQ(Samples(reader, records[0]), OscFixture::ramp(32, -100, -1));
        EXPECT_EQ(src.records[0].wave.mark, 0u);
        // The mark in the file is 2 either way; launch decides whether the record in memory gets
        // it too. The hidden frame's record stays as it was.
        EXPECT_EQ(src.records[1].wave.mark, launch ? 2u : 0u);
    }
}

TEST(OscFrameSaver, FilteredDefaultNameGoesBeforeTheExtension)
{
    EXPECT_EQ(OscFrameSaver::FilteredDefaultName("/data/a.osc"), "/data/a_filtered.osc");
    // Only the last dot starts the extension; the one inside the name stays.
    EXPECT_EQ(OscFrameSaver::FilteredDefaultName("/data/run.2.osm"), "/data/run.2_filtered.osm");
}

TEST(OscFrameSaver, UnitedSaverJoinsOneChannelBelowTheLimit)
{
    OscFixture fx;
    fx.frames = {{1, 2000, OscFixture::ramp(20, 0)},       // another channel: left out
                 {0, 2000, OscFixture::ramp(30000, 0)},    // first selected of channel 0
                 {0, 2000, OscFixture::ramp(40000, 5)},    // 70000 in all: left out
                 {0, 2000, OscFixture::ramp(100, -7)},     // joins
                 {0, 2000, OscFixture::ramp(35436, 1)},    // 65536 in all: left out
                 {0, 2000, OscFixture::ramp(10, 3)}};      // joins
    Source src(fx);
    src.marks = {1, 1, 1, 1, 1, 1};
    // With frame 0 unmarked, the first marked frame is frame 1, and its channel 0 is the one
    // joined.
    src.marks[0] = 0;
    const std::filesystem::path out = (src.dir / "united.osc");
    EXPECT_EQ(src.saver().SaveUnitedSDO(out), Status::Written);

    OscFileReader reader;
    const std::vector<TAG_OSC_FRAME_INFO> records = Reopen(out, reader);
    ASSERT_EQ(records.size(), 1u);
    const TAG_SDO_WAVE& u = records[0].wave;
    // 30000 + 100 + 10. A frame that would bring the sum to 65536 or more is passed over without
    // ending the search, so smaller ones after it still join.
    EXPECT_EQ(u.samples, 30110u);
    EXPECT_EQ(u.mark, 3u);
    EXPECT_EQ(u.durationUs, 30110u * 1000 / 2000);
    EXPECT_EQ(reader.sdoHeader().waveBufferSize, 30110u); // raised from 16384
    std::vector<std::int16_t> expected = OscFixture::ramp(30000, 0);
    for (std::int16_t s : OscFixture::ramp(100, -7))
        expected.push_back(s);
    for (std::int16_t s : OscFixture::ramp(10, 3))
        expected.push_back(s);
    EXPECT_EQ(Samples(reader, records[0]), expected);
}

TEST(OscFrameSaver, UnitedSaverWithoutSelectionWritesNothing)
{
    Source src(FourFrames());
    const std::filesystem::path out = (src.dir / "u.osc");
    EXPECT_EQ(src.saver().SaveUnitedSDO(out), Status::NothingSelected);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(OscFrameSaver, NeverWritesOverItsOwnSource)
{
    Source src(FourFrames());
    // With every frame marked, a refusal can only come from the destination, not from an empty
    // selection.
    src.marks = {1, 1, 1, 1};
    const std::vector<std::uint8_t> before = TempDir::ReadAll(src.path);
    // A hard link has a path of its own that resolves to nothing else, so comparing path names
    // would not find that both are one file.
    std::filesystem::create_hard_link(src.path, (src.dir / "link.osc"));
    EXPECT_EQ(src.saver().SaveSelectSDO(src.path), Status::SameAsSource);
    EXPECT_EQ(src.saver().SaveSelectSDO((src.dir / "link.osc")), Status::SameAsSource);
    EXPECT_EQ(src.saver().SaveUnitedSDO((src.dir / ".") / "source.osc"), Status::SameAsSource);
    EXPECT_EQ(TempDir::ReadAll(src.path), before);
}

TEST(OscFrameSaver, UnopenableDestinationIsReported)
{
    Source src(FourFrames());
    EXPECT_EQ(src.saver().SaveSelectSDO((src.dir / "no-such-folder") / "x.osc"), Status::OpenFailed);
    EXPECT_EQ(src.reader.file().position(), src.first);
}

TEST(OscFrameSaver, ABadFrameEndsTheSaveAndKeepsWhatWasWritten)
{
    OscFixture fx = FourFrames();
    // The descriptor declares 70000 samples while four are stored. The records still load, so the
    // error first shows when the saver reaches this frame.
    fx.frames.push_back({0, 2000, OscFixture::ramp(4, 0), 0, 0, 70000}); // over the buffer
    Source src(fx);
    src.marks = {1, 0, 0, 0, 1};
    const std::filesystem::path out = (src.dir / "bad.osc");
    EXPECT_EQ(src.saver().SaveSelectSDO(out), Status::FramesFailed);
    EXPECT_EQ(src.reader.file().position(), src.first);
    // The head and frame 0 remain: one descriptor of 160 bytes and 64 samples of two bytes.
    EXPECT_EQ(std::filesystem::file_size(out), src.first + 160 + 2 * 64);
}

class Recorder : public IProgress {
public:
    void setPos(int percent) override { positions.push_back(percent); }
    void setFrame(unsigned index) override { frames.push_back(index); }
    std::vector<int> positions;
    std::vector<unsigned> frames;
};

TEST(OscFrameSaver, ProgressNamesEachFrameFromZero)
{
    Source src(FourFrames());
    src.marks = {1, 0, 1, 1};
    Recorder progress;
    EXPECT_EQ(src.saver(&progress).SaveSelectSDO((src.dir / "p.osc")), Status::Written);
    EXPECT_EQ(progress.frames, (std::vector<unsigned>{0, 2, 3}));
    // The percentage is the frame's index over all four records, not over the three selected: 2 of
    // 4 gives 50 and 3 of 4 gives 75. No closing 100 is sent.
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 50, 75}));
}

} // namespace
