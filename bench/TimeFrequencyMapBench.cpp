// Time of each time-frequency map, and of the two filters, for one 16,384-sample frame at
// 2 MHz: what a user waits for after stepping to a frame with a map shown, or per frame of
// a filtered save.
#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "wave/analysis/ChoiWilliamsMap.h"
#include "wave/analysis/CwtFilter.h"
#include "wave/analysis/DwtFilter.h"
#include "wave/analysis/WaveletMap.h"
#include "wave/analysis/WignerMap.h"

namespace {

constexpr std::uint32_t FrameSamples = 16384;
constexpr std::uint32_t RateKHz = 2000;

// A decaying 150 kHz burst in noise, as an acoustic-emission hit looks.
std::vector<std::int16_t> Frame()
{
    std::mt19937 gen(1);
    std::normal_distribution<double> noise(0.0, 200.0);
    std::vector<std::int16_t> s(FrameSamples);
    for (std::uint32_t t = 0; t < FrameSamples; ++t) {
        const double burst = t < 2000 ? 0.0
                                      : 8000.0 * std::exp(-(t - 2000.0) / 3000.0) *
                                            std::sin(2.0 * 3.14159265 * 150.0 * t / RateKHz);
        s[t] = static_cast<std::int16_t>(std::lround(burst + noise(gen)));
    }
    return s;
}

template <class Calc>
void RunMap(benchmark::State& state, const TfSettings& settings, Calc calc)
{
    const std::vector<std::int16_t> samples = Frame();
    TfMap map;
    for (auto _ : state) {
        const TfMapInfo info = calc(samples.data(), FrameSamples, RateKHz, settings, map, nullptr);
        benchmark::DoNotOptimize(info.max);
        benchmark::ClobberMemory();
    }
    state.counters["maps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WaveletMap(benchmark::State& state)
{
    TfSettings settings; // 100 lines of 5 kHz up to 500 kHz
    RunMap(state, settings, WaveletMap::CalcWaveletMap);
}

void BM_ChoiWilliamsMap(benchmark::State& state)
{
    TfSettings settings; // 5 kHz, 2 µs, σ 20
    RunMap(state, settings, ChoiWilliamsMap::CalcChoiWilliamsMap);
}

void BM_WignerMap(benchmark::State& state)
{
    TfSettings settings;
    settings.FreqResolution_W = static_cast<std::uint32_t>(state.range(0)); // 64 … 1024 rows
    RunMap(state, settings, WignerMap::CalcWignerMap);
}

void BM_FilterDWT(benchmark::State& state)
{
    const std::vector<std::int16_t> frame = Frame();
    std::vector<std::int16_t> samples;
    for (auto _ : state) {
        samples = frame;
        DwtFilter::FilterDWT(samples.data(), FrameSamples);
        benchmark::ClobberMemory();
    }
}

void BM_CalcFilter(benchmark::State& state)
{
    const std::vector<std::int16_t> frame = Frame();
    std::vector<std::int16_t> out(CwtFilter::TransformLength(FrameSamples));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CwtFilter::CalcFilter(frame.data(), FrameSamples, 20, out.data(), out.size()));
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_WaveletMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoiWilliamsMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WignerMap)->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterDWT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcFilter)->Unit(benchmark::kMillisecond);
