/*
 * Drives the zonal location scheme with made-up blocks of hits and checks which packs it counts,
 * in which table cell and under which number. ZoneGroup describes the sensors and the time window;
 * ZoneRig connects a fake kernel, a recording sink and the zone table to the scheme. A test sends
 * one block through the rig, then reads the table or the scheme's own hits.
 */
#include "FakeLocKernel.h"

#include "main/location/CLocZonal.h"
#include "main/location/CZoneTable.h"
#include "main/location/LocHitFields.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

TAG_LOC_GROUP ZoneGroup(int sensors, int minimumPack)
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_ZONARY;
    for (int i = 0; i < sensors; ++i)
        g.Sensors3D.push_back({i, 0, 1000 * i, 0, 0, 0});
    g.SensorCount = std::uint32_t(sensors);
    g.VelocityMs = 2000;
    // The window is the scale in mm over the velocity: 1000 mm at 2000 m/s take 500 µs.
    g.TypeScale = 1000; // a 500 µs window
    g.SensorImageSize = minimumPack;
    return g;
}

struct ZoneRig {
    // The scheme is built from the kernel, sink and table, so it is declared after them: members
    // are constructed in this order and destroyed in reverse.
    FakeLocKernel kernel{4};
    RecordingSink sink;
    CZoneTable table;
    CLocZonal scheme{kernel, &sink, &table};

    explicit ZoneRig(const TAG_LOC_GROUP& g)
    {
        scheme.Configure(g);
        scheme.CalculateAll();
        scheme.SetupWindows(1, 1);
    }
    // Hits per channel: (µs after a common base, dB).
    void Block(const std::vector<std::vector<std::pair<std::uint32_t, std::uint16_t>>>& hits)
    {
        kernel.ClearBlock();
        for (std::size_t c = 0; c < hits.size(); ++c) {
            std::vector<TAG_EV_DATA_OUT> block;
            for (auto [t, db] : hits[c])
                block.push_back(MakeHit(std::uint16_t(c), 10, 1000 + t, db));
            kernel.SetBlock(std::uint32_t(c), block);
        }
        scheme.ProcessData(0, 1, 0);
    }
};

} // namespace

TEST(CLocZonal, PackCountsInTheFirstSensorsZone)
{
    ZoneRig rig(ZoneGroup(4, 3));
    EXPECT_EQ(rig.scheme.TimeWindowUs(), 500);
    // Sensor 2 first, then 0, then 3; sensor 1 silent.
    rig.Block({{{100, 60}}, {}, {{0, 60}}, {{300, 60}}});
    EXPECT_EQ(rig.table.Count(2, 0, 3), 1u);
    EXPECT_EQ(rig.table.Total(2), 1u);
    EXPECT_EQ(rig.scheme.NextEventNumber(), 2u);
    // Cell positions start at 1 and leave out the zone's own sensor: in zone 2, sensor 0 has
    // position 1 and sensor 3 has position 3.
    EXPECT_EQ(rig.table.CellText(2, 1, 3), "1");
    EXPECT_EQ(rig.table.CellText(2, 1, 1), "|||||||||");
    EXPECT_GE(rig.table.Refreshes(), 1);
}

TEST(CLocZonal, AmplitudeOrderOfTheFirstMembers)
{
    // With the check on, amplitudes must not rise from the first hit to the third, and equal ones
    // pass: 60, 60, 58 counts, while 60, 58, 59 fails at its last step.
    struct Case {
        std::uint16_t a, b, c;
        bool counted;
    } cases[] = {{60, 60, 58, true}, {60, 58, 59, false}, {58, 60, 57, false}, {70, 65, 60, true}};
    for (const Case& k : cases) {
        TAG_LOC_GROUP g = ZoneGroup(3, 3);
        g.AmpCheckOn = 1;
        ZoneRig rig(g);
        rig.Block({{{0, k.a}}, {{100, k.b}}, {{200, k.c}}});
        EXPECT_EQ(rig.table.Total(0), k.counted ? 1u : 0u) << k.a << " " << k.b << " " << k.c;
    }
}

TEST(CLocZonal, PackOfTwoCountsOnTheDiagonal)
{
    ZoneRig rig(ZoneGroup(3, 2));
    rig.Block({{}, {{0, 60}}, {{50, 60}, {120, 60}}});
    // The second hit of sensor 2 joins no pack: counted once, on the diagonal.
    EXPECT_EQ(rig.table.Count(1, 2, 2), 1u);
    EXPECT_EQ(rig.table.CellText(1, 2, 2), "1");
}

TEST(CLocZonal, MinimumBelowTwoCountsAsTwo)
{
    ZoneRig rig(ZoneGroup(3, 0));
    EXPECT_EQ(rig.scheme.MinimumPack(), 2);
    rig.Block({{{0, 60}}, {}, {}});
    EXPECT_EQ(rig.table.Total(0), 0u);
    EXPECT_EQ(rig.scheme.NextEventNumber(), 1u);
}

TEST(CLocZonal, ZeroVelocityStaysNotReady)
{
    TAG_LOC_GROUP g = ZoneGroup(3, 2);
    // No window can be derived from a zero velocity, so even hits 10 µs apart form no pack.
    g.VelocityMs = 0;
    ZoneRig rig(g);
    EXPECT_EQ(rig.scheme.Ready(), 0);
    rig.Block({{{0, 60}}, {{10, 60}}, {}});
    EXPECT_EQ(rig.table.Total(0), 0u);
}

TEST(CLocZonal, MembersCarryThePackNumber)
{
    ZoneRig rig(ZoneGroup(3, 2));
    std::vector<std::uint32_t> numbers;
    rig.sink.onWrite = [&] {
        for (std::uint32_t c = 0; c < 3; ++c)
            for (std::uint32_t i = 0; i < rig.scheme.HitCount(c); ++i)
                if (LocHit::Mark(rig.scheme.Hits(c)[i]) == LocHit::kMarkLocated)
                    numbers.push_back(std::bit_cast<std::uint32_t>(rig.scheme.Hits(c)[i].x));
    };
    TAG_LOC_GROUP g = ZoneGroup(3, 2);
    g.WriteFile = 1;
    rig.scheme.Configure(g);
    rig.scheme.CalculateAll();
    // The pairs lie 2000 µs apart, beyond the 500 µs window, and make packs 1 and 2; reading
    // channel by channel gives 1, 2 twice.
    rig.Block({{{0, 60}, {2000, 60}}, {{10, 60}, {2010, 60}}, {}});
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{1, 2, 1, 2}));
}
