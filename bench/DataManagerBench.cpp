// Records per second from the driver's data ring through the data manager's thread into the
// per-channel storages and the data file, and the costs of the steps on that road.
#include "driver/Gateway.h"
#include "kernel/data/CDataMan.h"
#include "kernel/data/CPelkorGateway.h"
#include "kernel/data/CBinaryStreamFile.h"
#include "platform/BinaryFile.h"
#include "kernel/data/DataManCodes.h"
#include "kernel/data/IDataHardware.h"
#include "kernel/data/IDataKernel.h"
#include "bench/DataBenchFakes.h"
#include "kernel/data/IRecordDecoder.h"
#include "platform/LoopMessenger.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {



// The least a hit decoder does: map, fill the stored record, keep it, write it; a cycle ends
// every kHitsPerCycle hits.
class BenchDecoder : public IRecordDecoder {
public:
    static constexpr std::uint64_t kHitsPerCycle = 20000;

    // The decoder has to exist before the data manager, whose services take its address, so it
    // keeps a reference to the pointer that Rig fills in later.
    BenchDecoder(CDataMan*& dm, IDataHardware& hardware) : dm_(dm), hardware_(hardware) {}

    void OnHit(const std::uint8_t* r) override { Decode(r); }
    // The benchmarks queue nothing but hits, so the other kinds do no work and leave decoded
    // unchanged.
    void OnModuleState(const std::uint8_t*) override {}
    void OnChanStatus(const std::uint8_t*) override {}
    void OnAvgData(const std::uint8_t*) override {}
    void OnCounters(const std::uint8_t*) override {}
    void OnAvgAux(const std::uint8_t*) override {}
    void OnRadioPlan(const std::uint8_t*) override {}
    void OnServiceRecord(const std::uint8_t*) override {}

    void Decode(const std::uint8_t* r)
    {
        std::uint32_t device;
        std::memcpy(&device, r, 4);
        std::uint32_t channel = 0;
        // An unmapped device is dropped without raising decoded, so BM_RingToStoragesAndFile,
        // which waits for every queued hit, may queue only devices that the hardware maps.
        if (!hardware_.ChannelFromDevice(device, &channel))
            return;
        TAG_EV_DATA_OUT hit{};
        std::uint16_t words[13];
        // The 13 words cover bytes 6 to 31, so r must point to at least 32 bytes.
        std::memcpy(words, r + 6, sizeof words);
        hit.channel = static_cast<std::uint16_t>(channel);
        hit.amplitude = words[5];
        // A zero duration is stored as 1; the zero-filled record of BM_StoreAndWriteHit takes this
        // path.
        hit.duration = words[4] ? words[4] : 1;
        hit.riseTime = words[6];
        hit.counts = words[7];
        std::memcpy(hit.energy, &words[8], 6);
        dm_->StoreHit(hit, 0);
        dm_->WriteRecord(&hit, KIND_EV_DATA);
        dm_->OnHitWritten(hit.counts);
        // Counted only after the hit was stored and passed to the file, so a producer that sees
        // the new count knows both are done. A round of 200000 hits ends ten cycles.
        if (++decoded % kHitsPerCycle == 0)
            dm_->OnCycleEnd(0);
    }

    // Atomic because the data thread raises it while the producer polls it.
    std::atomic<std::uint64_t> decoded{0};

private:
    CDataMan*& dm_;
    IDataHardware& hardware_;
};

// Word k of Decode corresponds to bytes 2k and 2k+1 here, high byte first: amplitude is word 5, so
// bytes 10 and 11, and i = 200 gives 0 and 200.
std::vector<std::uint8_t> HitPayload(std::uint32_t i)
{
    std::vector<std::uint8_t> p(30, 0);
    p[0] = 0xAF;
    p[1] = 0x01;
    p[10] = std::uint8_t(i >> 8); // amplitude
    p[11] = std::uint8_t(i);
    p[9] = 20;                    // duration
    p[15] = 3;                    // counts
    return p;
}

struct Rig {
    explicit Rig(std::uint32_t channels) : hardware(channels, 0), decoder(dmPointer, hardware)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ae-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so dir is taken from pattern only after the call.
        if (!::mkdtemp(pattern.data()))
            std::abort();
        dir = pattern;
        binary.open(dir / "bench.qrd", BinaryFile::Mode::CreateRead);
        CDataMan::Services services;
        services.messenger = &messenger;
        services.kernel = &kernel;
        services.hardware = &hardware;
        services.decoder = &decoder;
        dm = std::make_unique<CDataMan>(services);
        // Must be set before the first record arrives, since Decode uses the pointer without a
        // check.
        dmPointer = dm.get();
        dm->H_UpdateMaxChan();
        dm->QueryStart();
        dm->D_SetUpperLimitTime(10, 0, 1000000);
        dm->D_SetDataFilePtr(&file);
    }
    ~Rig()
    {
        // The manager holds pointers to the file, the decoder and the other members, so it goes
        // first, then the file is closed and its folder removed.
        dm.reset();
        binary.close();
        std::filesystem::remove_all(dir);
    }

    plat::LoopMessenger messenger;
    BenchKernel kernel{SYSTEM_RUNNING, false, false};
    BenchHardware hardware;
    // Declared ahead of decoder, which binds to it during construction.
    CDataMan* dmPointer = nullptr;
    BenchDecoder decoder;
    BinaryFile binary;
    CBinaryStreamFile file{binary};
    std::filesystem::path dir;
    std::unique_ptr<CDataMan> dm;
};

// Hits queued into the real driver's data ring (as its network thread does) and taken by the
// data thread into storages and the data file. The producer never lets the ring overflow.
void BM_RingToStoragesAndFile(benchmark::State& state)
{
    Rig rig(16);
    CPelkorGateway driver;
    if (rig.dm->InitGateway(&driver) != 0 || !rig.dm->StartGatewayThread()) {
        state.SkipWithError("the driver's gateway did not start");
        return;
    }
    pelkor::Gateway& gateway = pelkor::Gateway::instance();
    const std::uint64_t perRound = static_cast<std::uint64_t>(state.range(0));
    std::vector<std::vector<std::uint8_t>> payloads;
    // Built ahead of the timed loop; 256 is a power of two, so queued & 255 cycles through them.
    for (std::uint32_t i = 0; i < 256; ++i)
        payloads.push_back(HitPayload(i));
    // Runs on over all rounds, as decoded does, so the two stay comparable: the second round of
    // 200000 aims at 400000.
    std::uint64_t queued = 0;
    for (auto _ : state) {
        const std::uint64_t target = queued + perRound;
        while (queued < target) {
            // With 100000 queued and 59999 decoded the backlog is 40001 and the producer yields;
            // at 60000 decoded it queues one more.
            if (queued - rig.decoder.decoded.load() > 40000) {
                std::this_thread::yield();
                continue;
            }
            const auto& p = payloads[queued & 255];
            // The remainder gives devices 0x00010001 to 0x00010010, one for each of the rig's 16
            // channels.
            gateway.queueRecord(29, 0, 0x00010001u + (queued % 16), p.data(),
                                static_cast<std::uint32_t>(p.size()));
            ++queued;
        }
        // Waiting for the last hit makes the round include the data thread's work, not just the
        // queueing.
        while (rig.decoder.decoded.load() < target)
            std::this_thread::yield();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(queued));
    state.counters["records_per_s"] =
        benchmark::Counter(static_cast<double>(queued), benchmark::Counter::kIsRate);
    state.counters["ring_refusals"] = static_cast<double>(gateway.dataRecordsRefused());
    // The driver is declared after rig and so destroyed before it; the data thread has to stop
    // while the driver still exists.
    rig.dm->StopDataThread();
}
// Wall-clock time, because much of the work runs on the data thread, outside this thread's CPU
// time.
BENCHMARK(BM_RingToStoragesAndFile)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The decoder's part alone on one thread: keep and write one hit.
void BM_StoreAndWriteHit(benchmark::State& state)
{
    Rig rig(16);
    std::vector<std::uint8_t> record(32, 0);
    std::uint64_t n = 0;
    for (auto _ : state) {
        const std::uint32_t device = 0x00010001u + (n++ % 16);
        std::memcpy(record.data(), &device, 4);
        // Taken anew for each hit, so the figure includes the cost of locking.
        std::lock_guard guard(rig.dm->Lock());
        rig.decoder.Decode(record.data());
    }
    state.SetItemsProcessed(state.iterations());
    // A hit takes 56 bytes in the data file: a 4-byte tag and a 52-byte body.
    state.SetBytesProcessed(state.iterations() * 56);
}
BENCHMARK(BM_StoreAndWriteHit);

// The end of an averaging interval for K channels (no windows registered).
void BM_CycleEnd(benchmark::State& state)
{
    Rig rig(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        // No hit is stored here, so the figure is for ending intervals without hits.
        std::lock_guard guard(rig.dm->Lock());
        rig.dm->OnCycleEnd(0);
    }
}
BENCHMARK(BM_CycleEnd)->Arg(16)->Arg(320);

} // namespace
