#include "FakeLocKernel.h"

#include "main/location/CLocLinear.h"
#include "main/location/LocHitFields.h"

#include "common/NoValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct Linear : SchemeRig<CLocLinear> {
    using SchemeRig::SchemeRig;
    // One block with one hit per channel at the given µs after a whole second.
    void Block(std::vector<std::vector<std::uint32_t>> times, std::vector<std::uint16_t> amps = {})
    {
        kernel.ClearBlock();
        for (std::size_t c = 0; c < times.size(); ++c) {
            std::vector<TAG_EV_DATA_OUT> hits;
            for (std::uint32_t t : times[c])
                hits.push_back(MakeHit(std::uint16_t(c), 100 + t / 1000000, t % 1000000,
                                       c < amps.size() ? amps[c] : 60));
            kernel.SetBlock(std::uint32_t(c), hits);
        }
        scheme->ProcessData(0, 0, 0);
    }
};

// The textbook distance from sensor i of a source between two sensors L apart, when the
// wave reaches sensor i + 1 Δt later: d = (L − v·Δt) / 2.
double TextbookDistance(double L, double v, double dt)
{
    return (L - v * dt) / 2;
}

struct LinearCase {
    std::uint32_t t0, t1;
    std::int32_t velocityMs;
    bool located;
    std::int32_t x;
};

TEST(CLocLinear, LocatesAtTheTextbookDistance)
{
    const LinearCase cases[] = {
        {200, 300, 2000, true, 0},   // Δt 100 → 400
        {300, 200, 2000, true, 0},   // the other way → 600
        {1000, 1499, 2000, true, 0}, // one µs inside the window → 1
        {1000, 1500, 2000, false, 0}, // exactly |L| / v does not match
        {1000, 2665, 600, true, 0},  // d = 0.5 rounds to 1
        {1000, 2666, 600, false, 0}, // d = 0.2 rounds to 0: refused
    };
    for (const auto& c : cases) {
        Linear l(LineGroup({0, 1000}, c.velocityMs));
        l.Block({{c.t0}, {c.t1}});
        ASSERT_EQ(l.scheme->ResultCount(), c.located ? 1 : 0) << c.t0 << " " << c.t1;
        if (!c.located)
            continue;
        const double d = TextbookDistance(1000, c.velocityMs * 0.001, double(c.t1) - c.t0);
        const TAG_LOC_RESULT& r = l.scheme->Result(0);
        EXPECT_EQ(r.x, std::lround(d)) << c.t0 << " " << c.t1;
        EXPECT_EQ(std::uint32_t(r.y), NO_VALUE_BITS);
        EXPECT_EQ(r.valid, 1u);
    }
}

TEST(CLocLinear, DecreasingSensorsNeverLocate)
{
    Linear l(LineGroup({1000, 0}, 2000));
    l.Block({{200}, {300}});
    EXPECT_EQ(l.scheme->ResultCount(), 0);
}

TEST(CLocLinear, LocatedHitsCarryTheEventAndTheMapShowsIt)
{
    Linear l(LineGroup({0, 1000, 2000}, 2000));
    l.kernel.systemState = 0;
    // Source at 1400: 400 from sensor 1, 600 from sensor 2 → arrivals 200 and 300 µs apart
    // from a common emission.
    l.Block({{}, {200}, {300}}, {0, 70, 60});
    ASSERT_EQ(l.scheme->ResultCount(), 1);
    EXPECT_EQ(l.scheme->Result(0).x, 1400);
    EXPECT_EQ(l.scheme->Result(0).delay[0], 0u);
    EXPECT_EQ(l.scheme->Result(0).delay[1], 100u);
    ASSERT_EQ(l.sink.points.size(), 1u);
    EXPECT_EQ(l.sink.points[0].x, 1400);
    EXPECT_TRUE(l.sink.points[0].detail);
    // Both hits go to the alarms, in order, while none asks to stop.
    ASSERT_EQ(l.kernel.alarms.size(), 2u);
    EXPECT_EQ(l.kernel.alarms[0].first, 1u);
    EXPECT_EQ(l.kernel.alarms[1].first, 2u);
    // The buffered hits now carry the event.
    const TAG_EV_DATA_OUT& hit = l.scheme->Hits(1)[0];
    EXPECT_EQ(LocHit::Mark(hit), LocHit::kMarkLocated);
    EXPECT_EQ(LocHit::CoordX(hit), 1400);
    EXPECT_EQ(hit.reserved2, 0);
    EXPECT_EQ(l.scheme->Hits(2)[0].reserved2, 100);
    EXPECT_EQ(l.scheme->HitCount(1), 0u); // pair mode keeps nothing for the next block
}

TEST(CLocLinear, AttenuationFromTwoHitsIsTheLeastSquaresSlope)
{
    TAG_LOC_GROUP g = LineGroup({0, 1000}, 2000);
    g.AttenuationMode = 1;
    Linear l(g);
    // Source at 200 mm: 60 dB at 0.2 m, 52 dB at 0.8 m.
    l.Block({{1000}, {1300}}, {60, 52});
    ASSERT_EQ(l.scheme->ResultCount(), 1);
    const double d[2] = {0.2, 0.8}, a[2] = {60, 52};
    const double n = 2, sd = d[0] + d[1], sa = a[0] + a[1], sda = d[0] * a[0] + d[1] * a[1],
                 sdd = d[0] * d[0] + d[1] * d[1];
    const double slope = (n * sda - sd * sa) / (n * sdd - sd * sd);
    const TAG_LOC_RESULT& r = l.scheme->Result(0);
    EXPECT_EQ(r.Atten(0), std::lround(-slope * 10));
    EXPECT_EQ(r.Atten(1), std::lround(-slope * 10));
    EXPECT_EQ(r.SourceAmp(0), std::lround(-slope * 0.2 + 60));
    EXPECT_EQ(r.SourceAmp(1), std::lround(-slope * 0.8 + 52));
}

TEST(CLocLinear, AttenuationNearTheMiddleIsZeroAndFailsTheSpreadCheck)
{
    TAG_LOC_GROUP g = LineGroup({0, 1000}, 2000);
    g.AttenuationMode = 1;
    Linear l(g);
    l.Block({{1000}, {1020}}, {60, 58}); // d = 480: |E| = 40 < 50
    ASSERT_EQ(l.scheme->ResultCount(), 1);
    EXPECT_EQ(l.scheme->Result(0).Atten(0), 0);
    EXPECT_EQ(l.scheme->Result(0).SourceAmp(0), 0);
    g.SpreadCheckOn = 1;
    Linear checked(g);
    checked.Block({{1000}, {1020}}, {60, 58});
    EXPECT_EQ(checked.scheme->ResultCount(), 0);
}

TEST(CLocLinear, AmplitudeOrderCheckRejectsAWeakerNearerSensor)
{
    TAG_LOC_GROUP g = LineGroup({0, 1000}, 2000);
    g.AmpCheckOn = 1;
    g.AmpCheckDb = 3;
    Linear l(g);
    l.Block({{1000}, {1300}}, {50, 60}); // nearer sensor 0 is 10 dB weaker
    EXPECT_EQ(l.scheme->ResultCount(), 0);
    l.Block({{1000}, {1300}}, {58, 60}); // within the 3 dB margin
    EXPECT_EQ(l.scheme->ResultCount(), 1);
    l.Block({{1000}, {1000}}, {40, 60}); // exact middle: no test
    EXPECT_EQ(l.scheme->ResultCount(), 1);
}

TEST(CLocLinear, AnInnerHitMatchedOnceIsNotOfferedAgain)
{
    Linear l(LineGroup({0, 1000}, 2000));
    // Sensor 1 has fewer hits and drives: its one hit matches the first hit of sensor 0.
    l.Block({{1000, 1100}, {1200}});
    ASSERT_EQ(l.scheme->ResultCount(), 1);
    EXPECT_EQ(l.scheme->Result(0).index[1], 0u);
}

} // namespace
