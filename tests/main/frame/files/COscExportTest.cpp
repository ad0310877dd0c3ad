/*
 * Writes small oscillogram files and runs COscExport over them in both forms: a folder with one
 * text file per wave plus Hdr.txt, and a single text file holding everything. The fixture's Write
 * decides how many waves are really there and which count the file header claims, so the tests can
 * set the two against each other. ExportHost supplies the channel data, and the UTF-16 output is
 * reduced to ASCII, or to split columns, before it is compared.
 */
#include "main/frame/files/COscExport.h"

#include "ExportFakes.h"
#include "tests/main/datafiles/ImageBytes.h"
#include "TempDir.h"
#include "WaveFileFixture.h"
#include "common/TagSdoHdr.h"
#include "kernel/hardware/TagChannelCfg.h"

#include <gtest/gtest.h>

namespace {

struct OscExport : testing::Test {
    TempDir dir;
    ExportHost host;
    COscExport exporter{host};
    std::filesystem::path input = dir / "w.osc";

    // Writes count waves but stores storedCount in the header; the two may differ on purpose. The
    // rate is in kHz and applies to each wave, while usec goes to the first wave alone.
    void Write(std::size_t count, std::uint32_t storedCount, std::uint32_t rate = 2000, std::uint32_t usec = 250000)
    {
        TAG_MEAS_HEADER header{};
        header.averagingUnit = 1;
        header.oscWavesToRecord = 50;
        TAG_SDO_HDR sdo{};
        sdo.waveCount = storedCount;
        const auto image = MakeImage({{CFG_BLOCK_MODULES, std::vector<std::uint8_t>(4 * CHANNEL_CFG_SIZE)}});
        BinaryFile file(input, BinaryFile::Mode::Create);
        WriteOscHead(file, header, sdo, image);
        std::vector<TAG_SDO_WAVE> waves;
        for (std::size_t i = 0; i < count; ++i) {
            TAG_SDO_WAVE wave = MakeWave(static_cast<std::int32_t>(i % 4), 3, 5000 + static_cast<std::uint32_t>(i));
            wave.rateKHz = rate;
            wave.preTrigger = 16;
            // The second wave keeps a preTrigger of 16 with its off flag set, so an export that
            // ignored the flag would print 16 where 0 is expected.
            wave.preTriggerOff = i == 1 ? 1 : 0;
            if (i == 0)
                wave.time.usec = usec;
            waves.push_back(wave);
        }
        WriteWaves(file, waves);
    }
    // Keeps the low byte of each UTF-16 unit, which is enough for ASCII text; an odd last byte is
    // ignored.
    static std::string Ascii(const std::vector<std::uint8_t>& bytes)
    {
        std::string text;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char>(bytes[i]));
        return text;
    }
};

TEST_F(OscExport, FolderFormNamesTheWaveFilesToTheDigitsOfTheCount)
{
    for (const auto& [count, first, last] : {std::tuple{12, "#01.txt", "#12.txt"}, {9, "#1.txt", "#9.txt"}}) {
        Write(static_cast<std::size_t>(count), static_cast<std::uint32_t>(count));
        const auto folder = dir / ("f" + std::to_string(count));
        ASSERT_EQ(exporter.DoSDOExports(input, folder, ""), 1);
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
            ++files;
        // One file for each wave and one more for Hdr.txt: 13 files for 12 waves.
        EXPECT_EQ(files, static_cast<std::size_t>(count) + 1);
        EXPECT_TRUE(std::filesystem::exists(folder / first));
        EXPECT_TRUE(std::filesystem::exists(folder / last));
        EXPECT_TRUE(std::filesystem::exists(folder / "Hdr.txt"));
    }
}

TEST_F(OscExport, HeaderTableEndsLinesWithLfAndStartsAtOnePlusTheFraction)
{
    Write(3, 0);  // the count is found by scanning
    ASSERT_EQ(exporter.DoSDOExports(input, dir / "w", ""), 1);
    const std::string hdr = Ascii(TempDir::ReadAll(dir / "w" / "Hdr.txt"));
    EXPECT_EQ(hdr.find('\r'), std::string::npos);
    // The whole second of the first wave counts as 1, so its 250000 microseconds give 1.250000.
    // The next wave starts one second later without a fraction and gives 2.000000.
    EXPECT_EQ(hdr.substr(0, hdr.find('\n') + 1), "1\t        1.250000\t1\t2000\t3\t1\t16\n");
    const auto second = ExportLines(TempDir::ReadAll(dir / "w" / "Hdr.txt"), false)[1];
    EXPECT_EQ(second[1], "2.000000");
    EXPECT_EQ(second.back(), "0");  // pre-trigger off
    const std::string wave = Ascii(TempDir::ReadAll(dir / "w" / "#1.txt"));
    // The sample interval in seconds comes first, 1 / 2000 kHz = 5e-07, then the sample count 3
    // and the three samples. These lines end with CR LF, unlike those of Hdr.txt.
    EXPECT_EQ(wave, "5e-07\r\n3\r\n7\r\n7\r\n7\r\n");
}

TEST_F(OscExport, OneFileFormListsTheWavesAndEverySample)
{
    Write(2, 2);
    const auto output = dir / "w_osc.txt";
    ASSERT_EQ(exporter.DoSDOExport(input, output, ""), 1);
    const auto lines = ExportLines(TempDir::ReadAll(output));
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0][0], "Object name:      ");
    ASSERT_TRUE(lines[3].empty());
    EXPECT_EQ(lines[4][0], "Order number of OSC wave: 50");
    EXPECT_EQ(lines[5][0], "Real number of OSC wave:  2");
    const auto& first = lines[8];
    ASSERT_EQ(first.size(), 11u);
    EXPECT_EQ(first[2], "1");     // channel name
    EXPECT_EQ(first[4], "2000");
    EXPECT_EQ(first[7], "16");
    EXPECT_EQ(first[8], "async.");
    EXPECT_EQ(lines[9][7], "0");  // pre-trigger off
    EXPECT_EQ(lines[11][0], "Wave number");
    // The second sample of the first wave at 2000 kHz: pixel 2, 0.50 microseconds.
    EXPECT_EQ(lines[13], (std::vector<std::string>{"1", "2", "", "0.50", "7"}));
}

TEST_F(OscExport, FileWithoutWavesHoldsTheHeaderLinesOnly)
{
    Write(0, 0);
    const auto output = dir / "e_osc.txt";
    ASSERT_EQ(exporter.DoSDOExport(input, output, ""), 1);
    const auto lines = ExportLines(TempDir::ReadAll(output));
    EXPECT_EQ(lines.size(), 8u);
}

TEST_F(OscExport, FolderUnderAMissingParentWritesNothing)
{
    Write(2, 2);
    // The call still returns 1, so the return value alone doesn't tell that files were written.
    EXPECT_EQ(exporter.DoSDOExports(input, dir / "missing" / "w", ""), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(OscExport, ImpossibleWaveCountIsBoundedByTheFile)
{
    Write(2, 0x7FFFFFFF);
    ASSERT_EQ(exporter.DoSDOExports(input, dir / "b", ""), 1);
    // The single digit in the name shows that the digits follow the bounded count of 2, not the
    // ten-digit stored one.
    EXPECT_TRUE(std::filesystem::exists(dir / "b" / "#2.txt"));
}

} // namespace
