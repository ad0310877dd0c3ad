/*
 * Runs one stream of random hits through two plane schemes that share a kernel, one set to plain
 * matching and one left to its keyed matching, and demands the same results from both. GridGroup
 * supplies the sensors and cells, and a Trial the settings under which the two are compared. For
 * each of six blocks the hits go into the kernel first, then both schemes process them and their
 * results are compared byte for byte. Both schemes live through all six blocks while the clock
 * runs on.
 */
#include "FakeLocKernel.h"

#include "main/location/CLocPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// A 3 × 3 grid of sensors 1 m apart, cut into eight triangles or four quadrangles.
TAG_LOC_GROUP GridGroup(bool quads, std::int32_t velocityMs, std::int32_t scale)
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_PLANE;
    g.VelocityMs = velocityMs;
    g.TypeScale = scale;
    for (int i = 0; i < 9; ++i)
        g.Sensors.push_back({i, 0, (i % 3) * 1000, (i / 3) * 1000, 0});
    g.SensorCount = 9;
    g.CellKind = quads ? 0 : 1;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            // Sensors are numbered along the rows, so the first square has a = 0, b = 1, d = 3 and
            // e = 4. The quadrangle goes round as 0, 1, 4, 3; the triangles 0, 1, 3 and 1, 4, 3
            // share the diagonal from 1 to 3.
            const int a = r * 3 + c, b = a + 1, d = a + 3, e = d + 1;
            if (quads) {
                g.Quadrangles.push_back({{a, b, e, d}, {a, b, e, d}, -1});
            } else {
                g.Triangles.push_back({{a, b, d}, {a, b, d}});
                g.Triangles.push_back({{b, e, d}, {b, e, d}});
            }
        }
    g.CellCount = quads ? 4 : 8;
    return g;
}

struct Trial {
    bool quads;
    int timeReference;
    bool deadTime;
    bool secondsEdge; // events straddle whole seconds
    bool referenceFiltered = true; // whether the plain scan also refuses by time differences
};

// Random blocks: sources timed to the sensors with jitter, some sensors missing, noise hits,
// rise times and events close enough to share windows. The keyed scan must find exactly the
// events the plain scan finds, and refusing triangles' hit sets by their time differences
// must lose none of them.
void CompareOnRandomBlocks(const Trial& t, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pos(-300, 2300), unit(0, 1);
    std::uniform_int_distribution<int> jitter(-3, 3), rise(0, 400), gap(50, 4000), noise(0, 3);
    const int velocity = 3000 + int(rng() % 3000);
    const TAG_LOC_GROUP g = GridGroup(t.quads, velocity, 1500 + int(rng() % 3000));
    FakeLocKernel kernel(9);
    CLocPlane plain(kernel, nullptr, LOC_PLANE), keyed(kernel, nullptr, LOC_PLANE);
    for (CLocPlane* s : {&plain, &keyed}) {
        TAG_LOC_GROUP copy = g;
        copy.TimeReference = t.timeReference;
        copy.DeadTimeOn = t.deadTime;
        copy.DeadTimeUs = 800;
        s->Configure(copy);
        s->CalculateAll();
    }
    plain.SetPlainMatching(true);
    // Set on the plain scheme only. With false it solves hit sets that the time differences would
    // have refused, so a point the keyed scheme loses by refusing shows up as a mismatch.
    plain.SetTimeFilter(t.referenceFiltered);
    int found = 0;
    // The 240 events advance the clock by at most 4000 µs each, 960000 µs in all. From 1000 every
    // hit stays within second 0; from 999000 the run crosses into second 1 once.
    std::uint64_t now = t.secondsEdge ? 999000 : 1000;
    for (int block = 0; block < 6; ++block) {
        std::vector<std::vector<TAG_EV_DATA_OUT>> hits(9);
        for (int e = 0; e < 40; ++e) {
            now += std::uint64_t(gap(rng));
            const double sx = pos(rng), sy = pos(rng);
            for (int s = 0; s < 9; ++s) {
                if (unit(rng) < 0.1)
                    continue;
                const double d = std::hypot(sx - g.Sensors[std::size_t(s)].x, sy - g.Sensors[std::size_t(s)].y);
                // Millimetres times 1000 over m/s gives µs: 900 mm at 3000 m/s is 300. The two
                // added threes keep both terms positive before they turn unsigned.
                const std::uint64_t at = now + std::uint64_t(std::llround(d * 1000.0 / velocity) + 3) +
                                         std::uint64_t(jitter(rng) + 3);
                hits[std::size_t(s)].push_back(MakeHit(std::uint16_t(s), std::uint32_t(at / 1000000),
                                                       std::uint32_t(at % 1000000), 60,
                                                       std::uint32_t(rise(rng))));
            }
            for (int n = noise(rng); n > 0; --n) {
                const int s = int(rng() % 9);
                const std::uint64_t at = now + std::uint64_t(gap(rng));
                hits[std::size_t(s)].push_back(MakeHit(std::uint16_t(s), std::uint32_t(at / 1000000),
                                                       std::uint32_t(at % 1000000), 55, 0));
            }
        }
        // All nine channels are replaced, empty ones too, because the kernel keeps a channel's old
        // hits until they are overwritten.
        for (std::uint32_t s = 0; s < 9; ++s)
            kernel.SetBlock(s, hits[s]);
        plain.ProcessData(0, 0, 0);
        keyed.ProcessData(0, 0, 0);
        ASSERT_EQ(plain.ResultCount(), keyed.ResultCount()) << "seed " << seed << " block " << block;
        // Compares raw bytes, so the order of the results and the last bit of each coordinate must
        // agree as well.
        for (int i = 0; i < plain.ResultCount(); ++i)
            ASSERT_EQ(std::memcmp(&plain.Result(i), &keyed.Result(i), sizeof(TAG_LOC_RESULT)), 0)
                << "seed " << seed << " block " << block << " result " << i;
        found += plain.ResultCount();
    }
    // Two schemes that both find nothing would also agree, so each seed must locate something.
    EXPECT_GT(found, 0) << "seed " << seed;
}

TEST(CellMatching, KeyedScanFindsWhatThePlainScanFinds)
{
    const Trial trials[] = {
        {false, 0, false, false}, {true, 0, false, false}, {false, 1, false, false}, {true, 1, true, false},
        {false, 0, true, true},   {true, 0, false, true},  {false, 2, false, false}, {false, 1, true, true},
        {false, 0, false, false, false}, {false, 1, true, false, false}, {false, 2, false, true, false},
        {false, 0, true, true, false},
    };
    // Each trial takes twelve successive seeds, so a reported seed names its trial: seed 30 gives
    // (30 − 1) / 12 = 2, the third entry.
    std::uint32_t seed = 1;
    for (const Trial& t : trials)
        for (int k = 0; k < 12; ++k)
            CompareOnRandomBlocks(t, seed++);
}

} // namespace
