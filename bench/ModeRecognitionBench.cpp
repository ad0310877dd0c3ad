// Time of one Lamb-mode recognition on the default search grid (13..18 mm in 4 % steps,
// 2000..9000 mm in 4 % steps, -2000..1000 us in 1 us steps) over the Wigner map of a
// 16384-sample frame at 2 MHz: what each frame of a batch costs besides its map.
#include "wave/analysis/DispersionCalculator.h"
#include "wave/analysis/ModeRecognizer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void BM_RecognizeModesDefaultGrid(benchmark::State& state)
{
    constexpr int kRows = 256;
    std::vector<float> cells(static_cast<std::size_t>(kRows) * TfMapView::kDefaultPitch);
    // A smooth map with a few ridges, so that the masks hold a realistic share of cells.
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < 16384; ++c)
            cells[static_cast<std::size_t>(r) * TfMapView::kDefaultPitch + c] =
                static_cast<float>(0.5 + 0.5 * std::sin(0.002 * c + 0.1 * r));
    }
    LambMap map;
    map.view = {cells.data(), kRows, TfMapView::kDefaultPitch};
    map.maxValue = 1.0f;
    map.type = LambMap::kWigner;
    LambFrame frame;
    frame.rateKHz = 2000.0;
    frame.samples = 16384;
    frame.durationUs = 8192.0;
    LambSearchSettings settings;  // the profile's defaults
    DispersionCalculator calc;
    ModeRecognizer recognizer(calc);
    for (auto _ : state) {
        LambRecognition result;
        const auto outcome = recognizer.RecognizeModesBatch(settings, map, frame, result, nullptr);
        benchmark::DoNotOptimize(outcome);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_RecognizeModesDefaultGrid)->Unit(benchmark::kMillisecond);

}  // namespace
