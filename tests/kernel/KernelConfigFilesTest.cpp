// The configuration image a data file carries: written by DoSaveConfigData, read back by
// DoOpenGetMaxChannel, described by DoOpenConfigDataFilter and DoOpenConfigDeviceInfo.
#include "KernelInterfaceFixture.h"

#include "common/CfgText.h"
#include "platform/BinaryFile.h"

#include <cstring>

namespace {

constexpr std::uint64_t kHeadSize = 3960; // what precedes the image in a data file
constexpr std::size_t kRecords = 52;      // a hit record after the image

class ConfigFilesTest : public KernelInterfaceTest {
protected:
    // Two boards: address 3 (two modules) and address 7 (three modules), named like their
    // addresses; channel 0 and channel 4 with settings of their own.
    void MakeModel()
    {
        MakeBoards({3, 7}, {3, 7}, {2, 3}, 1);
        TAG_CHANNEL_CFG& c0 = Hard().GetModule(0)->Cur();
        c0.adcStep = 1.5f;
        c0.gain = 40;
        c0.colour = 0x123456;
        c0.radioNumber = 4;
        c0.osc[0].maxRateKHz = 2000;
        c0.param[1].enabled = 1;
        c0.param[1].k1 = 2.5;
        c0.param[1].k2 = -1.0;
        TAG_CHANNEL_CFG& c4 = Hard().GetModule(4)->Cur();
        c4.osc[0].maxRateKHz = 0;
        c4.gain = 26;
        Hard().System().din = 777;
        Hard().System().pageSize = 333;
    }

    // A data file: a head, the image, then one record. Returns where the image ends.
    std::uint64_t WriteDataFile(const std::filesystem::path& path)
    {
        BinaryFile file(path, BinaryFile::Mode::Create);
        const std::vector<std::uint8_t> head(kHeadSize, 0x5A);
        file.write(head.data(), head.size());
        EXPECT_EQ(kernel->DoSaveConfigData(&file), 1);
        const std::uint64_t end = file.position();
        const std::vector<std::uint8_t> record(kRecords, 0xC3);
        file.write(record.data(), record.size());
        return end;
    }
};

TEST_F(ConfigFilesTest, DataFileImageGivesItsChannelsScalesAndDevices)
{
    MakeModel();
    const auto path = dir / "meas.dat";
    const std::uint64_t imageEnd = WriteDataFile(path);
    EXPECT_GT(imageEnd, kHeadSize + 96);

    // The live settings change after the file was written: the file's own stay in the file.
    Hard().System().din = 555;
    Hard().System().pageSize = 111;

    BinaryFile file(path, BinaryFile::Mode::Read);
    file.seek(kHeadSize);
    std::uint32_t channels = 0;
    std::uint32_t pageSize = 0;
    std::uint32_t maxBoard = 0;
    double din = 0;
    ASSERT_EQ(kernel->DoOpenGetMaxChannel(&file, &channels, &din, &pageSize, 1, &maxBoard), 1);
    EXPECT_EQ(channels, 5u);
    EXPECT_EQ(maxBoard, 7u);
    EXPECT_EQ(din, 777.0);
    EXPECT_EQ(pageSize, 333u);
    // The file is left at its first record.
    EXPECT_EQ(file.position(), imageEnd);
    // The live model is not touched by reading an image.
    EXPECT_EQ(kernel->H_GetMaxChannel(), 5u);
    EXPECT_EQ(kernel->H_GetDin(), 555u);

    // Every array is one larger than the channels, its last entry a guard that must survive.
    constexpr std::size_t n = 5;
    std::vector<double> adc(n + 1, -7.0), gains(n + 1, -7.0), k1(4 * n + 4, -7.0), k2(4 * n + 4, -7.0);
    std::vector<std::uint32_t> divisors(n + 1, 0xDEAD), colours(n + 1, 0xDEAD);
    std::vector<std::uint16_t> ordinals(n + 1, 0xBEEF), radios(n + 1, 0xBEEF);
    std::vector<std::uint32_t> boardChannels, boardNames;
    char separator[4] = {'x', 'x', 'x', 'x'};
    ASSERT_EQ(kernel->DoOpenConfigDataFilter(adc.data(), divisors.data(), gains.data(), colours.data(), &boardChannels,
                                             &boardNames, k1.data(), k2.data(), ordinals.data(), radios.data(),
                                             separator, sizeof separator, 1, n),
              1);
    EXPECT_EQ(adc[0], 1.5);
    EXPECT_EQ(gains[0], 40.0);
    EXPECT_EQ(gains[4], 26.0);
    EXPECT_EQ(colours[0], 0x123456u);
    EXPECT_EQ(divisors[0], 2000u);
    EXPECT_EQ(divisors[4], 1000u); // a rate of 0 counts as 1000
    EXPECT_EQ(radios[0], 4u);
    EXPECT_EQ(radios[1], 0u);
    // Inputs that are off scale by 1 and 0; the enabled one by its coefficients.
    EXPECT_EQ(k1[0], 1.0);
    EXPECT_EQ(k2[0], 0.0);
    EXPECT_EQ(k1[1], 2.5);
    EXPECT_EQ(k2[1], -1.0);
    // Modules of kind 1 form no parametric numbering.
    EXPECT_EQ(ordinals[0], 0u);
    EXPECT_EQ(boardChannels, (std::vector<std::uint32_t>{0, 0, 2, 0, 0, 0, 3}));
    EXPECT_EQ(boardNames, (std::vector<std::uint32_t>{0, 0, 3, 0, 0, 0, 7}));
    EXPECT_STREQ(separator, "/");
    EXPECT_EQ(adc[n], -7.0);
    EXPECT_EQ(gains[n], -7.0);
    EXPECT_EQ(k1[4 * n], -7.0);
    EXPECT_EQ(k2[4 * n + 3], -7.0);
    EXPECT_EQ(divisors[n], 0xDEADu);
    EXPECT_EQ(colours[n], 0xDEADu);
    EXPECT_EQ(ordinals[n], 0xBEEFu);
    EXPECT_EQ(radios[n], 0xBEEFu);
}

TEST_F(ConfigFilesTest, LiveSettingsStandInWhenTheFilesAreNotAsked)
{
    MakeModel();
    const auto path = dir / "meas.dat";
    WriteDataFile(path);
    Hard().System().din = 555;
    BinaryFile file(path, BinaryFile::Mode::Read);
    file.seek(kHeadSize);
    double din = 0;
    ASSERT_EQ(kernel->DoOpenGetMaxChannel(&file, nullptr, &din, nullptr, 0, nullptr), 1);
    EXPECT_EQ(din, 555.0);
}

TEST_F(ConfigFilesTest, ArraysTooSmallForTheImageAreNotWritten)
{
    MakeModel();
    const auto path = dir / "meas.dat";
    WriteDataFile(path);
    BinaryFile file(path, BinaryFile::Mode::Read);
    file.seek(kHeadSize);
    ASSERT_EQ(kernel->DoOpenGetMaxChannel(&file, nullptr, nullptr, nullptr, 1, nullptr), 1);

    std::vector<double> adc(4, -7.0);
    std::vector<std::uint16_t> radios(4, 0xBEEF);
    char separator[1] = {'x'};
    EXPECT_EQ(kernel->DoOpenConfigDataFilter(adc.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, radios.data(), separator, sizeof separator, 1, 4),
              0);
    EXPECT_EQ(adc, std::vector<double>(4, -7.0));
    EXPECT_EQ(radios, std::vector<std::uint16_t>(4, 0xBEEF));
    EXPECT_EQ(separator[0], 'x');

    // Only the board tables asked: any capacity will do, and a one-byte separator holds
    // just its end.
    std::vector<std::uint32_t> boardChannels(9, 0xFF);
    EXPECT_EQ(kernel->DoOpenConfigDataFilter(nullptr, nullptr, nullptr, nullptr, &boardChannels, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, separator, sizeof separator, 1, 0),
              1);
    EXPECT_EQ(boardChannels, (std::vector<std::uint32_t>{0, 0, 2, 0, 0, 0, 3, 0xFF, 0xFF}));
    EXPECT_EQ(separator[0], 0);
}

TEST_F(ConfigFilesTest, DeviceInfoReadsTheImageAndDescribesItsDevices)
{
    MakeModel();
    Hard().System().numbering = 1; // continuous: no separator
    const auto path = dir / "meas.dat";
    const std::uint64_t imageEnd = WriteDataFile(path);
    BinaryFile file(path, BinaryFile::Mode::Read);
    file.seek(kHeadSize);
    std::vector<std::uint32_t> boardChannels, boardNames;
    std::uint16_t radios[5] = {};
    char separator[4] = {'x', 'x', 0, 0};
    ASSERT_EQ(kernel->DoOpenConfigDeviceInfo(&file, &boardChannels, &boardNames, radios, 5, separator,
                                             sizeof separator),
              1);
    EXPECT_EQ(file.position(), imageEnd);
    EXPECT_EQ(boardNames, (std::vector<std::uint32_t>{0, 0, 3, 0, 0, 0, 7}));
    EXPECT_EQ(radios[0], 4u);
    EXPECT_STREQ(separator, "");
}

TEST_F(ConfigFilesTest, TruncatedImageIsRefusedAndTheHeldImageStays)
{
    MakeModel();
    const auto path = dir / "meas.dat";
    const std::uint64_t imageEnd = WriteDataFile(path);
    kernel->UpdateConfigBlock(3, "frame", 5);
    auto bytes = TempDir::ReadAll(path);
    bytes.resize(static_cast<std::size_t>(imageEnd - 40));
    TempDir::WriteAll(path, bytes);

    BinaryFile file(path, BinaryFile::Mode::Read);
    file.seek(kHeadSize);
    std::uint32_t channels = 99;
    EXPECT_EQ(kernel->DoOpenGetMaxChannel(&file, &channels, nullptr, nullptr, 1, nullptr), 0);
    EXPECT_EQ(channels, 99u);
    EXPECT_EQ(kernel->QueryBlock(3), 1);
    EXPECT_GT(prompt.count(), questionsBefore); // the file error was shown
}

TEST_F(ConfigFilesTest, ImageWithoutChannelBlockHasNoChannels)
{
    const auto path = dir / "empty.dat";
    kernel->RemoveBlock(1);
    {
        BinaryFile file(path, BinaryFile::Mode::Create);
        // The model writes an empty channel table as no block at all.
        ASSERT_EQ(kernel->DoSaveConfigData(&file), 1);
    }
    BinaryFile file(path, BinaryFile::Mode::Read);
    std::uint32_t channels = 99;
    EXPECT_EQ(kernel->DoOpenGetMaxChannel(&file, &channels, nullptr, nullptr, 1, nullptr), 0);
    double adc[1] = {-7.0};
    EXPECT_EQ(kernel->DoOpenConfigDataFilter(adc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, 0, 1, 1),
              0);
    EXPECT_EQ(adc[0], -7.0);
}

TEST_F(ConfigFilesTest, OpenedDataFileConfigurationIsShownAndTheLiveOneRestored)
{
    MakeModel();
    const auto path = dir / "meas.dat";
    WriteDataFile(path);
    // The live model becomes a single channel.
    MakeBoards({1}, {1}, {1}, 1);
    ASSERT_EQ(kernel->H_GetMaxChannel(), 1u);

    BinaryFile file(path, BinaryFile::Mode::Read);
    file.seek(kHeadSize);
    ASSERT_EQ(kernel->DoOpenConfigData(&file, 0, 0), 1);
    EXPECT_EQ(kernel->H_GetMaxChannel(), 5u);
    EXPECT_EQ(kernel->H_GetChannelDadc(0), 1.5f);
    kernel->m_bDataLoaded = 1;
    kernel->H_RestoreChannels();
    EXPECT_EQ(kernel->m_bDataLoaded, 0);
    EXPECT_EQ(kernel->H_GetMaxChannel(), 1u);
}

TEST_F(ConfigFilesTest, OpeningAConfigurationSetsEveryChannelsFilterBankThroughTheDriver)
{
    MakeBoards({2}, {2}, {2}, 1);
    const auto cfg = dir / "two.cfg";
    ASSERT_EQ(kernel->DoSaveConfig(cfg), 1);
    device.clear();
    ASSERT_EQ(kernel->DoOpenConfig(cfg), 1);
    EXPECT_EQ(device.calls(),
              (std::vector<std::string>{"SetFilterBank(0x00020001,0)", "SetFilterBank(0x00020002,0)"}));
}

// A hand-edited configuration whose first channel's oscilloscope input 1 samples at a rate no
// input can have: read by the kernel from a configuration file and from a data file's image,
// the channel's board standard (1000 kHz for kind 1) is used, and the operator is told once per
// reading. A possible rate, however unusual, is the operator's and stays.
TEST_F(ConfigFilesTest, ImpossibleSamplingRatesAreReplacedAndTold)
{
    struct Case {
        std::uint32_t rate;
        std::uint32_t used;
    };
    const Case cases[] = {{0, 1000}, {0xFFFFFFFFu, 1000}, {100001, 1000}, {100000, 100000}, {2000, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        MakeBoards({2}, {2}, {2}, 1);
        TAG_CHANNEL_CFG& record = Hard().GetModule(0)->Cur();
        record.osc[0].rateKHz = c.rate;
        record.osc[0].samples = 1000;
        const auto cfg = dir / "rate.cfg";
        ASSERT_EQ(kernel->DoSaveConfig(cfg), 1);
        const auto data = dir / "rate.qrd";
        WriteDataFile(data);
        const std::string told = "The configuration gives oscilloscope inputs a sampling rate no input can have.\n"
                                 "The standard rate of the channel's board is used instead:\n"
                                 "channel 1, input 1: " + std::to_string(c.rate) + " kHz, now 1000 kHz";

        for (const bool fromData : {false, true}) {
            SCOPED_TRACE(fromData ? "a data file's image" : "a configuration file");
            MakeBoards({1}, {1}, {1}, 1);
            const std::size_t asked = prompt.count();
            if (fromData) {
                BinaryFile file(data, BinaryFile::Mode::Read);
                file.seek(kHeadSize);
                ASSERT_EQ(kernel->DoOpenConfigData(&file, 0, 0), 1);
            } else {
                ASSERT_EQ(kernel->DoOpenConfig(cfg), 1);
            }
            ASSERT_EQ(kernel->H_GetMaxChannel(), 2u);
            const TAG_SDO_WAVE& input = Hard().GetModule(0)->Cur().osc[0];
            EXPECT_EQ(input.rateKHz, c.used);
            if (c.used != c.rate)
                EXPECT_EQ(input.durationUs, 1000u * 1000u / c.used) << "the length goes with the rate";
            EXPECT_EQ(Hard().GetModule(0)->Cur().osc[1].rateKHz, Hard().GetModule(1)->Cur().osc[1].rateKHz)
                << "the other inputs keep theirs";
            if (c.used == c.rate) {
                EXPECT_EQ(prompt.count(), asked);
            } else {
                ASSERT_EQ(prompt.count(), asked + 1);
                EXPECT_EQ(prompt.questions().back().text, told);
            }
            if (fromData)
                kernel->H_RestoreChannels();
        }
    }
}

} // namespace
