// Waveforms through the real kernel: a module's oscillogram arrives through the driver's data
// ring, is timed as hits are, marks the hit it belongs to, goes to the waveform file, and the
// kernel's browsing export reads it back.
#include "WiringFixture.h"

#include "kernel/data/DataManCodes.h"

#include <cstdlib>

using namespace wiring;

namespace {

constexpr std::uint32_t kSamples = 8;
const std::vector<std::int16_t> kWave = {5, -3, 100, -100, 7, 0, 32767, -32768};

// A module's oscillogram (gateway record type 31): sample count, flags, input from 1, fraction,
// ticks, then the samples, all big-endian.
std::vector<std::uint8_t> OscPayload(std::uint16_t inputFrom1, const std::vector<std::int16_t>& samples,
                                     std::uint32_t ticks)
{
    std::vector<std::uint8_t> p;
    auto u16 = [&](std::uint16_t v) {
        p.push_back(std::uint8_t(v >> 8));
        p.push_back(std::uint8_t(v));
    };
    const auto n = static_cast<std::uint32_t>(samples.size());
    u16(std::uint16_t(n >> 16));
    u16(std::uint16_t(n));
    u16(0);
    u16(inputFrom1);
    u16(0);
    u16(std::uint16_t(ticks));
    u16(std::uint16_t(ticks >> 16));
    u16(0);
    for (std::int16_t s : samples)
        u16(std::uint16_t(s));
    return p;
}

class OscWiringTest : public WiringTest {
protected:
    void SetUp() override
    {
        Build(2);
        // Input 1 of channel 0 is captured and recorded.
        TAG_SDO_WAVE w{};
        ASSERT_TRUE(hard->GetOscInput(0, 0, w));
        w.enabled = 1;
        w.recorded = 1;
        w.group = 1;
        w.rateKHz = 1000;
        w.samples = kSamples;
        hard->SetOscInput(0, 0, w);
        hard->SetSdoState(1);
        kernel->D_DontWriteSDO(0);
        kernel->D_SetNumSDO(1000);
        kernel->m_bOscRecording = 1;
        // A new measurement with these settings.
        kernel->H_QueryStart();
        link->DataMan().OnStart();

        waveFile = std::make_unique<BinaryFile>(dir / "w.osc", BinaryFile::Mode::CreateRead);
        waveFile->write("HEAD", 4);
        kernel->D_SetSDOFilePtr(waveFile.get());
        StartGateway();
    }

    // A waveform of input 1 of channel 0, then the hit the module marks as having captured it;
    // waits until the data thread has stored the hit, so that it is done with the waveform.
    void SendWaveformAndItsHit()
    {
        const auto payload = OscPayload(1, kWave, 2500);
        pelkor::Gateway::instance().queueRecord(GW_OSC_DATA, 0, acqenc::DeviceId(1, 1), payload.data(),
                                                static_cast<std::uint32_t>(payload.size()));
        acqenc::Hit hit;
        hit.ticks = 2500;
        hit.amplitude = 200;
        hit.duration = 50;
        hit.flags = 0x0800;
        Inject(acqenc::EncodeHit(hit), 1);
        ASSERT_TRUE(WaitUntil([&] { return Stored(0).size() == 1; }));
    }

    std::unique_ptr<BinaryFile> waveFile;
};

} // namespace

TEST_F(OscWiringTest, AWaveformIsTimedMarkedWrittenAndBrowsedBack)
{
    ASSERT_NO_FATAL_FAILURE(SendWaveformAndItsHit());
    EXPECT_NE(Stored(0)[0].flags & HIT_FLAG_WAVEFORM, 0);
    EXPECT_EQ(kernel->D_IsUnsavedSDO(), 1);

    // The waveform file holds the descriptor, timed from the start as the hit is, and the samples.
    waveFile->flush();
    const std::vector<std::uint8_t> bytes = TempDir::ReadAll(dir / "w.osc");
    ASSERT_EQ(bytes.size(), 4 + sizeof(TAG_SDO_WAVE) + 2 * kSamples);
    TAG_SDO_WAVE written{};
    std::memcpy(&written, bytes.data() + 4, sizeof written);
    EXPECT_EQ(written.channel, 0);
    EXPECT_EQ(written.samples, kSamples);
    EXPECT_EQ(written.time.sec, Stored(0)[0].sec);
    EXPECT_EQ(written.time.usec, static_cast<std::int32_t>(Stored(0)[0].usec));

    // Browsing through the kernel's export fills the sample buffer from the file.
    BinaryFile reader(dir / "w.osc", BinaryFile::Mode::Read);
    ASSERT_EQ(kernel->D_LoadOSC(&reader, 4, 0, 0, 1), 1);
    void* buffer = nullptr;
    ASSERT_GE(kernel->D_GetOSCData(&buffer), kSamples);
    ASSERT_NE(buffer, nullptr);
    const auto* shown = static_cast<const std::int16_t*>(buffer);
    EXPECT_EQ(std::vector<std::int16_t>(shown, shown + kSamples), kWave);
}

// A block the caller was given to keep goes back through D_FreeMem; the waveform buffer the
// kernel lends for showing stays the kernel's and goes on holding the last waveform.
TEST_F(OscWiringTest, FreeMemGivesBackACallersBlockAndKeepsTheWaveformBuffer)
{
    EXPECT_EQ(kernel->D_FreeMem(nullptr), 0);
    // LeakSanitizer reports the block should it stay allocated.
    EXPECT_EQ(kernel->D_FreeMem(std::malloc(64)), 1);

    ASSERT_NO_FATAL_FAILURE(SendWaveformAndItsHit());
    void* buffer = nullptr;
    ASSERT_GE(kernel->D_GetOSCData(&buffer), kSamples);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(kernel->D_FreeMem(buffer), 0);
    const auto* shown = static_cast<const std::int16_t*>(buffer);
    EXPECT_EQ(std::vector<std::int16_t>(shown, shown + kSamples), kWave);
}

TEST_F(OscWiringTest, TheKernelBrowsesAWaveformFileBackAndForth)
{
    // Two waveforms of channel 0, each with the hit it belongs to.
    const std::vector<std::int16_t> first = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<std::int16_t> second = {-8, -7, -6, -5, -4, -3, -2, -1};
    std::uint32_t ticks = 3000;
    for (const auto* samples : {&first, &second}) {
        const auto payload = OscPayload(1, *samples, ticks);
        pelkor::Gateway::instance().queueRecord(GW_OSC_DATA, 0, acqenc::DeviceId(1, 1), payload.data(),
                                                static_cast<std::uint32_t>(payload.size()));
        acqenc::Hit hit;
        hit.ticks = ticks;
        hit.amplitude = 300;
        hit.duration = 40;
        hit.flags = 0x0800;
        Inject(acqenc::EncodeHit(hit), 1);
        ticks += 1000;
    }
    ASSERT_TRUE(WaitUntil([&] { return Stored(0).size() == 2; }));
    EXPECT_EQ(kernel->D_GetSDONum(), 2u);
    EXPECT_EQ(kernel->D_GetNumSDO(), 1000u);
    waveFile->flush();
    const std::uint64_t wave = sizeof(TAG_SDO_WAVE) + 2 * kSamples;
    ASSERT_EQ(waveFile->length(), 4 + 2 * wave);

    // The main program sets the number before the waveform it reads (a waveform shown counts
    // one on); the kernel says what lies before and after it.
    BinaryFile reader(dir / "w.osc", BinaryFile::Mode::Read);
    struct Step {
        std::uint32_t number;
        std::uint64_t position;
        const std::vector<std::int16_t>* samples;
        int next;
        int prev;
    };
    for (const Step& s : {Step{1, 4, &first, 1, 0}, Step{2, 4 + wave, &second, 0, 1}, Step{1, 4, &first, 1, 0}}) {
        SCOPED_TRACE(s.number);
        kernel->D_SetSDONum(s.number - 1);
        ASSERT_EQ(kernel->D_LoadOSC(&reader, s.position, 0, 0, 0), 1);
        EXPECT_EQ(kernel->D_GetSDONum(), s.number);
        EXPECT_EQ(kernel->D_IsSDONext(), s.next);
        EXPECT_EQ(kernel->D_IsSDOPrev(), s.prev);
        EXPECT_EQ(kernel->D_GetSDOGroup(), 1);
        void* buffer = nullptr;
        ASSERT_GE(kernel->D_GetOSCData(&buffer), kSamples);
        const auto* shown = static_cast<const std::int16_t*>(buffer);
        EXPECT_EQ(std::vector<std::int16_t>(shown, shown + kSamples), *s.samples);
    }
    kernel->D_SetSDONext(0);
    EXPECT_EQ(kernel->D_IsSDONext(), 0);
    kernel->D_SetSDOPrev(1);
    EXPECT_EQ(kernel->D_IsSDOPrev(), 1);

    // Saved: nothing of the waveform file is left unsaved.
    EXPECT_EQ(kernel->D_IsUnsavedSDO(), 1);
    kernel->D_SetSDOSaved();
    EXPECT_EQ(kernel->D_IsUnsavedSDO(), 0);
}

TEST_F(OscWiringTest, StartingCaptureDropsTheStopMarkOfTheLastOne)
{
    kernel->D_StopSDO();
    EXPECT_TRUE(link->DataMan().IsSdoStopMarked());
    kernel->H_StartSdo();
    EXPECT_FALSE(link->DataMan().IsSdoStopMarked());
}
