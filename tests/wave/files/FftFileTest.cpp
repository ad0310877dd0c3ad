/*
 * Checks that spectrum files survive a round trip and that unsound ones are refused. FftFileWriter
 * turns a slot state into a descriptor and stores it after the file header, followed by the bins
 * and the map rows; FftFileReader works out the layout from that descriptor and only then takes in
 * the data. Some tests go through the writer, others place a hand-made descriptor in the file with
 * WriteRaw to reach layouts that the writer is not asked for. Both ways use the row rule of
 * StoredMapGrid, whose own results are tested last.
 */
#include "wave/analysis/StoredMapGrid.h"
#include "wave/files/FftFileReader.h"
#include "wave/files/FftFileWriter.h"

#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

// The reader takes the rule for the row count as a function pointer. Passing the real grid makes
// it hold mapBytes against the rows that the map type and resolution give.
const FftFileReader::MapRowsFn kRows = &StoredMapGrid::Rows;

// The fields must agree with each other: 50 kHz in steps of 5 gives the 10 map rows, and the
// format key is the sample count XOR the rate. The refusal tests start from this sound state and
// spoil one thing at a time.
FftSlotState WaveletSlot()
{
    FftSlotState s;
    s.logSpectrum = true;
    s.window = 1;
    s.wholeFrame = false;
    s.formatKey = 1000 ^ 2000;
    s.rateKHz = 2000;
    s.samples = 1000;
    s.mapType = 1;
    s.maxSpectrumKHz = 50;
    s.freqResolution = 5;
    s.mapRows = 10;
    return s;
}

// Values run from -10000 to 10000. 7919 shares no factor with 20001, so any 20001 bins in a row
// hit every value once, and the 65536 bins surely contain the peak of 10000 that the tests expect
// as spectrumMax.
std::vector<std::int32_t> Bins(std::int32_t seed)
{
    std::vector<std::int32_t> bins(65536);
    for (std::size_t k = 0; k < bins.size(); ++k)
        bins[k] = static_cast<std::int32_t>((k * 7919 + seed) % 20001) - 10000;
    return bins;
}

// Multiples of 0.25 are exact in float and double, so cells can be compared for equality after
// being stored as doubles. The largest is 976 * 0.25 = 244.
std::vector<float> Map(std::size_t rows)
{
    std::vector<float> map(rows * 65536);
    for (std::size_t j = 0; j < map.size(); ++j)
        map[j] = static_cast<float>(j % 977) * 0.25f;
    return map;
}

// Writes a file of the two headers and `bytes` zero data bytes, the descriptor as given.
void WriteRaw(const std::filesystem::path& path, const TAG_FFT_HDR& h, std::size_t bytes)
{
    // The descriptor bypasses the writer here, so a test can store sizes that contradict the data
    // that follows.
    const TAG_FILE_HDR fh = MakeFileHeader(FILE_TYPE_FFT, 41, 0);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&fh), sizeof fh);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    const std::vector<char> zeros(bytes, 0);
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

TEST(FftFileTest, SavedFileReopensWithEqualBinsAndMap)
{
    TempDir dir;
    TAG_FFT_HDR slotRecord{};
    slotRecord.averagedFrames = 1;
    slotRecord.reserved[3] = 77;  // the slot's own record travels into the file
    const TAG_FFT_HDR h = FftFileWriter::MakeHeader(slotRecord, WaveletSlot());
    const auto bins = Bins(3);
    const auto map = Map(10);
    ASSERT_EQ(FftFileWriter::Write(dir / "a.fft", h, bins, map), OscError::None);
    // 96 bytes of file header and 80 of descriptor make 176; then 65536 bins of 4 bytes, then 10
    // rows of 65536 doubles.
    EXPECT_EQ(std::filesystem::file_size(dir / "a.fft"), 176u + 262144u + 10u * 524288u);

    FftFileContents c;
    ASSERT_EQ(FftFileReader::Read(dir / "a.fft", kRows, c), OscError::None);
    EXPECT_EQ(c.spectrum, bins);
    EXPECT_EQ(c.map, map);
    EXPECT_EQ(c.layout.mapRows, 10u);
    // Two flags are stored inverted: logSpectrum true becomes linear 0, and wholeFrame false
    // becomes intervalOnly 1.
    EXPECT_EQ(c.header.linear, 0u);
    EXPECT_EQ(c.header.window, 1u);
    EXPECT_EQ(c.header.intervalOnly, 1u);
    EXPECT_EQ(c.header.mapBytes, 10u * 524288u);
    EXPECT_EQ(c.header.freqResolution, 5u);
    EXPECT_EQ(c.header.reserved[3], 77u);
    EXPECT_EQ(c.spectrumMax, 10000.0);
    EXPECT_FLOAT_EQ(c.mapMax, 976 * 0.25f);
}

// A map whose rows hold fewer cells than a stored row is stored row by row, each padded
// with zeros to the 65,536 doubles of the file.
TEST(FftFileTest, NarrowMapRowsAreStoredPaddedToTheFilesRows)
{
    TempDir dir;
    const TAG_FFT_HDR h = FftFileWriter::MakeHeader(TAG_FFT_HDR{}, WaveletSlot());
    const std::size_t columns = 1000;
    std::vector<float> narrow(10 * columns);
    // Adding 1 keeps every real cell above zero, so a padding zero in the wrong place cannot pass
    // for data.
    for (std::size_t j = 0; j < narrow.size(); ++j)
        narrow[j] = static_cast<float>(j % 977) * 0.5f + 1.0f;
    ASSERT_EQ(FftFileWriter::Write(dir / "n.fft", h, Bins(2), narrow, columns), OscError::None);
    EXPECT_EQ(std::filesystem::file_size(dir / "n.fft"), 176u + 262144u + 10u * 524288u);

    FftFileContents c;
    ASSERT_EQ(FftFileReader::Read(dir / "n.fft", kRows, c), OscError::None);
    ASSERT_EQ(c.map.size(), 10u * 65536u);
    for (std::size_t r = 0; r < 10; ++r) {
        for (std::size_t j = 0; j < 65536; ++j) {
            const float want = j < columns ? narrow[r * columns + j] : 0.0f;
            ASSERT_EQ(c.map[r * 65536 + j], want) << "row " << r << " cell " << j;
        }
    }
}

// Pins the byte offsets themselves, since a round trip would still pass if writer and reader moved
// a field together. The descriptor starts at byte 96.
TEST(FftFileTest, HeaderBytesFollowTheLayout)
{
    TempDir dir;
    FftSlotState s = WaveletSlot();
    // For map type 2 the resolution at offset 36 comes from freqResolutionCW (7), not from
    // freqResolution, which stays 5 in this state.
    s.mapType = 2;
    s.freqResolutionCW = 7;
    s.timeResolutionCW = 3;
    s.mapRows = 0;
    const TAG_FFT_HDR h = FftFileWriter::MakeHeader(TAG_FFT_HDR{}, s);
    ASSERT_EQ(FftFileWriter::Write(dir / "b.fft", h, Bins(1), {}), OscError::None);
    std::ifstream in(dir / "b.fft", std::ios::binary);
    std::vector<unsigned char> bytes(176);
    in.read(reinterpret_cast<char*>(bytes.data()), 176);
    auto u32 = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    EXPECT_EQ(u32(0), 0xAA551313u);
    EXPECT_EQ(u32(4), 41u);
    EXPECT_EQ(u32(8), 0u);
    EXPECT_EQ(u32(12), 0xAA03u);
    EXPECT_EQ(u32(96 + 0), 262144u);
    EXPECT_EQ(u32(96 + 20), 1000u ^ 2000u);
    EXPECT_EQ(u32(96 + 24), 2000u);
    EXPECT_EQ(u32(96 + 32), 50u);
    EXPECT_EQ(u32(96 + 36), 7u);
    EXPECT_EQ(u32(96 + 40), 3u);
    EXPECT_EQ(u32(96 + 44), 1000u);
    EXPECT_EQ(u32(96 + 48), 2u);
}

// A declared size of 524288 stands for 262144 bytes actually stored. For such a file the count is
// taken from the field at offset 40, here 1234, and the 999 in samples is ignored; a rate of 0
// reads as 5000.
TEST(FftFileTest, LegacySizeIsHalvedAndCountComesFromOffset40)
{
    TempDir dir;
    TAG_FFT_HDR h{};
    h.spectrumBytes = 524288;
    h.timeResolutionCW = 1234;
    h.samples = 999;
    h.rateKHz = 0;
    WriteRaw(dir / "old.fft", h, 262144);
    FftFileContents c;
    ASSERT_EQ(FftFileReader::Read(dir / "old.fft", kRows, c), OscError::None);
    EXPECT_EQ(c.layout.spectrumBytes, 262144u);
    EXPECT_EQ(c.layout.samples, 1234u);
    EXPECT_EQ(c.layout.rateKHz, 5000u);
}

TEST(FftFileTest, StoredCountZeroReadsAsFullBufferBeforeTheGridIsSet)
{
    TempDir dir;
    TAG_FFT_HDR h{};
    h.spectrumBytes = 262144;
    h.samples = 0;
    h.rateKHz = 2000;
    h.mapType = 3;
    h.freqResolution = 0;
    // The rows are computed for 65536 samples while the descriptor says 0, so mapBytes matches
    // only if the reader replaces the count before it asks for the grid.
    const auto rows = StoredMapGrid::Rows(h, 65536, 2000);
    ASSERT_TRUE(rows.has_value());
    h.mapBytes = *rows * 524288;
    WriteRaw(dir / "w.fft", h, 262144 + h.mapBytes);
    FftFileContents c;
    ASSERT_EQ(FftFileReader::Read(dir / "w.fft", kRows, c), OscError::None);
    EXPECT_EQ(c.layout.samples, 65536u);
    EXPECT_EQ(c.layout.mapRows, *rows);
}

// Captureless lambdas convert to the plain function pointer, so each row carries its own change to
// a sound descriptor.
struct BadLayout {
    const char* name;
    void (*spoil)(TAG_FFT_HDR&);
};

// Each file holds just 1024 data bytes, too few for any of these layouts. Missing data gives
// ArrayReadFailed, so ReadFailed shows that the descriptor was refused first. The huge size
// 0xFFF80000 is exactly 8191 rows, so a test for whole rows alone would let it through.
TEST(FftFileTest, InconsistentDescriptorsAreRefusedBeforeAnythingIsRead)
{
    const BadLayout cases[] = {
        {"map size not rows × 524288", [](TAG_FFT_HDR& h) { h.mapBytes += 8; }},
        {"wavelet resolution 0", [](TAG_FFT_HDR& h) { h.freqResolution = 0; }},
        {"Wigner choice 5", [](TAG_FFT_HDR& h) { h.mapType = 3; h.freqResolution = 5; }},
        {"Choi-Williams time step 0", [](TAG_FFT_HDR& h) { h.mapType = 2; h.timeResolutionCW = 0; }},
        {"spectrum size above 524288", [](TAG_FFT_HDR& h) { h.spectrumBytes = 600000; }},
        {"spectrum size not whole bins", [](TAG_FFT_HDR& h) { h.spectrumBytes = 262142; }},
        {"unknown map type", [](TAG_FFT_HDR& h) { h.mapType = 9; }},
        {"huge map claimed", [](TAG_FFT_HDR& h) { h.mapBytes = 0xFFF80000u; }},
    };
    TempDir dir;
    for (const BadLayout& bad : cases) {
        TAG_FFT_HDR h = FftFileWriter::MakeHeader(TAG_FFT_HDR{}, WaveletSlot());
        bad.spoil(h);
        WriteRaw(dir / "bad.fft", h, 1024);
        FftFileContents c;
        // A value that no read produces here, to show that a refusal leaves the caller's contents
        // untouched.
        c.spectrumMax = -7.0;
        EXPECT_EQ(FftFileReader::Read(dir / "bad.fft", kRows, c), OscError::ReadFailed) << bad.name;
        EXPECT_EQ(c.spectrumMax, -7.0) << bad.name << ": the contents stay as they were";
        EXPECT_TRUE(c.spectrum.empty()) << bad.name;
    }
}

TEST(FftFileTest, TruncatedDataAndWrongFilesGiveTheirMessages)
{
    TempDir dir;
    const TAG_FFT_HDR h = FftFileWriter::MakeHeader(TAG_FFT_HDR{}, WaveletSlot());
    WriteRaw(dir / "short.fft", h, 262144 + 524288);  // 1 row of 10
    FftFileContents c;
    EXPECT_EQ(FftFileReader::Read(dir / "short.fft", kRows, c), OscError::ArrayReadFailed);

    TAG_FILE_HDR osc = MakeFileHeader(FILE_TYPE_OSC, 21, 0);
    // The temporary stream closes at the end of the statement, so the header is on disk before the
    // reader opens the file.
    std::ofstream(dir / "osc.fft", std::ios::binary).write(reinterpret_cast<const char*>(&osc), sizeof osc);
    OscError checker = OscError::None;
    // The return value is the general error; the optional last argument receives the exact reason
    // from the header check.
    EXPECT_EQ(FftFileReader::Read(dir / "osc.fft", kRows, c, &checker), OscError::ReadFailed);
    EXPECT_EQ(checker, OscError::BadFftType);

    EXPECT_EQ(FftFileReader::Read(dir / "missing.fft", kRows, c), OscError::OpenFailed);
}

// Type 1 divides the top frequency by the resolution: 500 / 5 = 100 rows. Type 3 spreads its rows
// over half the sampling rate, and type 0 has no map and so no row count.
TEST(StoredMapGridTest, RowsFollowTheStoredTypeAndResolution)
{
    TAG_FFT_HDR h{};
    h.maxSpectrumKHz = 500;
    h.mapType = 1;
    h.freqResolution = 5;
    EXPECT_EQ(StoredMapGrid::Rows(h, 1000, 2000), 100u);
    h.mapType = 3;
    h.freqResolution = 2;
    const auto wigner = StoredMapGrid::For(h, 4096, 2000);
    ASSERT_TRUE(wigner.has_value());
    EXPECT_EQ(wigner->rowOffset, 0);
    EXPECT_DOUBLE_EQ(wigner->freqStep, 2000.0 / (2.0 * wigner->rows));
    h.mapType = 0;
    EXPECT_FALSE(StoredMapGrid::Rows(h, 1000, 2000).has_value());
}

} // namespace
