// What the batch locator costs: a recording of 10,000,000 hits (an emulated run's heads, then
// sources spread over a planar grid of 16 sensors, each heard on every sensor) located by
// locate-file in the plane's 18 triangles, against the kernel reading the same file alone
// (D_LoadData without location, as a result-only opening reads it). "vsLoad" is the locator's
// time over the reading's; the goal is at most 3.
#include "tools/locate-file/lib/LocateFile.h"

#include "common/CMarkerTexts.h"
#include "common/TagEvDataOut.h"
#include "common/TagFileHdr.h"
#include "common/TagMeasHeader.h"
#include "kernel/core/CKernel.h"
#include "kernel/data/DataRecords.h"
#include "kernel/lib/KernelFactory.h"
#include "kernel/managers/IDataManager.h"
#include "platform/BinaryFile.h"
#include "platform/LoopMessenger.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/location/EmulatedRecording.h"
#include "tests/main/location/LinearSchemeFiles.h"
#include "tests/main/location/LocationScenes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// With the grid's 16 sensors this makes exactly 625,000 sources. The hits/s counters take this
// constant as the file's hit count, which holds as long as the sensor count divides it; otherwise
// the last source would add a few hits more.
constexpr std::uint32_t kHits = 10000000;

// The recording and its scheme, made once.
class Recording {
public:
    static Recording& instance()
    {
        // Built on the first call, which both benchmarks make before their timed loops, and
        // destroyed at program exit, when the folder goes too.
        static Recording made;
        return made;
    }
    fs::path data, lfg, dir;
    std::uint64_t located = 0;

private:
    Recording()
    {
        std::string pattern = (fs::temp_directory_path() / "ae-locate-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so the folder's path is read back
        // from the same string.
        if (!::mkdtemp(pattern.data()))
            std::abort();
        dir = pattern;
        const loc_scenes::Scene scene = loc_scenes::MakeScene(loc_scenes::kTriangles);
        const std::uint32_t sensors = std::uint32_t(scene.sensors.size());
        // One channel per sensor, because WriteData stamps the sensor's index into a hit as its
        // channel. Of this run only the file's heads and its first hit are used.
        const AcquisitionHarness::Report run =
            loc_test::RecordEmulatedRun(dir, {.channels = sensors, .ratePerChannel = 10, .seed = 3, .addressSalt = 41});
        if (!run.ok)
            std::abort();
        WriteData(run, scene);
        lfg = dir / "grid.lfg";
        TAG_LOC_GROUP group = scene.group;
        group.Valid = 1;
        group.Name = "Grid";
        group.OutputFile = "grid.qrd";
        group.WriteFile = 1;
        loc_test::WriteLfg(lfg, {group}, sensors);
    }
    ~Recording() { fs::remove_all(dir); }

    // The run's heads, then the scene's sources 10 ms apart from the run's first hit on.
    void WriteData(const AcquisitionHarness::Report& run, const loc_scenes::Scene& scene)
    {
        std::ifstream in(run.dataFile, std::ios::binary);
        const std::vector<char> recorded{std::istreambuf_iterator<char>(in), {}};
        // This hit is the template for the generated ones: whatever is not overwritten below, such
        // as its amplitude, stays as the run recorded it.
        const std::optional<TAG_EV_DATA_OUT> first = loc_test::FirstHit(recorded, run.dataHeadBytes);
        if (!first || first->sec == 0)
            std::abort();
        const TAG_EV_DATA_OUT pattern = *first;
        data = dir / "grid-run.qrd";
        std::ofstream out(data, std::ios::binary);
        out.write(recorded.data(), std::streamsize(run.dataHeadBytes));
        const std::uint32_t hitTag = RecordTag(KIND_EV_DATA);
        const std::size_t sensors = scene.sensors.size();
        std::vector<char> chunk;
        std::vector<std::pair<std::uint64_t, std::size_t>> event(sensors);
        for (std::uint32_t n = 0; n * sensors < kHits; ++n) {
            // Pairs sort by arrival, then by sensor index on a tie. Sorting within one source is
            // enough for a file in time order: across the grid's diagonal of about 4.2 m at 3000
            // m/s arrivals differ by some 1.4 ms, well under the 10 ms between sources.
            for (std::size_t s = 0; s < sensors; ++s)
                event[s] = {loc_scenes::Arrival(scene, int(n), s), s};
            std::sort(event.begin(), event.end());
            for (const auto& [t, s] : event) {
                TAG_EV_DATA_OUT hit = pattern;
                // Counted in 64 bits, since microseconds overflow 32 bits after about 4,295 s. The
                // template's own microseconds are dropped: second 100 with t = 1,250,300 gives
                // 101,250,300, so sec 101 and usec 250,300.
                const std::uint64_t at = std::uint64_t(pattern.sec) * 1000000 + t;
                hit.sec = std::uint32_t(at / 1000000);
                hit.usec = std::uint32_t(at % 1000000);
                hit.channel = std::uint16_t(s);
                chunk.insert(chunk.end(), reinterpret_cast<const char*>(&hitTag),
                             reinterpret_cast<const char*>(&hitTag) + 4);
                chunk.insert(chunk.end(), reinterpret_cast<const char*>(&hit),
                             reinterpret_cast<const char*>(&hit) + sizeof hit);
            }
            // Written out in pieces of about 4 MiB, so memory stays small whatever the hit count;
            // the remainder follows after the loop.
            if (chunk.size() >= (1u << 22)) {
                out.write(chunk.data(), std::streamsize(chunk.size()));
                chunk.clear();
            }
        }
        out.write(chunk.data(), std::streamsize(chunk.size()));
    }
};

// The kernel reading the recording alone, as locate-file sets it up but without location.
double LoadSeconds(const Recording& r)
{
    // The factory's options hold pointers to the messenger and the prompt, so both are declared
    // first and outlive it.
    plat::LoopMessenger messenger;
    plat::ScriptedPrompt prompt(plat::IDNO);
    KernelFactory::Options ko;
    ko.messenger = &messenger;
    ko.prompt = &prompt;
    ko.currentFolder = r.dir;
    KernelFactory factory(ko);
    CKernel& kernel = factory.Kernel();
    if (kernel.InitKernel(1, r.dir / "load.cfg", "") != 1)
        std::abort();
    BinaryFile data(r.data, BinaryFile::Mode::Read);
    TAG_FILE_HDR header{};
    TAG_MEAS_HEADER measurement{};
    // Both heads are read in file order ahead of the configuration. The first is read just to get
    // past it; the second supplies the content flags for D_LoadData.
    data.readExact(&header, sizeof header);
    data.readExact(&measurement, sizeof measurement);
    if (kernel.DoOpenConfigData(&data, 0, 0) != 1)
        std::abort();
    kernel.GetDataManPtr()->ResizeArrays();
    kernel.m_bResultOnlyK = 1;
    kernel.m_bLoading = 1;
    CMarkerTexts markers;
    // The clock covers D_LoadData alone; building the kernel and opening the configuration stay
    // outside it.
    const auto begin = std::chrono::steady_clock::now();
    const int loaded = kernel.D_LoadData(&data, 0, 0, &markers, measurement.locContentFlags);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    kernel.m_bLoading = 0;
    // Checked after the clock has stopped; a failed load ends the program rather than yielding a
    // misleadingly short time.
    if (loaded != 1)
        std::abort();
    return seconds;
}

void BM_LoadDataAlone(benchmark::State& state)
{
    Recording& r = Recording::instance();
    for (auto _ : state)
        state.SetIterationTime(LoadSeconds(r));
    state.counters["hits/s"] = benchmark::Counter(double(kHits) * double(state.iterations()), benchmark::Counter::kIsRate);
}
// Manual time is what keeps LoadSeconds' setup out of the result. The fixed count stops the
// library from choosing its own number of these long runs.
BENCHMARK(BM_LoadDataAlone)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

void BM_LocateFile(benchmark::State& state)
{
    Recording& r = Recording::instance();
    // Measured here rather than taken from BM_LoadDataAlone, so vsLoad is also available when this
    // benchmark is run by itself. It is a single sample, taken before the loop.
    const double load = LoadSeconds(r);
    double total = 0;
    std::uint64_t located = 0;
    for (auto _ : state) {
        // Unlike the reading's time, this spans the whole call, including whatever Run does to set
        // up and finish.
        const auto begin = std::chrono::steady_clock::now();
        const LocateFile::Report report = LocateFile::Run({r.lfg, r.data, r.dir / "located", {}});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        // The group check also guards the access to groups[0] below; the scheme file was written
        // with a single group.
        if (!report.ok || report.groups.empty()) {
            state.SkipWithError(report.error.c_str());
            return;
        }
        located = report.groups[0].eventsLocated;
        // Summed separately because vsLoad needs the total after the loop.
        total += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["hits/s"] = benchmark::Counter(double(kHits) * double(state.iterations()), benchmark::Counter::kIsRate);
    // The last run's count, not a sum over the runs, to be held against the 625,000 sources
    // written.
    state.counters["events"] = double(located);
    // Mean time per run over the one load time: three runs totalling 24 s against a load of 4 s
    // give 8 / 4 = 2.
    state.counters["vsLoad"] = total / double(state.iterations()) / load;
}
BENCHMARK(BM_LocateFile)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

} // namespace
