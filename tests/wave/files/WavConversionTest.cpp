/*
 * Checks the WAV images built from samples and the conversion of whole oscilloscope files, frame
 * by frame, into numbered WAV files. The results are taken apart by a small RIFF reader kept here,
 * so the layout is judged by the chunks' own sizes and not by the code under test. The source
 * files come from a fixture whose frames are built from their index, which lets the samples show
 * which frame was used.
 */
#include "wave/files/SdoConverter.h"
#include "wave/files/WavImage.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include <gtest/gtest.h>

#include "OscFixture.h"
#include "TempDir.h"

namespace {

// A RIFF reader of the test's own: walks the chunks by their sizes and keeps each body.
struct Riff {
    std::uint32_t riffSize = 0;
    std::string form;
    std::map<std::string, std::vector<std::uint8_t>> chunks;
    std::vector<std::string> order;
};

// The top byte is widened first: shifted by 24 as a plain int, a value of 0x80 or more would not
// fit.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24; }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

Riff ParseRiff(const std::vector<std::uint8_t>& bytes)
{
    Riff riff;
    EXPECT_GE(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    riff.riffSize = U32(&bytes[4]);
    riff.form.assign(bytes.begin() + 8, bytes.begin() + 12);
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.begin() + at, bytes.begin() + at + 4);
        const std::uint32_t size = U32(&bytes[at + 4]);
        EXPECT_LE(at + 8 + size, bytes.size()) << id;
        riff.chunks[id].assign(bytes.begin() + at + 8, bytes.begin() + at + 8 + size);
        riff.order.push_back(id);
        // An odd body is followed by a pad byte that its size leaves out: size 5 moves on by 8 + 5
        // + 1 = 14.
        at += 8 + size + (size & 1);
    }
    EXPECT_EQ(at, bytes.size());
    return riff;
}

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::int16_t> Samples(const std::vector<std::uint8_t>& data)
{
    std::vector<std::int16_t> out(data.size() / 2);
    // Takes the bytes in the host's order, which matches WAV data on a little-endian machine.
    std::memcpy(out.data(), data.data(), out.size() * 2);
    return out;
}

TEST(WavImageTest, ThousandSamplesMakeA2058ByteFile)
{
    std::vector<std::int16_t> frame = OscFixture::ramp(1000, -500);
    const auto image = WavImage::Build(frame, 22050);
    // The RIFF header takes 12 bytes, fmt 8 + 18, fact 8 + 4 and data 8 + 2000, in all 2058. The
    // RIFF size leaves out the first 8 bytes, hence 2050.
    ASSERT_EQ(image.size(), 2058u);
    const Riff riff = ParseRiff(image);
    EXPECT_EQ(riff.riffSize, 2050u);
    EXPECT_EQ(riff.form, "WAVE");
    EXPECT_EQ(riff.order, (std::vector<std::string>{"fmt ", "fact", "data"}));
    const auto& fmt = riff.chunks.at("fmt ");
    ASSERT_EQ(fmt.size(), 18u);
    EXPECT_EQ(U16(&fmt[0]), 1);         // PCM
    EXPECT_EQ(U16(&fmt[2]), 1);         // mono
    EXPECT_EQ(U32(&fmt[4]), 22050u);
    EXPECT_EQ(U32(&fmt[8]), 44100u);
    EXPECT_EQ(U16(&fmt[12]), 2);
    EXPECT_EQ(U16(&fmt[14]), 16);
    EXPECT_EQ(U16(&fmt[16]), 0);
    ASSERT_EQ(riff.chunks.at("fact").size(), 4u);
    EXPECT_EQ(U32(riff.chunks.at("fact").data()), 1000u);
    EXPECT_EQ(Samples(riff.chunks.at("data")), frame);
}

TEST(WavImageTest, LoudnessTable)
{
    // A gain of 0 asks for the largest whole factor that keeps the peak within 16 bits: for 1000
    // that is 32, as 33 would give 33000. Another gain is applied as it is, so 20000 × 2 = 40000
    // wraps to 40000 - 65536 = -25536.
    struct Case {
        std::vector<std::int16_t> in;
        std::uint32_t gain;
        std::vector<std::int16_t> out;
    };
    const Case cases[] = {
        {{20000, -3, 0}, 2, {-25536, -6, 0}},     // gain wraps in 16 bits
        {{1000, -1000, 7}, 0, {32000, -32000, 224}},  // peak 1000 → × 32
        {{-32768, 5}, 0, {-32768, 5}},            // peak 32768 → × 1, not silence
        {{0, 0}, 0, {0, 0}},                      // silent stays silent
        {{12, -7}, 1, {12, -7}},
    };
    for (const Case& c : cases) {
        std::vector<std::int16_t> s = c.in;
        WavImage::ApplyLoudness(s, c.gain);
        EXPECT_EQ(s, c.out) << "gain " << c.gain;
    }
}

TEST(WavImageTest, FullBufferFrameIsMeasuredWhole)
{
    // 65536 does not fit a 16-bit counter, and only the last sample is nonzero, so a scan that
    // stops short finds a peak of 0. The factor for 100 is 327, as 328 would give 32800.
    std::vector<std::int16_t> s(65536, 0);
    s.back() = 100;
    EXPECT_EQ(WavImage::MaxAbsSample(s), 100u);
    WavImage::ApplyLoudness(s, 0);
    EXPECT_EQ(s.back(), 32700);
}

OscFixture Frames(std::size_t count, std::size_t samples)
{
    OscFixture fx;
    for (std::size_t i = 0; i < count; ++i)
        fx.frames.push_back({0, 2000, OscFixture::ramp(samples, static_cast<std::int16_t>(i))});
    return fx;
}

TEST(SdoConverterTest, OutputNamesCarryAsManyDigitsAsTheCount)
{
    const std::filesystem::path pattern = "/data/wav/shot.txt";
    // Indices count from 0 and names from 1, padded to the digits of the total: index 0 of 250
    // gives 001, of 10 gives 01. The pattern's extension gives way to .wav.
    EXPECT_EQ(SdoConverter::OutputName(pattern, 0, 250), "/data/wav/shot001.wav");
    EXPECT_EQ(SdoConverter::OutputName(pattern, 249, 250), "/data/wav/shot250.wav");
    EXPECT_EQ(SdoConverter::OutputName(pattern, 8, 9), "/data/wav/shot9.wav");
    EXPECT_EQ(SdoConverter::OutputName(pattern, 0, 10), "/data/wav/shot01.wav");
}

TEST(SdoConverterTest, EveryFrameBecomesAWavFile)
{
    TempDir dir;
    Frames(250, 20).write(dir / "src.osc");
    std::uint32_t written = 0;
    ASSERT_EQ(SdoConverter::Convert(dir / "src.osc", dir / "shot.txt", 8000, 1, nullptr, nullptr, &written),
              OscError::None);
    EXPECT_EQ(written, 250u);
    EXPECT_TRUE(std::filesystem::exists(dir / "shot001.wav"));
    EXPECT_FALSE(std::filesystem::exists(dir / "shot251.wav"));
    const Riff last = ParseRiff(FileBytes(dir / "shot250.wav"));
    EXPECT_EQ(Samples(last.chunks.at("data")), OscFixture::ramp(20, 249));
    EXPECT_EQ(U32(&last.chunks.at("fmt ")[4]), 8000u);
}

TEST(SdoConverterTest, FrameLongerThanTheBufferStopsTheConversion)
{
    TempDir dir;
    OscFixture fx = Frames(3, 10);
    // The second of three frames is longer than the 65536 samples of a full buffer, so the first
    // file stays counted and no w2.wav appears.
    fx.frames[1].samples.assign(70000, 1);
    fx.write(dir / "src.osc");
    std::uint32_t written = 0;
    EXPECT_EQ(SdoConverter::Convert(dir / "src.osc", dir / "w.wav", 8000, 1, nullptr, nullptr, &written),
              OscError::ReadFailed);
    EXPECT_EQ(written, 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "w2.wav"));
}

TEST(SdoConverterTest, PlayRefusesNumbersOutsideTheFile)
{
    TempDir dir;
    Frames(4, 10).write(dir / "src.osc");
    std::vector<std::uint8_t> image;
    std::uint32_t count = 0;
    // Play numbers count from 1, so 0 and 5 both miss a file of four. The count is reported even
    // with the refusal of 5.
    EXPECT_EQ(SdoConverter::PlayImage(dir / "src.osc", 0, 8000, 1, image), OscError::PlayNumberInvalid);
    EXPECT_EQ(SdoConverter::PlayImage(dir / "src.osc", 5, 8000, 1, image, &count), OscError::PlayNumberTooLarge);
    EXPECT_EQ(count, 4u);
    EXPECT_TRUE(image.empty());
    ASSERT_EQ(SdoConverter::PlayImage(dir / "src.osc", 4, 8000, 2, image), OscError::None);
    const Riff riff = ParseRiff(image);
    // Play number 4 is the frame with index 3, here doubled by the gain of 2.
    std::vector<std::int16_t> expected = OscFixture::ramp(10, 3);
    for (auto& s : expected)
        s = static_cast<std::int16_t>(s * 2);
    EXPECT_EQ(Samples(riff.chunks.at("data")), expected);
}

TEST(SdoConverterTest, SourceErrorsGiveTheirMessages)
{
    TempDir dir;
    OscFixture fx = Frames(2, 10);
    // Convert returns the general error for this file; the particular reason, its version, comes
    // back through the checker pointer.
    fx.fileHeader.version = 3;
    fx.write(dir / "old.osc");
    OscError checker = OscError::None;
    EXPECT_EQ(SdoConverter::Convert(dir / "old.osc", dir / "w.wav", 8000, 1, nullptr, &checker),
              OscError::ReadFailed);
    EXPECT_EQ(checker, OscError::BadVersion);
    EXPECT_EQ(SdoConverter::Convert(dir / "none.osc", dir / "w.wav", 8000, 1), OscError::OpenFailed);
    EXPECT_EQ(SdoConverter::Convert("", dir / "w.wav", 8000, 1), OscError::Stopped);
}

} // namespace
