// One acquisition run end to end: a module emulator on a loopback address of this test sends
// synthetic hits and averaged records over TCP; the real driver receives them, the kernel's
// data thread decodes them, the storages hand each cycle's hits to the main frame and the data
// file receives the records. What arrived must be exactly what the emulator sent.
#include "EmulatorWiringTest.h"
#include "kernel/data/CHitStorage.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

using namespace wiring;

namespace {

constexpr std::uint32_t kChannels = 4;
constexpr std::uint32_t kPeriodMs = 200;

class EmulatorRunTest : public EmulatorWiringTest {
protected:
    // The hits of every ended cycle, counted per channel while the main frame handles the
    // notification (the data thread waits meanwhile, as for every window).
    void CountHitsPerCycle()
    {
        OnFrame([this](const Notice& n) {
            if (n.code != KN_READYNEW && n.code != KN_STOPLOC)
                return;
            for (std::uint32_t ch = 0; ch < kChannels; ++ch) {
                std::uint32_t count = 0;
                link->DataMan().D_GetEvData(ch, &count);
                stored[ch] += count;
            }
        });
    }

    std::map<std::uint32_t, std::uint64_t> stored;
};

} // namespace

TEST_F(EmulatorRunTest, HitsAndAveragesOfAShortRunArriveWhole)
{
    emu::ModuleEmulator emulator(OneBoard(kChannels));
    // Averaging interval = the modules' averaging period.
    StartAndConnect(emulator, kChannels, kPeriodMs);
    CountHitsPerCycle();
    emulator.startHits(Hits(kChannels, kPeriodMs, 250, 7));
    // Five periods of averaged records for every channel.
    ASSERT_TRUE(WaitUntil([&] { return emulator.sentCounts().byCode[acqenc::CODE_AVG_AUX] >= 5 * kChannels; }));
    ASSERT_TRUE(StopHits(emulator));
    const emu::ModuleEmulator::SentCounts sent = emulator.sentCounts();
    const std::uint64_t hitsSent = sent.byCode.at(acqenc::CODE_HIT);
    const std::uint64_t periods = sent.byCode.at(acqenc::CODE_AVG_AE) / kChannels;
    ASSERT_EQ(sent.byCode.at(acqenc::CODE_AVG_AUX), periods * kChannels);
    ASSERT_GT(hitsSent, 0u);

    // A last hit on channel 1, sent after everything else on the same connection: once it is
    // decoded, every record before it has been, and the data thread rests.
    acqenc::Hit last;
    last.ticks = static_cast<std::uint32_t>(periods * kPeriodMs * 1000);
    last.amplitude = 99;
    last.duration = 10;
    const auto lastPayload = acqenc::EncodeHit(last).bytes();
    emulator.sendDeviceData(acqenc::GATEWAY_TYPE_DEVICE_RECORD, 0, 1, 1, lastPayload);
    ASSERT_TRUE(WaitUntil([&] { return HitsDecoded() >= hitsSent + 1; })) << HitsDecoded() << " of " << hitsSent;
    // Every hit was decoded and written.
    EXPECT_EQ(HitsDecoded(), hitsSent + 1);
    // The first averaged records start the interval; every later period's records end one.
    EXPECT_EQ(NoticesOf(KN_READYNEW).size(), periods - 1);

    // The stop hands the last cycle to the windows and writes the buffer.
    link->EndCycle();
    auto expected = [&](std::uint32_t ch) { return sent.hitsByDevice.at(1u << 16 | (ch + 1)) + (ch == 0 ? 1 : 0); };
    for (std::uint32_t ch = 0; ch < kChannels; ++ch)
        EXPECT_EQ(stored[ch], expected(ch)) << "channel " << ch;
    const auto records = FileRecords();
    std::map<std::uint32_t, std::uint64_t> written;
    for (const StoredRecord& r : OfKind(records, KIND_EV_DATA))
        ++written[r.as<TAG_EV_DATA_OUT>().channel];
    for (std::uint32_t ch = 0; ch < kChannels; ++ch)
        EXPECT_EQ(written[ch], expected(ch)) << "channel " << ch;
    // One averaged record per channel and period.
    EXPECT_EQ(OfKind(records, KIND_EV_AVG).size(), periods * kChannels);
    emulator.stop();
}

// The operator's Stop on the UI thread while the modules send faster than the machine takes
// them: the data thread has not drained them by the stop's time, and goes on storing their
// hits while the windows read the last cycle. What the windows read at the stop's notice is
// that cycle's hits, whole and as they were, however many come meanwhile.
TEST_F(EmulatorRunTest, TheLastCycleOfAStopIsHandedWholeWhileTheDataThreadStoresOn)
{
    emu::ModuleEmulator emulator(OneBoard(kChannels));
    StartAndConnect(emulator, kChannels, kPeriodMs);
    emulator.startHits(Hits(kChannels, kPeriodMs, 5000, 11));
    ASSERT_TRUE(WaitUntil([&] { return HitsDecoded() >= 4000; })) << HitsDecoded();

    struct Reading {
        std::vector<std::vector<TAG_EV_DATA_OUT>> hits;
        std::vector<std::uint16_t> order;
    };
    const auto read = [this] {
        Reading r;
        for (std::uint32_t ch = 0; ch < kChannels; ++ch) {
            std::uint32_t count = 0;
            const TAG_EV_DATA_OUT* hits = link->DataMan().D_GetEvData(ch, &count);
            r.hits.emplace_back(hits, hits + count);
        }
        std::uint32_t count = 0;
        const std::uint16_t* order = link->DataMan().D_GetEvOrder(&count);
        r.order.assign(order, order + count);
        return r;
    };
    Reading first, again;
    std::uint64_t decodedMeanwhile = 0;
    std::atomic<bool> told{false};
    OnFrame([&](const Notice& n) {
        if (n.code != KN_STOPLOC)
            return;
        first = read();
        // More hits than a channel's buffer holds come in on every channel meanwhile.
        const std::uint64_t at = HitsDecoded();
        WaitUntil([&] { return HitsDecoded() > at + 3 * CHitStorage::kInitialCapacity * kChannels; }, 10);
        decodedMeanwhile = HitsDecoded() - at;
        again = read();
        told = true;
    });
    // The notice is served inside the Stop; the kernel may go only once the Stop itself
    // has returned on the loop's thread.
    const auto stopped = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(messenger.postCall([this, stopped] {
        kernel->H_StopSystem();
        *stopped = true;
    }));
    ASSERT_TRUE(WaitUntil([&] { return told.load() && stopped->load(); }, 30));
    ASSERT_TRUE(StopHits(emulator));

    EXPECT_GT(decodedMeanwhile, 3 * CHitStorage::kInitialCapacity * kChannels);
    std::size_t total = 0;
    for (std::uint32_t ch = 0; ch < kChannels; ++ch) {
        EXPECT_GT(first.hits[ch].size(), 0u) << "channel " << ch;
        EXPECT_EQ(again.hits[ch].size(), first.hits[ch].size()) << "channel " << ch;
        EXPECT_TRUE(again.hits[ch].size() == first.hits[ch].size() &&
                    std::memcmp(again.hits[ch].data(), first.hits[ch].data(),
                                first.hits[ch].size() * sizeof(TAG_EV_DATA_OUT)) == 0)
            << "channel " << ch;
        total += first.hits[ch].size();
    }
    EXPECT_EQ(first.order.size(), total);
    EXPECT_TRUE(again.order == first.order);
    emulator.stop();
}
