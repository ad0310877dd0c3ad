// Calibration packs: how long the results storages take to file one pack of hits from every
// member (the emitter's and one per receiver) with the qualities computed after it, and how
// much the storages hold, at the largest array the system runs (256 channels, 200 emissions);
// and how long the results table takes to make its texts again after a pack.
#include "main/calibration/CCalibrResults.h"
#include "main/calibration/CalibrTable.h"
#include "main/calibration/ICalibrKernel.h"
#include "main/calibration/ICalibrTableKernel.h"
#include "main/datafiles/SorvikStrings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

class DecibelKernel : public ICalibrKernel {
public:
    bool GetNoiseStatistics(std::uint32_t, std::uint16_t, float*, float*) override { return false; }
    double Calc_Exact_Amp_dB(double value, std::uint32_t, std::int32_t) const override { return value; }
    double Calc_Exact_Ener_dB(double value, std::uint32_t, std::int32_t) const override { return value; }
    double ConvertEnergy(const TAG_EV_DATA_OUT* hit) const override { return hit->energy[0]; }
};

class NamedChannels : public ICalibrTableKernel {
public:
    std::string ChannelName(std::uint32_t channel) const override { return std::to_string(channel + 1); }
    double ThresholdDb(std::uint32_t) const override { return 40.0; }
};

std::vector<TAG_EV_DATA_OUT> PackOf(std::uint32_t members, std::uint32_t emitter, std::uint32_t number)
{
    std::vector<TAG_EV_DATA_OUT> hits;
    for (std::uint32_t i = 0; i < members; ++i) {
        TAG_EV_DATA_OUT h{};
        h.channel = std::uint16_t((emitter + i) % members);
        h.sec = 1000 + number;
        h.usec = 100 * i + (number * 7) % 50;
        h.amplitude = std::uint16_t(i == 0 ? 0 : 40 + (i + number) % 30);
        h.duration = 300 + (i * 13 + number) % 200;
        h.riseTime = 20 + (i + number * 3) % 40;
        h.counts = std::uint16_t(10 + i % 20);
        h.energy[0] = std::uint16_t(30 + (i + number) % 20);
        hits.push_back(h);
    }
    return hits;
}

// Every channel of the system a member and an emitter, K packs per emitter.
bool PrepareFullArray(CCalibrResults& results, std::uint32_t members, std::uint32_t k)
{
    TAG_CLB_SETTINGS settings = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
    settings.emitCount = k;
    settings.weightScale = settings.ComputeWeightScale();
    std::vector<std::int32_t> map(members);
    std::vector<std::uint32_t> emitting(members);
    for (std::uint32_t c = 0; c < members; ++c)
        map[c] = std::int32_t(c), emitting[c] = c;
    return results.PrepareStorages(members, map, settings, emitting);
}

void BM_AddPackFullArray(benchmark::State& state)
{
    const std::uint32_t members = std::uint32_t(state.range(0));
    const std::uint32_t k = 200;
    DecibelKernel kernel;
    CCalibrResults results(kernel);
    if (!PrepareFullArray(results, members, k)) {
        state.SkipWithError("storages not allocated");
        return;
    }
    results.SetRunState(1, 1, 0, 0);
    // One emitter's packs from the first to the K-th: the late ones are the slow ones, since
    // their medians sort nearly K values. The time reported is the mean of the last 50.
    for (auto _ : state) {
        double late = 0;
        for (std::uint32_t m = 0; m < k; ++m) {
            std::vector<TAG_EV_DATA_OUT> hits = PackOf(members, 0, m);
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(results.AddPack(hits.data(), members, 0));
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (m >= k - 50)
                late += took.count();
        }
        state.SetIterationTime(late / 50);
        results.ClearStatistics(1);
    }
    state.counters["storage_MB"] = double(results.StorageBytes()) / (1024.0 * 1024.0);
}

// The table's texts after a pack, on the tab the operator watches most (amplitude, median)
// and on the summary, with every emitter's K packs filed.
void BM_TableTextsFullArray(benchmark::State& state)
{
    const std::uint32_t members = std::uint32_t(state.range(0));
    DecibelKernel kernel;
    NamedChannels names;
    CCalibrResults results(kernel);
    CalibrTable table(results, names, sorvikStrings());
    if (!PrepareFullArray(results, members, 200)) {
        state.SkipWithError("storages not allocated");
        return;
    }
    table.SetRunState(1, 1, 0, 0);
    for (std::uint32_t e = 0; e < members; e += 16)
        for (std::uint32_t m = 0; m < 8; ++m) {
            std::vector<TAG_EV_DATA_OUT> hits = PackOf(members, e, m);
            results.AddPack(hits.data(), members, 0);
        }
    table.SelectTab(int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(table.Cells(false));
}

} // namespace

BENCHMARK(BM_TableTextsFullArray)->Args({256, 3})->Args({256, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddPackFullArray)->Arg(64)->Arg(256)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
