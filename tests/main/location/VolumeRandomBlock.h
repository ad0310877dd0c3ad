#pragma once

#include "FakeLocKernel.h"
#include "LocationDigest.h"

#include "main/location/CLocVolume.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace loc_test {

// A box of 4 × 3 × 2.5 m with ten irregularly placed sensors; the amplitude order check and
// the fitted attenuation see each event.
inline TAG_LOC_GROUP RandomVolumeGroup()
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_3DIM;
    g.LengthMm = 4000;
    g.WidthMm = 3000;
    g.HeightMm = 2500;
    g.VelocityMs = 3000;
    g.TypeScale = 10000;
    g.AmpCheckOn = 1;
    g.AmpCheckDb = 6;
    g.AttenuationMode = 1;
    const int sensors[10][3] = {{300, 200, 0},      {3700, 400, 100},    {500, 2800, 200},   {3500, 2600, 0},
                                {200, 300, 2300},   {3800, 200, 2400},   {400, 2700, 2500},  {3600, 2900, 2200},
                                {2000, 1500, 1200}, {1000, 2000, 600}};
    for (int i = 0; i < 10; ++i)
        g.Sensors3D.push_back({i, 0, sensors[i][0], sensors[i][1], sensors[i][2], 0});
    g.SensorCount = 10;
    return g;
}

// Random sources in and around the group's box, one every 20 ms, each heard by most sensors a
// few µs early or late, with noise hits between the events: besides the searches that succeed,
// those that fail, leave the box or end outside the sensors' hull. The amplitudes fall with the
// distance. With `noiseRiseUs`, each noise hit rises for up to that long. Each channel's hits
// in time order.
inline std::vector<std::vector<TAG_EV_DATA_OUT>> RandomVolumeHits(const TAG_LOC_GROUP& g, int sources,
                                                                  std::uint32_t noiseRiseUs = 0)
{
    SplitMix random{0x2545F4914F6CDD1Dull};
    auto next = [&random] { return random.Next(); };
    auto uniform = [&random](double lo, double hi) { return lo + (hi - lo) * random.Unit(); };
    const std::size_t sensors = g.Sensors3D.size();
    std::vector<std::vector<TAG_EV_DATA_OUT>> hits(sensors);
    auto hit = [&hits](std::size_t s, std::uint64_t t, double amplitude, std::uint32_t rise) {
        hits[s].push_back(MakeHit(std::uint16_t(s), std::uint32_t(100 + t / 1000000), std::uint32_t(t % 1000000),
                                  std::uint16_t(std::lround(amplitude)), rise));
    };
    constexpr std::uint64_t kSpacingUs = 20000;
    const double L = g.LengthMm, W = g.WidthMm, H = g.HeightMm;
    for (int n = 0; n < sources; ++n) {
        // Three sources in five inside the box, the others up to 1.5 m beyond it.
        const bool inside = next() % 5 < 3;
        const double margin = inside ? 0 : 1500;
        const double x = uniform(-margin, L + margin), y = uniform(-margin, W + margin), z = uniform(-margin, H + margin);
        const std::uint64_t emitted = kSpacingUs * std::uint64_t(n) + 3000;
        for (std::size_t s = 0; s < sensors; ++s) {
            if (next() % 100 < 15)
                continue; // this sensor misses the event
            const TAG_LOC_SENSOR3D& at = g.Sensors3D[s];
            const double d = std::hypot(x - at.x, y - at.y, z - at.z);
            const auto t = std::uint64_t(std::llround(double(emitted) + d / 3.0 + uniform(-3, 3)));
            hit(s, t, std::max(20.0, 95 - d / 100 + uniform(-3, 3)), 0);
        }
        if (next() % 2 == 0) {
            // Drawn in this order, as the recorded digests were made.
            const double amplitude = uniform(30, 80);
            const std::uint64_t t = kSpacingUs * std::uint64_t(n) + next() % kSpacingUs;
            const std::size_t s = std::size_t(next() % sensors);
            hit(s, t, amplitude, noiseRiseUs > 0 ? std::uint32_t(next() % noiseRiseUs) : 0);
        }
    }
    for (auto& channel : hits)
        std::sort(channel.begin(), channel.end(), [](const TAG_EV_DATA_OUT& a, const TAG_EV_DATA_OUT& b) {
            return std::uint64_t(a.sec) * 1000000 + a.usec < std::uint64_t(b.sec) * 1000000 + b.usec;
        });
    return hits;
}

// A kernel that folds every byte of each hit handed on as located into a digest, in the order
// handed on.
class DigestKernel : public FakeLocKernel {
public:
    using FakeLocKernel::FakeLocKernel;
    int H_AlarmProcessing(const TAG_EV_DATA_OUT* hit, int located) override
    {
        digest.Fold(hit, sizeof *hit);
        digest.Fold(&located, sizeof located);
        return FakeLocKernel::H_AlarmProcessing(hit, located);
    }
    Digest digest;
};

struct RandomVolumeCase {
    const char* name;
    std::uint32_t deadTimeUs;
    // Noise hits rise for up to this long and the arrival includes the rise: a hit may then
    // be stamped before an event's first by more than the window, which a located event skips.
    std::uint32_t noiseRiseUs;
    bool spreadAndFilter;
    // The block in two: the first without flush, its last half second carried over.
    bool split;
};

// A table of settings that change how the merge and the checks treat the events.
inline const std::vector<RandomVolumeCase>& RandomVolumeCases()
{
    static const std::vector<RandomVolumeCase> cases = {
        {"no-dead-time", 0, 0, false, false},
        {"dead-time", 17500, 0, false, false},
        {"rise-times", 0, 6000, false, false},
        {"spread-and-filter", 0, 0, true, false},
        {"two-blocks", 0, 0, false, true},
    };
    return cases;
}

// Locates 1,500 random sources of a case with the scheme `make(kernel, sink)` returns. One
// digest of everything the block leaves: each located hit as handed on, every bit of each
// unrounded source, the model's points and the last simplex's edge.
template <class Make>
std::string LocateRandomVolume(const RandomVolumeCase& c, Make make)
{
    TAG_LOC_GROUP g = RandomVolumeGroup();
    g.DeadTimeOn = c.deadTimeUs > 0;
    g.DeadTimeUs = c.deadTimeUs;
    g.TimeReference = c.noiseRiseUs > 0 ? 1 : 0;
    if (c.spreadAndFilter) {
        g.SpreadCheckOn = 1;
        g.FilterXOn = 1;
        g.FilterXMin = 500;
        g.FilterXMax = 3000;
        g.FilterKeep = 1;
    }
    // More events than the volume locates at once.
    const auto hits = RandomVolumeHits(g, 1500, c.noiseRiseUs);
    DigestKernel kernel(10);
    RecordingSink sink;
    const auto scheme = make(kernel, &sink);
    scheme->Configure(g);
    scheme->CalculateAll();
    auto feed = [&](std::size_t from, std::size_t to, int flush) {
        kernel.ClearBlock();
        for (std::uint32_t s = 0; s < 10; ++s) {
            const std::size_t n = hits[s].size();
            kernel.SetBlock(s, {hits[s].begin() + std::ptrdiff_t(n * from / 2), hits[s].begin() + std::ptrdiff_t(n * to / 2)});
        }
        scheme->ProcessData(0, flush, 0);
    };
    if (c.split) {
        feed(0, 1, 0);
        feed(1, 2, 1);
    } else {
        feed(0, 2, 1);
    }
    for (const auto& event : scheme->Located()) {
        const double xyz[3] = {event.x, event.y, event.z};
        kernel.digest.Fold(xyz, sizeof xyz);
    }
    const double edge = scheme->SimplexEdge();
    kernel.digest.Fold(&sink.modelPoints, sizeof sink.modelPoints);
    kernel.digest.Fold(&edge, sizeof edge);
    return kernel.digest.Line(scheme->Located().size());
}

} // namespace loc_test
