// The events a scheme locates from a fixed block of hits, and the located-event file it writes
// of them, byte for byte, against the records in data/recorded-located.txt made before the
// schemes were reworked for speed: a faster search must find exactly the same events and write
// exactly the same file. AE_RECORD_LOCATED=1 writes the records anew.
#include "FakeLocKernel.h"
#include "LocationDigest.h"
#include "LocationScenes.h"
#include "TempDir.h"
#include "VolumeRandomBlock.h"

#include "main/location/CLocBottom.h"
#include "main/location/CLocCone.h"
#include "main/location/CLocCylinder.h"
#include "main/location/CLocPlane.h"
#include "main/location/CLocSphere.h"
#include "main/location/CLocVolume.h"
#include "main/location/CLocZonal.h"
#include "main/location/ILocOutputHost.h"
#include "main/location/ILocTableSink.h"

#include "common/TagMeasHeader.h"
#include "platform/BinaryFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// A scheme's located-event file, written into a folder of its own. The host gives the file a
// fixed configuration image and no interval records, so that it holds the scheme's hits alone.
class LocatedFile : public ILocOutputHost {
public:
    // Configures the scheme to write its located events into the folder's file and creates it.
    void Attach(CLocCalc& scheme, TAG_LOC_GROUP group)
    {
        group.WriteFile = 1;
        group.OutputFile = (dir_ / "located.qrd").string();
        scheme.Configure(group);
        scheme.SetOutputHost(this);
        scheme.CalculateAll();
        scheme.CreateOutputFile(TAG_MEAS_HEADER{}, LocFileGeometry{}, {});
    }
    // Completes the file and digests every byte of it: "size digest".
    std::string Finish(CLocCalc& scheme)
    {
        scheme.RewriteOutputHeader(TAG_MEAS_HEADER{});
        EXPECT_TRUE(errors_.empty()) << errors_.front();
        const std::vector<std::uint8_t> bytes = TempDir::ReadAll(dir_ / "located.qrd");
        loc_test::Digest digest;
        digest.Fold(bytes.data(), bytes.size());
        return digest.Line(bytes.size());
    }

    std::uint32_t GetContrVersion() override { return 7; }
    int DoSaveConfigData(BinaryFile& file) override
    {
        const std::vector<std::uint8_t> image(100, 0x5A);
        file.write(image.data(), image.size());
        return 1;
    }
    void ShowFileError(const std::string& path, const FileError&) override { errors_.push_back(path); }
    void SaveState() override {}
    void SetOscWriteFailed() override {}
    LocIntervalLists IntervalLists() override { return {}; }
    std::vector<std::u16string> MarkerTexts() override { return {}; }
    void FeedSyncView(const std::vector<TAG_EV_DATA_OUT>&) override {}
    std::vector<std::filesystem::path> RunSources() override { return {}; }
    bool RecordGain() override { return true; }

private:
    TempDir dir_;
    std::vector<std::string> errors_;
};

// What one block of hits gave: the located events (a line each, or one line "count digest"
// where there are thousands) and the located-event file's "size digest".
struct Outcome {
    std::size_t count = 0;
    std::vector<std::string> events;
    std::string file;
};

// Locates one block through a scheme that writes its located-event file; `feed` fills the
// kernel's block, `collect` reads what the scheme kept into the outcome.
template <class Feed, class Collect>
Outcome Locate(CLocCalc& scheme, FakeLocKernel& kernel, const TAG_LOC_GROUP& group, Feed feed, Collect collect)
{
    LocatedFile file;
    file.Attach(scheme, group);
    feed(kernel);
    scheme.ProcessData(0, 1, 0);
    Outcome out;
    collect(out);
    out.file = file.Finish(scheme);
    return out;
}

// The slow searches are held on more events than the cell schemes, whose every event yields a
// result per cell that takes it (the bottom's up to eighteen).
constexpr int kSearchEvents = 200, kCellEvents = 50;
// In place of a count of events: a block of random hits.
constexpr int kRandomBlock = 0, kRandomHits = 5000;

void FeedBlock(FakeLocKernel& kernel, const loc_scenes::Scene& scene, int events)
{
    if (events != kRandomBlock)
        FeedEvents(kernel, scene, events);
    else
        FeedRandomHits(kernel, scene.sensors.size(), kRandomHits);
}

// The results a scheme keeps from one block of a scene: every byte of each, or, from a block
// of random hits, their count and one digest of all their bytes.
template <class Scheme, class... Args>
Outcome Results(int kind, int events, Args... args)
{
    const loc_scenes::Scene scene = loc_scenes::MakeScene(kind);
    FakeLocKernel kernel(std::uint32_t(scene.sensors.size()));
    Scheme scheme(kernel, nullptr, args...);
    return Locate(
        scheme, kernel, scene.group,
        [&](FakeLocKernel& k) { FeedBlock(k, scene, events); },
        [&](Outcome& out) {
            loc_test::Digest digest;
            for (int i = 0; i < scheme.ResultCount(); ++i) {
                const TAG_LOC_RESULT& r = scheme.Result(i);
                if (events != kRandomBlock)
                    out.events.push_back(Hex(r));
                digest.Fold(&r, sizeof r);
            }
            out.count = std::size_t(scheme.ResultCount());
            if (events == kRandomBlock)
                out.events = {digest.Line(out.count)};
        });
}

// The volume's events from all eight sensors, or from the first `heard` only.
Outcome Volume(std::size_t heard = 8)
{
    const loc_scenes::Scene scene = loc_scenes::MakeScene(loc_scenes::kVolume);
    FakeLocKernel kernel(8);
    CLocVolume scheme(kernel, nullptr);
    return Locate(
        scheme, kernel, scene.group,
        [&](FakeLocKernel& k) {
            FeedEvents(k, scene, kSearchEvents);
            for (std::size_t s = heard; s < 8; ++s)
                k.SetBlock(std::uint32_t(s), {});
        },
        [&](Outcome& out) {
            for (const auto& event : scheme.Located()) {
                // Hexadecimal floats: every bit of the unrounded source.
                char line[128];
                std::snprintf(line, sizeof line, "%a %a %a", event.x, event.y, event.z);
                out.events.push_back(line);
            }
            out.count = out.events.size();
        });
}

// Folds every pack a zonal group counts, with its sensors in arrival order, into a digest.
struct PackDigest : ILocTableSink {
    bool PrepareStorages(std::uint32_t, const std::vector<std::int32_t>&, bool) override { return true; }
    void CountHit(const std::vector<int>& members) override
    {
        ++packs;
        const std::size_t size = members.size();
        digest.Fold(&size, sizeof size);
        digest.Fold(members.data(), size * sizeof(int));
    }
    void FillChannelNames(int) override {}
    bool RefreshChannels() override { return true; }
    std::size_t packs = 0;
    loc_test::Digest digest;
};

// The packs a zonal group counts from the scene's events, or from random hits; its file holds
// every member hit, marked with its pack's number.
Outcome Zonal(int events)
{
    const loc_scenes::Scene scene = loc_scenes::MakeScene(loc_scenes::kZonal);
    FakeLocKernel kernel(std::uint32_t(scene.sensors.size()));
    PackDigest packs;
    CLocZonal scheme(kernel, nullptr, &packs);
    return Locate(
        scheme, kernel, scene.group,
        [&](FakeLocKernel& k) { FeedBlock(k, scene, events); },
        [&](Outcome& out) {
            out.count = packs.packs;
            out.events = {packs.digest.Line(packs.packs)};
        });
}

// Random sources in and around a box of ten irregularly placed sensors, each heard by most of
// them a few µs early or late, with noise hits between the events: besides the searches that
// succeed, those that fail, leave the box or end outside the sensors' hull are held too. The
// amplitudes fall with the distance, so the amplitude order check and the fitted attenuation
// see each event. The digest covers every bit of each unrounded source and every located hit.
Outcome VolumeRandomSources()
{
    const TAG_LOC_GROUP g = loc_test::RandomVolumeGroup();
    const auto hits = loc_test::RandomVolumeHits(g, 3000);
    loc_test::DigestKernel kernel(10);
    for (std::uint32_t s = 0; s < 10; ++s)
        kernel.SetBlock(s, hits[s]);
    CLocVolume scheme(kernel, nullptr);
    return Locate(
        scheme, kernel, g, [](FakeLocKernel&) {},
        [&](Outcome& out) {
            for (const auto& event : scheme.Located()) {
                const double xyz[3] = {event.x, event.y, event.z};
                kernel.digest.Fold(xyz, sizeof xyz);
            }
            out.count = scheme.Located().size();
            out.events = {kernel.digest.Line(out.count)};
        });
}

// Each case: its name, what it gave, and the fewest events (or packs) it must give.
struct Case {
    std::string name;
    Outcome outcome;
    int least;
};

std::vector<Case> Located()
{
    using namespace loc_scenes;
    constexpr int kMany = 1000;
    std::vector<Case> cases{{"sphere-belt", Results<CLocSphere>(kSphereBelt, kSearchEvents, 0), kSearchEvents / 2},
            {"volume", Volume(), kSearchEvents / 2},
            {"volume-seven-sensors", Volume(7), kSearchEvents / 2},
            {"volume-random-hits", VolumeRandomSources(), kMany},
            {"plane-triangles", Results<CLocPlane>(kTriangles, kCellEvents, LOC_PLANE), kCellEvents / 2},
            {"plane-quadrangles", Results<CLocPlane>(kQuadrangles, kCellEvents, LOC_PLANE), kCellEvents / 2},
            {"plane-triangles-random-hits", Results<CLocPlane>(kTriangles, kRandomBlock, LOC_PLANE), kMany},
            {"plane-quadrangles-random-hits", Results<CLocPlane>(kQuadrangles, kRandomBlock, LOC_PLANE), kMany},
            {"sphere-cells", Results<CLocSphere>(kSphereCells, kCellEvents, 1), kCellEvents / 2},
            {"cylinder", Results<CLocCylinder>(kCylinder, kCellEvents, 0), kCellEvents / 2},
            {"cone", Results<CLocCone>(kCone, kCellEvents, 0), kCellEvents / 2},
            {"bottom", Results<CLocBottom>(kBottom, kCellEvents), kCellEvents / 2},
            {"zonal", Zonal(kSearchEvents), kSearchEvents / 2},
            // Random hits seldom fall three to a pack within the zonal window.
            {"zonal-random-hits", Zonal(kRandomBlock), 20}};
    // The volume's settings that change how its events are merged and checked: the events
    // alone (the file is held by the cases above).
    for (const loc_test::RandomVolumeCase& c : loc_test::RandomVolumeCases()) {
        Outcome out;
        out.events = {loc_test::LocateRandomVolume(
            c, [](ILocKernel& kernel, ILocGroupSink* sink) { return std::make_unique<CLocVolume>(kernel, sink); })};
        out.count = std::size_t(std::stoi(out.events.front()));
        // Most sources in the box are located.
        cases.push_back({std::string("volume-random-") + c.name, out, 300});
    }
    return cases;
}

} // namespace

TEST(RecordedLocationTest, EverySchemeLocatesTheRecordedEventsAndWritesTheRecordedFileByteForByte)
{
    // Each case's events under its name, its located-event file under the name and "-file".
    std::map<std::string, std::vector<std::string>> located;
    const std::vector<Case> cases = Located();
    for (const Case& c : cases) {
        located[c.name] = c.outcome.events;
        if (!c.outcome.file.empty())
            located[c.name + "-file"] = {c.outcome.file};
    }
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(c.outcome.count, std::size_t(c.least)) << "most events are located";
        EXPECT_EQ(c.outcome.events, recorded[c.name]);
        if (!c.outcome.file.empty()) {
            EXPECT_EQ(std::vector<std::string>{c.outcome.file}, recorded[c.name + "-file"]);
        }
    }
}
