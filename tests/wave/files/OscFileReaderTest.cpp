/*
 * Tests the way from an oscillogram file to its samples. OscFileReader::open checks the heads and
 * stops at the first frame, ReadOscFrames collects the descriptors, and FrameReader then fetches
 * the samples of one record. The files come from OscFixture, which can also declare sizes and
 * counts that its data does not bear out, so the tests cover cut, unfinished and oversized files
 * as well as positions past 4 GiB.
 */
#include "wave/files/FrameReader.h"
#include "wave/files/OscFileReader.h"

#include <fstream>

#include <gtest/gtest.h>

#include "OscFixture.h"
#include "TempDir.h"

namespace {

// One header and the verdict expected for it. The spectrum flag selects which kind of file is
// wanted, and with it the accepted type and versions.
struct HeaderCase {
    const char* name;
    std::uint32_t signature, version, subVersion, type;
    bool spectrum;
    OscError expected;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderCheck : public ::testing::TestWithParam<HeaderCase> {};

// Checks run in the order signature, type, version. The case signature_before_type breaks all
// three and must report the signature.
TEST_P(HeaderCheck, ReportsTheFirstFault)
{
    const HeaderCase& c = GetParam();
    TAG_FILE_HDR header = MakeFileHeader(c.type, c.version, c.subVersion);
    // MakeFileHeader takes no signature, so the one under test is put in afterwards.
    header.signature = c.signature;
    EXPECT_EQ(OscFileReader::CheckFileHeader(header, c.spectrum), c.expected);
}

constexpr std::uint32_t kSig = FILE_SIGNATURE;
// Oscillogram files pass with version 21.0 only among those listed, spectrum files with 40 and 41.
// A wrong type gives BadType or BadFftType depending on the flag.
INSTANTIATE_TEST_SUITE_P(
    Table, HeaderCheck,
    ::testing::Values(
        HeaderCase{"osc_21_0", kSig, 21, 0, FILE_TYPE_OSC, false, OscError::None},
        HeaderCase{"bad_signature", 0xAA551314u, 21, 0, FILE_TYPE_OSC, false, OscError::BadSignature},
        HeaderCase{"data_file_type", kSig, 21, 0, FILE_TYPE_DATA, false, OscError::BadType},
        HeaderCase{"version_22", kSig, 22, 0, FILE_TYPE_OSC, false, OscError::BadVersion},
        HeaderCase{"version_20", kSig, 20, 0, FILE_TYPE_OSC, false, OscError::BadVersion},
        HeaderCase{"subversion_1", kSig, 21, 1, FILE_TYPE_OSC, false, OscError::BadVersion},
        HeaderCase{"signature_before_type", 0, 22, 0, FILE_TYPE_DATA, false, OscError::BadSignature},
        HeaderCase{"fft_41", kSig, 41, 0, FILE_TYPE_FFT, true, OscError::None},
        HeaderCase{"fft_40", kSig, 40, 0, FILE_TYPE_FFT, true, OscError::None},
        HeaderCase{"fft_42", kSig, 42, 0, FILE_TYPE_FFT, true, OscError::BadVersion},
        HeaderCase{"fft_given_osc", kSig, 21, 0, FILE_TYPE_OSC, true, OscError::BadFftType}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// Each frame lists channel, rate, samples and the two marker times. The later frames of both
// channels carry other markers than the first ones, which the marker test needs.
OscFixture TwoChannelFixture()
{
    OscFixture fx;
    fx.frames = {
        {0, 2000, OscFixture::ramp(100, 1), 11, 12},
        {1, 2000, OscFixture::ramp(100, 300), 21, 22},
        {0, 2000, OscFixture::ramp(100, -50), 99, 98},
        {1, 2000, OscFixture::ramp(100, 7), 0, 0},
    };
    return fx;
}

// After a successful open the file stands on the first descriptor, so frames can be read without
// another seek.
TEST(OscFileReader, OpensBothConfigurationSignatures)
{
    for (std::uint32_t signature : {0x1515CFCFu, 0x1616CFCFu}) {
        TempDir dir;
        OscFixture fx = TwoChannelFixture();
        fx.cfgSignature = signature;
        const std::uint64_t first = fx.write((dir / "a.osc"));
        OscFileReader reader;
        ASSERT_EQ(reader.open((dir / "a.osc")), OscError::None) << std::hex << signature;
        EXPECT_EQ(reader.firstFrameOffset(), first);
        EXPECT_EQ(reader.file().position(), first);
        EXPECT_EQ(reader.frameCount(), 4u);
        EXPECT_EQ(reader.sdoHeader().din, 1234u);
        EXPECT_STREQ(reader.measHeader().objectName, "Vessel 7");
    }
}

TEST(OscFileReader, RefusesAnUnknownConfigurationSignature)
{
    TempDir dir;
    OscFixture fx = TwoChannelFixture();
    fx.cfgSignature = 0x1717CFCFu;
    fx.write((dir / "a.osm"));
    OscFileReader reader;
    EXPECT_EQ(reader.open((dir / "a.osm")), OscError::CfgSignature);
}

// The same reader is used for all three attempts: a failed open must not keep it from trying the
// next file.
TEST(OscFileReader, RefusesBadHeadsAndMissingFiles)
{
    TempDir dir;
    OscFixture fx = TwoChannelFixture();
    fx.fileHeader.version = 22;
    fx.write((dir / "v22.osc"));
    OscFileReader reader;
    EXPECT_EQ(reader.open((dir / "v22.osc")), OscError::BadVersion);
    EXPECT_EQ(reader.open((dir / "missing.osc")), OscError::OpenFailed);
    EXPECT_EQ(reader.open((dir / "")), OscError::OpenFailed); // a folder is no file
}

TEST(OscFileReader, TruncatedHeadsAreReadErrors)
{
    TempDir dir;
    const std::filesystem::path path = (dir / "full.osc");
    const std::uint64_t first = TwoChannelFixture().write(path);
    const std::vector<std::uint8_t> bytes = TempDir::ReadAll(path);
    // Cut inside the file header, the measurement header, the block, the configuration head
    // and the configuration data.
    for (std::uint64_t cut : {std::uint64_t{50}, std::uint64_t{1000}, std::uint64_t{3990}, std::uint64_t{4100}, first - 1}) {
        std::ofstream((dir / "cut.osc"), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(cut));
        OscFileReader reader;
        EXPECT_EQ(reader.open((dir / "cut.osc")), OscError::ReadFailed) << cut;
    }
}

TEST(OscFileReader, ConfigurationSizesBeyondTheFileAreRefused)
{
    TempDir dir;
    OscFixture fx = TwoChannelFixture();
    // The declared size is almost 4 GiB while the file ends right after its heads, so the end of
    // the configuration has to be held against the file size.
    fx.cfgDeclaredDataSize = 0xFFFFFFF0u; // the frames would start far past the end
    fx.frames.clear();
    fx.write((dir / "a.osc"));
    OscFileReader reader;
    EXPECT_EQ(reader.open((dir / "a.osc")), OscError::ReadFailed);
}

// A stored count of 0 makes open count the frames by walking the descriptors. The fifth frame
// declares 500 samples but holds 10; its descriptor is complete, so it counts. The 3 bytes after
// it are less than a 160-byte descriptor and do not.
TEST(OscFileReader, UnfinishedFileIsCountedByScanningWithATruncatedLastFrame)
{
    TempDir dir;
    OscFixture fx = TwoChannelFixture();
    fx.storedCount = 0;
    fx.frames.push_back({0, 2000, OscFixture::ramp(10, 5), 0, 0, 500}); // samples cut short
    fx.write((dir / "a.osc"));
    // A further descriptor cut inside itself is no frame.
    std::ofstream((dir / "a.osc"), std::ios::binary | std::ios::app).write("\x01\x02\x03", 3);

    OscFileReader reader;
    ASSERT_EQ(reader.open((dir / "a.osc")), OscError::None);
    EXPECT_EQ(reader.frameCount(), 5u);

    std::vector<TAG_OSC_FRAME_INFO> records;
    ASSERT_EQ(reader.ReadOscFrames(records, reader.frameCount()), OscError::None);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[4].wave.samples, 500u);
    // Reading the list puts the file back on the first frame, so a caller can go on from there.
    EXPECT_EQ(reader.file().position(), reader.firstFrameOffset());

    // The whole frames read; the truncated one is refused without reading past the end.
    std::vector<std::int16_t> buffer(FrameReader::MaxSamples, 0);
    EXPECT_EQ(FrameReader::ReadSamples(reader.file(), records[3].wave, buffer.data(), buffer.size()),
              OscError::None);
    // The ramp of frame 3 starts at 7 and rises by 1, so its last sample, number 99, is 106.
    EXPECT_EQ(buffer[99], 7 + 99);
    EXPECT_EQ(FrameReader::ReadSamples(reader.file(), records[4].wave, buffer.data(), buffer.size()),
              OscError::ArrayReadFailed);
}

// The count is not held against the frames at open; the error comes when the list runs out of
// file. The list must then be empty, not partly filled with the four frames that exist.
TEST(OscFileReader, StoredCountsBeyondTheFramesPresentAreRefused)
{
    for (std::int64_t stored : {5ll, 0xFFFFFFFFll}) {
        TempDir dir;
        OscFixture fx = TwoChannelFixture();
        fx.storedCount = stored;
        fx.write((dir / "a.osc"));
        OscFileReader reader;
        ASSERT_EQ(reader.open((dir / "a.osc")), OscError::None);
        std::vector<TAG_OSC_FRAME_INFO> records;
        EXPECT_EQ(reader.ReadOscFrames(records, reader.frameCount()), OscError::ReadFailed) << stored;
        EXPECT_TRUE(records.empty());
    }
}

// Frame 2 stores 99 and 98 and frame 3 stores 0 and 0, yet they read as 11, 12 and 21, 22. The
// zeros show that a later frame's own markers are replaced whatever they hold.
TEST(OscFileReader, EveryFrameOfAChannelTakesTheMarkersOfItsFirstFrame)
{
    TempDir dir;
    TwoChannelFixture().write((dir / "a.osc"));
    OscFileReader reader;
    ASSERT_EQ(reader.open((dir / "a.osc")), OscError::None);
    std::vector<TAG_OSC_FRAME_INFO> records;
    ASSERT_EQ(reader.ReadOscFrames(records, 4), OscError::None);
    const std::uint32_t expected[4][2] = {{11, 12}, {21, 22}, {11, 12}, {21, 22}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(records[i].wave.marker1Us, expected[i][0]) << i;
        EXPECT_EQ(records[i].wave.marker2Us, expected[i][1]) << i;
    }
}

class StopAtSecond : public IProgress {
public:
    void setPos(int percent) override { positions.push_back(percent); }
    // Says no to the first question and yes to the second, so the reading stops with one frame
    // done.
    bool stopRequested() override { return ++asked == 2; }
    std::vector<int> positions;
    int asked = 0;
};

TEST(OscFileReader, UserCanStopReadingTheFrameList)
{
    TempDir dir;
    TwoChannelFixture().write((dir / "a.osc"));
    OscFileReader reader;
    ASSERT_EQ(reader.open((dir / "a.osc")), OscError::None);
    StopAtSecond progress;
    std::vector<TAG_OSC_FRAME_INFO> records;
    EXPECT_EQ(reader.ReadOscFrames(records, 4, &progress), OscError::Stopped);
    // The position is reported per frame before the stop is asked for: frame 0 of 4 is 0 percent
    // and frame 1 is 25. A stopped read also returns the file to the first frame.
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 25}));
    EXPECT_EQ(reader.file().position(), reader.firstFrameOffset());
}

TEST(OscFileReader, FramesOverTheBufferAreFoundAndRefused)
{
    TempDir dir;
    OscFixture fx;
    fx.frames = {{0, 2000, OscFixture::ramp(100, 1)},
                 {0, 2000, std::vector<std::int16_t>(65537, 3)}};
    fx.write((dir / "a.osc"));
    OscFileReader reader;
    ASSERT_EQ(reader.open((dir / "a.osc")), OscError::None);
    std::vector<TAG_OSC_FRAME_INFO> records;
    ASSERT_EQ(reader.ReadOscFrames(records, 2), OscError::None);
    // The list itself accepts such a frame; the caller learns of it here, by the length found. The
    // two lengths, 100 and 65537, also make the frames mixed.
    EXPECT_EQ(OscFileReader::FindTooLongFrame(records), 65537u);
    EXPECT_TRUE(OscFileReader::HasMixedFrames(records));

    // A buffer of exactly 65536 samples: ASan would see any write past it.
    std::vector<std::int16_t> buffer(FrameReader::MaxSamples, -1);
    EXPECT_EQ(FrameReader::ReadSamples(reader.file(), records[1].wave, buffer.data(), buffer.size()),
              OscError::ArrayReadFailed);
    // The refusal comes before any sample is stored, so the buffer keeps its fill value.
    EXPECT_EQ(buffer[0], -1);
}

TEST(OscFileReader, FormatChecksCompareCountAndRate)
{
    TAG_OSC_FRAME_INFO a{}, b{};
    a.wave.samples = b.wave.samples = 1024;
    a.wave.rateKHz = b.wave.rateKHz = 2000;
    EXPECT_TRUE(OscFileReader::SameFormat(a, b));
    // The key is count XOR rate, here 1024 ^ 2000 = 976. Swapping count and rate gives the same
    // key, so equal keys alone do not prove equal formats.
    EXPECT_EQ(OscFileReader::FormatKey(a), 1024u ^ 2000u);
    b.wave.rateKHz = 1000;
    EXPECT_FALSE(OscFileReader::SameFormat(a, b));
    const TAG_OSC_FRAME_INFO both[] = {a, b};
    EXPECT_TRUE(OscFileReader::HasMixedFrames(both));
    EXPECT_FALSE(OscFileReader::FindTooLongFrame(both).has_value());
}

// Samples follow the 160-byte descriptor, hence 5000 + 160 = 5160. The file size decides whether
// the upper 32 bits of the position are used: one byte below 4 GiB they are ignored, from exactly
// 4 GiB on they count.
TEST(FrameReader, HighHalfOfThePositionCountsOnlyInFilesOver4GiB)
{
    TAG_SDO_WAVE wave{};
    wave.setPosition((std::uint64_t{1} << 32) + 5000);
    EXPECT_EQ(FrameReader::SamplesOffset(wave, 0xFFFFFFFFull), 5160u);
    EXPECT_EQ(FrameReader::SamplesOffset(wave, 0x100000000ull), (std::uint64_t{1} << 32) + 5160);
}

TEST(FrameReader, ReadsAFramePast4GiBInASparseFile)
{
    TempDir dir;
    OscFixture fx;
    // Frame 0 declares 2^31 samples (4 GiB, left sparse); frame 1 then starts past 4 GiB.
    fx.frames = {{0, 2000, {}, 0, 0, 0x80000000ll}};
    const std::uint64_t first = fx.write((dir / "big.osc"));
    // Frame 0 takes its 160-byte descriptor and 2^31 samples of 2 bytes, which is 2^32 bytes, so
    // the next descriptor starts right behind them.
    const std::uint64_t second = first + 160 + (std::uint64_t{1} << 32);
    TAG_SDO_WAVE wave{};
    wave.channel = 3;
    wave.rateKHz = 2000;
    wave.samples = 4;
    wave.setPosition(second);
    const std::int16_t samples[4] = {10, -20, 30, -40};
    {
        // The inner block closes the stream, so both writes are flushed before the reader opens
        // the file.
        std::fstream file((dir / "big.osc"), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(second));
        file.write(reinterpret_cast<const char*>(&wave), sizeof wave);
        file.write(reinterpret_cast<const char*>(samples), sizeof samples);
        if (!file)
            GTEST_SKIP() << "no sparse files here";
    }
    OscFileReader reader;
    ASSERT_EQ(reader.open((dir / "big.osc")), OscError::None);
    EXPECT_EQ(reader.frameCount(), 1u); // the stored count; scan it instead
    // The scan replaces the stored count of 1: it steps over the 4 GiB of frame 0 and finds the
    // descriptor written above.
    EXPECT_EQ(reader.ScanOscFrames(), 2u);
    std::vector<TAG_OSC_FRAME_INFO> records;
    ASSERT_EQ(reader.ReadOscFrames(records, 2), OscError::None);
    // The position is a little over 2^32, so its upper half is exactly 1.
    EXPECT_EQ(records[1].wave.positionHigh, 1u);
    std::int16_t buffer[8] = {};
    // The capacity of 8 is larger than the frame; the record's count of 4 sets how much is read.
    ASSERT_EQ(FrameReader::ReadSamples(reader.file(), records[1].wave, buffer, 8), OscError::None);
    EXPECT_EQ(buffer[3], -40);
}

} // namespace
