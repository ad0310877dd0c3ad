// End to end: oscillograms that a module emulator sends over a loopback connection, through
// the real driver's data ring into the waveform file, read back by the waveform program.
#include "OscFixture.h"

#include "driver/Pelkor.h"
#include "kernel/data/CPelkorGateway.h"
#include "platform/TcpSocket.h"
#include "tools/module-emulator/ModuleEmulator.h"
#include "tools/module-emulator/OscillogramRecord.h"
#include "wave/files/FrameReader.h"
#include "wave/files/OscFileReader.h"

#include <unistd.h>

using namespace datatest;

namespace {

// Derives a loopback address from the process id, so that tests running side by side use different
// ones. The last byte stays within 1 to 254 and the two bytes before it take the quotient: process
// 1000 gives 3 there and 1000 % 254 + 1 = 239 at the end.
std::uint32_t UniqueLoopback()
{
    const std::uint32_t n = static_cast<std::uint32_t>(::getpid());
    return 0x7F000000u | ((n / 254) & 0xFFFF) << 8 | (n % 254 + 1);
}

} // namespace

TEST_F(OscTest, WaveformsFromAModuleEmulatorReachTheWaveformFile)
{
    emu::EmulatorOptions options;
    options.address = plat::formatIpv4(UniqueLoopback());
    // Port 0 lets the system choose a free one; the real number is read back after the start.
    options.port = 0;
    options.handshake = emu::EmulatorOptions::Handshake::Burst;
    emu::ModuleEmulator emulator(options);
    std::string error;
    ASSERT_TRUE(emulator.start(&error)) << error;

    // The file is handed over before the data thread runs, since a waveform that arrives without a
    // file is shown but not written.
    OpenWaveFile();
    CPelkorGateway driver;
    ASSERT_EQ(dm->InitGateway(&driver), 0);
    ASSERT_TRUE(dm->StartGatewayThread());
    const std::uint32_t a = emulator.ipv4();
    const std::uint16_t port = emulator.port();
    // Address and port are sent with the high byte first; each cast keeps the low 8 bits of the
    // shifted value.
    const std::uint8_t request[8] = {16, 0, std::uint8_t(a >> 24), std::uint8_t(a >> 16),
                                     std::uint8_t(a >> 8), std::uint8_t(a), std::uint8_t(port >> 8),
                                     std::uint8_t(port)};
    ASSERT_EQ(ORGM_Ctrl(8, 0, sizeof request, request, nullptr), 1);
    ASSERT_TRUE(emulator.waitRunning(10000));

    std::vector<std::vector<std::int16_t>> sent;
    for (std::uint16_t module = 1; module <= 3; ++module) {
        sent.push_back(emu::OscillogramRecord::burst(kSamples, std::int16_t(1000 * module), 4));
        emulator.sendDeviceData(emu::OscillogramRecord::kKind, 0, 1, module,
                                emu::OscillogramRecord::payload(module == 3 ? 2 : 1, sent.back(),
                                                                1000000 * module));
    }
    // The waveforms arrive on another thread, and the count grows only when one has been written.
    ASSERT_TRUE(WaitUntil([&] { return dm->D_GetSDONum() == 3; }));
    dm.reset(); // the data thread ends, then the driver
    emulator.stop();

    TAG_SDO_HDR sdo{};
    sdo.waveCount = 3;
    // Read after the data thread has ended, so the length is final and covers all three waveforms.
    sdo.fileLength = static_cast<std::uint32_t>(file.length());
    sdo.waveBufferSize = CDataMan::kDefaultOscSize;
    sdo.descriptorSize = sizeof(TAG_SDO_WAVE);
    ASSERT_EQ(CFileHeadWriter(headHost).RewriteHeads(file, meas, &sdo), 1);
    file.close();

    OscFileReader reader;
    ASSERT_EQ(reader.open(path), OscError::None);
    std::vector<TAG_OSC_FRAME_INFO> frames;
    ASSERT_EQ(reader.ReadOscFrames(frames, reader.frameCount()), OscError::None);
    ASSERT_EQ(frames.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const TAG_SDO_WAVE wave = frames[i].wave;
        EXPECT_EQ(wave.channel, std::int32_t(i));
        // Module 3 sent on input 2, counted from 1, which the descriptor stores as 1.
        EXPECT_EQ(wave.input, i == 2 ? 1 : 0);
        EXPECT_EQ(wave.time.sec, 5000u + std::uint32_t(i) + 1);
        std::vector<std::int16_t> samples(kSamples);
        ASSERT_EQ(FrameReader::ReadSamples(reader.file(), wave, samples.data(), samples.size()),
                  OscError::None);
        EXPECT_EQ(samples, sent[i]) << i;
    }
}
