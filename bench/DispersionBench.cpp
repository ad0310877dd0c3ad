// Time the user waits for the dispersion curves: the "Recalculate" button and the overlay
// curves of a second thickness.
#include "wave/analysis/DispersionCalculator.h"

#include <benchmark/benchmark.h>

namespace {

// Carbon steel at 2 mm (the default) and 10 mm (higher modes in range), aluminium at 30 mm
// (many modes, S0 on the Rayleigh velocity for most entries).
void BM_Recalculate(benchmark::State& state)
{
    DispersionCalculator calc;
    calc.Settings().d = static_cast<double>(state.range(0));
    if (state.range(0) == 30) {
        calc.Settings().cL = 6260.0;
        calc.Settings().cT = 3080.0;
    }
    for (auto _ : state) {
        const bool ok = calc.Recalculate();
        benchmark::DoNotOptimize(ok);
    }
    state.SetLabel(std::to_string(state.range(0)) + " mm");
}
BENCHMARK(BM_Recalculate)->Arg(2)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_CalcAllModes(benchmark::State& state)
{
    DispersionCalculator calc;
    calc.Recalculate();
    for (auto _ : state) {
        const bool ok = calc.CalcAllModes(12.0);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_CalcAllModes)->Unit(benchmark::kMillisecond);

}  // namespace
