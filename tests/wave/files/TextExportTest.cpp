/*
 * Checks the text exports byte for byte, mostly under a decimal-comma locale, where a number
 * formatted by the locale's rules would show itself. The tests build samples, spectrum bins or a
 * map, export into a temporary directory, read the file back raw and compare it with expected text
 * turned into UTF-16 bytes. One map test fills the export's map by hand; another has
 * MapExportSource derive it from a processing manager.
 */
#include "wave/analysis/CProcMan.h"
#include "wave/analysis/MapExportSource.h"
#include "wave/files/TextExport.h"

#include <clocale>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

// Runs a test body under a locale that writes decimal commas, as a desktop's may.
class DecimalCommaLocale : public ::testing::Test {
protected:
    // The locale belongs to the whole process, so TearDown has to put it back for later tests. A
    // failed assertion here keeps the test body from running under the wrong locale.
    void SetUp() override
    {
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
            << "the dependency script generates de_DE.UTF-8; the export must be checked under it";
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
        ASSERT_STREQ(buffer, "0,5") << "the locale must really write a decimal comma";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    TempDir dir;
};

// The expected file: every character as two little-endian bytes, no byte-order mark.
std::string Utf16(const std::u16string& text)
{
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Widens char by char, which is right for ASCII only; text with an en dash has to come as a UTF-16
// literal.
std::string Utf16(const std::string& ascii) { return Utf16(std::u16string(ascii.begin(), ascii.end())); }

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(DecimalCommaLocale, SignalStartsWithPeriodAndCount)
{
    std::vector<std::int16_t> samples(3000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<int>(i) - 1500);
    ASSERT_EQ(TextExport::ExportSignal(dir / "s.txt", 2000, samples), OscError::None);
    // The period of 2000 kHz is 1 / 2,000,000 s = 5e-07. The samples run from -1500 to 1499, so
    // both signs are covered.
    std::string expected = "5e-07\r\n3000\r\n";
    for (std::int16_t s : samples)
        expected += std::to_string(s) + "\r\n";
    EXPECT_EQ(FileBytes(dir / "s.txt"), Utf16(expected));
}

TEST_F(DecimalCommaLocale, SignalOfAnUnrecordedRateUses1000kHz)
{
    const std::int16_t one[] = {7};
    ASSERT_EQ(TextExport::ExportSignal(dir / "s.txt", 0, one), OscError::None);
    EXPECT_EQ(FileBytes(dir / "s.txt"), Utf16("1e-06\r\n1\r\n7\r\n"));
}

TEST_F(DecimalCommaLocale, SpectrumEndsAtTheLastBinWithinMaxSpectrum)
{
    // Far more bins than the 4097 rows expected, so the frequency limit ends the table and not the
    // array.
    std::vector<std::int32_t> bins(65536);
    for (std::size_t k = 0; k < bins.size(); ++k)
        bins[k] = static_cast<std::int32_t>(k % 3) - 1;  // negative values print with a sign
    const std::string header = "Frequency, Hz\tEnergy density-log, dB/kHz";
    ASSERT_EQ(TextExport::ExportSpectrum(dir / "f.txt", header, 1000, 2000, 500, bins), OscError::None);
    // 1000 samples → 16384-point transform; 2000 kHz → 122.0703125 Hz per bin; bin 4096 is
    // 500,000 Hz exactly.
    std::string expected = header + "\r\n";
    for (int k = 0; k <= 4096; ++k) {
        const double hz = k * 2000000.0 / 16384.0;
        // Adding 0.5 before the cast rounds to whole hertz: bin 8 is 976.5625 Hz and prints as
        // 977.
        expected += std::to_string(static_cast<int>(hz + 0.5)) + "\t\t\t " + std::to_string(bins[k]) + "\r\n";
    }
    const std::string bytes = FileBytes(dir / "f.txt");
    EXPECT_EQ(bytes, Utf16(expected));
    // The limit is inclusive: bin 4096 lies on 500 kHz and still gets a row. Its value is 4096 % 3
    // - 1 = 0.
    EXPECT_EQ(bytes.substr(bytes.size() - Utf16("500000\t\t\t 0\r\n").size()), Utf16("500000\t\t\t 0\r\n"));
}

TEST_F(DecimalCommaLocale, SpectrogramRowsAndColumnsByMapType)
{
    // Rows lie 65536 cells apart however few columns are exported, so cells[65536] is row 1,
    // column 0.
    std::vector<float> cells(2 * 65536, 0.0f);
    cells[0] = 1.5f;
    cells[1] = -0.25f;
    cells[65536] = 12345.0f;
    TextExport::Map map;
    map.header = "Time, mks\tFrequency, Hz\tChoi\u2013Williams";
    map.rows = 2;
    // Row 0 stands one step up, at 7812.5 Hz, printed as 7813; row 1 is 15625 Hz.
    map.freqStepKHz = 7.8125;
    map.columns = 2;
    map.timeStepUs = 2.0;
    map.cells = cells;
    ASSERT_EQ(TextExport::ExportSpectrogram(dir / "cw.txt", map), OscError::None);
    const std::u16string expected = u"Time, mks\tFrequency, Hz\tChoi\u2013Williams\r\n"
                                    u"0.0\t\t7813\t\t1.500000e+00\r\n"
                                    u"2.0\t\t7813\t\t-2.500000e-01\r\n"
                                    u"0.0\t\t15625\t\t1.234500e+04\r\n"
                                    u"2.0\t\t15625\t\t0.000000e+00\r\n";
    EXPECT_EQ(FileBytes(dir / "cw.txt"), Utf16(expected));
}

// A processing manager whose file 0 shows a frame of n samples with a map of the given type.
struct ShownMap {
    // The span given to SetFrames refers to record, which is declared before pm and so is built
    // first and destroyed last. The 3.0 in row 1 marks where the second frequency begins in the
    // export.
    ShownMap(int type, std::uint32_t n, std::uint32_t rate)
    {
        record.wave.samples = n;
        record.wave.rateKHz = rate;
        pm.SetFrames(0, std::span<TAG_OSC_FRAME_INFO>(&record, 1));
        pm.m_nMapType[0] = type;
        pm.m_nMapLines[0] = 2;
        pm.m_dMapFreqStep[0] = 10.0;
        pm.m_pMap[0].Reset(2);
        pm.m_pMap[0].Row(1)[0] = 3.0f;
        // One column against two samples: a Choi-Williams export that took the sample count would
        // print an extra time.
        pm.m_nCwTimeSteps[0] = 1;
    }
    TAG_OSC_FRAME_INFO record{};
    CProcMan pm;
};

TEST_F(DecimalCommaLocale, WignerRowsStartAtZeroHertzOthersOneStepUp)
{
    struct Case {
        int type;
        const char16_t* firstLines;
    };
    const Case cases[] = {
        {TfSettings::MapWigner, u"H\r\n0.0\t\t0\t\t0.000000e+00\r\n0.5\t\t0\t\t0.000000e+00\r\n"
                                u"0.0\t\t10000\t\t3.000000e+00\r\n"},
        {TfSettings::MapWavelet, u"H\r\n0.0\t\t10000\t\t0.000000e+00\r\n0.5\t\t10000\t\t0.000000e+00\r\n"
                                 u"0.0\t\t20000\t\t3.000000e+00\r\n"},
        // Choi-Williams: its own column count (1 here) and TimeResolution_CW as the step.
        {TfSettings::MapChoiWilliams, u"H\r\n0.0\t\t10000\t\t0.000000e+00\r\n0.0\t\t20000\t\t3.000000e+00\r\n"},
    };
    for (const Case& c : cases) {
        ShownMap shown(c.type, 2, 2000);
        const TextExport::Map map = MapExportSource::From(shown.pm, 0, "H");
        ASSERT_EQ(TextExport::ExportSpectrogram(dir / "m.txt", map), OscError::None);
        const std::string bytes = FileBytes(dir / "m.txt");
        const std::string first = Utf16(std::u16string(c.firstLines));
        EXPECT_EQ(bytes.substr(0, first.size()), first) << "map type " << c.type;
    }
}

TEST(TextExportTest, UnwritableFileIsReported)
{
    TempDir dir;
    const std::int16_t one[] = {1};
    EXPECT_EQ(TextExport::ExportSignal(dir / "no" / "such" / "s.txt", 2000, one), OscError::OpenFailed);
    // This device opens but refuses the data. One sample can sit in a buffer, so the error may
    // come only at the flush and must still be reported.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(TextExport::ExportSignal("/dev/full", 2000, one), OscError::WriteFailed);
    }
}

TEST(TextExportTest, TransformLengthNeverBelow16384)
{
    // The cases fit the smallest power of two above the count, with 16384 as the floor: 1000 would
    // give 1024 and is raised, while an exact 16384 moves on to 32768.
    EXPECT_EQ(TextExport::TransformLength(1000), 16384u);
    EXPECT_EQ(TextExport::TransformLength(16384), 32768u);
    EXPECT_EQ(TextExport::TransformLength(40000), 65536u);
    EXPECT_EQ(TextExport::TransformLength(65536), 131072u);
}

} // namespace
