// The events a scheme locates from a fixed block of hits, byte for byte, against the records in
// data/recorded-located.txt made before the schemes were reworked for speed: a faster search
// must find exactly the same events. AE_RECORD_LOCATED=1 writes the file anew.
#include "FakeLocKernel.h"
#include "LocationScenes.h"

#include "main/location/CLocBottom.h"
#include "main/location/CLocCone.h"
#include "main/location/CLocCylinder.h"
#include "main/location/CLocPlane.h"
#include "main/location/CLocSphere.h"
#include "main/location/CLocVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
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

// The slow searches are held on more events than the cell schemes, whose every event yields a
// result per cell that takes it (the bottom's up to eighteen).
constexpr int kSearchEvents = 200, kCellEvents = 50;

// Every byte of every result a cell scheme (or the belt-mode sphere) keeps from one block.
template <class Scheme, class... Args>
std::vector<std::string> Results(int kind, int events, Args... args)
{
    const loc_scenes::Scene scene = loc_scenes::MakeScene(kind);
    FakeLocKernel kernel(std::uint32_t(scene.sensors.size()));
    Scheme scheme(kernel, nullptr, args...);
    scheme.Configure(scene.group);
    scheme.CalculateAll();
    FeedEvents(kernel, scene, events);
    scheme.ProcessData(0, 1, 0);
    std::vector<std::string> out;
    for (int i = 0; i < scheme.ResultCount(); ++i)
        out.push_back(Hex(scheme.Result(i)));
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

std::map<std::string, std::vector<std::string>> Located()
{
    using namespace loc_scenes;
    return {{"sphere-belt", Results<CLocSphere>(kSphereBelt, kSearchEvents, 0)},
            {"volume", Volume()},
            {"volume-seven-sensors", Volume(7)},
            {"plane-triangles", Results<CLocPlane>(kTriangles, kCellEvents, LOC_PLANE)},
            {"plane-quadrangles", Results<CLocPlane>(kQuadrangles, kCellEvents, LOC_PLANE)},
            {"sphere-cells", Results<CLocSphere>(kSphereCells, kCellEvents, 1)},
            {"cylinder", Results<CLocCylinder>(kCylinder, kCellEvents, 0)},
            {"cone", Results<CLocCone>(kCone, kCellEvents, 0)},
            {"bottom", Results<CLocBottom>(kBottom, kCellEvents)}};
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
        EXPECT_GT(lines.size(), std::size_t(scheme == "sphere-belt" || scheme.starts_with("volume") ? kSearchEvents : kCellEvents) / 2)
            << "most events are located";
        EXPECT_EQ(lines, recorded[scheme]);
    }
}
