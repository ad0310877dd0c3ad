// The events a scheme locates from a fixed block of hits, byte for byte, against the records in
// data/recorded-located.txt made before the schemes were reworked for speed: a faster search
// must find exactly the same events. AE_RECORD_LOCATED=1 writes the file anew.
#include "FakeLocKernel.h"
#include "LocationDigest.h"
#include "LocationScenes.h"
#include "VolumeRandomBlock.h"

#include "main/location/CLocBottom.h"
#include "main/location/CLocCone.h"
#include "main/location/CLocCylinder.h"
#include "main/location/CLocPlane.h"
#include "main/location/CLocSphere.h"
#include "main/location/CLocVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

const std::string kFile = std::string(AE_SOURCE_DIR) + "/tests/main/location/data/recorded-located.txt";

std::string Hex(const TAG_LOC_RESULT& r)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
    std::string out;
    char two[3];
    for (std::size_t i = 0; i < sizeof r; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

// One event every 10 ms, as the location benchmark feeds the scene.
void FeedEvents(FakeLocKernel& kernel, const loc_scenes::Scene& scene, int events)
{
    kernel.ClearBlock();
    std::vector<std::vector<TAG_EV_DATA_OUT>> hits(scene.sensors.size());
    for (int n = 0; n < events; ++n)
        for (std::size_t s = 0; s < scene.sensors.size(); ++s) {
            const std::uint64_t t = loc_scenes::Arrival(scene, n, s);
            hits[s].push_back(MakeHit(std::uint16_t(s), std::uint32_t(100 + t / 1000000), std::uint32_t(t % 1000000)));
        }
    for (std::size_t s = 0; s < hits.size(); ++s)
        kernel.SetBlock(std::uint32_t(s), hits[s]);
}

// Hits at random on every sensor, as a module emulator sends them at 100,000 hits/s over 16
// channels: about 140 hits fall within one pack's time window, so that each reference hit
// meets many candidates on the other sensors. A fixed generator keeps the block the same on
// every platform.
void FeedRandomHits(FakeLocKernel& kernel, std::size_t sensors, int hits)
{
    kernel.ClearBlock();
    loc_test::SplitMix random;
    auto next = [&random] { return random.Next(); };
    std::vector<std::vector<TAG_EV_DATA_OUT>> block(sensors);
    std::vector<std::uint64_t> time(sensors, 0);
    const std::uint64_t meanGapUs = 1000000 * sensors / 100000;
    for (int n = 0; n < hits; ++n) {
        const std::size_t s = std::size_t(next() % sensors);
        time[s] += 1 + next() % (2 * meanGapUs);
        const auto amplitude = std::uint16_t(40 + next() % 50);
        block[s].push_back(MakeHit(std::uint16_t(s), std::uint32_t(100 + time[s] / 1000000),
                                   std::uint32_t(time[s] % 1000000), amplitude));
    }
    for (std::size_t s = 0; s < sensors; ++s)
        kernel.SetBlock(std::uint32_t(s), block[s]);
}

// The results a scheme keeps from one block of a scene, fed by `feed`.
template <class Scheme, class Feed, class... Args>
std::vector<TAG_LOC_RESULT> LocateScene(int kind, Feed feed, Args... args)
{
    const loc_scenes::Scene scene = loc_scenes::MakeScene(kind);
    FakeLocKernel kernel(std::uint32_t(scene.sensors.size()));
    Scheme scheme(kernel, nullptr, args...);
    scheme.Configure(scene.group);
    scheme.CalculateAll();
    feed(kernel, scene);
    scheme.ProcessData(0, 1, 0);
    std::vector<TAG_LOC_RESULT> results;
    for (int i = 0; i < scheme.ResultCount(); ++i)
        results.push_back(scheme.Result(i));
    return results;
}

// A cell scheme's results from a block of random hits, as their count and one digest of all
// their bytes (there are thousands).
template <class Scheme, class... Args>
std::vector<std::string> RandomHitsDigest(int kind, Args... args)
{
    const std::vector<TAG_LOC_RESULT> results = LocateScene<Scheme>(
        kind, [](FakeLocKernel& kernel, const loc_scenes::Scene& scene) { FeedRandomHits(kernel, scene.sensors.size(), 5000); },
        args...);
    loc_test::Digest digest;
    for (const TAG_LOC_RESULT& r : results)
        digest.Fold(&r, sizeof r);
    return {digest.Line(results.size())};
}

// The slow searches are held on more events than the cell schemes, whose every event yields a
// result per cell that takes it (the bottom's up to eighteen).
constexpr int kSearchEvents = 200, kCellEvents = 50;

// Every byte of every result a cell scheme (or the belt-mode sphere) keeps from one block.
template <class Scheme, class... Args>
std::vector<std::string> Results(int kind, int events, Args... args)
{
    std::vector<std::string> out;
    for (const TAG_LOC_RESULT& r : LocateScene<Scheme>(
             kind, [events](FakeLocKernel& kernel, const loc_scenes::Scene& scene) { FeedEvents(kernel, scene, events); },
             args...))
        out.push_back(Hex(r));
    return out;
}

// The volume's events from all eight sensors, or from the first `heard` only.
std::vector<std::string> Volume(std::size_t heard = 8)
{
    const loc_scenes::Scene scene = loc_scenes::MakeScene(loc_scenes::kVolume);
    FakeLocKernel kernel(8);
    CLocVolume scheme(kernel, nullptr);
    scheme.Configure(scene.group);
    scheme.CalculateAll();
    FeedEvents(kernel, scene, kSearchEvents);
    for (std::size_t s = heard; s < 8; ++s)
        kernel.SetBlock(std::uint32_t(s), {});
    scheme.ProcessData(0, 1, 0);
    std::vector<std::string> out;
    for (const auto& event : scheme.Located()) {
        // Hexadecimal floats: every bit of the unrounded source.
        char line[128];
        std::snprintf(line, sizeof line, "%a %a %a", event.x, event.y, event.z);
        out.push_back(line);
    }
    return out;
}

// Random sources in and around a box of ten irregularly placed sensors with noise hits
// between the events. The digest covers every bit of each unrounded source and every located
// hit.
std::vector<std::string> VolumeRandomSources()
{
    const TAG_LOC_GROUP g = loc_test::RandomVolumeGroup();
    const auto hits = loc_test::RandomVolumeHits(g, 3000);
    loc_test::DigestKernel kernel(10);
    for (std::uint32_t s = 0; s < 10; ++s)
        kernel.SetBlock(s, hits[s]);
    CLocVolume scheme(kernel, nullptr);
    scheme.Configure(g);
    scheme.CalculateAll();
    scheme.ProcessData(0, 1, 0);
    for (const auto& event : scheme.Located()) {
        const double xyz[3] = {event.x, event.y, event.z};
        kernel.digest.Fold(xyz, sizeof xyz);
    }
    return {kernel.digest.Line(scheme.Located().size())};
}

std::map<std::string, std::vector<std::string>> Located()
{
    using namespace loc_scenes;
    std::map<std::string, std::vector<std::string>> located{{"sphere-belt", Results<CLocSphere>(kSphereBelt, kSearchEvents, 0)},
            {"volume", Volume()},
            {"volume-seven-sensors", Volume(7)},
            {"volume-random-hits", VolumeRandomSources()},
            {"plane-triangles", Results<CLocPlane>(kTriangles, kCellEvents, LOC_PLANE)},
            {"plane-quadrangles", Results<CLocPlane>(kQuadrangles, kCellEvents, LOC_PLANE)},
            {"plane-triangles-random-hits", RandomHitsDigest<CLocPlane>(kTriangles, LOC_PLANE)},
            {"plane-quadrangles-random-hits", RandomHitsDigest<CLocPlane>(kQuadrangles, LOC_PLANE)},
            {"sphere-cells", Results<CLocSphere>(kSphereCells, kCellEvents, 1)},
            {"cylinder", Results<CLocCylinder>(kCylinder, kCellEvents, 0)},
            {"cone", Results<CLocCone>(kCone, kCellEvents, 0)},
            {"bottom", Results<CLocBottom>(kBottom, kCellEvents)}};
    for (const loc_test::RandomVolumeCase& c : loc_test::RandomVolumeCases())
        located[std::string("volume-random-") + c.name] = {loc_test::LocateRandomVolume(
            c, [](ILocKernel& kernel, ILocGroupSink* sink) { return std::make_unique<CLocVolume>(kernel, sink); })};
    return located;
}

} // namespace

TEST(RecordedLocationTest, EverySchemeLocatesTheRecordedEventsByteForByte)
{
    const auto located = Located();
    if (std::getenv("AE_RECORD_LOCATED") != nullptr) {
        std::ofstream file(kFile);
        for (const auto& [scheme, lines] : located)
            for (const std::string& line : lines)
                file << scheme << ' ' << line << '\n';
        GTEST_SKIP() << "recorded into " << kFile;
    }
    std::map<std::string, std::vector<std::string>> recorded;
    std::ifstream file(kFile);
    ASSERT_TRUE(file) << kFile;
    for (std::string line; std::getline(file, line);) {
        const auto blank = line.find(' ');
        recorded[line.substr(0, blank)].push_back(line.substr(blank + 1));
    }
    for (const auto& [scheme, lines] : located) {
        SCOPED_TRACE(scheme);
        if (scheme.ends_with("random-hits"))
            EXPECT_GT(std::stoi(lines.at(0)), 1000) << "random hits make many events";
        else if (scheme.starts_with("volume-random-"))
            EXPECT_GT(std::stoi(lines.at(0)), 300) << "most sources in the box are located";
        else
            EXPECT_GT(lines.size(), std::size_t(scheme == "sphere-belt" || scheme.starts_with("volume") ? kSearchEvents : kCellEvents) / 2)
                << "most events are located";
        EXPECT_EQ(lines, recorded[scheme]);
    }
}
