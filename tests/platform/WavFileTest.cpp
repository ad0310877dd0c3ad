/*
 * Checks the WAV validator and the sound player that records requests instead of being heard. A
 * table of images, each good or broken in one way, goes through both the in-memory check and the
 * file check, which must agree. Further tests cover the reported format details, unreadable and
 * oversized files, and what the player notes for accepted and refused sounds. WavBuilder makes the
 * images and TempDir holds the files.
 */
#include "platform/RecordingSoundPlayer.h"
#include "platform/WavFile.h"

#include "TempDir.h"
#include "WavBuilder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <ostream>

namespace {

using plat::WavFile;
using Error = WavFile::Error;

struct WavCase {
    // Also becomes the test's name suffix, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    // A function, so the image is built when the test runs and not while the tests are being
    // registered.
    std::function<std::vector<std::uint8_t>()> image;
    Error expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the case.
void PrintTo(const WavCase& c, std::ostream* os)
{
    *os << c.name;
}

class WavChecks : public testing::TestWithParam<WavCase> {};

TEST_P(WavChecks, ImageAndFileGiveTheSameVerdict)
{
    const auto image = GetParam().image();
    EXPECT_EQ(WavFile::check(image), GetParam().expected)
        << WavFile::describe(WavFile::check(image));
    TempDir dir;
    EXPECT_EQ(WavFile::checkFile(written(dir / "sound.wav", image)), GetParam().expected);
}

// Drops the last 10 bytes while the RIFF and data headers still claim the full lengths.
std::vector<std::uint8_t> truncated()
{
    auto image = WavBuilder::goodSound();
    image.erase(image.end() - 10, image.end());
    return image;
}

// Several cases fix which error wins. An empty image is NotRiff, but five bytes that begin with
// RIFF are Truncated. The 14-byte format chunk is two bytes short of the 16 that format() writes.
// Chunk order is free, so data before the format passes.
INSTANTIATE_TEST_SUITE_P(
    Table, WavChecks,
    testing::Values(
        WavCase{"Good", [] { return WavBuilder::goodSound(); }, Error::None},
        WavCase{"Truncated", truncated, Error::Truncated},
        WavCase{"NotRiff", [] { return WavBuilder().format().data(16).build("WAVE", -1, "RIFX"); },
                Error::NotRiff},
        WavCase{"Empty", [] { return std::vector<std::uint8_t>{}; }, Error::NotRiff},
        WavCase{"OnlySignature", [] { return std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 0}; },
                Error::Truncated},
        WavCase{"NotWave", [] { return WavBuilder().format().data(16).build("AVI "); },
                Error::NotWave},
        WavCase{"DataSizePastEnd",
                [] {
                    // The data chunk claims 100000 bytes but has 16. This gives DataPastEnd,
                    // whereas a RIFF size past the end gives Truncated.
                    return WavBuilder().format().chunk("data", std::vector<std::uint8_t>(16), 100000).build();
                },
                Error::DataPastEnd},
        WavCase{"RiffSizePastEnd", [] { return WavBuilder().format().data(16).build("WAVE", 5000); },
                Error::Truncated},
        WavCase{"HugeChunkBeforeData",
                [] {
                    // Adding a size of 0xFFFFFFFF to an offset in 32 bits would wrap round to a
                    // place inside the image, so the bounds check has to hold for the largest size
                    // too.
                    return WavBuilder().format().chunk("LIST", {1, 2}, 0xFFFFFFFFu).data(16).build();
                },
                Error::Truncated},
        WavCase{"NoFormat", [] { return WavBuilder().data(16).build(); }, Error::NoFormat},
        WavCase{"ShortFormat",
                [] { return WavBuilder().chunk("fmt ", std::vector<std::uint8_t>(14, 1)).data(16).build(); },
                Error::BadFormat},
        WavCase{"NoChannels", [] { return WavBuilder().format(0).data(16).build(); }, Error::BadFormat},
        WavCase{"NoRate", [] { return WavBuilder().format(1, 0).data(16).build(); }, Error::BadFormat},
        WavCase{"NoData", [] { return WavBuilder().format().build(); }, Error::NoData},
        WavCase{"OddChunkBeforeDataIsSkippedWithItsPad",
                [] { return WavBuilder().format().chunk("LIST", {1, 2, 3}).data(16).build(); },
                Error::None},
        WavCase{"DataBeforeFormat", [] { return WavBuilder().data(16).format().build(); },
                Error::None},
        WavCase{"BytesAfterTheRiffExtentAreIgnored",
                [] {
                    auto image = WavBuilder::goodSound();
                    // The RIFF size was written before these seven bytes were added, so they lie
                    // outside the extent that it declares.
                    image.insert(image.end(), 7, 0xEE);
                    return image;
                },
                Error::None}),
    [](const testing::TestParamInfo<WavCase>& info) { return std::string(info.param.name); });

TEST(WavFile, ReportsTheFormatAndWhereTheSamplesAre)
{
    const auto image = WavBuilder().format(2, 44100, 16).chunk("LIST", {9}).data(400).build();
    WavFile::Info info;
    ASSERT_EQ(WavFile::check(image, &info), Error::None);
    EXPECT_EQ(info.formatTag, 1);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.sampleRate, 44100u);
    EXPECT_EQ(info.blockAlign, 4);
    EXPECT_EQ(info.bitsPerSample, 16);
    // The samples start at 54: 12 bytes of RIFF header, 24 of format chunk (8 + 16), 10 of LIST
    // (8, one byte and its pad) and 8 of data header.
    EXPECT_EQ(info.dataOffset, 12u + 24u + 10u + 8u);
    EXPECT_EQ(info.dataSize, 400u);
}

TEST(WavFile, MissingFilesDirectoriesAndOversizedFilesAreRefused)
{
    TempDir dir;
    EXPECT_EQ(WavFile::checkFile(dir.path() / "none.wav"), Error::Unreadable);
    EXPECT_EQ(WavFile::checkFile(dir.path()), Error::Unreadable);
    // A sparse file larger than the bound, with a valid head.
    const auto big = written(dir / "big.wav", WavBuilder::goodSound());
    // truncate extends the file with a hole, so it exceeds the bound by one byte without filling
    // the disk. Its head stays valid, which leaves the size as the reason for refusal.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(WavFile::kMaxBytes + 1)), 0);
    EXPECT_EQ(WavFile::checkFile(big), Error::TooLarge);
}

TEST(RecordingSoundPlayer, ChecksEverySoundAndRecordsTheRequests)
{
    TempDir dir;
    const auto good = written(dir / "good.wav", WavBuilder::goodSound());
    const auto bad = written(dir / "bad.wav", truncated());
    plat::RecordingSoundPlayer player;
    EXPECT_TRUE(player.play(good));
    EXPECT_FALSE(player.play(bad));
    EXPECT_TRUE(player.playImageAndWait(WavBuilder::goodSound(20)));
    // With no output device even a good sound is refused. The last request therefore shows a check
    // of None together with accepted being false, which tells this case apart from a bad file.
    player.setHasOutputDevice(false);
    EXPECT_FALSE(player.playAndWait(good));
    player.stop();

    const auto requests = player.requests();
    // Refused plays are recorded too, while stop is counted apart and adds no request.
    ASSERT_EQ(requests.size(), 4u);
    using Kind = plat::RecordingSoundPlayer::Request::Kind;
    EXPECT_EQ(requests[0].kind, Kind::File);
    EXPECT_EQ(requests[0].file, good);
    EXPECT_EQ(requests[1].check, Error::Truncated);
    EXPECT_FALSE(requests[1].accepted);
    EXPECT_EQ(requests[2].kind, Kind::ImageAndWait);
    EXPECT_EQ(requests[2].imageSize, WavBuilder::goodSound(20).size());
    EXPECT_EQ(requests[3].check, Error::None);
    EXPECT_FALSE(requests[3].accepted);
    EXPECT_EQ(player.stopCount(), 1u);
}

} // namespace
