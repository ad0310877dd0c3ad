/*
 * Checks the averaging of several spectrum files into one. Each test describes its inputs as
 * Source values, writes them as real files, runs the averager and either reads the result back or
 * checks the error and that no result file appeared. The first tests fix the arithmetic: weights,
 * rounding, logarithmic scaling and maps. The later ones fix what is refused, including damaged
 * files and frame counts too large to add up.
 */
#include "wave/analysis/StoredMapGrid.h"
#include "wave/files/FftFileReader.h"
#include "wave/files/FftFileWriter.h"
#include "wave/files/SpectraAverager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <fstream>

#include "TempDir.h"

namespace {

// The averager and the reader take the map's row rule as a parameter; both get the same one here,
// so they agree on the map's size.
const FftFileReader::MapRowsFn kRows = &StoredMapGrid::Rows;

struct Source {
    // Frames already averaged into this file, which is its weight in a further average.
    std::uint32_t count = 1;
    std::uint32_t window = 1;
    bool log = false;
    std::vector<std::int32_t> bins = std::vector<std::int32_t>(65536, 0);
    std::vector<float> map;  // empty: no map
};

// Writes one input file and returns its path. A map must be a whole number of rows of 65536
// floats, and the fixed 10 / 5 below fits the two rows that the tests use.
std::filesystem::path Write(const TempDir& dir, const std::string& name, const Source& s)
{
    FftSlotState slot;
    slot.logSpectrum = s.log;
    slot.window = s.window;
    slot.rateKHz = 2000;
    slot.samples = 1000;
    slot.maxSpectrumKHz = 10;
    slot.freqResolution = 5;
    slot.mapType = s.map.empty() ? 0 : 1;
    slot.mapRows = static_cast<std::uint32_t>(s.map.size() / 65536);
    TAG_FFT_HDR record{};
    record.averagedFrames = s.count;
    const auto path = dir / name;
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not compile
    // in a function that returns one.
    EXPECT_EQ(FftFileWriter::Write(path, FftFileWriter::MakeHeader(record, slot), s.bins, s.map), OscError::None);
    return path;
}

FftFileContents ReadBack(const std::filesystem::path& path)
{
    FftFileContents c;
    EXPECT_EQ(FftFileReader::Read(path, kRows, c), OscError::None);
    return c;
}

TEST(SpectraAveragerTest, CountsWeightTheSourcesAndBinZeroComesFromTheLastFile)
{
    TempDir dir;
    Source a, b;
    a.count = 3;
    b.count = 1;
    b.window = 0;
    // Bin 0 is not averaged: the weights would give (3 * 111 + 222) / 4, about 139, but the last
    // file's 222 is expected.
    a.bins[0] = 111;
    b.bins[0] = 222;
    // Halves round away from zero, which is why both signs are tested.
    a.bins[1] = 1, b.bins[1] = 3;      // (3 + 3) / 4 = 1.5 → 2
    a.bins[2] = -1, b.bins[2] = -3;    // −1.5 → −2
    a.bins[3] = 10, b.bins[3] = 30;    // 15
    // Products beyond 32 bits: 3 × 2,000,000,000 fits only in 64.
    a.bins[4] = 2000000000, b.bins[4] = 2000000000;
    const std::filesystem::path sources[] = {Write(dir, "a.fft", a), Write(dir, "b.fft", b)};
    ASSERT_EQ(SpectraAverager::Average(sources, dir / "avg.fft", kRows), OscError::None);
    const FftFileContents c = ReadBack(dir / "avg.fft");
    EXPECT_EQ(c.spectrum[0], 222);
    EXPECT_EQ(c.spectrum[1], 2);
    EXPECT_EQ(c.spectrum[2], -2);
    EXPECT_EQ(c.spectrum[3], 15);
    EXPECT_EQ(c.spectrum[4], 2000000000);
    // The counts add up, 3 + 1, so the result can itself be averaged again with its proper weight.
    EXPECT_EQ(c.header.averagedFrames, 4u);
    EXPECT_EQ(c.header.window, 0u) << "one source without Hann makes the result's window 0";
    EXPECT_EQ(c.header.intervalOnly, 0u);
}

TEST(SpectraAveragerTest, LogarithmicSpectraAreScaledToATopOf1000)
{
    TempDir dir;
    Source a, b;
    a.log = b.log = true;
    a.bins[0] = 400;
    b.bins[0] = 50;
    a.bins[10] = 100, b.bins[10] = 300;   // average 200: the top
    a.bins[20] = 50, b.bins[20] = 50;     // 50 → 250
    const std::filesystem::path sources[] = {Write(dir, "a.fft", a), Write(dir, "b.fft", b)};
    ASSERT_EQ(SpectraAverager::Average(sources, dir / "avg.fft", kRows), OscError::None);
    const FftFileContents c = ReadBack(dir / "avg.fft");
    // The top average of 200 becomes 1000, a factor of 5 that applies to the other bins too.
    EXPECT_EQ(c.spectrum[10], 1000);
    EXPECT_EQ(c.spectrum[20], 250);
    // Bin 0 is first taken from the last file, 50, and then multiplied by the same 5.
    EXPECT_EQ(c.spectrum[0], 250) << "bin 0 is scaled as well";
}

TEST(SpectraAveragerTest, LogarithmicSpectraWithNoPositiveBinStayAsAveraged)
{
    TempDir dir;
    Source a, b;
    a.log = b.log = true;
    // With no bin above zero there is no top to scale to; dividing by a negative one would turn
    // the signs round. The bins stay at (-40 - 20) / 2 = -30, and bin 0 is the last file's -20.
    a.bins.assign(65536, -40);
    b.bins.assign(65536, -20);
    const std::filesystem::path sources[] = {Write(dir, "a.fft", a), Write(dir, "b.fft", b)};
    ASSERT_EQ(SpectraAverager::Average(sources, dir / "avg.fft", kRows), OscError::None);
    const FftFileContents c = ReadBack(dir / "avg.fft");
    EXPECT_EQ(c.spectrum[7], -30);
    EXPECT_EQ(c.spectrum[0], -20);
}

TEST(SpectraAveragerTest, MapsAreAveragedByTheSameWeights)
{
    TempDir dir;
    Source a, b;
    a.count = 1;
    b.count = 3;
    a.map.assign(2 * 65536, 4.0f);
    b.map.assign(2 * 65536, 8.0f);
    const std::filesystem::path sources[] = {Write(dir, "a.fft", a), Write(dir, "b.fft", b)};
    ASSERT_EQ(SpectraAverager::Average(sources, dir / "avg.fft", kRows), OscError::None);
    const FftFileContents c = ReadBack(dir / "avg.fft");
    ASSERT_EQ(c.map.size(), 2u * 65536u);
    // (1 * 4 + 3 * 8) / 4 = 7, where a plain mean would give 6. The first and last values cover
    // both ends of the two rows.
    EXPECT_FLOAT_EQ(c.map.front(), 7.0f);
    EXPECT_FLOAT_EQ(c.map.back(), 7.0f);
}

TEST(SpectraAveragerTest, ResultThatIsASourceUnderAnotherNameIsRefused)
{
    TempDir dir;
    const std::filesystem::path sources[] = {Write(dir, "a.fft", Source{}), Write(dir, "b.fft", Source{})};
    // The link leads to the second source and the dotted path below to the first, so the result
    // has to be compared with each source, by file and not by spelling.
    std::filesystem::create_symlink(sources[1], dir / "link.fft");
    std::filesystem::path failed;
    EXPECT_EQ(SpectraAverager::Average(sources, dir / "link.fft", kRows, nullptr, &failed),
              OscError::ResultIsSource);
    EXPECT_EQ(SpectraAverager::Average(sources, dir / "." / "a.fft", kRows), OscError::ResultIsSource);
    // Averaging two files of count 1 would have left a count of 2 here.
    EXPECT_EQ(ReadBack(sources[1]).header.averagedFrames, 1u) << "the source is untouched";
}

TEST(SpectraAveragerTest, RefusalsWriteNothing)
{
    TempDir dir;
    Source plain, other, none;
    other.log = true;
    none.count = 0;
    const auto a = Write(dir, "a.fft", plain);
    const auto b = Write(dir, "b.fft", other);
    const auto z1 = Write(dir, "z1.fft", none);
    const auto z2 = Write(dir, "z2.fft", none);

    struct Case {
        std::vector<std::filesystem::path> sources;
        OscError expected;
    };
    // In order: a single source, a linear spectrum with a logarithmic one, counts that add up to
    // zero and so leave nothing to divide by, and a file that does not exist.
    const Case cases[] = {
        {{a}, OscError::Stopped},
        {{a, b}, OscError::SpectraDiffer},
        {{z1, z2}, OscError::NothingToAverage},
        {{a, dir / "missing.fft"}, OscError::OpenFailed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpectraAverager::Average(c.sources, dir / "out.fft", kRows), c.expected);
        EXPECT_FALSE(std::filesystem::exists(dir / "out.fft"));
    }
}

// The descriptor of a written file changed in place: offset within TAG_FFT_HDR, value.
void Patch(const std::filesystem::path& path, std::size_t offset, std::uint32_t value)
{
    // Opening for both reading and writing keeps the existing content; output alone would empty
    // the file.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(sizeof(TAG_FILE_HDR) + offset));
    f.write(reinterpret_cast<const char*>(&value), sizeof value);
}

// Counts calls of either kind, so zero proves that nothing was shown.
struct ProgressLog : IProgress {
    void setPos(int) override { ++calls; }
    void setText(const std::string&) override { ++calls; }
    int calls = 0;
};

// A damaged 178-byte file whose descriptor names a wavelet map of 8,191 rows (4.29 GB), or a
// source cut short after the first: refused from their lengths before anything is allocated
// or shown.
TEST(SpectraAveragerTest, ASourceShorterThanItsMapIsRefusedBeforeAnythingIsAllocated)
{
    TempDir dir;
    const auto damaged = Write(dir, "damaged.fft", Source{});
    std::filesystem::resize_file(damaged, sizeof(TAG_FILE_HDR) + sizeof(TAG_FFT_HDR) + 2);
    Patch(damaged, offsetof(TAG_FFT_HDR, mapType), 1);
    Patch(damaged, offsetof(TAG_FFT_HDR, maxSpectrumKHz), 8191);
    Patch(damaged, offsetof(TAG_FFT_HDR, freqResolution), 1);
    // 8191 * 524288 = 4294443008 is just below 2^32, so the product does not wrap in 32 bits.
    Patch(damaged, offsetof(TAG_FFT_HDR, mapBytes), 8191u * 524288u);
    ASSERT_EQ(std::filesystem::file_size(damaged), 178u);
    Source mapped;
    mapped.map.assign(2 * 65536, 1.0f);
    const auto whole = Write(dir, "whole.fft", mapped);
    const auto cut = Write(dir, "cut.fft", mapped);
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 8);

    // The first pair is the same damaged file twice and the second has its fault in the second
    // file, so one check on sources[1] suits both.
    for (const std::vector<std::filesystem::path>& sources : {std::vector{damaged, damaged}, std::vector{whole, cut}}) {
        ProgressLog progress;
        std::filesystem::path failed;
        EXPECT_EQ(SpectraAverager::Average(sources, dir / "out.fft", kRows, &progress, &failed), OscError::ReadFailed);
        EXPECT_EQ(failed, sources[1]);
        EXPECT_EQ(progress.calls, 0) << "refused before the averaging began";
        EXPECT_FALSE(std::filesystem::exists(dir / "out.fft"));
    }
}

// Three sources each averaging 2^32 - 1 frames with bins at the 32-bit minimum: the second
// already takes the total past 32 bits, and the third sum would leave 64.
TEST(SpectraAveragerTest, CountsBeyond32BitsAreRefusedBeforeTheirSpectraAreAdded)
{
    TempDir dir;
    Source s;
    s.count = UINT32_MAX;
    s.bins.assign(65536, INT32_MIN);
    const std::filesystem::path sources[] = {Write(dir, "a.fft", s), Write(dir, "b.fft", s), Write(dir, "c.fft", s)};
    std::filesystem::path failed;
    EXPECT_EQ(SpectraAverager::Average(sources, dir / "out.fft", kRows, nullptr, &failed), OscError::ReadFailed);
    // The first count fits by itself; adding the second one passes 32 bits, so that file is named.
    EXPECT_EQ(failed, sources[1]);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.fft"));

    // The largest pair of equal counts that fits: 2147483647 twice makes 4294967294, or UINT32_MAX
    // - 1. Times a bin of -2^31 the sum is -(2^63 - 2^32), still within signed 64 bits, and the
    // division gives INT32_MIN back exactly.
    s.count = UINT32_MAX / 2;
    const std::filesystem::path two[] = {Write(dir, "d.fft", s), Write(dir, "e.fft", s)};
    ASSERT_EQ(SpectraAverager::Average(two, dir / "out.fft", kRows), OscError::None);
    const FftFileContents c = ReadBack(dir / "out.fft");
    EXPECT_EQ(c.header.averagedFrames, UINT32_MAX - 1);
    EXPECT_EQ(c.spectrum[1], INT32_MIN);
}

} // namespace
