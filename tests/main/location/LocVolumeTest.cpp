#include "FakeLocKernel.h"
#include "VolumeRandomBlock.h"

#include "main/location/CLocVolume.h"
#include "main/location/LocHitFields.h"
#include "platform/WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace {

struct P3 {
    double x, y, z;
};

TAG_LOC_GROUP VolumeGroup(const std::vector<P3>& sensors, std::int32_t L, std::int32_t W, std::int32_t H)
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_3DIM;
    for (std::size_t i = 0; i < sensors.size(); ++i)
        g.Sensors3D.push_back({std::int32_t(i), 0, std::int32_t(sensors[i].x), std::int32_t(sensors[i].y),
                               std::int32_t(sensors[i].z), 0});
    g.SensorCount = std::uint32_t(sensors.size());
    g.LengthMm = L;
    g.WidthMm = W;
    g.HeightMm = H;
    g.VelocityMs = 3000;
    g.TypeScale = 30000; // a 10 ms coincidence window
    return g;
}

// Arrival times in whole µs of a source at 3 mm/µs, after a common base.
std::vector<std::uint32_t> Arrivals(const std::vector<P3>& sensors, P3 src)
{
    std::vector<std::uint32_t> t;
    for (const P3& s : sensors)
        t.push_back(std::uint32_t(std::lround(std::hypot(src.x - s.x, src.y - s.y, src.z - s.z) / 3.0)));
    return t;
}

// Least squares of (x, y, z, emission time) by Gauss–Newton on the residuals
// |P − Sᵢ|/v + t₀ − tᵢ, from the middle of the sensors.
std::array<double, 4> GaussNewton(const std::vector<P3>& sensors, const std::vector<std::uint32_t>& t, P3 from)
{
    std::array<double, 4> u{from.x, from.y, from.z, 0};
    const double v = 3.0;
    for (int it = 0; it < 100; ++it) {
        double A[4][5] = {};
        for (std::size_t i = 0; i < sensors.size(); ++i) {
            const double dx = u[0] - sensors[i].x, dy = u[1] - sensors[i].y, dz = u[2] - sensors[i].z;
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            const double r = d / v + u[3] - double(t[i]);
            const double J[4] = {dx / (d * v), dy / (d * v), dz / (d * v), 1};
            for (int a = 0; a < 4; ++a) {
                for (int b = 0; b < 4; ++b)
                    A[a][b] += J[a] * J[b];
                A[a][4] -= J[a] * r;
            }
        }
        for (int c = 0; c < 4; ++c) {
            int pivot = c;
            for (int r = c + 1; r < 4; ++r)
                if (std::fabs(A[r][c]) > std::fabs(A[pivot][c]))
                    pivot = r;
            std::swap(A[c], A[pivot]);
            for (int r = 0; r < 4; ++r)
                if (r != c) {
                    const double k = A[r][c] / A[c][c];
                    for (int k2 = c; k2 < 5; ++k2)
                        A[r][k2] -= k * A[c][k2];
                }
        }
        for (int a = 0; a < 4; ++a)
            u[std::size_t(a)] += A[a][4] / A[a][a];
    }
    return u;
}

struct VolumeRig {
    FakeLocKernel kernel{8};
    RecordingSink sink;
    CLocVolume scheme{kernel, &sink};

    explicit VolumeRig(const TAG_LOC_GROUP& g)
    {
        scheme.Configure(g);
        scheme.CalculateAll();
    }
    void Block(const std::vector<std::uint32_t>& arrivals, int flush = 1)
    {
        kernel.ClearBlock();
        for (std::size_t c = 0; c < arrivals.size(); ++c)
            kernel.SetBlock(std::uint32_t(c), {MakeHit(std::uint16_t(c), 500, 100000 + arrivals[c])});
        scheme.ProcessData(0, flush, 0);
    }
};

void ExpectNearFit(const CLocVolume& scheme, const std::array<double, 4>& fit)
{
    ASSERT_EQ(scheme.Located().size(), 1u);
    const auto& p = scheme.Located()[0];
    EXPECT_NEAR(p.x, fit[0], 1.0);
    EXPECT_NEAR(p.y, fit[1], 1.0);
    EXPECT_NEAR(p.z, fit[2], 1.0);
}

const std::vector<P3> kBoxSensors = {{0, 0, 0},       {2000, 0, 1000}, {0, 1500, 1000},
                                     {2000, 1500, 0}, {1000, 0, 500},  {1000, 1500, 300}};

} // namespace

TEST(CLocVolume, SixSensorsFindTheLeastSquaresSource)
{
    VolumeRig rig(VolumeGroup(kBoxSensors, 2000, 1500, 1000));
    const auto t = Arrivals(kBoxSensors, {800, 600, 400});
    rig.Block(t);
    ExpectNearFit(rig.scheme, GaussNewton(kBoxSensors, t, {1000, 750, 500}));
    EXPECT_EQ(rig.sink.modelPoints, 1);
    // Every hit carries the event: mark, rounded position and delay after the first hit.
    std::uint32_t n = 0;
    const TAG_EV_DATA_OUT* h = rig.kernel.D_GetEvData(0, &n);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(LocHit::Mark(*h), 0); // the kernel's copy is untouched
    EXPECT_EQ(rig.kernel.alarms.size(), 6u);
}

TEST(CLocVolume, FourHitsNeverLocate)
{
    std::vector<P3> four(kBoxSensors.begin(), kBoxSensors.begin() + 4);
    VolumeRig rig(VolumeGroup(four, 2000, 1500, 1000));
    rig.Block(Arrivals(four, {800, 600, 400}));
    EXPECT_TRUE(rig.scheme.Located().empty());
}

TEST(CLocVolume, SensorsOnTheFloorStillLocate)
{
    const std::vector<P3> floor = {{0, 0, 0},       {1000, 0, 0},    {2000, 0, 0},
                                   {0, 1500, 0},    {1000, 1500, 0}, {2000, 1500, 0}};
    VolumeRig rig(VolumeGroup(floor, 2000, 1500, 1000));
    const auto t = Arrivals(floor, {800, 600, 300});
    rig.Block(t);
    EXPECT_GT(rig.scheme.SimplexEdge(), 0);
    ExpectNearFit(rig.scheme, GaussNewton(floor, t, {900, 700, 250}));
}

TEST(CLocVolume, BoxLargerThanTenMetresKeepsItsFarSources)
{
    const std::vector<P3> hall = {{0, 0, 0},        {20000, 0, 1000}, {0, 1500, 1000},
                                  {20000, 1500, 0}, {10000, 0, 500},  {14000, 1500, 300}};
    VolumeRig rig(VolumeGroup(hall, 20000, 1500, 1000));
    const auto t = Arrivals(hall, {15000, 600, 400});
    rig.Block(t);
    ExpectNearFit(rig.scheme, GaussNewton(hall, t, {14000, 700, 500}));
}

TEST(CLocVolume, ZeroVelocityStaysNotReady)
{
    TAG_LOC_GROUP g = VolumeGroup(kBoxSensors, 2000, 1500, 1000);
    g.VelocityMs = 0;
    VolumeRig rig(g);
    EXPECT_EQ(rig.scheme.Ready(), 0);
    rig.Block(Arrivals(kBoxSensors, {800, 600, 400}));
    EXPECT_TRUE(rig.scheme.Located().empty());
}

TEST(CLocVolume, RecentHitsWaitForTheNextBlock)
{
    VolumeRig rig(VolumeGroup(kBoxSensors, 2000, 1500, 1000));
    rig.Block(Arrivals(kBoxSensors, {800, 600, 400}), 0);
    EXPECT_TRUE(rig.scheme.Located().empty());
    EXPECT_EQ(rig.scheme.HitCount(0), 1u);
    rig.kernel.ClearBlock();
    rig.scheme.ProcessData(0, 1, 0);
    EXPECT_EQ(rig.scheme.Located().size(), 1u);
}

TEST(CLocVolume, LongDelaysSaturateInTheirWord)
{
    // At 10 m/s the far sensors hear the source more than 65 535 µs after the first.
    TAG_LOC_GROUP g = VolumeGroup(kBoxSensors, 2000, 1500, 1000);
    g.VelocityMs = 10;
    g.TypeScale = 5000; // a 500 ms window
    VolumeRig rig(g);
    std::vector<std::uint32_t> t;
    for (const P3& s : kBoxSensors)
        t.push_back(std::uint32_t(std::lround(std::hypot(800 - s.x, 600 - s.y, 400 - s.z) / 0.01)));
    std::vector<std::uint16_t> delays;
    rig.sink.onWrite = [&] {
        for (std::uint32_t c = 0; c < 6; ++c)
            if (rig.scheme.HitCount(c) > 0 && LocHit::Mark(rig.scheme.Hits(c)[0]) == LocHit::kMarkLocated)
                delays.push_back(rig.scheme.Hits(c)[0].reserved2);
    };
    g.WriteFile = 1;
    rig.scheme.Configure(g);
    rig.scheme.CalculateAll();
    rig.Block(t);
    ASSERT_EQ(rig.scheme.Located().size(), 1u);
    ASSERT_EQ(delays.size(), 6u);
    EXPECT_EQ(*std::max_element(delays.begin(), delays.end()), 0xFFFF);
    EXPECT_EQ(*std::min_element(delays.begin(), delays.end()), 0);
}

// With the rise time in the arrival, a source's hits may be stamped before a located event's
// first hit while they arrive after its last: the merge skips them as it skips the hits within
// an accepted event's window, so the located event must be known before it goes on.
TEST(CLocVolume, HitsStampedBeforeALocatedEventAreSkipped)
{
    TAG_LOC_GROUP g = VolumeGroup(kBoxSensors, 2000, 1500, 1000);
    g.TimeReference = 1;
    const auto first = Arrivals(kBoxSensors, {800, 600, 400}), early = Arrivals(kBoxSensors, {1500, 1000, 700});
    for (const bool heard : {true, false}) {
        SCOPED_TRACE(heard ? "the first event is located" : "the first event is not");
        VolumeRig rig(g);
        rig.kernel.ClearBlock();
        for (std::uint16_t c = 0; c < 6; ++c) {
            // 15 ms before the first event (beyond its 10 ms window), rising for 20 ms.
            std::vector<TAG_EV_DATA_OUT> hits{MakeHit(c, 0, 85000 + early[c], 60, 20000)};
            if (heard || c < 4)
                hits.insert(hits.begin(), MakeHit(c, 0, 100000 + first[c]));
            rig.kernel.SetBlock(c, hits);
        }
        rig.scheme.ProcessData(0, 1, 0);
        ASSERT_EQ(rig.scheme.Located().size(), 1u);
        const auto& p = rig.scheme.Located()[0];
        // Near the first source when it is located, else near the early one.
        EXPECT_LT(std::hypot(p.x - (heard ? 800 : 1500), p.y - (heard ? 600 : 1000), p.z - (heard ? 400 : 700)), 50);
    }
}

// Events located several at a time on the pool's threads leave exactly what one thread
// leaves, whether the merge may wait for them or not.
TEST(CLocVolume, WorkerThreadsLocateExactlyAsOneThread)
{
    plat::WorkerPool alone(0), several(3);
    auto on = [](plat::WorkerPool& pool) {
        return [&pool](ILocKernel& kernel, ILocGroupSink* sink) {
            auto scheme = std::make_unique<CLocVolume>(kernel, sink);
            scheme->SetWorkerPool(pool);
            return scheme;
        };
    };
    for (const loc_test::RandomVolumeCase& c : loc_test::RandomVolumeCases()) {
        SCOPED_TRACE(c.name);
        const std::string one = loc_test::LocateRandomVolume(c, on(alone));
        EXPECT_GT(std::stoi(one), 300) << "most sources are located";
        EXPECT_EQ(loc_test::LocateRandomVolume(c, on(several)), one);
    }
}
