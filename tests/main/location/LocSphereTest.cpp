#include "BeltSphere.h"
#include "FakeLocKernel.h"
#include "LocationDigest.h"

#include "main/location/CLocSphere.h"

#include "platform/WorkerPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr double kPi = std::numbers::pi;
using belt_sphere::Haversine;
using belt_sphere::kR;
using belt_sphere::kSensors;
using belt_sphere::LonLat;

TAG_LOC_GROUP BeltSphere() { return belt_sphere::Group(); }

// The test sphere `scale` times as large, its sensors where they were, on the same 10 mm grid.
TAG_LOC_GROUP ScaledSphere(double scale)
{
    TAG_LOC_GROUP group = BeltSphere();
    group.WidthMm = std::int32_t(2 * kR * scale);
    group.MaxAreaSize = 100000;
    for (TAG_LOC_SENSOR3D& s : group.Sensors3D) {
        s.x = std::int32_t(s.x * scale);
        s.y = std::int32_t(s.y * scale);
    }
    return group;
}

struct SphereRig {
    FakeLocKernel kernel{8};
    RecordingSink sink;
    CLocSphere scheme{kernel, &sink, 0};
    explicit SphereRig(const TAG_LOC_GROUP& g)
    {
        scheme.Configure(g);
        scheme.CalculateAll();
    }
    void Block(const std::vector<double>& arrivalsUs)
    {
        kernel.ClearBlock();
        for (std::size_t c = 0; c < arrivalsUs.size(); ++c)
            kernel.SetBlock(std::uint32_t(c), {MakeHit(std::uint16_t(c), 30, 1000 + std::uint32_t(std::lround(arrivalsUs[c])))});
        scheme.ProcessData(0, 1, 0);
    }
};

using loc_test::SplitMix;

// The count of a scheme's results and a digest of all their bytes.
std::string ResultsLine(const CLocSphere& scheme)
{
    loc_test::Digest digest;
    for (int i = 0; i < scheme.ResultCount(); ++i)
        digest.Fold(&scheme.Result(i), sizeof(TAG_LOC_RESULT));
    return digest.Line(std::size_t(scheme.ResultCount()));
}

// The count of a belt-mode block's results and an FNV-1a digest of all their bytes.
std::string BeltDigest(const std::vector<std::vector<TAG_EV_DATA_OUT>>& block, const TAG_LOC_GROUP& group = BeltSphere())
{
    SphereRig rig(group);
    for (std::size_t c = 0; c < block.size(); ++c)
        rig.kernel.SetBlock(std::uint32_t(c), block[c]);
    rig.scheme.ProcessData(0, 1, 0);
    return ResultsLine(rig.scheme);
}

TAG_EV_DATA_OUT StampedHit(std::uint16_t channel, std::uint64_t us, std::uint16_t amplitude = 60)
{
    return MakeHit(channel, std::uint32_t(100 + us / 1000000), std::uint32_t(us % 1000000), amplitude);
}

// How a block of sources is made: on a sphere `scale` times the test sphere, one source every
// `spacingUs`, heard `delayUs` late; jittered, each arrival is off by up to 0, 2, 8, 30 or 120
// µs and its amplitude drawn at random.
struct Sources {
    int events = 3000;
    double scale = 1;
    std::uint64_t spacingUs = 10000, delayUs = 0;
    bool jittered = false;
};

// Sources spread evenly over the whole sphere, poles included, each heard on every sensor.
std::vector<std::vector<TAG_EV_DATA_OUT>> RandomSources(SplitMix& random, const Sources& how)
{
    std::vector<std::vector<TAG_EV_DATA_OUT>> block(kSensors.size());
    for (int n = 0; n < how.events; ++n) {
        const double lat = std::asin(2 * random.Unit() - 1) * kR, lon = random.Unit() * 2 * kPi * kR;
        const int jitter[] = {0, 2, 8, 30, 120};
        const int most = how.jittered ? jitter[random.Next() % 5] : 0;
        for (std::size_t s = 0; s < kSensors.size(); ++s) {
            const double error = how.jittered ? most * (2 * random.Unit() - 1) : 0;
            const auto amplitude = std::uint16_t(how.jittered ? 40 + random.Next() % 50 : 60);
            const double travelUs = how.scale * Haversine({lon, lat}, kSensors[s]) / 3.0 + error;
            block[s].push_back(StampedHit(std::uint16_t(s),
                                          how.spacingUs * std::uint64_t(n) + how.delayUs + std::uint64_t(std::llround(travelUs)),
                                          amplitude));
        }
    }
    return block;
}

} // namespace

// Every byte of what belt mode locates from sources spread evenly over the whole sphere, poles
// included, timed exactly and with errors: a faster grid search must keep the same cells, so
// the same points, radii and hits.
TEST(CLocSphere, BeltModeLocatesRandomSourcesAsRecorded)
{
    SplitMix random;
    const int events = 3000;
    const std::string located = BeltDigest(RandomSources(random, {events}));
    EXPECT_GT(std::stoi(located), events * 9 / 10) << "nearly every source is located";
    EXPECT_EQ(located, "3000 0f3c0c1050a7ecfc");

    // The larger errors leave walks ending where no cell fits, or regions too wide.
    const std::string fromJittered = BeltDigest(RandomSources(random, {events, 1, 10000, 200, true}));
    EXPECT_GT(std::stoi(fromJittered), events / 3);
    EXPECT_LT(std::stoi(fromJittered), events * 9 / 10) << "large errors fit no cell";
    EXPECT_EQ(fromJittered, "1259 a7ab7efa7493b3e0");
}

namespace {

// What a block of packs searched on `pool` gives when it comes in two blocks, the first
// holding back its last half second for the second: the count of results and model points
// and a digest of the results after each block.
std::string SplitBlockDigest(const std::vector<std::vector<TAG_EV_DATA_OUT>>& block, TAG_LOC_GROUP group,
                             plat::WorkerPool& pool, std::uint64_t splitUs)
{
    group.Show3DWindow = 1;
    SphereRig rig(group);
    rig.scheme.SetWorkerPool(pool);
    std::string line;
    for (const bool second : {false, true}) {
        rig.kernel.ClearBlock();
        for (std::size_t c = 0; c < block.size(); ++c) {
            std::vector<TAG_EV_DATA_OUT> part;
            for (const TAG_EV_DATA_OUT& h : block[c])
                if ((std::uint64_t(h.sec - 100) * 1000000 + h.usec >= splitUs) == second)
                    part.push_back(h);
            rig.kernel.SetBlock(std::uint32_t(c), part);
        }
        rig.scheme.ProcessData(0, second ? 1 : 0, 0);
        line += ResultsLine(rig.scheme) + " " + std::to_string(rig.sink.modelPoints) + "; ";
    }
    return line;
}

} // namespace

// The packs of a block are searched side by side on the workers and published in their order:
// exactly what one thread locates, pack after pack, on a sphere whose grid is partly beyond
// the windows' cache (yet small enough for a grid of flags per worker), with a block that holds back its last half second for the next. With
// a dead time the packs are located one by one, as a located pack may hide the hits after it.
TEST(CLocSphere, PacksSearchedSideBySideLocateAsOneThreadDoes)
{
    constexpr double kScale = 4;
    TAG_LOC_GROUP group = ScaledSphere(kScale);
    SplitMix random;
    const int events = 80;
    const std::uint64_t spacingUs = 50000;
    const auto block = RandomSources(random, {events, kScale, spacingUs});
    const std::uint64_t splitUs = spacingUs * events / 2;
    plat::WorkerPool alone(0), three(3);
    const std::string oneThread = SplitBlockDigest(block, group, alone, splitUs);
    EXPECT_EQ(SplitBlockDigest(block, group, three, splitUs), oneThread);
    // The first block locates its sources but the last half second's, which the second
    // locates with its own: nearly every source once.
    const int first = std::stoi(oneThread), second = std::stoi(oneThread.substr(oneThread.find("; ") + 2));
    EXPECT_LE(first, events / 2 - 9) << oneThread;
    EXPECT_GE(first + second, events * 9 / 10) << oneThread;
    EXPECT_LE(first + second, events) << oneThread;

    // A dead time of 1 µs changes no pack 50 ms apart, yet locates them one by one.
    group.DeadTimeOn = 1;
    group.DeadTimeUs = 1;
    EXPECT_EQ(SplitBlockDigest(block, group, three, splitUs), oneThread);
}

// A sphere five times as large on the same 10 mm grid has more cells than the windows' cache
// holds: the cells beyond it are costed from their angles every time, and locate the same.
TEST(CLocSphere, BeltModeBeyondTheCacheLocatesAsRecorded)
{
    constexpr double kScale = 5;
    TAG_LOC_GROUP group = ScaledSphere(kScale);
    SplitMix random;
    const int events = 60;
    const std::string located = BeltDigest(RandomSources(random, {events, kScale, 100000}), group);
    EXPECT_GT(std::stoi(located), events * 9 / 10) << "nearly every source is located";
    EXPECT_EQ(located, "60 215d648ee7d597b4");
}

TEST(CLocSphere, BeltModeFindsASourceTimedByGreatCircles)
{
    for (LonLat source : {LonLat{1300, 300}, LonLat{3500, -400}, LonLat{200, 700}}) {
        SphereRig rig(BeltSphere());
        ASSERT_EQ(rig.scheme.Ready(), 1);
        std::vector<double> t;
        for (const LonLat& s : kSensors)
            t.push_back(Haversine(source, s) / 3.0); // 3 mm/µs
        rig.Block(t);
        ASSERT_EQ(rig.scheme.ResultCount(), 1) << source.lon << "," << source.lat;
        EXPECT_NEAR(rig.scheme.Result(0).x, source.lon, 10);
        EXPECT_NEAR(rig.scheme.Result(0).y, source.lat, 10);
    }
}

TEST(CLocSphere, BeltEventRecordsFourHitsAndTheRegionRadius)
{
    SphereRig rig(BeltSphere());
    std::vector<double> t;
    for (const LonLat& s : kSensors)
        t.push_back(Haversine({1300, 300}, s) / 3.0);
    rig.Block(t);
    ASSERT_EQ(rig.scheme.ResultCount(), 1);
    const TAG_LOC_RESULT& r = rig.scheme.Result(0);
    // Eight hits in the pack: the record holds the first four, with delays after the
    // earliest of them as the whole-µs stamps give them.
    std::uint32_t stamp[4] = {}, earliest = ~0u;
    for (int i = 0; i < 4; ++i) {
        ASSERT_LT(r.channel[i], 8u);
        for (int j = 0; j < i; ++j)
            EXPECT_NE(r.channel[i], r.channel[j]);
        EXPECT_EQ(r.index[i], 0u);
        stamp[i] = std::uint32_t(std::lround(t[r.channel[i]]));
        earliest = std::min(earliest, stamp[i]);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.delay[i], stamp[i] - earliest) << i;
    // The cells fitting every hit within the 10 mm sensor tolerance and the 1 µs stamps
    // (3 mm) form a small patch around the source: its radius is the third value.
    EXPECT_GT(r.third, 0);
    EXPECT_LE(r.third, 20);
    // Every recorded hit is published with the event's point and radius.
    EXPECT_EQ(rig.sink.points.size(), 1u);
}

TEST(CLocSphere, NoCommonEmissionTimeFindsNothing)
{
    SphereRig rig(BeltSphere());
    std::vector<double> t;
    for (const LonLat& s : kSensors)
        t.push_back(Haversine({1300, 300}, s) / 3.0);
    // The sensors on either side of the source cannot both hear it this far apart.
    t[0] += 900;
    t[3] -= 300;
    rig.Block(t);
    EXPECT_EQ(rig.scheme.ResultCount(), 0);
}

TEST(CLocSphere, SectorsFollowTheSensorsAndBelts)
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_SPHERE;
    g.WidthMm = 2000;
    g.Orientation = 0;
    g.CellKind = 1;
    g.SensorCount = 18;
    g.BeltCount = 4;
    for (int i = 0; i < 18; ++i)
        g.Sensors.push_back({i, 0, 100 * i, 0, 0});
    g.VelocityMs = 3000;
    SchemeRig<CLocSphere> rig(g, 0);
    EXPECT_EQ(rig.scheme->SectorCount(), 4);
    // A point on a sector's centre line within a quarter meridian is on the development.
    const double w = 4 * (kPi * 1000 / 2) / 4;
    EXPECT_TRUE(rig.scheme->SphereRangeTest({std::int32_t(std::lround(1.5 * w)), 1500}));
    EXPECT_FALSE(rig.scheme->SphereRangeTest({std::int32_t(std::lround(1.5 * w)), 1600}));

    g.BeltCount = 0;
    SchemeRig<CLocSphere> none(g, 0);
    EXPECT_EQ(none.scheme->Ready(), 0);
}

TEST(CLocSphere, CubeNetMapping)
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_SPHERE;
    g.WidthMm = 2000;
    g.CellKind = 1;
    g.SensorCount = 3;
    g.Sensors = {{0, 0, 0, 0, 0}, {1, 0, 100, 0, 0}, {2, 0, 0, 100, 0}};
    g.VelocityMs = 3000;
    SchemeRig<CLocSphere> rig(g, 1);
    EXPECT_EQ(rig.scheme->SectorCount(), 0);
    const std::int32_t Lc = std::int32_t(std::lround(2 * kPi * 1000));
    // Within the middle band only Y is scaled.
    const PlanePoint m = rig.scheme->MapSpherePoint({1000, 500});
    EXPECT_EQ(m.x, 1000);
    EXPECT_EQ(m.y, std::lround(500 * 0.82843));
    // The net closes round the equator.
    const PlanePoint wrapped = rig.scheme->MapSpherePoint({-100, 0});
    EXPECT_EQ(wrapped.x, Lc - 100);
    EXPECT_EQ(wrapped.y, 0);
}

// The 3-D model gets what the map gets: the gore count, radius and mapped sensors, with the
// cell size in place of the type scale in belt mode.
TEST(CLocSphere, ModelWindowTakesTheMapsValues)
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_SPHERE;
    g.WidthMm = 2000;
    g.LengthMm = 6283;
    g.Orientation = 0;
    g.CellKind = 1;
    g.SensorCount = 18;
    g.BeltCount = 4;
    for (int i = 0; i < 18; ++i)
        g.Sensors.push_back({i, 0, 100 * i, 50, 0});
    g.VelocityMs = 3000;
    g.TypeScale = 9000;
    g.OriginShiftXMm = 12;
    g.Show3DWindow = 1;
    SchemeRig<CLocSphere> rig(g, 0);
    ASSERT_TRUE(rig.scheme->SetupWindows(1, 1));
    ASSERT_EQ(rig.sink.models.size(), 1u);
    const LocModelLayout& model = rig.sink.models[0];
    EXPECT_EQ(model.schemeType, LOC_SPHERE);
    EXPECT_EQ(model.sectors, 4); // (18 − 2) / 4
    EXPECT_EQ(model.radius, 1000);
    EXPECT_EQ(model.length, 6283);
    EXPECT_EQ(model.scale, 9000);
    EXPECT_EQ(model.originShiftX, 12);
    ASSERT_EQ(model.sensors.size(), 18u);
    const LocMapLayout& map = rig.sink.layouts[0].second;
    for (std::size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(model.sensors[i].x, map.sensors[i].x);
        EXPECT_EQ(model.sensors[i].y, map.sensors[i].y);
    }

    TAG_LOC_GROUP b = BeltSphere();
    b.Show3DWindow = 1;
    SchemeRig<CLocSphere> belts(b, 0);
    ASSERT_TRUE(belts.scheme->SetupWindows(1, 1));
    ASSERT_EQ(belts.sink.models.size(), 1u);
    EXPECT_EQ(belts.sink.models[0].cellKind, 2);
    EXPECT_EQ(belts.sink.models[0].scale, b.MinCellSizeMm);
    EXPECT_EQ(belts.sink.models[0].sensors.size(), b.Sensors3D.size());
}
