// Location throughput: how many events each scheme locates per second from blocks of hits,
// and how many triangle and quadrangle solves one core makes per second.
#include "main/location/CLocPlane.h"
#include "main/location/CLocVolume.h"
#include "main/location/CLocalMan.h"
#include "main/location/ILocTableSink.h"
#include "main/location/CellSolver.h"

#include "platform/UserPrompt.h"
#include "platform/WorkerPool.h"
#include "tests/main/location/LocationScenes.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// A kernel that hands one prepared block and reads amplitude words as decibels.
class BlockKernel : public ILocKernel {
public:
    explicit BlockKernel(std::uint32_t channels) : hits(channels), values(channels) {}

    std::uint32_t H_GetMaxChannel() const override { return std::uint32_t(hits.size()); }
    const TAG_EV_DATA_OUT* D_GetEvData(std::uint32_t channel, std::uint32_t* count) const override
    {
        *count = std::uint32_t(hits[channel].size());
        return hits[channel].data();
    }
    const std::uint32_t* D_GetEvPos(std::uint32_t channel, std::uint32_t* count) const override
    {
        *count = std::uint32_t(values[channel].size());
        return values[channel].data();
    }
    double Calc_Exact_Amp_dB(double value, std::uint32_t, std::int32_t) const override { return value; }
    const double* D_GetAvgParamet(std::uint32_t, std::uint32_t) override { return nullptr; }
    void D_GetAvgParam(std::uint32_t* a, std::uint32_t* b, std::uint32_t* c, std::uint32_t* d) override
    {
        *a = *b = *c = *d = 0;
    }
    double Calc_Param(double value, std::uint32_t, std::uint32_t) const override { return value; }
    std::uint32_t H_GetChanFromString(const std::string&) const override { return 0; }
    int H_AlarmProcessing(const TAG_EV_DATA_OUT*, int) override { return 0; }
    std::uint32_t GetSystemState() const override { return 1; }
    int MemFailed(const std::string&, std::size_t) override { return 0; }

    std::vector<std::vector<TAG_EV_DATA_OUT>> hits;
    std::vector<std::vector<std::uint32_t>> values;
};

using namespace loc_scenes;

// A scene's `events` sources, 10 ms apart, each heard on every sensor.
void FillBlock(BlockKernel& kernel, const Scene& scene, int events)
{
    for (int n = 0; n < events; ++n)
        for (std::size_t s = 0; s < scene.sensors.size(); ++s) {
            const std::uint64_t t = Arrival(scene, n, s);
            TAG_EV_DATA_OUT h{};
            h.channel = std::uint16_t(s);
            h.sec = std::uint32_t(100 + t / 1000000);
            h.usec = std::uint32_t(t % 1000000);
            h.amplitude = 60;
            kernel.hits[s].push_back(h);
            kernel.values[s].push_back(0);
        }
}

// A 4 × 4 grid of sensors 1 m apart in 18 triangles; `events` sources spread over the grid,
// 10 ms apart, stamped to whole µs at 3000 m/s.
void PlaneBlock(benchmark::State& state)
{
    const int events = int(state.range(0));
    const Scene scene = MakeScene(kTriangles);
    const TAG_LOC_GROUP& g = scene.group;
    const int sensorCount = int(scene.sensors.size());
    BlockKernel kernel{std::uint32_t(sensorCount)};
    FillBlock(kernel, scene, events);
    CLocPlane scheme(kernel, nullptr, LOC_PLANE);
    scheme.Configure(g);
    scheme.CalculateAll();
    std::int64_t located = 0;
    for (auto _ : state) {
        scheme.ProcessData(0, 1, 0);
        located += scheme.ResultCount();
    }
    state.counters["events/s"] = benchmark::Counter(double(located), benchmark::Counter::kIsRate);
    state.counters["hits/s"] =
        benchmark::Counter(double(state.iterations()) * events * sensorCount, benchmark::Counter::kIsRate);
}
BENCHMARK(PlaneBlock)->Arg(100)->Arg(1000);

void TriangleSolve(benchmark::State& state)
{
    CellSolver solver;
    solver.settings.velocitySq = 1.0;
    solver.settings.windowUs = 100000;
    solver.SetVector(0, 50, 350);
    solver.SetVector(1, 950, 600);
    for (auto _ : state)
        benchmark::DoNotOptimize(solver.SolveTriangle(100, 890));
    state.counters["solves/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(TriangleSolve);

void QuadrangleSearch(benchmark::State& state)
{
    CellSolver solver;
    solver.settings = {9.0, 16.0, 4.0, 100.0, true, true, 100000};
    solver.SetVector(0, 1500, -100);
    solver.SetVector(1, 1100, 1900);
    solver.SetVector(2, -1700, 2500);
    for (auto _ : state)
        benchmark::DoNotOptimize(solver.SolveQuadrangle(250, 375, 750));
    state.counters["solves/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(QuadrangleSearch);

// Counts a zonal group's packs and folds their members into a checksum.
struct ZoneCounter : ILocTableSink {
    bool PrepareStorages(std::uint32_t, const std::vector<std::int32_t>&, bool) override { return true; }
    void CountHit(const std::vector<int>& members) override
    {
        ++packs;
        for (int m : members)
            checksum = checksum * 31u + std::uint32_t(m) + 1u;
        checksum = checksum * 1000003u;
    }
    void FillChannelNames(int) override {}
    bool RefreshChannels() override { return true; }
    std::int64_t packs = 0;
    std::uint64_t checksum = 0;
};
struct NoWindows : ILocWindowFactory {
    ILocGroupSink* GroupSink(int, const TAG_LOC_GROUP&) override { return nullptr; }
    ILocTableSink* TableSink(int, const TAG_LOC_GROUP&) override { return &zones; }
    ZoneCounter zones;
};
struct NoHost : ILocHost {
    void ClearLocatedSelection() override {}
    int LoadLocData(int) override { return 1; }
    bool Selection(int, LocSelection*) const override { return false; }
    bool SyncViewVisible() const override { return false; }
};

std::uint64_t ResultChecksum(const CLocScheme& scheme)
{
    std::uint64_t sum = 0;
    for (int i = 0; i < scheme.ResultCount(); ++i) {
        const TAG_LOC_RESULT& r = scheme.Result(i);
        sum = sum * 1000003u + std::uint32_t(r.x) * 7919u + std::uint32_t(r.y) + r.channel[0] + r.delay[1] +
              r.sourceAmp[0] + r.atten[0] + std::uint32_t(r.third);
    }
    return sum;
}

std::uint64_t VolumeChecksum(const CLocVolume& volume)
{
    std::uint64_t sum = 0;
    for (const auto& e : volume.Located())
        sum = sum * 1000003u + std::uint64_t(std::llround(e.x * 1000)) * 7919u + std::uint64_t(std::llround(e.y * 1000)) * 31u +
              std::uint64_t(std::llround(e.z * 1000));
    return sum;
}

// The manager's path, each scheme built from its record and fed every block through the
// manager's new-data notification: a plane group of triangles (0) or quadrangles (1), a 3-D
// group (2), a sphere in belt mode (3), a sphere developed into a cube net with cells (4), a
// cylinder (5), a cone (6), a bottom (7) and a zonal group (8).
void LocateBlocks(benchmark::State& state, plat::WorkerPool* pool)
{
    const int kind = int(state.range(0)), events = int(state.range(1));
    const Scene scene = MakeScene(kind);
    const TAG_LOC_GROUP& g = scene.group;
    const std::vector<std::array<double, 3>>& sensors = scene.sensors;
    BlockKernel kernel(std::uint32_t(sensors.size()));
    FillBlock(kernel, scene, events);
    NoWindows windows;
    NoHost host;
    CLocalMan manager(kernel, windows, host, plat::defaultUserPrompt());
    if (!manager.CreateNewGroup(g, 0) || manager.Group(0) == nullptr || manager.Group(0)->Ready() != 1) {
        state.SkipWithError("the group is not ready");
        return;
    }
    std::int64_t blocks = 0, located = 0;
    std::uint64_t checksum = 0;
    auto* cells = dynamic_cast<CLocScheme*>(manager.Group(0));
    auto* volume = dynamic_cast<CLocVolume*>(manager.Group(0));
    if (pool != nullptr)
        manager.Group(0)->SetWorkerPool(*pool);
    for (auto _ : state) {
        const std::int64_t packsBefore = windows.zones.packs;
        manager.OnNewData(-1, 0, 1);
        ++blocks;
        if (cells != nullptr)
            located += cells->ResultCount();
        else if (volume == nullptr)
            located += windows.zones.packs - packsBefore;
        // Whether a change of the code changed what is located (the first block's results).
        if (blocks == 1)
            checksum = cells != nullptr ? ResultChecksum(*cells) : volume != nullptr ? VolumeChecksum(*volume) : windows.zones.checksum;
    }
    // The volume keeps every event it located.
    if (volume != nullptr)
        located = std::int64_t(volume->Located().size());
    // Located results (a far source may also be found, wrongly, by another cell) and the
    // events fed.
    state.counters["checksum"] = double(checksum % 1000000007u);
    state.counters["located/s"] = benchmark::Counter(double(located), benchmark::Counter::kIsRate);
    state.counters["events/s"] = benchmark::Counter(double(blocks) * events, benchmark::Counter::kIsRate);
    state.counters["hits/s"] =
        benchmark::Counter(double(blocks) * events * double(sensors.size()), benchmark::Counter::kIsRate);
}
void ManagerBlock(benchmark::State& state)
{
    LocateBlocks(state, nullptr);
}
// Rates by the wall clock: a block's packs or events may be searched on several threads.
BENCHMARK(ManagerBlock)
    ->ArgsProduct({{kTriangles, kQuadrangles, kVolume, kSphereBelt, kSphereCells, kCylinder, kCone, kBottom, kZonal}, {1000}})
    ->UseRealTime();

// The schemes that search packs or events side by side, on the block's thread alone.
void ManagerBlockOneThread(benchmark::State& state)
{
    plat::WorkerPool alone(0);
    LocateBlocks(state, &alone);
}
BENCHMARK(ManagerBlockOneThread)->ArgsProduct({{kVolume, kSphereBelt}, {1000}})->UseRealTime();

} // namespace
