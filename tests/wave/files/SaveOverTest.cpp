// Each kind of file the waveform program saves over an existing one, saved onto a disk that
// fills during the save: the old file keeps every byte and nothing of the failed save is left
// in its folder; with room again the same save replaces it.
#include "wave/analysis/StoredMapGrid.h"
#include "wave/files/FftFileWriter.h"
#include "wave/files/OscFileReader.h"
#include "wave/files/OscFrameSaver.h"
#include "wave/files/SdoConverter.h"
#include "wave/files/SpectraAverager.h"
#include "wave/files/TextExport.h"

#include "FullDisk.h"
#include "OscFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One way of saving. The label also picks the target's name in the test below, and save returns
// true only when the whole save succeeded.
struct SaveKind {
    const char* kind;
    const char* file;
    std::function<bool(const fs::path&)> save;
};

// A spectrum as the program holds it, with a map of two rows.
bool WriteSpectrum(const fs::path& path, std::uint32_t averaged)
{
    FftSlotState slot;
    slot.window = 1;
    slot.rateKHz = 2000;
    slot.samples = 1000;
    slot.maxSpectrumKHz = 10;
    slot.freqResolution = 5;
    slot.mapType = 1;
    // The row count, the map's length of 2 * 65536 floats and 10 / 5 above all come to two rows;
    // change them together.
    slot.mapRows = 2;
    TAG_FFT_HDR record{};
    record.averagedFrames = averaged;
    const std::vector<std::int32_t> bins(65536, 3);
    const std::vector<float> map(2 * 65536, 0.5f);
    return FftFileWriter::Write(path, FftFileWriter::MakeHeader(record, slot), bins, map) == OscError::None;
}

// The files the saves read from, in a folder of their own.
struct Sources {
    // Two spectra for the averager and a recording of two frames, both marked as selected. They
    // lie outside the folder under test, so its listing shows only what a save left there.
    Sources()
    {
        WriteSpectrum(dir / "a.fft", 1);
        WriteSpectrum(dir / "b.fft", 2);
        OscFixture fx;
        fx.frames = {{0, 2000, OscFixture::ramp(64, 0)}, {1, 2000, OscFixture::ramp(32, 100)}};
        fx.write(dir / "source.osc");
        reader.open(dir / "source.osc");
        reader.ReadOscFrames(records, reader.frameCount());
        marks.assign(records.size(), 1);
    }
    TempDir dir;
    OscFileReader reader;
    std::vector<TAG_OSC_FRAME_INFO> records;
    std::vector<std::uint8_t> marks;
};

// The lambdas that read sources hold a reference to it, so it must outlive the returned list.
std::vector<SaveKind> Kinds(Sources& sources)
{
    return {
        {"spectrum file", "s.fft", [](const fs::path& path) { return WriteSpectrum(path, 1); }},
        {"averaged spectra", "avg.fft",
         [&sources](const fs::path& path) {
             const fs::path inputs[] = {sources.dir / "a.fft", sources.dir / "b.fft"};
             return SpectraAverager::Average(inputs, path, &StoredMapGrid::Rows) == OscError::None;
         }},
        {"signal text export", "signal.txt",
         [](const fs::path& path) {
             const std::vector<std::int16_t> samples(200, 12);
             return TextExport::ExportSignal(path, 2000, samples) == OscError::None;
         }},
        {"selected frames", "selected.osc",
         [&sources](const fs::path& path) {
             OscFrameSaver saver(sources.reader.file(), sources.reader.firstFrameOffset(), sources.reader.sdoHeader(),
                                 sources.records, sources.marks, nullptr);
             return saver.SaveSelectSDO(path) == OscFrameSaver::Status::Written;
         }},
        {"sound of a frame", "frame.wav",
         [&sources](const fs::path& path) {
             // One frame written: the pattern names the file of the first of two frames.
             std::uint32_t written = 0;
             // The converter makes its own file names from a pattern, so only the folder of the
             // given path is used. The target must therefore be the name OutputName gives for
             // index 0 of 2.
             const OscError result =
                 SdoConverter::Convert(sources.dir / "source.osc", path.parent_path() / "frame.wav", 8000, 1,
                                       nullptr, nullptr, &written);
             const bool first = written >= 1;
             // The second frame gets a file of its own, which would otherwise appear in the folder
             // listing and look like a leftover. Removing a file that does not exist is no error
             // here, so this also works after a failed save.
             fs::remove(SdoConverter::OutputName(path.parent_path() / "frame.wav", 1, 2));
             return result == OscError::None && first;
         }},
    };
}

// Longer than the 16 given to FullDisk, so an old file that was cut short or partly overwritten no
// longer compares equal.
const std::vector<std::uint8_t> kOld(584, 0x5A);

// Directory order is unspecified. The callers expect exactly one name, so no sorting is needed.
std::vector<std::string> Listing(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(SaveOver, ASaveThatFailsLeavesTheOldFileAndAGoodSaveReplacesIt)
{
    Sources sources;
    for (const SaveKind& kind : Kinds(sources)) {
        SCOPED_TRACE(kind.kind);
        TempDir dir;
        // kind is a plain character pointer; the std::string makes this compare the text and not
        // the addresses.
        const fs::path target = kind.kind == std::string("sound of a frame")
                                    ? SdoConverter::OutputName(dir / "frame.wav", 0, 2)
                                    : dir / kind.file;
        TempDir::WriteAll(target, kOld);
        bool failed = true;
        {
            // The limit lasts only for this inner block. Once full is destroyed, the second save
            // below has room again.
            FullDisk full(dir.path(), 16);
            failed = !kind.save(target);
        }
        EXPECT_TRUE(failed);
        EXPECT_EQ(TempDir::ReadAll(target), kOld) << "cut to " << fs::file_size(target) << " bytes";
        // A temporary file left by the failed save would show up here as a second name.
        EXPECT_EQ(Listing(dir), std::vector<std::string>{target.filename().string()});

        EXPECT_TRUE(kind.save(target));
        const std::vector<std::uint8_t> now = TempDir::ReadAll(target);
        EXPECT_GT(now.size(), 16u);
        // Catches a save that reports success but leaves the old content in place.
        EXPECT_NE(now, kOld);
        EXPECT_EQ(Listing(dir), std::vector<std::string>{target.filename().string()});
    }
}

} // namespace
