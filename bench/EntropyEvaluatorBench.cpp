// The statistical criterion's evaluation: hits per second through the per-channel samples of
// 64 hits and histograms of 32 intervals for all twelve parameters, on one core. The kernel's
// conversions are stood in by cheap arithmetic, so the figure is the evaluator's own.
#include "main/post/criteria/engine/EntropyEvaluator.h"
#include "main/post/criteria/engine/IStatHitValues.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

class CheapValues final : public IStatHitValues {
public:
    double KernelValue(int key, const TAG_EV_DATA_OUT& hit) const override
    {
        return key == 5 || key == 11 ? 20.0 * std::log10(hit.amplitude + 1.0) : hit.amplitude * 3.0;
    }
};

void BM_EntropyEvaluation(benchmark::State& state)
{
    constexpr std::size_t kHits = 64 * 1024;
    constexpr std::uint16_t kChannels = 8;
    std::vector<TAG_EV_DATA_OUT> hits(kHits);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < kHits; ++i) {
        seed = seed * 1664525u + 1013904223u;
        TAG_EV_DATA_OUT& h = hits[i];
        h.channel = static_cast<std::uint16_t>(i % kChannels);
        h.sec = static_cast<std::uint32_t>(i / 1000);
        h.usec = static_cast<std::uint32_t>(i % 1000) * 1000;
        h.amplitude = static_cast<std::uint16_t>(100 + (seed >> 20));
        h.duration = 10 + (seed >> 24);
        h.riseTime = 1 + (seed >> 26);
        h.counts = static_cast<std::uint16_t>(1 + (seed >> 27));
    }
    CheapValues values;
    EntropyEvaluator evaluator(values);
    StatCriterionSettings settings;
    settings.hitsPerSample = 64;
    settings.intervals = 32;
    evaluator.SetManualRanges(settings);
    std::size_t samples = 0;
    evaluator.onSample = [&samples](const StatSample&) { ++samples; };
    for (auto _ : state) {
        evaluator.Start(settings, kChannels, 0);
        evaluator.Add(hits.data(), hits.size());
        evaluator.Evaluate(true);
    }
    benchmark::DoNotOptimize(samples);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kHits));
    state.counters["hits/s"] = benchmark::Counter(static_cast<double>(kHits), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EntropyEvaluation)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
