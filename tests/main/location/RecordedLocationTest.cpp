// The events a scheme locates from a fixed block of hits, byte for byte, against the records in
// data/recorded-located.txt made before the schemes were reworked for speed: a faster search
// must find exactly the same events. AE_RECORD_LOCATED=1 writes the file anew.
#include "BeltSphere.h"
#include "FakeLocKernel.h"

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

// One event every 10 ms; each sensor's hit when the wave of `distance` reaches it at 3 mm/µs.
template <typename Distance>
void FeedEvents(FakeLocKernel& kernel, int sensors, int events, Distance distance)
{
    kernel.ClearBlock();
    std::vector<std::vector<TAG_EV_DATA_OUT>> hits(static_cast<std::size_t>(sensors));
    for (int n = 0; n < events; ++n)
        for (int s = 0; s < sensors; ++s) {
            const std::uint64_t t = 10000ull * std::uint64_t(n) + std::uint64_t(std::llround(distance(n, s) / 3.0));
            hits[std::size_t(s)].push_back(MakeHit(std::uint16_t(s), std::uint32_t(100 + t / 1000000),
                                                   std::uint32_t(t % 1000000)));
        }
    for (int s = 0; s < sensors; ++s)
        kernel.SetBlock(std::uint32_t(s), hits[std::size_t(s)]);
}

std::vector<std::string> SphereBelt()
{
    using belt_sphere::kSensors;
    const TAG_LOC_GROUP g = belt_sphere::Group();
    FakeLocKernel kernel(8);
    CLocSphere scheme(kernel, nullptr, 0);
    scheme.Configure(g);
    scheme.CalculateAll();
    FeedEvents(kernel, 8, 200, [&](int n, int s) {
        return belt_sphere::Haversine({std::fmod(n * 377.0, 6283.0), std::fmod(n * 613.0, 2400.0) - 1200},
                                      kSensors[std::size_t(s)]);
    });
    scheme.ProcessData(0, 1, 0);
    std::vector<std::string> out;
    for (int i = 0; i < scheme.ResultCount(); ++i)
        out.push_back(Hex(scheme.Result(i)));
    return out;
}

std::vector<std::string> Volume()
{
    const int xyz[8][3] = {{0, 0, 0}, {3000, 0, 0}, {0, 3000, 0}, {3000, 3000, 0},
                           {0, 0, 2000}, {3000, 0, 2000}, {0, 3000, 2000}, {3000, 3000, 2000}};
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_3DIM;
    g.LengthMm = 3000;
    g.WidthMm = 3000;
    g.HeightMm = 2000;
    g.VelocityMs = 3000;
    g.TypeScale = 10000;
    for (int i = 0; i < 8; ++i)
        g.Sensors3D.push_back({i, 0, xyz[i][0], xyz[i][1], xyz[i][2], 0});
    g.SensorCount = 8;
    FakeLocKernel kernel(8);
    CLocVolume scheme(kernel, nullptr);
    scheme.Configure(g);
    scheme.CalculateAll();
    FeedEvents(kernel, 8, 200, [&](int n, int s) {
        return std::hypot(100 + std::fmod(n * 377.0, 2800.0) - xyz[s][0], 100 + std::fmod(n * 613.0, 2800.0) - xyz[s][1],
                          100 + std::fmod(n * 211.0, 1800.0) - xyz[s][2]);
    });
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
    return {{"sphere-belt", SphereBelt()}, {"volume", Volume()}};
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
        EXPECT_GT(lines.size(), 100u) << "most events are located";
        EXPECT_EQ(lines, recorded[scheme]);
    }
}
