// Settings changed from the UI thread while a measurement runs: the module emulator sends
// hits and waveforms over the real driver while the UI thread applies channel settings,
// switches hardware profiles and arms waveform inputs a thousand times. Every hit is stored,
// and every waveform written carries its input's settings as they were before or after a
// change, never a mix of both.
#include "EmulatorWiringTest.h"

#include "EmulatorLink.h"

#include <atomic>
#include <set>

using namespace wiring;

namespace {

constexpr std::uint32_t kChannels = 4;
constexpr std::uint32_t kSamples = 64;
constexpr int kChanges = 1000;
// The modules average at this period: each period ends an interval, so that hits keep falling
// inside the interval window however long the changes take on a loaded machine.
constexpr std::uint32_t kPeriodMs = 200;

class ChannelChurnTest : public EmulatorWiringTest {
protected:
    void TearDown() override
    {
        WiringTest::TearDown();
        if (devicesOpen)
            Pelkor_Close();
        Pelkor_SetModulePort(0);
    }

    // Input 1 of every channel captures and records; four fields of its settings carry the
    // same generation number, so that a record read half-way through a change shows.
    std::vector<TAG_CHANNEL_CFG> Generation(std::uint32_t g) const
    {
        std::vector<TAG_CHANNEL_CFG> records;
        for (std::uint32_t ch = 0; ch < kChannels; ++ch) {
            TAG_CHANNEL_CFG r = hard->GetModule(ch)->Cur();
            TAG_SDO_WAVE& w = r.osc[0];
            w.enabled = 1;
            w.recorded = 1;
            w.group = 1;
            w.rateKHz = 1000;
            w.samples = kSamples;
            w.useChannelColor = 0;
            w.thresholdFollows = 0;
            w.recognizedStartUs = g;
            w.color = g;
            w.marker1Us = g;
            w.marker2Us = g;
            records.push_back(r);
        }
        return records;
    }

    void Apply(std::uint32_t g)
    {
        const std::u16string names[4] = {u"P1", u"P2", u"P3", u"P4"};
        hard->ApplyChannelSettings(Generation(g), names, hard->Additional());
    }

    // The descriptors of the waveform file after its head.
    std::vector<TAG_SDO_WAVE> WrittenWaves()
    {
        waveFile->flush();
        const std::vector<std::uint8_t> bytes = TempDir::ReadAll(dir / "w.osc");
        std::vector<TAG_SDO_WAVE> waves;
        std::size_t at = kHeaderBytes;
        while (at + sizeof(TAG_SDO_WAVE) <= bytes.size()) {
            TAG_SDO_WAVE w{};
            std::memcpy(&w, bytes.data() + at, sizeof w);
            waves.push_back(w);
            at += sizeof w + 2 * std::size_t{w.samples};
        }
        return waves;
    }

    std::unique_ptr<BinaryFile> waveFile;
    bool devicesOpen = false;
};

} // namespace

TEST_F(ChannelChurnTest, SettingsProfilesAndWaveformInputsChangeWhileHitsAndWaveformsArrive)
{
    emu::ModuleEmulator emulator(OneBoard(kChannels));
    std::string error;
    ASSERT_TRUE(emulator.start(&error)) << error;

    BuildStartingNow(kChannels);
    kernel->D_SetUpperLimitTime(0, 30, kPeriodMs * 1000);
    // Two profiles with the same settings of generation 0; waveforms are recorded.
    Apply(0);
    hard->OR_CopyProfile(u"Second", 1, 0);
    ASSERT_EQ(hard->ProfileCount(), 2u);
    hard->SetSdoState(1);
    kernel->D_DontWriteSDO(0);
    kernel->D_SetNumSDO(1000000);
    kernel->m_bOscRecording = 1;
    kernel->H_QueryStart();
    link->DataMan().OnStart();
    OpenDataFile();
    waveFile = std::make_unique<BinaryFile>(dir / "w.osc", BinaryFile::Mode::CreateRead);
    waveFile->write("HEAD", kHeaderBytes);
    kernel->D_SetSDOFilePtr(waveFile.get());
    StartGateway();

    ASSERT_TRUE(ConnectGateway(emulator));
    ASSERT_EQ(Pelkor_Init(nullptr), 0);
    devicesOpen = true;
    emu::HitOptions hits = Hits(kChannels, kPeriodMs, 500, 11);
    hits.waveformEveryHits = 5;
    hits.waveformSamples = kSamples;
    emulator.startHits(hits);
    // The modules capture on their first input (the kernel's own commands go to a recorder).
    // A command reaches a module only once the gateway knows its board: asked again until
    // the waveforms come.
    ASSERT_TRUE(WaitUntil([&] {
        for (std::uint16_t module = 1; module <= kChannels; ++module)
            Pelkor_OStartEx(acqenc::DeviceId(1, module), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return emulator.waveformsSent() >= kChannels;
    }));

    // The UI thread changes settings while the records flow, one change per message as a
    // user's clicks come, so that the data thread's sends are served in between.
    std::atomic<bool> churned{false};
    for (int i = 1; i <= kChanges; ++i) {
        ASSERT_TRUE(messenger.postCall([&, i] {
            switch (i % 3) {
            case 0:
                Apply(static_cast<std::uint32_t>(i));
                break;
            case 1:
                kernel->H_SetCurProfile(static_cast<int>(hard->CurrentProfile() ^ 1u));
                break;
            default:
                kernel->H_ActivateOSCChannel(static_cast<std::uint32_t>(i) % kChannels, 1);
                break;
            }
            // Paced, so that the changes are spread over the waveforms.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            churned = i == kChanges;
        }));
    }
    ASSERT_TRUE(WaitUntil([&] { return churned.load(); }, 300));
    emulator.stopHits();

    // Once this frame went out nothing more is sent; the data thread then decodes the rest.
    emulator.sendFrame(0);
    ASSERT_TRUE(emulator.journal().waitFor(
        [](const emu::JournalEntry& e) { return e.kind == emu::JournalEntry::Kind::Sent && e.code == 0; }, 10000));
    const std::uint64_t hitsSent = emulator.sentCounts().byCode.at(acqenc::CODE_HIT);
    ASSERT_TRUE(WaitUntil([&] { return HitsDecoded() >= hitsSent; })) << HitsDecoded() << " of " << hitsSent;
    EXPECT_EQ(HitsDecoded(), hitsSent);
    link->EndCycle();
    EXPECT_EQ(OfKind(FileRecords(), KIND_EV_DATA).size(), hitsSent);

    // Every waveform carries one generation of its input's settings; the changes overlapped
    // the waveforms.
    const std::vector<TAG_SDO_WAVE> waves = WrittenWaves();
    ASSERT_FALSE(waves.empty());
    std::set<std::uint32_t> generations;
    for (const TAG_SDO_WAVE& w : waves) {
        EXPECT_EQ(w.samples, kSamples);
        // The duration is the samples' own, whatever the settings said.
        EXPECT_EQ(w.durationUs, kSamples * 1000 / w.rateKHz);
        EXPECT_EQ(w.color, w.recognizedStartUs);
        EXPECT_EQ(w.marker1Us, w.recognizedStartUs);
        EXPECT_EQ(w.marker2Us, w.recognizedStartUs);
        generations.insert(w.recognizedStartUs);
    }

    EXPECT_GT(generations.size(), 10u) << waves.size() << " waveforms";
    emulator.stop();
}
