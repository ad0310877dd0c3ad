// What one click of map outlining costs: a wavelet map of 100 lines over a 4,096-sample
// frame with one broad ridge whose maximum lies near the frame's end, outlined down to 10 %
// of that maximum, so that the region grows over most of the band and mostly to the left
// of its seed, as a late burst's region does.
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "wave/analysis/MapOutliner.h"

namespace {

constexpr int kRows = 100;
constexpr int kColumns = 4096;

void OutlineRegion(benchmark::State& state)
{
    std::vector<float> cells(static_cast<std::size_t>(kRows) * kColumns);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            cells[static_cast<std::size_t>(r) * kColumns + c] =
                static_cast<float>(1000.0 * std::exp(-std::pow((r - 30.0) / 25.0, 2.0)) *
                                   std::exp(-std::pow((c - 3900.0) / 2500.0, 2.0)));
    const std::vector<std::int16_t> samples(kColumns, 100);
    const TfMapView map{cells.data(), kRows, kColumns};
    MapOutliner outliner;
    outliner.Allocate(kRows, kColumns);
    std::int64_t cellsIn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        outliner.OutlineMap(map, kColumns, kRows, 90.0, 1000.0f, samples, 2000.0, 1.0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(outliner.OutlineRegion(map, kColumns, kRows, 10.0, 30, 3900));
        state.PauseTiming();
        cellsIn = 0;
        for (const float v : cells)
            cellsIn += v == MapOutliner::kRegionValue ? 1 : 0;
        outliner.RestoreMap(map);
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(cellsIn);
}
BENCHMARK(OutlineRegion)->Unit(benchmark::kMillisecond);

} // namespace
