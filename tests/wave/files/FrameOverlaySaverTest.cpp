/*
 * Checks that saving marker times patches an oscillogram file in place. Each test writes a file,
 * reads its frame records with OscFileReader, edits them in memory and hands them to
 * FrameOverlaySaver::Save, then compares the file byte by byte with its earlier content. The
 * reader's file is closed before the save opens the same path.
 */
#include "wave/files/FrameOverlaySaver.h"
#include "wave/files/OscFileReader.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "OscFixture.h"
#include "TempDir.h"

namespace {

std::vector<char> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FrameOverlaySaverTest, OnlyTheMarkerTimesOfTheChangedChannelChange)
{
    TempDir dir;
    OscFixture fx;
    fx.frames = {{0, 2000, OscFixture::ramp(40, 0)},
                 {1, 2000, OscFixture::ramp(30, 5)},
                 {0, 2000, OscFixture::ramp(50, 9)}};
    fx.write(dir / "a.osc");
    const std::vector<char> before = FileBytes(dir / "a.osc");

    OscFileReader reader;
    std::vector<TAG_OSC_FRAME_INFO> records;
    ASSERT_EQ(reader.open(dir / "a.osc"), OscError::None);
    ASSERT_EQ(reader.ReadOscFrames(records, reader.frameCount()), OscError::None);
    std::vector<std::uint64_t> descriptorAt;
    // The descriptor offsets are taken from the records, so the expected byte positions do not
    // depend on the length of the heads.
    for (const TAG_OSC_FRAME_INFO& r : records)
        descriptorAt.push_back(r.wave.position());
    reader.file().close();

    // What a drag on the map of a channel-0 frame does to the records.
    for (TAG_OSC_FRAME_INFO& r : records)
        if (r.wave.channel == 0) {
            // Only bytes that differ from the old content are listed below, so all eight must be
            // new. A small value such as 9 would leave its upper three bytes at zero.
            r.wave.marker1Us = 0x11223344;
            r.wave.marker2Us = 0x55667788;
        }
    ASSERT_EQ(FrameOverlaySaver::Save(dir / "a.osc", records), OscError::None);

    const std::vector<char> after = FileBytes(dir / "a.osc");
    ASSERT_EQ(after.size(), before.size());
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            changed.push_back(i);
    // The two 4-byte marker times fill bytes 112 to 119 of a descriptor. Frames 0 and 2 are on
    // channel 0; frame 1 must not appear. Offsets are built in ascending order, as the scan finds
    // them.
    std::vector<std::size_t> expected;
    for (std::size_t frame : {0u, 2u})
        for (std::size_t b = 112; b < 120; ++b)
            expected.push_back(descriptorAt[frame] + b);
    EXPECT_EQ(changed, expected);
}

TEST(FrameOverlaySaverTest, AFileThatNoLongerMatchesItsRecordsIsNotWritten)
{
    TempDir dir;
    OscFixture fx;
    fx.frames = {{0, 2000, OscFixture::ramp(40, 0)}};
    fx.write(dir / "a.osc");
    OscFileReader reader;
    std::vector<TAG_OSC_FRAME_INFO> records;
    ASSERT_EQ(reader.open(dir / "a.osc"), OscError::None);
    ASSERT_EQ(reader.ReadOscFrames(records, 1), OscError::None);
    reader.file().close();
    const std::vector<char> before = FileBytes(dir / "a.osc");
    // The file says 40 samples, so the record no longer describes it. The marker is changed too,
    // so that there would be something to write if the mismatch went unnoticed.
    records[0].wave.samples = 41;
    records[0].wave.marker1Us = 9;
    EXPECT_EQ(FrameOverlaySaver::Save(dir / "a.osc", records), OscError::ReadFailed);
    EXPECT_EQ(FileBytes(dir / "a.osc"), before);
    EXPECT_EQ(FrameOverlaySaver::Save(dir / "gone.osc", records), OscError::OpenFailed);
}

} // namespace
