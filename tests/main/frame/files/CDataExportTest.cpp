/*
 * Checks the text the exporter makes from a binary data file, cell by cell. A test picks the
 * groups on the fake host and adds records to a builder in memory; Export() then saves them to a
 * temporary folder, runs the exporter and reads the text back as lines of cells. The text starts
 * with four label lines and one title row per chosen group, and the records follow in file order,
 * so with one group the first record stands in lines[5]. Groups and records must be set before
 * Export(), which writes the builder's bytes to disk.
 */
#include "main/frame/files/CDataExport.h"

#include "DataFileBuilder.h"
#include "ExportFakes.h"
#include "TempDir.h"
#include "common/CfgText.h"
#include "common/TagEvAvgOut.h"
#include "common/TagEvDataOut.h"
#include "common/TagSdoWave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>

namespace {

// Time 1000 lies ten seconds after the start time 990 of the fixture's header, hence the "10" in
// the seconds column. Channels count from 0 here and from 1 in the text.
TAG_EV_DATA_OUT Hit(std::uint16_t channel, std::uint16_t amplitude, std::uint16_t counts)
{
    TAG_EV_DATA_OUT hit{};
    hit.sec = 1000;
    hit.channel = channel;
    hit.amplitude = amplitude;
    hit.counts = counts;
    hit.duration = 200;
    hit.riseTime = 20;
    hit.energy[0] = 5;
    return hit;
}

struct DataExport : testing::Test {
    // Members are built in the order they stand here: the exporter needs the host above it, and
    // the two paths need `dir`.
    TempDir dir;
    ExportHost host;
    CDataExport exporter{host};
    // Four channels, numbered 0 to 3, so a record for channel 4 is already out of range.
    DataFileBuilder file{4, Header()};
    std::filesystem::path input = dir / "aem1.qrd";
    std::filesystem::path output = dir / "aem1_AE_nse.txt";

    static TAG_MEAS_HEADER Header()
    {
        TAG_MEAS_HEADER header{};
        const std::u16string object = u"Tank 7";
        WriteCfgText(object.c_str(), header.objectName, 255);
        header.startTime = 990;
        return header;
    }
    void AddHit(const TAG_EV_DATA_OUT& hit) { file.Add(5, 52, hit.channel, &hit); }
    // May be called again in one test, as the wave flag test does: input and text are then written
    // anew. A failed export is reported but does not stop the test, so callers check the number of
    // lines before they index into them.
    std::vector<std::vector<std::string>> Export()
    {
        TempDir::WriteAll(input, file.bytes);
        EXPECT_EQ(exporter.WriteExportFile(input, output, ""), 1);
        return ExportLines(TempDir::ReadAll(output));
    }
};

TEST_F(DataExport, GroupsZeroAndTwoGiveLabelsTwoTitleRowsAndALinePerHitAndAverage)
{
    host.Groups({0, 2});
    AddHit(Hit(0, 100, 4));
    TAG_EV_AVG_OUT average{};
    average.sec = 1001;
    average.channel = 1;
    average.noiseSamples = 4;
    average.noiseLevel = 40;
    average.events = 2;
    average.amplitudeSum = 60;
    file.Add(4, 72, 1, &average);
    // These four kinds belong to neither chosen group and must leave no line: 4 labels, 2 title
    // rows and 3 records make the 9 lines.
    file.Add(1, 28, 0);
    file.Add(3, 20, 0);
    file.Add(9, 36, 0);
    file.Add(11, 20, 0);
    AddHit(Hit(1, 50, 2));
    const auto lines = Export();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"Object name:", "Tank 7"}));
    EXPECT_EQ(lines[3][0], "Comments:");
    EXPECT_EQ(lines[4].size(), 19u);
    EXPECT_EQ(lines[4][5], "Info type (AE)");
    EXPECT_EQ(lines[5][5], "Info type (NSE)");
    EXPECT_EQ(lines[5].size(), 20u);
    EXPECT_EQ(lines[6].size(), 24u);  // the location columns are single blanks
    EXPECT_EQ(lines[6][3], "10");      // seconds from the start
    EXPECT_EQ(lines[6][5], "(AE)");
    EXPECT_EQ(lines[7][5], "(NSE)");
    EXPECT_EQ(lines[7][6], "10");  // noise amplitude 40 / 4
    EXPECT_EQ(lines[7][10], "30");  // <Amplitude> 60 / 2
    EXPECT_EQ(lines[8][4], "2");
    // The bytes: UTF-16 little-endian without a byte-order mark, CR LF, fields of 20.
    const auto bytes = TempDir::ReadAll(output);
    EXPECT_EQ(bytes[0], 'O');
    EXPECT_EQ(bytes[1], 0);
}

TEST_F(DataExport, GainCommandChangesTheLaterHitsOfItsChannel)
{
    host.Groups({0});
    AddHit(Hit(2, 100, 4));
    // The body holds the channel at offset 8, the command code at 10 and the new gain in dB at 12.
    std::uint8_t command[28] = {};
    const std::uint16_t channel = 2, code = 14, gain = 40;
    std::memcpy(command + 8, &channel, 2);
    std::memcpy(command + 10, &code, 2);
    std::memcpy(command + 12, &gain, 2);
    file.Add(1, 28, 2, command);
    AddHit(Hit(2, 100, 4));
    AddHit(Hit(1, 100, 4));
    const auto lines = Export();
    ASSERT_EQ(lines.size(), 8u);
    // 20 dB more gain is ten times the amplification, so the same stored amplitude of 100 stands
    // for a tenth of the signal: 10.0 becomes 1.0, and the level drops by 20 dB from 80.0 to 60.0.
    EXPECT_EQ(lines[5][7], "80.0");  // dB with 20 dB of gain
    EXPECT_EQ(lines[5][8], "10.0");  // mcV
    EXPECT_EQ(lines[6][7], "60.0");  // with 40 dB
    EXPECT_EQ(lines[6][8], "1.0");
    EXPECT_EQ(lines[7][7], "80.0");  // another channel keeps its gain
}

TEST_F(DataExport, ZeroAmplitudeAndZeroCountsGiveZeros)
{
    host.Groups({0});
    // Zero has no finite logarithm, so a level in dB needs a value of its own here. Each hit has
    // one zero and one non-zero value, which keeps the two cases apart.
    AddHit(Hit(0, 0, 3));
    AddHit(Hit(0, 100, 0));
    const auto lines = Export();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(lines[5].begin() + 7, lines[5].begin() + 11),
              (std::vector<std::string>{"0.0", "0.0", "0.0", "0.00000"}));
    EXPECT_EQ(lines[6][9], "0.0");
    EXPECT_EQ(lines[6][10], "0.00000");
    EXPECT_EQ(lines[6][17], "0");  // counts per duration
}

TEST_F(DataExport, ParametricInputTwoGivesP02AndTwoValues)
{
    host.Groups({1});
    std::uint8_t counters[20] = {};
    const std::uint32_t seconds = 1000;
    std::memcpy(counters, &seconds, 4);
    const std::uint16_t channel = 2, divisor = 2, v1 = 10, v2 = 20, v3 = 30;
    std::memcpy(counters + 8, &channel, 2);
    std::memcpy(counters + 10, &divisor, 2);
    std::memcpy(counters + 12, &v1, 2);
    std::memcpy(counters + 14, &v2, 2);
    std::memcpy(counters + 16, &v3, 2);
    file.Add(3, 20, 2, counters);
    // The same values again with 0 in the channel word: this line has ten cells, while the one for
    // channel word 2 ends after eight.
    const std::uint16_t plain = 0;
    std::memcpy(counters + 8, &plain, 2);
    file.Add(3, 20, 0, counters);
    const auto lines = Export();
    ASSERT_EQ(lines.size(), 7u);
    // The first two cells are compared with themselves, so the real check starts at the third.
    EXPECT_EQ(lines[5], (std::vector<std::string>{lines[5][0], lines[5][1], "0", "10", "P02", "(PRM)", "11", "21"}));
    EXPECT_EQ(lines[6].size(), 10u);
    EXPECT_EQ(lines[6][4], "1");
}

// Located co-ordinates are 32-bit whole numbers in the file's own tables: stored floats are
// cut toward zero and held to that range, and one that is no number shows as unlocated (they
// once all printed as -9223372036854775808).
TEST_F(DataExport, LocatedCoordinatesStayWithinTheirFieldsRange)
{
    // The builder takes its header when it is made, so a located file needs a new builder before
    // the first hit is added.
    TAG_MEAS_HEADER located = Header();
    located.locContentFlags = 3;
    located.locSchemeType = 5;  // three-dimensional: X, Y and Z
    file = DataFileBuilder{4, located};
    host.Groups({0});
    const float inf = std::numeric_limits<float>::infinity();
    // Cutting toward zero turns -7.9 into -7, not -8. 3e9 lies above 2147483647, the largest
    // 32-bit value, and converting such a float straight to an integer is undefined in C++, so the
    // limits must be applied first.
    const struct {
        float x, y, z;
        std::vector<std::string> texts;
    } cases[] = {
        {1234.9f, -7.9f, 0.0f, {"1234", "-7", "0"}},
        {std::numeric_limits<float>::quiet_NaN(), inf, -inf, {"*****", "2147483647", "-2147483648"}},
        {3e9f, -1e20f, std::numeric_limits<float>::max(), {"2147483647", "-2147483648", "2147483647"}},
    };
    for (const auto& c : cases) {
        TAG_EV_DATA_OUT hit = Hit(0, 100, 4);
        hit.x = c.x, hit.y = c.y, hit.z = c.z;
        AddHit(hit);
    }
    const auto lines = Export();
    ASSERT_EQ(lines.size(), 5u + std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(std::vector<std::string>(lines[5 + i].begin() + 19, lines[5 + i].begin() + 22), cases[i].texts)
            << "hit " << i;
}

TEST_F(DataExport, OtherKindsAreSkippedByTheirLengthAndUnknownChannelsWriteNothing)
{
    host.Groups({0, 1, 2, 3, 4});
    // An exporter that stepped by anything but the stored length of 112 could land on the false
    // hit at offset 8 and write an extra line.
    std::vector<std::uint8_t> other(112, 0);
    const auto fake = file.Record(5, 52, 0);  // looks like a hit inside the skipped body
    std::memcpy(other.data() + 8, fake.data(), 8);
    for (const std::uint16_t kind : {2, 6, 7, 12})
        file.Add(kind, 112, 0, other.data());
    AddHit(Hit(4, 100, 4));  // the file has channels 0 to 3
    TAG_EV_AVG_OUT average{};
    average.channel = 4;
    file.Add(4, 72, 4, &average);
    file.Add(11, 20, 9);
    file.Add(3, 20, 4);
    AddHit(Hit(3, 100, 4));
    const auto lines = Export();
    // Four labels, five title rows and the one hit on channel 3, which is shown as 4.
    ASSERT_EQ(lines.size(), 4u + 5u + 1u);
    EXPECT_EQ(lines.back()[4], "4");
}

// Hits of one channel 400 us apart that last 3 ms each, so that every wave's span overlaps
// several of them; hits 2 and 5 were recorded with a wave. Their waves' numbers end the flags
// of exactly those two hits. A file whose hits carry no wave flag pairs by overlap: each hit
// names the first wave its span meets.
TEST_F(DataExport, TheFlagsNameTheWaveOfTheHitRecordedWithIt)
{
    std::vector<TAG_SDO_WAVE> waves;
    // The waves cover 800 to 2800 us and 2000 to 4000 us; hit i covers 400 * i to 400 * i + 3000.
    // Hit 2 starts with the first wave and hit 5 with the second. Even the last hit, from 2400,
    // still meets the first wave, so overlap alone gives 1 for all seven.
    for (const std::uint32_t usec : {800u, 2000u}) {
        TAG_SDO_WAVE wave{};
        wave.channel = 1;
        wave.time = {1000, std::int32_t(usec)};
        wave.durationUs = 2000;
        waves.push_back(wave);
    }
    // The host holds a pointer, so the vector has to outlive both exports below.
    host.waves = &waves;
    host.Groups({0});
    const struct {
        bool flagged;
        std::vector<std::string> flags;
    } cases[] = {
        {true, {"---", "---", "--1", "---", "---", "--2", "---"}},
        {false, {"--1", "--1", "--1", "--1", "--1", "--1", "--1"}},
    };
    for (const auto& c : cases) {
        // Without a new builder the second pass would still carry the flagged hits of the first.
        file = DataFileBuilder{4, Header()};
        for (std::uint32_t i = 0; i < c.flags.size(); ++i) {
            TAG_EV_DATA_OUT hit = Hit(1, 100, 4);
            hit.usec = 400 * i;
            hit.duration = 3000;
            if (c.flagged && (i == 2 || i == 5))
                hit.flags = HIT_FLAG_WAVEFORM;
            AddHit(hit);
        }
        const auto lines = Export();
        ASSERT_EQ(lines.size(), 5u + c.flags.size());
        std::vector<std::string> flags;
        for (std::size_t i = 5; i < lines.size(); ++i)
            flags.push_back(lines[i][18]);
        EXPECT_EQ(flags, c.flags) << (c.flagged ? "hits with the wave flag" : "no hit with the flag");
    }
}

TEST_F(DataExport, CommandNamesOutputsByTheGroupsAndSkipsOtherExtensions)
{
    host.Groups({0, 2});
    EXPECT_EQ(CDataExport::NameSuffix(host.info.data()), "_AE_nse");
    AddHit(Hit(0, 100, 4));
    TempDir::WriteAll(dir / "a.QRD", file.bytes);
    TempDir::WriteAll(dir / "b.txt", file.bytes);
    // Both files hold the same valid bytes, so it is the extension that keeps b.txt out, and its
    // case does not matter.
    host.inputs = {dir / "a.QRD", dir / "b.txt"};
    host.naming = 0;
    exporter.ExportData();
    EXPECT_TRUE(std::filesystem::exists(dir / "a_AE_nse.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "b_AE_nse.txt"));
    for (const std::string& call : host.calls)
        EXPECT_EQ(call.rfind("prompt", 0), std::string::npos);
    // The total counts the skipped file too, but that file adds no progress call of its own.
    EXPECT_EQ(host.calls.back(), "progress 1\\2: Export data... please wait");
}

TEST_F(DataExport, AnInputIsNeverItsOwnOutput)
{
    host.Groups({0});
    AddHit(Hit(0, 100, 4));
    TempDir::WriteAll(input, file.bytes);
    // Opening the input for writing would destroy the records before they are read, so the call
    // must fail with the file untouched.
    EXPECT_EQ(exporter.WriteExportFile(input, input, ""), 0);
    EXPECT_EQ(TempDir::ReadAll(input), file.bytes);
}

} // namespace
