// What the operator waits for when a recorded data file is opened: the replay of a large data
// file through the storages (without pacing), and, for comparison, reading the same file
// plainly in the loader's pieces, as `cat` would.
#include "kernel/data/CDataFileLoader.h"
#include "kernel/data/CDataMan.h"
#include "kernel/data/DataManCodes.h"
#include "kernel/data/IDataHardware.h"
#include "kernel/data/IDataKernel.h"
#include "bench/DataBenchFakes.h"
#include "kernel/data/ILoadHardware.h"
#include "kernel/data/ILoadKernel.h"
#include "platform/BinaryFile.h"
#include "platform/LoopMessenger.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kChannels = 16;
constexpr std::uint32_t kHits = 2000000;       // 112 MB of hit records
constexpr std::uint32_t kHitsPerSecond = 2000; // 1,000 one-second intervals



class ReplayKernel : public ILoadKernel {
public:
    ReplayKernel() : counters_(kChannels, 0), history_(kChannels * 61, 0) {}
    bool IsReading() const override { return true; }
    void SetDataFileView() override {}
    bool IsAvgClock() const override { return false; }
    bool IsHitMaxOption() const override { return true; }
    bool IsMaxAmpOption() const override { return true; }
    bool IsCoordStatistics() const override { return false; }
    int ReadSpeed() const override { return 9; }
    void ClearHitCounters() override { std::fill(counters_.begin(), counters_.end(), 0); }
    void CountHit(std::uint32_t channel) override { ++counters_[channel]; }
    void SetGainHistory(std::uint32_t channel, std::uint32_t row, std::int32_t gain) override
    {
        history_[channel * 61 + row] = gain;
    }
    std::int32_t GetGainHistory(std::uint32_t channel, std::uint32_t row) const override
    {
        return history_[channel * 61 + row];
    }
    void N_SendMarker(std::int32_t) override {}
    void N_SendTime(std::int64_t) override {}
    void CheckUserMessage() override {}

private:
    std::vector<std::uint32_t> counters_;
    std::vector<std::int32_t> history_;
};

// Conversions of the cost of the real ones: a logarithm or a product each.
class ReplayHardware : public ILoadHardware {
public:
    std::int32_t GetChannelGain(std::uint32_t) const override { return 40; }
    void SetCurrentGain(std::uint32_t, std::int32_t) override {}
    int ApplyChannelStatus(const TAG_CHAN_STATUS_OUT&, std::uint32_t*) override { return 0; }
    void RefreshThreshold(std::uint32_t) override {}
    int EnergyMode(std::uint32_t) const override { return 1; }
    double AmplitudeMicroVolts(const TAG_EV_DATA_OUT& hit) const override { return hit.amplitude * 1.25; }
    double AmplitudeDb(const TAG_EV_DATA_OUT& hit) const override
    {
        return 20.0 * std::log10(hit.amplitude * 1.25 + 1.0);
    }
    double EnergyValue(const TAG_EV_DATA_OUT&, double factored) const override { return factored * 0.01; }
    double EnergySecondValue(const TAG_EV_DATA_OUT&, double factored) const override
    {
        return 10.0 * std::log10(factored + 1.0);
    }
    double AmpRmsDb(const TAG_EV_DATA_OUT& hit, double* rms) const override
    {
        *rms = std::sqrt(double(hit.duration) + 1.0);
        return 20.0 * std::log10(*rms);
    }
};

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

// The same file read plainly, piece by piece, doing nothing with the bytes.
void BM_ReadFilePlainly(benchmark::State& state)
{
    BenchFile& data = BenchFile::instance();
    std::vector<std::uint8_t> buffer(CDataFileLoader::kPieceBytes);
    for (auto _ : state) {
        BinaryFile in(data.path(), BinaryFile::Mode::Read);
        std::uint64_t total = 0;
        std::size_t got = 0;
        while ((got = in.read(buffer.data(), buffer.size())) > 0)
            total += got;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.bytes()));
    state.counters["records/s"] = benchmark::Counter(double(kHits) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

// The replay of the whole file: intervals, averages, hit statistics, with the replay history
// (so without pauses).
void BM_LoadData(benchmark::State& state)
{
    BenchFile& data = BenchFile::instance();
    plat::LoopMessenger messenger;
    BenchKernel kernel{SYSTEM_STOPPED, true, true};
    BenchHardware hardware{kChannels, 30};
    ReplayKernel loadKernel;
    ReplayHardware loadHardware;
    CDataMan::Services services;
    services.messenger = &messenger;
    services.kernel = &kernel;
    services.hardware = &hardware;
    CDataMan dm(services);
    dm.SetLoadHosts(&loadKernel, &loadHardware);
    dm.InitServ(2, 1);
    dm.H_UpdateMaxChan();
    dm.D_SetUpperLimitTime(0, 0, 1000000);
    dm.D_StartTime(1000);
    const int location = static_cast<int>(state.range(0));
    for (auto _ : state) {
        BinaryFile in(data.path(), BinaryFile::Mode::Read);
        in.seek(BenchFile::kHead);
        if (dm.D_LoadData(&in, location, 0, nullptr, 3) != 1) {
            state.SkipWithError("the replay failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.bytes()));
    state.counters["records/s"] = benchmark::Counter(double(kHits) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ReadFilePlainly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
