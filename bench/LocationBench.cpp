// Location throughput: how many events a plane group locates per second from blocks of hits,
// and how many triangle and quadrangle solves one core makes per second.
#include "main/location/CLocPlane.h"
#include "main/location/CLocVolume.h"
#include "main/location/CLocalMan.h"
#include "main/location/CellSolver.h"

#include "platform/UserPrompt.h"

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

// A 4 × 4 grid of sensors 1 m apart in 18 triangles; `events` sources spread over the grid,
// 10 ms apart, stamped to whole µs at 3000 m/s.
void PlaneBlock(benchmark::State& state)
{
    const int side = 4, events = int(state.range(0));
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_PLANE;
    g.VelocityMs = 3000;
    g.TypeScale = 10000;
    for (int i = 0; i < side * side; ++i)
        g.Sensors.push_back({i, 0, (i % side) * 1000, (i / side) * 1000, 0});
    g.SensorCount = std::uint32_t(g.Sensors.size());
    for (int r = 0; r + 1 < side; ++r)
        for (int c = 0; c + 1 < side; ++c) {
            const int a = r * side + c, b = a + 1, d = a + side, e = d + 1;
            g.Triangles.push_back({{a, b, d}, {a, b, d}});
            g.Triangles.push_back({{b, e, d}, {b, e, d}});
        }
    g.CellCount = std::uint32_t(g.Triangles.size());
    BlockKernel kernel(std::uint32_t(side * side));
    for (int n = 0; n < events; ++n) {
        const double sx = 100 + std::fmod(n * 377.0, 2800.0), sy = 100 + std::fmod(n * 613.0, 2800.0);
        const std::uint64_t emitted = 10000ull * std::uint64_t(n);
        for (int s = 0; s < side * side; ++s) {
            const double d = std::hypot(sx - g.Sensors[std::size_t(s)].x, sy - g.Sensors[std::size_t(s)].y);
            const std::uint64_t t = emitted + std::uint64_t(std::llround(d / 3.0));
            TAG_EV_DATA_OUT h{};
            h.channel = std::uint16_t(s);
            h.sec = std::uint32_t(100 + t / 1000000);
            h.usec = std::uint32_t(t % 1000000);
            h.amplitude = 60;
            kernel.hits[std::size_t(s)].push_back(h);
            kernel.values[std::size_t(s)].push_back(0);
        }
    }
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
        benchmark::Counter(double(state.iterations()) * events * side * side, benchmark::Counter::kIsRate);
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

// The manager's path: a plane group of triangles (0) or quadrangles (1), a 3-D group (2) or a
// sphere in belt mode (3)
// built from its record, fed every block through the manager's new-data notification.
struct NoWindows : ILocWindowFactory {
    ILocGroupSink* GroupSink(int, const TAG_LOC_GROUP&) override { return nullptr; }
    ILocTableSink* TableSink(int, const TAG_LOC_GROUP&) override { return nullptr; }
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

// A sphere of radius 1000 mm in belt mode (grid cells of 10 mm), eight sensors, and sources
// timed by great-circle distance at 3 mm/µs. Positions are (longitude arc, latitude arc) in mm.
constexpr double kSphereR = 1000;

double GreatCircle(double lon1, double lat1, double lon2, double lat2)
{
    const double la1 = lat1 / kSphereR, la2 = lat2 / kSphereR, dlat = la2 - la1, dlon = (lon2 - lon1) / kSphereR;
    const double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
                     std::cos(la1) * std::cos(la2) * std::sin(dlon / 2) * std::sin(dlon / 2);
    return 2 * kSphereR * std::asin(std::sqrt(h));
}

void SphereBeltGroup(TAG_LOC_GROUP& g, std::vector<std::array<double, 3>>& sensors)
{
    const double where[8][2] = {{0, 0}, {1047, 0}, {2094, 0}, {3142, 0}, {4189, 0}, {5236, 0}, {700, 900}, {2800, -900}};
    g.SchemeType = LOC_SPHERE;
    g.CellKind = 2;
    g.WidthMm = std::int32_t(2 * kSphereR);
    g.TypeScale = 3000;
    g.MinCellSizeMm = 10;
    g.MaxAreaSize = 10000;
    g.MinPackHits = 3;
    g.MaxHitsUsed = 8;
    for (int i = 0; i < 8; ++i) {
        g.Sensors3D.push_back({i, 0, std::int32_t(where[i][0]), std::int32_t(where[i][1]), 0, 0});
        sensors.push_back({where[i][0], where[i][1], 0});
    }
    g.SensorCount = 8;
    g.PackParams.processing = 1;
    g.PackParams.objectSizeMm = 10000;
}

void ManagerBlock(benchmark::State& state)
{
    const int kind = int(state.range(0)), events = int(state.range(1)), side = 4;
    TAG_LOC_GROUP g;
    g.VelocityMs = 3000;
    g.TypeScale = 10000;
    std::vector<std::array<double, 3>> sensors;
    if (kind < 2) {
        g.SchemeType = LOC_PLANE;
        g.CellKind = kind == 0 ? 1 : 0;
        for (int i = 0; i < side * side; ++i) {
            g.Sensors.push_back({i, 0, (i % side) * 1000, (i / side) * 1000, 0});
            sensors.push_back({double((i % side) * 1000), double((i / side) * 1000), 0});
        }
        for (int r = 0; r + 1 < side; ++r)
            for (int c = 0; c + 1 < side; ++c) {
                const int a = r * side + c, b = a + 1, d = a + side, e = d + 1;
                if (kind == 0) {
                    g.Triangles.push_back({{a, b, d}, {a, b, d}});
                    g.Triangles.push_back({{b, e, d}, {b, e, d}});
                } else {
                    g.Quadrangles.push_back({{a, b, e, d}, {a, b, e, d}, -1});
                }
            }
        g.CellCount = std::uint32_t(kind == 0 ? g.Triangles.size() : g.Quadrangles.size());
        g.SensorCount = std::uint32_t(g.Sensors.size());
    } else if (kind == 3) {
        SphereBeltGroup(g, sensors);
    } else {
        g.SchemeType = LOC_3DIM;
        g.LengthMm = 3000;
        g.WidthMm = 3000;
        g.HeightMm = 2000;
        const int xyz[8][3] = {{0, 0, 0}, {3000, 0, 0}, {0, 3000, 0}, {3000, 3000, 0},
                               {0, 0, 2000}, {3000, 0, 2000}, {0, 3000, 2000}, {3000, 3000, 2000}};
        for (int i = 0; i < 8; ++i) {
            g.Sensors3D.push_back({i, 0, xyz[i][0], xyz[i][1], xyz[i][2], 0});
            sensors.push_back({double(xyz[i][0]), double(xyz[i][1]), double(xyz[i][2])});
        }
        g.SensorCount = 8;
    }
    BlockKernel kernel(std::uint32_t(sensors.size()));
    for (int n = 0; n < events; ++n) {
        const double sx = 100 + std::fmod(n * 377.0, 2800.0), sy = 100 + std::fmod(n * 613.0, 2800.0),
                     sz = kind == 2 ? 100 + std::fmod(n * 211.0, 1800.0) : 0;
        const std::uint64_t emitted = 10000ull * std::uint64_t(n);
        for (std::size_t s = 0; s < sensors.size(); ++s) {
            // On the sphere: longitude 0..6283 mm, latitude -1200..1200 mm.
            const double d = kind == 3 ? GreatCircle(std::fmod(n * 377.0, 6283.0), std::fmod(n * 613.0, 2400.0) - 1200,
                                                     sensors[s][0], sensors[s][1])
                                       : std::hypot(sx - sensors[s][0], sy - sensors[s][1], sz - sensors[s][2]);
            const std::uint64_t t = emitted + std::uint64_t(std::llround(d / 3.0));
            TAG_EV_DATA_OUT h{};
            h.channel = std::uint16_t(s);
            h.sec = std::uint32_t(100 + t / 1000000);
            h.usec = std::uint32_t(t % 1000000);
            h.amplitude = 60;
            kernel.hits[s].push_back(h);
            kernel.values[s].push_back(0);
        }
    }
    NoWindows windows;
    NoHost host;
    CLocalMan manager(kernel, windows, host, plat::defaultUserPrompt());
    manager.CreateNewGroup(g, 0);
    std::int64_t blocks = 0, located = 0;
    std::uint64_t checksum = 0;
    auto* plane = dynamic_cast<CLocScheme*>(manager.Group(0));
    for (auto _ : state) {
        manager.OnNewData(-1, 0, 1);
        ++blocks;
        if (plane != nullptr)
            located += plane->ResultCount();
        if (blocks == 1 && plane != nullptr)
            checksum = ResultChecksum(*plane);
    }
    if (auto* volume = dynamic_cast<CLocVolume*>(manager.Group(0)))
        located = std::int64_t(volume->Located().size());
    // Located results (a far source may also be found, wrongly, by another cell) and the
    // events fed.
    // Whether a change of the code changed what is located (the first block's results).
    state.counters["checksum"] = double(checksum % 1000000007u);
    state.counters["located/s"] = benchmark::Counter(double(located), benchmark::Counter::kIsRate);
    state.counters["events/s"] = benchmark::Counter(double(blocks) * events, benchmark::Counter::kIsRate);
    state.counters["hits/s"] =
        benchmark::Counter(double(blocks) * events * double(sensors.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(ManagerBlock)->Args({0, 1000})->Args({1, 1000})->Args({2, 1000})->Args({3, 1000});

} // namespace
