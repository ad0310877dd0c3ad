// The modules send as fast as the loopback takes them while the kernel's data thread stalls,
// as it would on a machine that cannot keep up, until the driver's data ring is full. Then
// the driver stops reading and TCP holds the modules back: no hit is refused. Averaging
// intervals still end, one per period the modules averaged; the storages grow no further
// than the hits of a cycle ask; and every hit sent is in the data file and in the storages.
#include "EmulatorWiringTest.h"
#include "driver/RingQueue.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>

using namespace wiring;

namespace {

constexpr std::uint32_t kChannels = 4;
constexpr std::uint32_t kPeriodMs = 200;

std::uint32_t DeviceOf(std::uint32_t channel) { return 1u << 16 | (channel + 1); }

std::uint64_t HitsRefused(std::uint32_t device)
{
    return pelkor::Gateway::instance().dataRecordsRefused(device, acqenc::GATEWAY_TYPE_DEVICE_RECORD,
                                                          acqenc::CODE_HIT);
}

// The process's resident memory in bytes.
std::uint64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

class SaturationTest : public EmulatorWiringTest {
protected:
    // At every cycle end, while the data thread waits for the main frame: the hits each
    // channel's storage hands over, the most one cycle held, and the storage's capacity.
    void WatchCycles()
    {
        OnFrame([this](const Notice& n) {
            if (n.code != KN_READYNEW && n.code != KN_STOPLOC)
                return;
            std::uint32_t total = 0;
            for (std::uint32_t ch = 0; ch < kChannels; ++ch) {
                std::uint32_t count = 0;
                link->DataMan().D_GetEvData(ch, &count);
                stored[ch] += count;
                total += count;
                mostInACycle[ch] = std::max(mostInACycle[ch], count);
                largestCapacity[ch] = std::max(largestCapacity[ch], link->DataMan().D_GetEvCapacity(ch));
            }
            std::uint32_t ordered = 0;
            link->DataMan().D_GetEvOrder(&ordered);
            if (ordered != total)
                ++orderMismatches;
        });
    }

    // The hit records of the data file per channel, read in place (the file is large).
    std::map<std::uint32_t, std::uint64_t> FileHitsPerChannel() const
    {
        const std::vector<std::uint8_t> bytes = TempDir::ReadAll(dir / "m.qrd");
        std::map<std::uint32_t, std::uint64_t> hits;
        for (std::size_t at = kHeaderBytes; at + 4 <= bytes.size();) {
            std::uint32_t tag;
            std::memcpy(&tag, bytes.data() + at, 4);
            const std::size_t length = tag >> 16;
            if (at + 4 + length > bytes.size())
                break;
            if ((tag & 0xFFFF) == KIND_EV_DATA) {
                TAG_EV_DATA_OUT hit{};
                std::memcpy(&hit, bytes.data() + at + 4, std::min(length, sizeof hit));
                ++hits[hit.channel];
            }
            at += 4 + length;
        }
        return hits;
    }

    // The driver's hit refusals so far, per channel and in all: a test counts from here.
    struct Refusals {
        std::map<std::uint32_t, std::uint64_t> byChannel;
        std::uint64_t all = 0;
    };
    static Refusals RefusalsNow()
    {
        Refusals now;
        for (std::uint32_t ch = 0; ch < kChannels; ++ch)
            now.byChannel[ch] = HitsRefused(DeviceOf(ch));
        now.all = HitsRefused(0);
        return now;
    }

    // Stops the modules' hits and waits until each hit sent is decoded or refused; false, with
    // the failure recorded, when they are not all accounted for within two minutes.
    bool StopAndAwaitEveryHit(emu::ModuleEmulator& emulator, const Refusals& before,
                              emu::ModuleEmulator::SentCounts& sent)
    {
        if (!StopHits(emulator)) {
            ADD_FAILURE() << "the emulator's hits did not stop";
            return false;
        }
        sent = emulator.sentCounts();
        const std::uint64_t hitsSent = sent.byCode.at(acqenc::CODE_HIT);
        if (WaitUntil([&] { return HitsDecoded() + HitsRefused(0) - before.all >= hitsSent; }, 120))
            return true;
        ADD_FAILURE() << HitsDecoded() << " decoded and " << HitsRefused(0) - before.all << " refused of "
                      << hitsSent;
        return false;
    }

    // Every hit sent is in the data file and was handed over by the storages, channel by
    // channel, but for those the driver refused since `before`.
    void ExpectEveryHitStored(const emu::ModuleEmulator::SentCounts& sent, const Refusals& before)
    {
        const auto written = FileHitsPerChannel();
        for (std::uint32_t ch = 0; ch < kChannels; ++ch) {
            const std::uint64_t sentHits = sent.hitsByDevice.at(DeviceOf(ch));
            const std::uint64_t refused = HitsRefused(DeviceOf(ch)) - before.byChannel.at(ch);
            const auto inFile = written.find(ch);
            EXPECT_EQ((inFile == written.end() ? 0 : inFile->second) + refused, sentHits) << "channel " << ch;
            EXPECT_EQ(stored[ch] + refused, sentHits) << "channel " << ch;
        }
        EXPECT_EQ(orderMismatches, 0);
    }

    std::map<std::uint32_t, std::uint64_t> stored;
    std::map<std::uint32_t, std::uint32_t> mostInACycle;
    std::map<std::uint32_t, std::uint32_t> largestCapacity;
    int orderMismatches = 0;
};

} // namespace

TEST_F(SaturationTest, BeyondWhatTheMachineHoldsTheModulesWaitCyclesEndStoragesStayBoundedAndEveryHitIsStored)
{
    const Refusals refusedBefore = RefusalsNow();
    const std::uint64_t averagesRefusedBefore = pelkor::Gateway::instance().dataRecordsRefused(
        0, acqenc::GATEWAY_TYPE_DEVICE_RECORD, acqenc::CODE_AVG_AE);
    emu::ModuleEmulator emulator(OneBoard(kChannels));
    StartAndConnect(emulator, kChannels, kPeriodMs);
    WatchCycles();

    const std::uint64_t residentFrom = ResidentBytes();
    emulator.startHits(Hits(kChannels, kPeriodMs, 0, 3)); // as fast as the loopback takes them
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    {
        // The data thread stalls on the data manager's lock; the driver goes on receiving
        // until its ring is full, then leaves the rest with TCP.
        pelkor::Gateway::instance().resetDataRingHighWater();
        std::lock_guard stall(link->DataMan().Lock());
        EXPECT_TRUE(WaitUntil(
            [&] {
                return pelkor::Gateway::instance().dataRingHighWater() >
                       pelkor::Gateway::kDataRingCapacity - 2 * pelkor::Gateway::kNonHitReserve;
            },
            60));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    emu::ModuleEmulator::SentCounts sent;
    ASSERT_TRUE(StopAndAwaitEveryHit(emulator, refusedBefore, sent));
    // The first period's averaged records open the interval; every later period's end one.
    const std::uint64_t periodsSent = sent.byCode.at(acqenc::CODE_AVG_AE) / kChannels;
    EXPECT_TRUE(WaitUntil([&] { return NoticesOf(KN_READYNEW).size() + 1 >= periodsSent; }, 30));
    const std::uint64_t resident = ResidentBytes();
    const std::uint64_t residentGrowth = resident - std::min(resident, residentFrom);
    // The stop hands the last cycle to the main frame and lets go of the file.
    link->EndCycle();
    kernel->D_SetDataFilePtr(nullptr);

    // The full ring refused nothing: the modules waited, and every period the modules
    // averaged ended an interval.
    EXPECT_EQ(HitsRefused(0) - refusedBefore.all, 0u);
    EXPECT_EQ(pelkor::Gateway::instance().dataRecordsRefused(0, acqenc::GATEWAY_TYPE_DEVICE_RECORD, acqenc::CODE_AVG_AE),
              averagesRefusedBefore);
    const std::uint64_t periods = sent.byCode.at(acqenc::CODE_AVG_AE) / kChannels;
    ASSERT_GE(periods, 10u);
    EXPECT_EQ(NoticesOf(KN_READYNEW).size() + 1, periods);

    ExpectEveryHitStored(sent, refusedBefore);
    // A storage doubles only when a cycle's hits fill it: never beyond twice the most a cycle
    // held (or its first 1,024 places).
    for (std::uint32_t ch = 0; ch < kChannels; ++ch)
        EXPECT_LE(largestCapacity[ch], std::max<std::uint32_t>(1024, 2 * mostInACycle[ch])) << "channel " << ch;
    // Memory stays bounded: the ring, a cycle's hits and the file queue, far below half a
    // gigabyte (the sanitizers' own bookkeeping included).
    EXPECT_LT(residentGrowth, std::uint64_t{512} << 20);
    emulator.stop();
}

// At a rate the machine holds, the data thread stalls for two seconds in the middle of the
// run, as a busy machine may stall it: the driver's ring takes up what arrives meanwhile,
// the thread catches up, and at the stop nothing was refused or lost on the way to the file.
TEST_F(SaturationTest, AReaderStalledForTwoSecondsAt50000HitsASecondLosesNothing)
{
    constexpr double kHitsPerSecond = 50000;
    const Refusals refusedBefore = RefusalsNow();
    emu::ModuleEmulator emulator(OneBoard(kChannels));
    StartAndConnect(emulator, kChannels, kPeriodMs);
    WatchCycles();

    emulator.startHits(Hits(kChannels, kPeriodMs, kHitsPerSecond / kChannels, 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::uint64_t sentDuringStall = 0;
    {
        // The data thread stalls on the data manager's lock, bounded by this scope.
        pelkor::Gateway::instance().resetDataRingHighWater();
        std::lock_guard stall(link->DataMan().Lock());
        const std::uint64_t sentBefore = emulator.hitsSent();
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        // A slow build may have sent fewer meanwhile: the stall lasts until the modules sent a
        // fifth of a second's hits, so that the ring has something to hold.
        ASSERT_TRUE(WaitUntil([&] { return emulator.hitsSent() - sentBefore >= std::uint64_t(kHitsPerSecond) / 5; }, 60));
        sentDuringStall = emulator.hitsSent() - sentBefore;
    }
    // What arrived while the thread stalled waited in the ring: at least a record head each
    // for most of the hits sent meanwhile (a few may still have been on their way).
    EXPECT_GE(std::uint64_t(pelkor::Gateway::instance().dataRingHighWater()),
              sentDuringStall / 2 * pelkor::RingQueue::kHeaderSize);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    emu::ModuleEmulator::SentCounts sent;
    ASSERT_TRUE(StopAndAwaitEveryHit(emulator, refusedBefore, sent));
    // The stop hands the last cycle to the main frame and lets go of the file.
    link->EndCycle();
    kernel->D_SetDataFilePtr(nullptr);

    EXPECT_EQ(HitsRefused(0) - refusedBefore.all, 0u);
    EXPECT_EQ(link->HitsLost(), 0u);
    ExpectEveryHitStored(sent, refusedBefore);
    emulator.stop();
}
