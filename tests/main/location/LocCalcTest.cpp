/*
 * Exercises what a location scheme does apart from finding sources, using CLocLinear on a fake
 * kernel: velocity, settings, channel storages, hit order and run-on timing. Each test fills a
 * group record and hands it to Configure; all but the velocity test then call CalculateAll before
 * going further. Hits are staged per channel with SetBlock and enter the scheme's storages through
 * ProcessData, after which the counts, order and values are read back. The sink, where one is
 * given, records what the scheme reports to its windows.
 */
#include "FakeLocKernel.h"

#include "main/location/CLocLinear.h"
#include "main/location/LocHitFields.h"

#include "common/NoValue.h"

#include <gtest/gtest.h>

namespace {

// Sensors on channels 0 and 1, 1000 mm apart; at 2000 m/s, or 2 mm/µs, sound crosses between them
// in 500 µs.
TAG_LOC_GROUP TwoSensors()
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_LINEAR;
    g.Sensors = {{0, 0, 0, 0, 0}, {1, 0, 1000, 0, 0}};
    g.SensorCount = 2;
    g.VelocityMs = 2000;
    return g;
}

TEST(CLocCalc, VelocityAndItsSquares)
{
    FakeLocKernel kernel(2);
    CLocLinear scheme(kernel, nullptr);
    TAG_LOC_GROUP g = TwoSensors();
    g.VelocityMs = 3200;
    g.VelocityMaxMs = 5000;
    scheme.Configure(g);
    EXPECT_EQ(scheme.GetVelocityMs(), 3200);
    // Velocity() is in mm/µs, so 3200 m/s reads as 3200 / 1000 = 3.2; the upper velocity of 5000
    // does not affect it.
    EXPECT_DOUBLE_EQ(scheme.Velocity(), 3.2);
    scheme.SetVelocity(0); // keeps the velocity it had
    EXPECT_EQ(scheme.GetVelocityMs(), 3200);
    scheme.SetVelocity(2500);
    EXPECT_EQ(scheme.GetVelocityMs(), 2500);
}

TEST(CLocCalc, SettingsComeBackAsARecordWithTheLiveAreas)
{
    FakeLocKernel kernel(2);
    CLocLinear scheme(kernel, nullptr);
    TAG_LOC_GROUP g = TwoSensors();
    g.Name = "Pipe";
    g.AreasOn = 1;
    g.Areas = {MakeDefaultLocArea()};
    scheme.Configure(g);
    scheme.CalculateAll();
    TAG_LOC_AREA area{};
    ASSERT_EQ(scheme.GetArea(0, &area), 1);
    EXPECT_EQ(area.integralThreshold[1], 10u);
    // The group has one area, so index 1 is already past the end and the call returns 0.
    EXPECT_EQ(scheme.GetArea(1, &area), 0);
    const TAG_LOC_GROUP back = scheme.Settings();
    EXPECT_EQ(back.Name, "Pipe");
    EXPECT_EQ(back.AreaCount(), 1u);
    scheme.SetAreas(0, {});
    EXPECT_EQ(scheme.Settings().AreasOn, 0);
    EXPECT_EQ(scheme.Settings().AreaCount(), 1u); // an empty list changes nothing else
}

TEST(CLocCalc, ChannelStoragesStartEmptyAtTheirCapacity)
{
    FakeLocKernel kernel(3);
    CLocLinear scheme(kernel, nullptr);
    scheme.Configure(TwoSensors());
    scheme.CalculateAll();
    // The storages follow the kernel's three channels, not the group's two sensors.
    ASSERT_EQ(scheme.ChannelCount(), 3u);
    for (std::uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(scheme.HitCount(c), 0u);
        EXPECT_EQ(scheme.HitCapacity(c), 1536u);
    }
    // Five channels make index 4 the last, and its new storage gets the same starting capacity.
    EXPECT_EQ(scheme.UpdateMaxChan(5), 1);
    EXPECT_EQ(scheme.HitCapacity(4), 1536u);
    EXPECT_EQ(scheme.UpdateMaxChan(1), -1); // sensor 1's channel is gone
}

TEST(CLocCalc, BlockLargerThanTheBufferGrowsItExactly)
{
    FakeLocKernel kernel(2);
    RecordingSink sink;
    CLocLinear scheme(kernel, &sink);
    TAG_LOC_GROUP g = TwoSensors();
    g.PackParams.processing = 1; // packs keep the block's newest hits, so counts are visible
    g.PackParams.objectSizeMm = 1000;
    scheme.Configure(g);
    scheme.CalculateAll();
    std::vector<TAG_EV_DATA_OUT> hits;
    // 2000 hits exceed the starting capacity of 1536; at 10 µs steps they span 19,990 µs.
    for (std::uint32_t i = 0; i < 2000; ++i)
        hits.push_back(MakeHit(0, 700, i * 10));
    kernel.SetBlock(0, hits);
    scheme.ProcessData(0, 0, 0);
    EXPECT_EQ(scheme.HitCapacity(0), 2000u);
    EXPECT_EQ(scheme.HitCount(0), 2000u); // all within the hold-back horizon
    EXPECT_TRUE(kernel.memFailed.empty());
}

TEST(CLocCalc, HitsAreSortedByArrivalAndCarryTheirCompanions)
{
    FakeLocKernel kernel(2);
    RecordingSink sink;
    CLocLinear scheme(kernel, &sink);
    TAG_LOC_GROUP g = TwoSensors();
    g.TimeReference = 1; // the maximum: rise time counts
    g.PackParams.processing = 1;
    g.PackParams.objectSizeMm = 1000;
    scheme.Configure(g);
    scheme.CalculateAll();
    // Stamps 100, 50, 80, 80 with rise times 0, 100, 0, 0: arrivals 100, 150, 80, 80.
    kernel.SetBlock(0, {MakeHit(0, 700, 100), MakeHit(0, 700, 50, 60, 100), MakeHit(0, 700, 80, 61),
                        MakeHit(0, 700, 80, 62)});
    scheme.ProcessData(0, 0, 0);
    ASSERT_EQ(scheme.HitCount(0), 4u);
    const TAG_EV_DATA_OUT* h = scheme.Hits(0);
    EXPECT_EQ(h[0].amplitude, 61); // equal arrivals keep their order
    EXPECT_EQ(h[1].amplitude, 62);
    // The sort key is stamp plus rise time, 50 + 100 = 150 against 100 + 0, while the stored stamp
    // stays as it came.
    EXPECT_EQ(h[2].usec, 100u);
    EXPECT_EQ(h[3].usec, 50u);
    // The companion values move with their hits: 1002 belongs to the block's third hit, now first,
    // and 1001 to its second, now last.
    EXPECT_EQ(scheme.HitValues(0)[0], 1002u);
    EXPECT_EQ(scheme.HitValues(0)[3], 1001u);
    EXPECT_TRUE(IsNoValue(h[0].x));
    EXPECT_EQ(LocHit::Mark(h[0]), LocHit::kMarkNone);
}

TEST(CLocCalc, RunOnIntervalsStartFromTheMeasurementStart)
{
    FakeLocKernel kernel(2);
    RecordingSink sink;
    CLocLinear scheme(kernel, &sink);
    TAG_LOC_GROUP g = TwoSensors();
    g.RunOnWindowOn = 1;
    scheme.Configure(g);
    scheme.CalculateAll();
    kernel.avgMantissa = 5;
    kernel.avgPower = 1; // 5 × 10^5 µs
    scheme.SetMeasurementStart({1000, 700000});
    ASSERT_EQ(scheme.SetupWindows(1, 1), 1);
    EXPECT_EQ(scheme.RunOnIntervalUs(), 500000u);
    // 700000 + 500000 µs passes one million, so a second is carried: 1001 s and 200000 µs.
    EXPECT_EQ(scheme.NextBoundary().sec, 1001u);
    EXPECT_EQ(scheme.NextBoundary().usec, 200000);
    EXPECT_EQ(sink.runOnRestarts, 1);
    scheme.StartRunOn(2000);
    // The restart counts from the whole second 2000, so the fraction of the measurement start no
    // longer enters the boundary.
    EXPECT_EQ(scheme.NextBoundary().sec, 2000u);
    EXPECT_EQ(scheme.NextBoundary().usec, 500000);
}

} // namespace
