/*
 * Runs the plane and bottom locators over hand-placed sensors and checks the points, cells, titles
 * and window layouts they report. CellGroup makes a group with one cell, a test adjusts it, and a
 * Surface rig takes it at construction, so settings must be changed before the rig is built. Block
 * or SetHits then loads hits into the fake kernel, ProcessData runs the scheme, and the test reads
 * the results and what the sink recorded. Many sources lie at whole-millimetre distances from the
 * sensors, so at 1 mm/µs the arrivals are exact and the checks can ask for equality.
 */
#include "FakeLocKernel.h"

#include "main/location/CLocBottom.h"
#include "main/location/CLocPlane.h"
#include "main/location/LocHitFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct Pt {
    std::int32_t x, y;
};

// Four sensors become one quadrangle (CellKind 0). Any other number becomes a triangle (CellKind
// 1) over sensors 0, 1 and 2, so a caller must pass at least three. Sensor i is given
// channel-order number i, which the hit helpers rely on.
TAG_LOC_GROUP CellGroup(std::int32_t type, std::vector<Pt> sensors, std::int32_t velocityMs)
{
    TAG_LOC_GROUP g;
    g.SchemeType = type;
    for (std::size_t i = 0; i < sensors.size(); ++i)
        g.Sensors.push_back({std::int32_t(i), 0, sensors[i].x, sensors[i].y, 0});
    g.SensorCount = std::uint32_t(sensors.size());
    g.VelocityMs = velocityMs;
    g.TypeScale = 10000;
    if (sensors.size() == 4) {
        g.CellKind = 0;
        g.Quadrangles.push_back({{0, 1, 2, 3}, {0, 1, 2, 3}, -1});
    } else {
        g.CellKind = 1;
        g.Triangles.push_back({{0, 1, 2}, {0, 1, 2}});
    }
    g.CellCount = 1;
    return g;
}

// The base depends on the template parameter, so kernel and scheme need the using lines before
// Block can name them without this->.
template <class Scheme>
struct Surface : SchemeRig<Scheme> {
    using SchemeRig<Scheme>::SchemeRig;
    using SchemeRig<Scheme>::kernel;
    using SchemeRig<Scheme>::scheme;
    // One hit per sensor at the given arrival in µs after a common base.
    void Block(std::vector<std::uint32_t> arrivals)
    {
        kernel.ClearBlock();
        // The base of 10000 µs is arbitrary: only the differences between arrivals carry the
        // position, since the emission time is unknown to the scheme.
        for (std::size_t c = 0; c < arrivals.size(); ++c)
            kernel.SetBlock(std::uint32_t(c), {MakeHit(std::uint16_t(c), 500, 10000 + arrivals[c])});
        scheme->ProcessData(0, 0, 0);
    }
};

TEST(CLocPlane, TriangleLocatesTheExactSource)
{
    // Source (50, 120) at 1 mm/µs: 130, 230 and 1020 mm away.
    Surface<CLocPlane> s(CellGroup(LOC_PLANE, {{0, 0}, {50, 350}, {950, 600}}, 1000), LOC_PLANE);
    s.Block({130, 230, 1020});
    ASSERT_EQ(s.scheme->ResultCount(), 1);
    const TAG_LOC_RESULT& r = s.scheme->Result(0);
    EXPECT_EQ(r.x, 50);
    EXPECT_EQ(r.y, 120);
    // Delays count from the first hit, so the common base cancels: 230 − 130 = 100 and 1020 − 130
    // = 890.
    EXPECT_EQ(r.delay[0], 0u);
    EXPECT_EQ(r.delay[1], 100u);
    EXPECT_EQ(r.delay[2], 890u);
    ASSERT_EQ(s.sink.points.size(), 1u);
    EXPECT_EQ(s.sink.points[0].y, 120);
}

TEST(CLocPlane, CollinearTriangleGivesNothing)
{
    Surface<CLocPlane> s(CellGroup(LOC_PLANE, {{0, 0}, {500, 0}, {1000, 0}}, 1000), LOC_PLANE);
    // These times fit a source at (300, 0) exactly: 300, 200 and 700 mm. Even consistent arrivals
    // must give no result when the sensors lie in line and the cell has no area.
    s.Block({300, 200, 700});
    EXPECT_EQ(s.scheme->ResultCount(), 0);
}

TEST(CLocPlane, QuadrangleLocatesTheExactSource)
{
    // Source (0, 0): 500, 1300, 1700 and 2900 mm from the corners.
    TAG_LOC_GROUP g = CellGroup(LOC_PLANE, {{-300, -400}, {1200, -500}, {800, 1500}, {-2000, 2100}}, 1000);
    // Four arrivals give three delays for two unknown coordinates, so one is left over to test the
    // fit. Exact times leave nothing over and pass even the 1 mm tolerance.
    g.ResidualCheck = 1;
    g.ResidualToleranceMm = 1;
    Surface<CLocPlane> s(g, LOC_PLANE);
    s.Block({500, 1300, 1700, 2900});
    ASSERT_EQ(s.scheme->ResultCount(), 1);
    EXPECT_EQ(s.scheme->Result(0).x, 0);
    EXPECT_EQ(s.scheme->Result(0).y, 0);
    EXPECT_EQ(s.scheme->Result(0).third, 0); // the residual's root
}

TEST(CLocPlane, VelocitySearchReportsTheVelocityFound)
{
    // Arrivals made at 3200 m/s, the group set to 3000 m/s with bounds 2000–4000.
    TAG_LOC_GROUP g = CellGroup(LOC_PLANE, {{-300, -400}, {1200, -500}, {800, 1500}, {-2000, 2100}}, 3000);
    g.ResidualCheck = 1;
    g.ResidualToleranceMm = 10;
    g.VelocitySearch = 1;
    g.VelocityMinMs = 2000;
    g.VelocityMaxMs = 4000;
    Surface<CLocPlane> s(g, LOC_PLANE);
    // The corners are 500, 1300, 1700 and 2900 mm away. The path differences 800, 1200 and 2400 mm
    // at 3.2 mm/µs make delays of 250, 375 and 750 µs after the first hit.
    s.Block({1000, 1250, 1375, 1750});
    ASSERT_EQ(s.scheme->ResultCount(), 1);
    EXPECT_EQ(s.scheme->Result(0).x, 0);
    EXPECT_EQ(s.scheme->Result(0).y, 0);
    // With the velocity search on, third holds the velocity found and not the residual's root.
    EXPECT_NEAR(s.scheme->Result(0).third, 3200, 1);

    // The hits are the same and 3200 still lies between the bounds, yet the range 1000–6000 must
    // give no result. Widening the bounds can therefore lose events.
    g.VelocityMinMs = 1000;
    g.VelocityMaxMs = 6000;
    Surface<CLocPlane> wide(g, LOC_PLANE);
    wide.Block({1000, 1250, 1375, 1750});
    EXPECT_EQ(wide.scheme->ResultCount(), 0);
}

TEST(CLocPlane, PointOutsideTheCellIsDroppedUnlessKept)
{
    // Source (500, −200), below the triangle: 538.5, 710.6 and 917.9 mm away, stamped to
    // whole µs.
    TAG_LOC_GROUP g = CellGroup(LOC_PLANE, {{0, 0}, {50, 350}, {950, 600}}, 1000);
    Surface<CLocPlane> dropped(g, LOC_PLANE);
    dropped.Block({539, 711, 918});
    EXPECT_EQ(dropped.scheme->ResultCount(), 0);
    // Only this flag differs between the two runs, so the arrivals can be solved and it is the
    // cell test that drops the point in the first.
    g.KeepOutsideZone = 1;
    Surface<CLocPlane> kept(g, LOC_PLANE);
    kept.Block({539, 711, 918});
    ASSERT_EQ(kept.scheme->ResultCount(), 1);
    // Rounding to whole µs moves each path by up to half a millimetre, hence a tolerance in place
    // of equality.
    EXPECT_NEAR(kept.scheme->Result(0).x, 500, 2);
    EXPECT_NEAR(kept.scheme->Result(0).y, -200, 2);
}

TEST(CLocPlane, APointBelongsToTheFirstCellHoldingIt)
{
    TAG_LOC_GROUP g = CellGroup(LOC_PLANE, {{0, 0}, {1000, 0}, {0, 1000}, {1000, 1000}}, 1000);
    // CellGroup chose a quadrangle for four sensors, so the kind, both lists and the count must
    // change together to describe two triangles.
    g.CellKind = 1;
    g.Quadrangles.clear();
    g.Triangles = {{{0, 1, 2}, {0, 1, 2}}, {{1, 3, 2}, {1, 3, 2}}};
    g.CellCount = 2;
    Surface<CLocPlane> s(g, LOC_PLANE);
    EXPECT_TRUE(s.scheme->PointInCell({200, 200}, 0));
    EXPECT_TRUE(s.scheme->PointInCell({800, 800}, 1));
    // On the shared diagonal the first cell wins, but the 1 mm neighbours reach the second.
    EXPECT_TRUE(s.scheme->PointInCell({500, 500}, 0));
    EXPECT_FALSE(s.scheme->PointInCell({500, 500}, 1));
    // The neighbour (501, 500) is past the diagonal x + y = 1000, so it belongs to the second cell
    // alone.
    EXPECT_TRUE(s.scheme->NearCell({500, 500}, 1));
    EXPECT_FALSE(s.scheme->NearCell({1500, 500}, 1));
    // Areas are kept doubled: the triangle covers 500000 mm², and the stored value is 1000 · 1000.
    EXPECT_EQ(s.scheme->CellAreas()[0], 1000000u);
}

// The near-cell answer on every point of a strip around the cells' edges equals the rule
// written out here: one of the point and its eight neighbours lies in the cell (the areas
// around it sum to no more than the cell's) and in no earlier cell.
TEST(CLocPlane, NearCellAgreesWithTheAreaRuleAroundEveryEdge)
{
    TAG_LOC_GROUP g = CellGroup(LOC_PLANE, {{0, 0}, {40, 3}, {7, 30}, {45, 41}}, 1000);
    g.CellKind = 1;
    g.Quadrangles.clear();
    // The third triangle lies wholly within the first two together, so the earlier-cell rule
    // leaves it no point of its own and the expected answer for it is false everywhere.
    g.Triangles = {{{0, 1, 2}, {0, 1, 2}}, {{1, 3, 2}, {1, 3, 2}}, {{0, 3, 2}, {0, 3, 2}}};
    g.CellCount = 3;
    const std::vector<Pt> corners = {{0, 0}, {40, 3}, {7, 30}, {45, 41}};
    auto area2 = [](Pt p, Pt q, Pt r) {
        // The doubled area stays a whole number, so the comparison in holds is exact. The
        // differences are widened to 64 bits before they are multiplied, which keeps the products
        // from overflowing.
        return std::llabs((std::int64_t(q.x) - p.x) * (std::int64_t(r.y) - p.y) -
                          (std::int64_t(q.y) - p.y) * (std::int64_t(r.x) - p.x));
    };
    auto holds = [&](Pt p, int cell) {
        const auto& t = g.Triangles[std::size_t(cell)].sensor;
        const Pt a = corners[std::size_t(t[0])], b = corners[std::size_t(t[1])], c = corners[std::size_t(t[2])];
        // The three areas around a point can never sum to less than the cell's, so this is true
        // only on equality: inside, on an edge or on a corner.
        return area2(a, b, c) >= area2(p, a, b) + area2(p, b, c) + area2(p, c, a);
    };
    auto near = [&](Pt p, int cell) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const Pt q{p.x + dx, p.y + dy};
                bool first = holds(q, cell);
                for (int c = 0; c < cell && first; ++c)
                    first = !holds(q, c);
                if (first)
                    return true;
            }
        return false;
    };
    Surface<CLocPlane> s(g, LOC_PLANE);
    int nearCount = 0;
    for (int cell = 0; cell < 3; ++cell)
        for (std::int32_t x = -4; x <= 49; ++x)
            for (std::int32_t y = -4; y <= 45; ++y) {
                const bool expected = near({x, y}, cell);
                nearCount += expected;
                ASSERT_EQ(s.scheme->NearCell({x, y}, cell), expected) << cell << ": " << x << "," << y;
            }
    // Guards against a comparison that passes because both sides answer false nearly everywhere.
    EXPECT_GT(nearCount, 1000);
}

TEST(CLocPlane, WallUsesTheHeightAndItsOwnTitles)
{
    TAG_LOC_GROUP g = CellGroup(LOC_RVS_WALL, {{0, 0}, {50, 350}, {950, 600}}, 1000);
    g.LengthMm = 3750;
    // The width is set to an unlikely 11 so that a layout built from it instead of the height
    // would show at once.
    g.WidthMm = 11;
    g.HeightMm = 2000;
    Surface<CLocPlane> s(g, LOC_RVS_WALL);
    ASSERT_EQ(s.scheme->SetupWindows(1, 1), 1);
    ASSERT_EQ(s.sink.layouts.size(), 1u); // no amplitude window asked for
    EXPECT_EQ(s.sink.layouts[0].second.extent1, 3750);
    EXPECT_EQ(s.sink.layouts[0].second.extent2, 2000);
    EXPECT_EQ(CLocPlane::MapTitle(2, "North", LOC_RVS_WALL), "2. North - Location/Size,[mm] [RVS wall]");
    // The group's name must come through as plain text. Used as a printf format, its %s and %n
    // would ask for arguments that do not exist.
    EXPECT_EQ(CLocPlane::MapTitle(1, "%s%n", LOC_PLANE), "1. %s%n - Location/Size,[mm] [2DPlane]");
}

TEST(CLocPlane, PackModeLocatesACellFromItsChannels)
{
    TAG_LOC_GROUP g = CellGroup(LOC_PLANE, {{0, 0}, {50, 350}, {950, 600}}, 1000);
    // The sensors and arrivals are those of the exact triangle test, so pack mode has to reach the
    // same point (50, 120).
    g.PackParams.processing = 1;
    g.PackParams.objectSizeMm = 2000;
    Surface<CLocPlane> s(g, LOC_PLANE);
    s.kernel.ClearBlock();
    for (std::uint32_t c = 0; c < 3; ++c) {
        const std::uint32_t arrivals[3] = {130, 230, 1020};
        s.kernel.SetBlock(c, {MakeHit(std::uint16_t(c), 500, 10000 + arrivals[c])});
    }
    s.scheme->ProcessData(0, 1, 0);
    ASSERT_EQ(s.scheme->ResultCount(), 1);
    EXPECT_EQ(s.scheme->Result(0).x, 50);
    EXPECT_EQ(s.scheme->Result(0).y, 120);
}

TEST(CLocPlane, ReferenceIsTheSensorWithFewestHits)
{
    // Sensor 3 of a quadrangle has one hit, the others two: it becomes the reference and the
    // event still lands on the exact source.
    TAG_LOC_GROUP g = CellGroup(LOC_PLANE, {{-300, -400}, {1200, -500}, {800, 1500}, {-2000, 2100}}, 1000);
    Surface<CLocPlane> s(g, LOC_PLANE);
    s.kernel.ClearBlock();
    const std::uint32_t arrivals[4] = {500, 1300, 1700, 2900};
    for (std::uint32_t c = 0; c < 4; ++c) {
        std::vector<TAG_EV_DATA_OUT> hits = {MakeHit(std::uint16_t(c), 500, 10000 + arrivals[c])};
        // The extra hits come 100 s later, so they raise the hit counts of sensors 0 to 2 without
        // fitting into the event.
        if (c != 3)
            hits.push_back(MakeHit(std::uint16_t(c), 600, 0));
        s.kernel.SetBlock(c, hits);
    }
    s.scheme->ProcessData(0, 0, 0);
    ASSERT_EQ(s.scheme->ResultCount(), 1);
    EXPECT_EQ(s.scheme->Result(0).x, 0);
    EXPECT_EQ(s.scheme->Result(0).y, 0);
    // The reference takes the first place and sensor 0 moves to the place it left, although sensor
    // 3 is the last to hear the source.
    EXPECT_EQ(s.scheme->Result(0).channel[0], 3u);
    EXPECT_EQ(s.scheme->Result(0).channel[3], 0u);
}

// Hits per channel as (second, µs) pairs.
void SetHits(FakeLocKernel& kernel, std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> perChannel)
{
    kernel.ClearBlock();
    for (std::size_t c = 0; c < perChannel.size(); ++c) {
        std::vector<TAG_EV_DATA_OUT> hits;
        // The place in the outer list is the channel number, so a silent channel needs an empty
        // list to hold its place.
        for (auto [sec, usec] : perChannel[c])
            hits.push_back(MakeHit(std::uint16_t(c), sec, usec));
        kernel.SetBlock(std::uint32_t(c), hits);
    }
}

TEST(CLocPlane, TwoEventsInSuccessionUseLaterHitsForTheSecond)
{
    Surface<CLocPlane> s(CellGroup(LOC_PLANE, {{0, 0}, {50, 350}, {950, 600}}, 1000), LOC_PLANE);
    // Two emissions 20 ms apart, each from (50, 120).
    SetHits(s.kernel, {{{500, 130}, {500, 20130}}, {{500, 230}, {500, 20230}}, {{500, 1020}, {500, 21020}}});
    s.scheme->ProcessData(0, 0, 0);
    ASSERT_EQ(s.scheme->ResultCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s.scheme->Result(i).x, 50);
        EXPECT_EQ(s.scheme->Result(i).y, 120);
        // Event i must use hit i of its channels: a hit spent on the first event may not serve the
        // second.
        EXPECT_EQ(s.scheme->Result(i).index[1], std::uint32_t(i));
        EXPECT_EQ(s.scheme->Result(i).index[2], std::uint32_t(i));
    }
}

TEST(CLocPlane, ExcludedHitsAndSilentChannelsGiveNothing)
{
    TAG_LOC_GROUP g = CellGroup(LOC_PLANE, {{0, 0}, {50, 350}, {950, 600}}, 1000);
    g.MinGapOn = 1;
    // The two hits are 232 − 230 = 2 µs apart, under this gap of 5 µs. Channel 3 counts although
    // no cell uses it.
    g.MinGapUs = 5;
    Surface<CLocPlane> s(g, LOC_PLANE);
    // A hit of channel 3, off the cell, 2 µs after sensor 1's hit excludes that hit.
    SetHits(s.kernel, {{{500, 130}}, {{500, 230}}, {{500, 1020}}, {{500, 232}}});
    s.scheme->ProcessData(0, 0, 0);
    EXPECT_EQ(s.scheme->ResultCount(), 0);
    // Now the nearest hits are 100 µs apart, well over the gap, and the triangle fails for want of
    // a third arrival.
    SetHits(s.kernel, {{{500, 130}}, {{500, 230}}, {}});
    s.scheme->ProcessData(0, 0, 0);
    EXPECT_EQ(s.scheme->ResultCount(), 0);
}

TEST(CLocPlane, CellsNamingMissingSensorsTakeNoPart)
{
    TAG_LOC_GROUP g = CellGroup(LOC_PLANE, {{0, 0}, {50, 350}, {950, 600}}, 1000);
    // The sensors are numbered 0 to 2, so 7 and −1 name nothing. The bad cell keeps its slot with
    // area 0, and the good triangle stays usable as cell 1.
    g.Triangles.insert(g.Triangles.begin(), TAG_LOC_TRIANGLE{{0, 7, -1}, {0, 1, 2}});
    g.CellCount = 9; // more than the list holds
    Surface<CLocPlane> s(g, LOC_PLANE);
    s.Block({130, 230, 1020});
    ASSERT_EQ(s.scheme->ResultCount(), 1);
    EXPECT_EQ(s.scheme->Result(0).x, 50);
    EXPECT_EQ(s.scheme->CellAreas()[0], 0u);
    EXPECT_FALSE(s.scheme->PointInCell({50, 120}, 0));
}

TEST(CLocPlane, StampsSecondsApartAreOutOfTheWindow)
{
    Surface<CLocPlane> s(CellGroup(LOC_PLANE, {{0, 0}, {50, 350}, {950, 600}}, 1000), LOC_PLANE);
    // The µs parts alone are those of a good event, so this fails if the comparison ignores the
    // seconds.
    SetHits(s.kernel, {{{500, 130}}, {{503, 230}}, {{500, 1020}}});
    s.scheme->ProcessData(0, 0, 0);
    EXPECT_EQ(s.scheme->ResultCount(), 0);
}

TAG_LOC_GROUP BottomGroup(std::int32_t ringMm)
{
    // A source at (0, 1100): 1100 mm from the centre sensor and from (660, 220), 1000 mm
    // from (−600, 300).
    TAG_LOC_GROUP g = CellGroup(LOC_BOTTOM, {{0, 0}, {660, 220}, {-600, 300}}, 1000);
    // The width is the diameter and the height carries the ring, so points are kept up to 2000 / 2
    // + ringMm from the centre: 1100 mm for a ring of 100.
    g.WidthMm = 2000;
    g.HeightMm = ringMm;
    return g;
}

TEST(CLocBottom, KeepsTheRingCircleAndDropsOneMillimetreOutside)
{
    Surface<CLocBottom> on(BottomGroup(100));
    on.Block({1100, 1100, 1000});
    // The source is far outside the sensor triangle, which ends at y = 300, and the group does not
    // ask to keep such points. For a bottom the disc decides, not the cell.
    ASSERT_EQ(on.scheme->ResultCount(), 1);
    EXPECT_EQ(on.scheme->Result(0).x, 0);
    EXPECT_EQ(on.scheme->Result(0).y, 1100);

    Surface<CLocBottom> outside(BottomGroup(99));
    outside.Block({1100, 1100, 1000});
    EXPECT_EQ(outside.scheme->ResultCount(), 0);

    EXPECT_TRUE(on.scheme->InBottomDisc({660, 880}));  // 1100 exactly
    // 661² + 880² = 1211321 exceeds 1100² = 1210000, while 660² + 880² equals it, so the limit
    // itself is included.
    EXPECT_FALSE(on.scheme->InBottomDisc({661, 880}));
    EXPECT_EQ(CLocBottom::MapTitle(1, "Tank"), "1. Tank - Location/Size,[mm] [Bottom]");
}

TEST(CLocBottom, FlatModelGetsAHeightOfTen)
{
    TAG_LOC_GROUP g = BottomGroup(0);
    g.Show3DWindow = 1;
    Surface<CLocBottom> s(g);
    ASSERT_EQ(s.scheme->SetupWindows(1, 1), 1);
    ASSERT_EQ(s.sink.models.size(), 1u);
    // The ring of 0 would leave the model without height, so 10 takes its place. The radius is
    // half the width.
    EXPECT_EQ(s.sink.models[0].height, 10);
    EXPECT_EQ(s.sink.models[0].radius, 1000);
    EXPECT_EQ(s.sink.models[0].scale, 10000);
    ASSERT_EQ(s.sink.layouts.size(), 1u);
    EXPECT_EQ(s.sink.layouts[0].second.extent1, 0);
    EXPECT_EQ(s.sink.layouts[0].second.ring, 1000);
}

} // namespace
