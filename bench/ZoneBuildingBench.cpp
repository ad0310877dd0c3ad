// Zone building of a planar group: every combination of 3 (4) sensors is a candidate, the
// candidates are sorted and each is tested against the zones taken. Timed for 16, 26 and 32
// sensors in the triangular and the rectangular form, without progress (the volume dialogs'
// use); the counters give the candidates and the zones built.
#include "main/locsetup/model/PlanarZoneBuilder.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Sensors on a wall of 12 m by 6 m in two to four staggered rows, moved a little at random
// (a fixed draw) so that few candidates tie.
std::vector<TAG_LOC_SENSOR> Layout(int n)
{
    std::mt19937 random{static_cast<std::uint32_t>(n)};
    std::uniform_int_distribution<int> jitter(-150, 150);
    const int rows = n <= 16 ? 2 : (n <= 26 ? 3 : 4);
    const int perRow = (n + rows - 1) / rows;
    std::vector<TAG_LOC_SENSOR> sensors;
    for (int i = 0; i < n; ++i) {
        const int row = i / perRow, column = i % perRow;
        const int x = column * 12000 / perRow + (row % 2) * 6000 / perRow + jitter(random);
        const int y = row * 6000 / (rows - 1) + jitter(random);
        sensors.push_back({i, 0, x, y, 0});
    }
    return sensors;
}

void BuildZones(benchmark::State& state)
{
    PlanarZoneBuilder builder;
    builder.SetSensors(Layout(int(state.range(0))));
    builder.SetZoneForm(std::int32_t(state.range(1)));
    for (auto _ : state) {
        builder.RebuildZones();
        benchmark::DoNotOptimize(builder.ZoneCount());
    }
    state.counters["candidates"] = double(builder.Candidates().size());
    state.counters["zones"] = double(builder.ZoneCount());
    state.SetLabel(state.range(1) == PlanarZoneBuilder::Triangular ? "triangles" : "quadrangles");
}

// The candidate list alone: enumeration, classification and the sort.
void FillCandidates(benchmark::State& state)
{
    PlanarZoneBuilder builder;
    builder.SetSensors(Layout(int(state.range(0))));
    builder.SetZoneForm(std::int32_t(state.range(1)));
    for (auto _ : state) {
        builder.FillZoneCandidates();
        benchmark::DoNotOptimize(builder.Candidates().data());
    }
    state.counters["candidates"] = double(builder.Candidates().size());
}

} // namespace

BENCHMARK(FillCandidates)
    ->ArgsProduct({{16, 26, 32}, {PlanarZoneBuilder::Triangular, PlanarZoneBuilder::Rectangular}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BuildZones)
    ->ArgsProduct({{16, 26, 32}, {PlanarZoneBuilder::Triangular, PlanarZoneBuilder::Rectangular}})
    ->Unit(benchmark::kMillisecond);
