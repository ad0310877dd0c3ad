// What the operator waits for when a recorded data file is opened: the replay of a large data
// file through the storages (without pacing), and, for comparison, reading the same file
// plainly in the loader's pieces, as `cat` would, and taking every hit without a statistic (the
// least a replay does). The replay runs once with a stand-in model of the conversions' cost and
// once with the kernel's own hardware model converting every hit.
#include "kernel/data/AeTimeMath.h"
#include "kernel/data/CDataFileLoader.h"
#include "kernel/data/CDataMan.h"
#include "kernel/data/DataManCodes.h"
#include "kernel/data/IDataHardware.h"
#include "kernel/data/IDataKernel.h"
#include "kernel/data/HitRun.h"
#include "kernel/data/LoadedRecord.h"
#include "bench/DataBenchFakes.h"
#include "kernel/core/CKernel.h"
#include "kernel/core/KernelServices.h"
#include "kernel/datawiring/COrvaneAcqHardware.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/managers/IdleDataManager.h"
#include "platform/BinaryFile.h"
#include "platform/LoopMessenger.h"
#include "platform/ScriptedPrompt.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kChannels = 16;
constexpr std::uint32_t kHits = 2000000;       // 112 MB of hit records
constexpr std::uint32_t kHitsPerSecond = 2000; // 1,000 one-second intervals



// A data file of a head and kHits hit records on all channels, made once.
class BenchFile {
public:
    static BenchFile& instance()
    {
        static BenchFile file;
        return file;
    }
    const std::filesystem::path& path() const { return path_; }
    std::uint64_t bytes() const { return bytes_; }
    static constexpr std::uint64_t kHead = 4096;

private:
    BenchFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ae-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        dir_ = pattern;
        path_ = dir_ / "large.qrd";
        BinaryFile out(path_, BinaryFile::Mode::Create);
        std::vector<std::uint8_t> head(kHead, 0);
        out.write(head.data(), head.size());
        std::vector<std::uint8_t> chunk;
        const std::uint32_t tag = RecordTag(KIND_EV_DATA);
        for (std::uint32_t i = 0; i < kHits; ++i) {
            TAG_EV_DATA_OUT hit{};
            hit.sec = 1000 + i / kHitsPerSecond;
            hit.usec = (i % kHitsPerSecond) * (1000000 / kHitsPerSecond);
            hit.channel = static_cast<std::uint16_t>(i % kChannels);
            hit.amplitude = static_cast<std::uint16_t>(50 + i % 3000);
            hit.duration = 100 + i % 900;
            hit.riseTime = 5 + i % 50;
            hit.counts = static_cast<std::uint16_t>(1 + i % 60);
            hit.energy[0] = static_cast<std::uint16_t>(i);
            const auto* t = reinterpret_cast<const std::uint8_t*>(&tag);
            const auto* b = reinterpret_cast<const std::uint8_t*>(&hit);
            chunk.insert(chunk.end(), t, t + 4);
            chunk.insert(chunk.end(), b, b + sizeof hit);
            if (chunk.size() >= (1u << 20)) {
                out.write(chunk.data(), chunk.size());
                chunk.clear();
            }
        }
        out.write(chunk.data(), chunk.size());
        bytes_ = out.length();
    }
    ~BenchFile() { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    std::filesystem::path path_;
    std::uint64_t bytes_ = 0;
};

// Reads the whole file plainly, piece by piece, doing nothing with the bytes.
std::uint64_t readPlainly(const BenchFile& data, std::vector<std::uint8_t>& buffer)
{
    BinaryFile in(data.path(), BinaryFile::Mode::Read);
    std::uint64_t total = 0;
    std::size_t got = 0;
    while ((got = in.read(buffer.data(), buffer.size())) > 0)
        total += got;
    return total;
}

// The shortest of a few plain reads of the file, in seconds.
double plainReadSeconds(const BenchFile& data)
{
    std::vector<std::uint8_t> buffer(CDataFileLoader::kPieceBytes);
    double best = 1e300;
    for (int i = 0; i < 5; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(readPlainly(data, buffer));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    return best;
}

// The same file read plainly, piece by piece, doing nothing with the bytes.
void BM_ReadFilePlainly(benchmark::State& state)
{
    BenchFile& data = BenchFile::instance();
    std::vector<std::uint8_t> buffer(CDataFileLoader::kPieceBytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(readPlainly(data, buffer));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.bytes()));
    state.counters["records/s"] = benchmark::Counter(double(kHits) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

// The least that any replay of the file does, without a statistic or a sum: the loader reads
// the file and every hit is taken into runs, its time and channel read and its channel
// counted, as the replay takes the runs of hits. "vsRead" as for the replay.
std::uint64_t takeEveryHit(const BenchFile& data, HitRun& run, std::vector<std::uint64_t>& counts)
{
    BinaryFile in(data.path(), BinaryFile::Mode::Read);
    CDataFileLoader reader(in);
    if (!reader.Allocate())
        std::abort();
    reader.Start(BenchFile::kHead);
    std::uint64_t latest = 0;
    // A hit of the run (i < HitRun::kMost) or one that the reader returned singly.
    const auto take = [&](std::size_t i, const std::uint8_t* body) {
        TAG_EV_DATA_OUT hit;
        std::memcpy(&hit, body, sizeof hit);
        const std::int64_t at = AeTimeToMicros(loaded_record::TimeOf(hit.sec, hit.usec));
        latest = std::max<std::uint64_t>(latest, static_cast<std::uint64_t>(at));
        run.Set(i, body, hit.channel, at);
        ++counts[hit.channel % counts.size()];
    };
    CDataFileLoader::Record record;
    for (;;) {
        const std::uint8_t* records = nullptr;
        std::size_t taken = 0;
        while ((taken = reader.PeekHits(&records, HitRun::kMost)) != 0) {
            for (std::size_t i = 0; i < taken; ++i)
                take(i, records + i * CDataFileLoader::kHitAdvance + 4);
            run.count = taken;
            benchmark::ClobberMemory();
            reader.TakeHits(taken);
        }
        if (!reader.Next(&record))
            break;
        if (record.kind == KIND_EV_DATA)
            take(0, record.body);
    }
    return latest;
}

void BM_TakeHitsOnly(benchmark::State& state)
{
    BenchFile& data = BenchFile::instance();
    HitRun run;
    std::vector<std::uint64_t> counts(kChannels, 0);
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(takeEveryHit(data, run, counts));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    if (counts[0] != std::uint64_t{kHits / kChannels} * state.iterations())
        state.SkipWithError("a hit was not taken");
    state.counters["vsRead"] = seconds / double(state.iterations()) / plainReadSeconds(data);
    state.counters["records/s"] = benchmark::Counter(double(kHits) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

// The replay of the whole file through a data manager over `hardware`: intervals, averages,
// hit statistics, with the replay history (so without pauses). "vsRead" is the mean replay's
// time over the time of reading the file plainly, measured in the same run.
void replayWith(benchmark::State& state, IDataHardware& hardware)
{
    BenchFile& data = BenchFile::instance();
    plat::LoopMessenger messenger;
    BenchKernel kernel{SYSTEM_STOPPED, true, true};
    CDataMan::Services services;
    services.messenger = &messenger;
    services.kernel = &kernel;
    services.hardware = &hardware;
    CDataMan dm(services);
    dm.InitServ(2, 1);
    dm.H_UpdateMaxChan();
    dm.D_SetUpperLimitTime(0, 0, 1000000);
    dm.D_StartTime(1000);
    const int location = static_cast<int>(state.range(0));
    double replaySeconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        BinaryFile in(data.path(), BinaryFile::Mode::Read);
        in.seek(BenchFile::kHead);
        if (dm.D_LoadData(&in, location, 0, nullptr, 3) != 1) {
            state.SkipWithError("the replay failed");
            return;
        }
        replaySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    state.counters["vsRead"] = replaySeconds / double(state.iterations()) / plainReadSeconds(data);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.bytes()));
    state.counters["records/s"] = benchmark::Counter(double(kHits) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
    const CHitStatistics& stats = dm.HitStatistics();
    state.counters["maxAmpDb"] = stats.amplitudeDb.max;
    state.counters["maxEnergy"] = stats.energy.max;
}

void BM_LoadData(benchmark::State& state)
{
    BenchHardware hardware{kChannels, 30};
    replayWith(state, hardware);
}

// The kernel's hardware model of one board of kChannels modules.
void BM_LoadDataModel(benchmark::State& state)
{
    std::string folder = (std::filesystem::temp_directory_path() / "ae-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
        std::abort();
    {
        plat::ScriptedPrompt prompt{plat::IDNO};
        KernelServices services;
        services.prompt = &prompt;
        services.currentFolder = folder;
        services.createDataManager = [](CKernel&) { return std::make_unique<IdleDataManager>(); };
        CKernel kernel(services);
        if (kernel.InitKernel(1, "", "") != 1 || !kernel.GetHardPtr()) {
            state.SkipWithError("the kernel did not start");
        } else {
            COrvaneHard& hard = *kernel.GetHardPtr();
            hard.SetBoardTables({1}, {1}, {kChannels}, {1}, {0}, {0});
            hard.RebuildChannels(kChannels);
            COrvaneAcqHardware hardware(hard);
            replayWith(state, hardware);
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_ReadFilePlainly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TakeHitsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadDataModel)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
