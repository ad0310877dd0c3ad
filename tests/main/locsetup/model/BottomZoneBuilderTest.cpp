/*
 * Checks how sensors on a round bottom with a wall band are placed, converted between coordinates
 * and grouped into zones. The geometry tests turn plane points into arc and height and back,
 * measure differences round the circle, and limit drags. The builder tests start mostly from
 * Arranged(), which sets geometry, sensors and zone form and then places the sensors; NewZones()
 * afterwards replaces the zones with a walk over neighbouring sensors. Zones are mostly compared
 * as sets of sensor indexes, so the order inside a zone rarely matters. Expected numbers follow
 * from a radius of 5000 and a band of 300.
 */
#include "main/locsetup/model/BottomZoneBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

namespace {

// R 5000 and a wall band of 300: the outer circle is 5300.
BottomSchemeGeometry Tank(std::int32_t centre = -1)
{
    // The first argument is the diameter, not the radius: the circumference expected below is
    // 10000 times pi, rounded to 31416.
    BottomSchemeGeometry g(10000.0, 300);
    g.SetCentreSensor(centre);
    return g;
}

// n sensors of channels 0 … n − 1 (or the given ones), all at the origin until arranged.
std::vector<TAG_LOC_SENSOR> Sensors(std::vector<std::int32_t> channels, std::int32_t centre = -1)
{
    std::vector<TAG_LOC_SENSOR> out;
    // Kind 6 marks the centre sensor and kind 0 a wall sensor. With centre at -1 no index matches,
    // so the list holds wall sensors only.
    for (std::size_t i = 0; i < channels.size(); ++i)
        out.push_back({channels[i], std::int32_t(i) == centre ? 6 : 0, 0, 0, 0});
    return out;
}

// A set drops the order of the corners and merges repeated sensors, so two zones compare equal
// when they use the same sensors, and a zone naming one sensor twice yields a smaller set.
std::set<std::int32_t> Members(const TAG_LOC_TRIANGLE& z)
{
    return {z.sensor[0], z.sensor[1], z.sensor[2]};
}

std::set<std::int32_t> Members(const TAG_LOC_QUAD& z)
{
    return {z.sensor[0], z.sensor[1], z.sensor[2], z.sensor[3]};
}

// Builds a ready layout of sensors. The count n matters only when no channels are given; otherwise
// the length of the channel list decides how many sensors there are.
BottomZoneBuilder Arranged(std::size_t n, std::int32_t form, std::int32_t centre = -1,
                           std::vector<std::int32_t> channels = {})
{
    if (channels.empty())
        for (std::size_t i = 0; i < n; ++i)
            channels.push_back(std::int32_t(i));
    // ArrangeSensors() comes last because its result depends on the three settings before it. It
    // places the sensors and also builds zones, so a test can look at zones without calling
    // NewZones().
    BottomZoneBuilder builder;
    builder.SetGeometry(Tank(centre));
    builder.SetSensors(Sensors(channels, centre));
    builder.SetZoneForm(form);
    builder.ArrangeSensors();
    return builder;
}

TEST(BottomSchemeGeometry, ArcAndHeightConvertBothWays)
{
    const BottomSchemeGeometry g = Tank();
    // The arc is measured along the radius 5000 and not the outer circle: a quarter turn is 5000
    // times pi / 2, or 7854. Height is the distance from the centre less 5000, here 5300 - 5000 =
    // 300. Arc 0 lies at 3 o'clock, and the lower half has negative arcs.
    EXPECT_EQ(g.ToArcHeight(0, 0, 5300), (ArcHeight{7854, 300}));
    EXPECT_EQ(g.FromArcHeight(0, 7854, 300), (PlanePoint{0, 5300}));
    EXPECT_EQ(g.FromArcHeight(0, -7854, 300), (PlanePoint{0, -5300}));
    EXPECT_EQ(g.ToArcHeight(0, 0, -5300), (ArcHeight{-7854, 300}));
    EXPECT_EQ(g.ToArcHeight(0, 0, 0), (ArcHeight{-7854, -5000})); // the origin counts as 6 o'clock
    EXPECT_EQ(g.ToArcHeight(0, 5000, 0), (ArcHeight{0, 0}));

    const BottomSchemeGeometry withCentre = Tank(2); // the centre sensor is edited as x, y
    EXPECT_EQ(withCentre.ToArcHeight(2, 120, -40), (ArcHeight{120, -40}));
    EXPECT_EQ(withCentre.FromArcHeight(2, 120, -40), (PlanePoint{120, -40}));
    EXPECT_EQ(g.OuterRadius(), 5300);
    EXPECT_EQ(g.Extent(), 10600.0);
}

TEST(BottomSchemeGeometry, ArcDifferenceTakesTheShortWayRound)
{
    const BottomSchemeGeometry g = Tank();
    EXPECT_EQ(g.Circumference(), 31416);
    // The plain difference is 29000, more than half the circumference, so one full turn is taken
    // off: 29000 - 31416 = -2416. Heights are simply subtracted, 250 - 100 = 150.
    EXPECT_EQ(g.ArcDifference({30000, 250}, {1000, 100}), (ArcHeight{-2416, 150}));
    EXPECT_EQ(g.ArcDifference({1000, 0}, {30000, 0}), (ArcHeight{2416, 0}));
    EXPECT_EQ(g.ArcDifference({15708, 0}, {0, 0}), (ArcHeight{15708, 0}));   // half way: d wins
    EXPECT_EQ(g.ArcDifference({-15708, 0}, {0, 0}), (ArcHeight{-15708, 0}));
    // Applying a difference adds it to the reference point: arc 1000 - 2416 = -1416 and height 100
    // + 150 = 250.
    EXPECT_EQ(g.ApplyRelative(0, {1000, 100}, {-2416, 150}), g.FromArcHeight(0, -1416, 250));
}

TEST(BottomSchemeGeometry, ReferencePoints)
{
    const BottomSchemeGeometry g = Tank();
    std::vector<TAG_LOC_SENSOR> sensors = Sensors({0, 1});
    sensors[1].x = 0;
    sensors[1].y = 5300;
    // Indexes below the sensor count name a sensor. The next two are the fixed points at 12 and 3
    // o'clock, so their numbers move with the length of the list: 2 and 3 for these two sensors.
    EXPECT_EQ(g.GetReferencePoint(1, sensors), (ArcHeight{7854, 300}));
    EXPECT_EQ(g.GetReferencePoint(2, sensors), (ArcHeight{7854, 0})); // "Bottom,12-hour"
    EXPECT_EQ(g.GetReferencePoint(3, sensors), (ArcHeight{0, 0}));    // "Bottom,3-hour"
    EXPECT_EQ(g.GetReferencePoint(-1, sensors), (ArcHeight{0, 0}));
}

TEST(BottomSchemeGeometry, CentreSensorIsTheFirstOfAnotherKind)
{
    std::vector<TAG_LOC_SENSOR> sensors = Sensors({0, 1, 2, 3});
    EXPECT_EQ(BottomSchemeGeometry::FindCentreSensor(sensors), -1);
    sensors[2].kind = 6;
    sensors[3].kind = 6;
    EXPECT_EQ(BottomSchemeGeometry::FindCentreSensor(sensors), 2);
}

TEST(BottomSchemeGeometry, DragStaysInTheWallBandOrOnTheBottom)
{
    const BottomSchemeGeometry g = Tank(1);
    // Sensor 0 is a wall sensor, held between radius 5000 and 5300 along its own direction. The
    // exact centre has no direction, so it goes to 3 o'clock. Sensor 1 is the centre sensor and
    // may go anywhere up to radius 5000, which is why the same point at 5150 is kept for one and
    // pulled in for the other.
    EXPECT_EQ(g.LimitDrag(0, 0, 9000), (PlanePoint{0, 5300}));
    EXPECT_EQ(g.LimitDrag(0, -100, 0), (PlanePoint{-5000, 0}));
    EXPECT_EQ(g.LimitDrag(0, 0, 0), (PlanePoint{5000, 0}));
    EXPECT_EQ(g.LimitDrag(0, 3000.4, 4000.4), (PlanePoint{3000, 4000}));
    EXPECT_EQ(g.LimitDrag(0, 0, 5150), (PlanePoint{0, 5150}));
    EXPECT_EQ(g.LimitDrag(1, 0, 5150), (PlanePoint{0, 5000}));
    EXPECT_EQ(g.LimitDrag(1, 10, -20), (PlanePoint{10, -20}));
}

TEST(BottomZoneBuilder, EightWallSensorsStandEvenlyAndGetEveryTriangle)
{
    const BottomZoneBuilder builder = Arranged(8, BottomZoneBuilder::Triangular);
    const auto& s = builder.Sensors();
    EXPECT_EQ((PlanePoint{s[0].x, s[0].y}), (PlanePoint{5300, 0}));
    // At 45 degrees both coordinates are 5300 times 0.7071, about 3747.7, stored rounded as 3748.
    EXPECT_EQ((PlanePoint{s[1].x, s[1].y}), (PlanePoint{3748, 3748}));
    EXPECT_EQ((PlanePoint{s[2].x, s[2].y}), (PlanePoint{0, 5300}));
    EXPECT_EQ((PlanePoint{s[5].x, s[5].y}), (PlanePoint{-3748, -3748}));
    // Eight sensors allow 8 * 7 * 6 / 6 = 56 triples. The set below shows that none of them was
    // built twice.
    ASSERT_EQ(builder.ZoneCount(), 56u);
    std::set<std::set<std::int32_t>> distinct;
    for (const TAG_LOC_TRIANGLE& z : builder.Triangles())
        distinct.insert(Members(z));
    EXPECT_EQ(distinct.size(), 56u);
    EXPECT_EQ(Members(builder.Triangles()[0]), (std::set<std::int32_t>{0, 1, 2}));
}

TEST(BottomZoneBuilder, ACentreSensorGetsAFanOfZones)
{
    // Centre sensor at index 3 of nine: the wall sensors b0 … b7 are 0, 1, 2, 4, … 8.
    for (const std::int32_t form : {BottomZoneBuilder::Triangular, BottomZoneBuilder::Rectangular}) {
        // The centre sensor sits in the middle of the list, so the position on the ring and the
        // index in the list differ from sensor 4 onwards.
        const BottomZoneBuilder builder = Arranged(9, form, 3);
        EXPECT_EQ(builder.Sensors()[3].x, 0);
        EXPECT_EQ(builder.Sensors()[3].y, 0);
        EXPECT_EQ(builder.Sensors()[2].x, 0); // b2 at 12 o'clock, b3 (sensor 4) next
        EXPECT_EQ(builder.Sensors()[2].y, 5300);
        EXPECT_EQ(builder.Sensors()[4].x, -3748);
        EXPECT_EQ(builder.Sensors()[4].y, 3748);
        ASSERT_EQ(builder.ZoneCount(), 8u) << "form " << form;
        std::set<std::set<std::int32_t>> distinct;
        const std::vector<std::int32_t> b = {0, 1, 2, 4, 5, 6, 7, 8};
        for (std::size_t z = 0; z < 8; ++z) {
            const std::set<std::int32_t> members = form == BottomZoneBuilder::Triangular
                                                       ? Members(builder.Triangles()[z])
                                                       : Members(builder.Quadrangles()[z]);
            EXPECT_TRUE(members.count(3)) << z;
            distinct.insert(members);
        }
        EXPECT_EQ(distinct.size(), 8u);
        // The closing zone comes first.
        if (form == BottomZoneBuilder::Triangular)
            EXPECT_EQ(Members(builder.Triangles()[0]), (std::set<std::int32_t>{8, 3, 0}));
        else
            EXPECT_EQ(Members(builder.Quadrangles()[0]), (std::set<std::int32_t>{7, 3, 8, 0}));
    }
}

TEST(BottomZoneBuilder, NewZonesWalksTheRingFromTheSmallestChannel)
{
    // Sensor 5 holds the smallest channel.
    BottomZoneBuilder builder = Arranged(8, BottomZoneBuilder::Triangular, -1, {9, 8, 7, 6, 10, 2, 11, 12});
    // The 56 zones from arranging are replaced, not extended: the walk leaves one zone per sensor
    // of the ring.
    ASSERT_TRUE(builder.NewZones());
    ASSERT_EQ(builder.ZoneCount(), 8u);
    std::set<std::set<std::int32_t>> expected;
    // Each zone is three neighbours on the ring, and the remainder closes it: i = 7 gives sensors
    // 7, 0 and 1.
    for (std::int32_t i = 0; i < 8; ++i)
        expected.insert({i, (i + 1) % 8, (i + 2) % 8});
    std::set<std::set<std::int32_t>> built;
    for (const TAG_LOC_TRIANGLE& z : builder.Triangles())
        built.insert(Members(z));
    EXPECT_EQ(built, expected);
    EXPECT_TRUE(Members(builder.Triangles()[0]).count(5));
    // The chord over 90° of the outer circle, between the rounded sensor places.
    EXPECT_EQ(builder.MaxCellSpan(), 7496u);
}

TEST(BottomZoneBuilder, NewZonesInEveryFormGoesOnceRoundTheRing)
{
    struct Case {
        std::int32_t form, centre;
    };
    for (const Case c : {Case{BottomZoneBuilder::Triangular, 8}, Case{BottomZoneBuilder::Rectangular, -1},
                         Case{BottomZoneBuilder::Rectangular, 8}}) {
        // The centre sensor is added as the ninth, at index 8, so the wall sensors keep indexes 0
        // to 7 and the same remainder by 8 works with and without it.
        BottomZoneBuilder builder = Arranged(c.centre < 0 ? 8 : 9, c.form, c.centre);
        ASSERT_TRUE(builder.NewZones());
        ASSERT_EQ(builder.ZoneCount(), 8u) << c.form << " " << c.centre;
        std::set<std::set<std::int32_t>> built, expected;
        for (std::int32_t i = 0; i < 8; ++i) {
            std::set<std::int32_t> zone = {i, (i + 1) % 8};
            if (c.form == BottomZoneBuilder::Rectangular)
                zone.insert((i + 2) % 8);
            // The last corner is the centre sensor if there is one, otherwise the next neighbour.
            // For i = 6, a rectangular zone is 6, 7, 0 and 8 with a centre, and 6, 7, 0 and 1
            // without.
            zone.insert(c.centre >= 0 ? c.centre : (i + (c.form == BottomZoneBuilder::Rectangular ? 3 : 2)) % 8);
            expected.insert(zone);
        }
        for (std::uint32_t z = 0; z < builder.ZoneCount(); ++z)
            built.insert(c.form == BottomZoneBuilder::Triangular ? Members(builder.Triangles()[z])
                                                                 : Members(builder.Quadrangles()[z]));
        EXPECT_EQ(built, expected) << c.form << " " << c.centre;
    }
}

// The chain of nearest sensors here cycles among the last three and never comes back to its
// second sensor: the walk stops before repeating a zone.
TEST(BottomZoneBuilder, NewZonesStopsBeforeAZoneItBuilt)
{
    BottomZoneBuilder builder;
    builder.SetGeometry(Tank());
    // Sensor 2 is about 71 from both 3 and 4, which are 100 apart, while sensor 1 is about 158
    // from them. The last three are therefore nearest to each other, and a further step would only
    // give sensors 2, 3 and 4 again.
    builder.SetSensors(
        {{0, 0, 0, 0, 0}, {4, 0, 1000, 0, 0}, {5, 0, 1100, 0, 0}, {6, 0, 1150, 50, 0}, {7, 0, 1150, -50, 0}});
    builder.SetZoneForm(BottomZoneBuilder::Triangular);
    ASSERT_TRUE(builder.NewZones());
    ASSERT_EQ(builder.ZoneCount(), 3u);
    EXPECT_EQ(Members(builder.Triangles()[0]), (std::set<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(Members(builder.Triangles()[1]), (std::set<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Members(builder.Triangles()[2]), (std::set<std::int32_t>{2, 3, 4}));

    builder.SetZoneForm(BottomZoneBuilder::Rectangular); // the same chain in fours
    ASSERT_TRUE(builder.NewZones());
    // Five sensors allow just five different groups of four, so a larger count would mean a
    // repeated zone.
    EXPECT_LE(builder.ZoneCount(), 5u);
    for (const TAG_LOC_QUAD& z : builder.Quadrangles())
        EXPECT_EQ(Members(z).size(), 4u); // no zone names a sensor twice
}

TEST(BottomZoneBuilder, MissingSeedsBuildNoZone)
{
    BottomZoneBuilder builder;
    builder.SetGeometry(Tank(0));
    builder.SetSensors({{3, 6, 0, 0, 0}, {1, 0, 5300, 0, 0}}); // one wall sensor beside the centre
    builder.SetZoneForm(BottomZoneBuilder::Triangular);
    // An old zone is put in first, so the count of 0 shows that NewZones() cleared the list. It
    // still returns true: having too few sensors for a zone is not a failure.
    builder.Triangles().push_back({{0, 1, 1}, {3, 1, 1}});
    ASSERT_TRUE(builder.NewZones());
    EXPECT_EQ(builder.ZoneCount(), 0u);
    std::int32_t seeds[4];
    EXPECT_FALSE(builder.FindSeedSensors(2, seeds));

    builder.SetSensors({{3, 6, 0, 0, 0}, {1, 0, 5300, 0, 0}, {2, 0, 0, 5300, 0}});
    builder.SetZoneForm(BottomZoneBuilder::Rectangular);
    ASSERT_TRUE(builder.NewZones());
    EXPECT_EQ(builder.ZoneCount(), 0u);
    // Only wall sensors count as seeds. With two of them beside the centre sensor, asking for
    // three fails and asking for two succeeds, and the centre sensor is not among the results.
    EXPECT_FALSE(builder.FindSeedSensors(3, seeds));
    EXPECT_TRUE(builder.FindSeedSensors(2, seeds));
    EXPECT_EQ(seeds[0], 1);
    EXPECT_EQ(seeds[1], 2);
}

TEST(BottomZoneBuilder, TooManySensorsForADistanceTableLeaveTheZones)
{
    BottomZoneBuilder builder = Arranged(8, BottomZoneBuilder::Triangular);
    // One sensor over the limit is enough to make NewZones() return false.
    std::vector<TAG_LOC_SENSOR> many(BottomZoneBuilder::kMaxTableSensors + 1, TAG_LOC_SENSOR{0, 0, 0, 0, 0});
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i].channel = std::int32_t(i);
    builder.SetSensors(many);
    EXPECT_FALSE(builder.NewZones());
    EXPECT_EQ(builder.ZoneCount(), 56u); // the previous zones stay
}

TEST(BottomZoneBuilder, ThreeOrFourSensorsMakeOneZoneAndTheBoundDoubles)
{
    BottomZoneBuilder builder = Arranged(3, BottomZoneBuilder::Triangular);
    EXPECT_EQ(builder.MaxCellSpan(), 10600u); // arranged: one zone

    // These sensors lie at most 20 apart, so the span of 10600 cannot come from their distances;
    // with a single zone it is the full outer diameter.
    builder.SetSensors({{0, 0, 5300, 0, 0}, {1, 0, 5290, 10, 0}, {2, 0, 5290, -10, 0}});
    ASSERT_TRUE(builder.NewZones());
    ASSERT_EQ(builder.ZoneCount(), 1u);
    EXPECT_EQ(builder.MaxCellSpan(), 10600u); // 2 (R + h), however small the zone

    builder.Triangles().clear();
    // Without zones the span falls back to the outer radius, 5000 + 300.
    EXPECT_EQ(builder.MaxCellSpan(), 5300u);

    builder = Arranged(4, BottomZoneBuilder::Rectangular);
    ASSERT_TRUE(builder.NewZones());
    ASSERT_EQ(builder.ZoneCount(), 1u);
    EXPECT_EQ(Members(builder.Quadrangles()[0]), (std::set<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(builder.Quadrangles()[0].extra, -1);
}

TEST(BottomZoneBuilder, ShiftingByTheCircumferenceReturnsTheSensors)
{
    BottomZoneBuilder builder = Arranged(9, BottomZoneBuilder::Triangular, 4);
    // The shifts work on this copy, so the sensors held by the builder stay as arranged.
    std::vector<TAG_LOC_SENSOR> sensors = builder.Sensors();
    sensors[4].x = 120; // the centre sensor off the centre, to see it stay
    const std::vector<TAG_LOC_SENSOR> before = sensors;
    const BottomSchemeGeometry& g = builder.Geometry();
    // Stored coordinates are whole numbers and 31416 is slightly more than the exact
    // circumference, so a full turn may bring a sensor back one unit off. Hence the tolerance of
    // 1.
    g.ShiftAllSensors(sensors, 31416);
    for (std::size_t i = 0; i < sensors.size(); ++i) {
        EXPECT_NEAR(sensors[i].x, before[i].x, 1) << i;
        EXPECT_NEAR(sensors[i].y, before[i].y, 1) << i;
    }
    // This shift starts from the positions left by the full turn. The centre sensor must still be
    // at 120, 0 after both.
    g.ShiftAllSensors(sensors, 7854); // a quarter turn: 3 o'clock goes to 12
    EXPECT_EQ((PlanePoint{sensors[0].x, sensors[0].y}), (PlanePoint{0, 5300}));
    EXPECT_EQ((PlanePoint{sensors[4].x, sensors[4].y}), (PlanePoint{120, 0}));
}

} // namespace
