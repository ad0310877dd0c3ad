// Sustained hit rate from the module emulator through the driver, the kernel's data thread
// and its decoders into the data file of a measurement made the way the main frame makes it
// (the acquisition harness). Each run offers a fixed rate on four modules for a while, then
// stops the hits and waits until every hit sent is in the data file or among the driver's
// refusals before the measurement stops. Every count comes from what happened: the hits the
// emulator sent, the hit records the driver's data ring refused and the hit records read back
// from the closed data file. A sustained rate is one with no refusal and nothing unaccounted.
// The seconds the emulator's hits waited on a full connection tell how long the reader held
// the modules back.
#include "tools/acquisition-harness/lib/AcquisitionHarness.h"
#include "tools/module-emulator/ModuleEmulator.h"
#include "driver/Gateway.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kChannels = 4;
// A hit in the data ring: the 10-byte record header and the 30-byte device record.
constexpr double kRingBytesPerHit = 40;

// CPU seconds the process has used.
double ProcessCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds of the process's threads whose names begin so: the emulator's and the busy
// neighbours', which share the process but are not the path measured.
double ThreadsCpuSeconds(const std::string& prefix)
{
    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    double seconds = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind(prefix, 0) != 0)
            continue;
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // Fields after the parenthesised name: state is field 3, utime 14 and stime 15.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string field;
        double utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14)
                utime = std::stod(field);
            if (i == 15)
                stime = std::stod(field);
        }
        seconds += (utime + stime) / tick;
    }
    return seconds;
}

// The name the busy neighbours' threads carry.
constexpr const char* kBusyThreadName = "bench-busy";

double OthersCpuSeconds()
{
    return ThreadsCpuSeconds("module-emu") + ThreadsCpuSeconds(kBusyThreadName);
}

std::uint64_t HitsRefused()
{
    return pelkor::Gateway::instance().dataRecordsRefused(0, pelkor::Gateway::kDeviceRecordType,
                                                          pelkor::Gateway::kHitRecordCode);
}

struct RunResult {
    std::string error;
    double seconds = 0;       // from the first hit offered to the last one sent
    double drainSeconds = 0;  // from then until the last hit reached the file
    std::uint64_t sent = 0;   // hits the emulator sent
    double waitedOnFull = 0;  // seconds the emulator's hits waited on a full connection
    std::uint64_t written = 0; // hit records in the closed data file
    std::uint64_t refused = 0; // hit records the driver's data ring refused
    std::uint64_t lost = 0;    // hits the data manager counted lost
    std::uint64_t decoded = 0; // hits the data manager wrote, by its own count
    std::uint64_t cycles = 0;
    double cpuSeconds = 0;     // the driver's and the kernel's (the process less the emulator)
    std::int32_t ringHighWater = 0;
    std::uint64_t dataFileBytes = 0;
    int pathProcessors = 0;    // the processors the path was held to (0: all)
};

// The processors named by AE_BENCH_PATH_CPUS ("0,1" or "0-1"), or none: the driver and the
// kernel then run on those alone and the emulator on the others, as on a machine of that many
// cores whose modules send from outside it.
bool PathProcessors(cpu_set_t& path, cpu_set_t& others)
{
    const char* value = std::getenv("AE_BENCH_PATH_CPUS");
    if (value == nullptr || *value == 0)
        return false;
    CPU_ZERO(&path);
    std::istringstream list(value);
    std::string item;
    while (std::getline(list, item, ',')) {
        const std::size_t dash = item.find('-');
        const int first = std::atoi(item.substr(0, dash).c_str());
        const int last = dash == std::string::npos ? first : std::atoi(item.substr(dash + 1).c_str());
        for (int cpu = first; cpu <= last && cpu < CPU_SETSIZE; ++cpu)
            if (cpu >= 0)
                CPU_SET(cpu, &path);
    }
    CPU_ZERO(&others);
    for (int cpu = 0; cpu < int(std::thread::hardware_concurrency()) && cpu < CPU_SETSIZE; ++cpu)
        if (!CPU_ISSET(cpu, &path))
            CPU_SET(cpu, &others);
    return CPU_COUNT(&path) > 0 && CPU_COUNT(&others) > 0;
}

// Threads take the processors of the thread that makes them: the emulator's are made on the
// other processors, the driver's and the kernel's after the caller moved to the path's.
class PinnedPath {
public:
    PinnedPath() : pinned_(PathProcessors(path_, others_))
    {
        ::pthread_getaffinity_np(::pthread_self(), sizeof saved_, &saved_);
        if (pinned_)
            ::pthread_setaffinity_np(::pthread_self(), sizeof others_, &others_);
    }
    // Called once the emulator's thread is made.
    void EmulatorStarted()
    {
        if (pinned_)
            ::pthread_setaffinity_np(::pthread_self(), sizeof path_, &path_);
    }
    ~PinnedPath() { ::pthread_setaffinity_np(::pthread_self(), sizeof saved_, &saved_); }
    int PathCount() const { return pinned_ ? CPU_COUNT(&path_) : 0; }

private:
    cpu_set_t path_{}, others_{}, saved_{};
    bool pinned_;
};

// One measurement: four modules offering ratePerChannel hits a second each (0: as fast as
// the loopback takes them) for the given time, averaged every second.
RunResult RunOffer(const std::filesystem::path& dir, double ratePerChannel, std::chrono::seconds run)
{
    RunResult result;
    emu::EmulatorOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.modulesPerDevice = kChannels;
    options.keepAliveMs = 0;
    options.respondAsBoards = true;
    // The emulated boards answer the kernel's question for the time quantum with
    // microsecond ticks.
    PinnedPath pinned;
    emu::ModuleEmulator emulator(options);
    if (!emulator.start(&result.error))
        return result;
    pinned.EmulatorStarted();
    result.pathProcessors = pinned.PathCount();

    AcquisitionHarness::Options harness;
    harness.address = options.address;
    harness.port = emulator.port();
    harness.out = dir;
    harness.averagingUs = 1000000;
    std::chrono::steady_clock::time_point from;
    double cpuFrom = 0;
    std::uint64_t refusedFrom = 0;
    harness.onStarted = [&] {
        emu::HitOptions hits;
        hits.channels = kChannels;
        hits.modulesPerBoard = kChannels;
        hits.ratePerChannel = ratePerChannel;
        hits.averagePeriodMs = 1000;
        pelkor::Gateway::instance().resetDataRingHighWater();
        refusedFrom = HitsRefused();
        from = std::chrono::steady_clock::now();
        cpuFrom = ProcessCpuSeconds() - OthersCpuSeconds();
        emulator.startHits(hits);
    };
    harness.runUntilStop = [&](const std::function<std::uint64_t()>& hitsWritten) {
        std::this_thread::sleep_for(run);
        emulator.stopHits();
        // The emulator's actions run in order: once this frame went out, no hit follows.
        emulator.sendFrame(0);
        emulator.journal().waitFor(
            [](const emu::JournalEntry& e) { return e.kind == emu::JournalEntry::Kind::Sent && e.code == 0; },
            10000);
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        result.sent = emulator.hitsSent();
        result.waitedOnFull = emulator.secondsWaitedOnFullSockets();
        // What is still on its way is taken in before the stop: as long as it keeps coming
        // (a backlog on a busy machine drains slowly), until 10 s pass without one more hit.
        std::uint64_t seen = 0;
        auto lastProgress = std::chrono::steady_clock::now();
        for (;;) {
            const std::uint64_t now = hitsWritten() + HitsRefused() - refusedFrom;
            if (now >= result.sent)
                break;
            if (now != seen) {
                seen = now;
                lastProgress = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - lastProgress > std::chrono::seconds(10)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        result.drainSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count() - result.seconds;
        result.cpuSeconds = ProcessCpuSeconds() - OthersCpuSeconds() - cpuFrom;
        result.ringHighWater = pelkor::Gateway::instance().dataRingHighWater();
    };
    const AcquisitionHarness::Report report = AcquisitionHarness(harness).Run();
    emulator.stop();
    if (!report.ok) {
        result.error = report.error;
        return result;
    }
    result.written = report.files.hitRecords;
    result.refused = report.hitRefusals;
    result.lost = report.hitsLost;
    result.decoded = report.hitsWritten;
    result.cycles = report.cycles;
    result.dataFileBytes = report.dataFileBytes;
    return result;
}

// Threads that keep the other cores busy while a run goes on, as a machine doing other work
// would: as many as the machine has cores less two (AE_BENCH_BUSY overrides).
class BusyNeighbours {
public:
    explicit BusyNeighbours(int count)
    {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this] {
                ::pthread_setname_np(::pthread_self(), kBusyThreadName);
                volatile double x = 1;
                while (!stop_.load(std::memory_order_relaxed))
                    for (int k = 0; k < 10000; ++k)
                        x = x * 1.0000001 + 1e-9;
            });
    }
    ~BusyNeighbours()
    {
        stop_ = true;
        for (std::thread& t : threads_)
            t.join();
    }
    int Count() const { return static_cast<int>(threads_.size()); }

    static int Default()
    {
        if (const char* value = std::getenv("AE_BENCH_BUSY"))
            return std::max(0, std::atoi(value));
        return std::max(0, static_cast<int>(std::thread::hardware_concurrency()) - 2);
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

void Measure(benchmark::State& state, double ratePerChannel, std::chrono::seconds run, int busyThreads = 0)
{
    char pattern[] = "/tmp/ae-rate-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path dir = made;
    for (auto _ : state) {
        RunResult r;
        {
            BusyNeighbours neighbours(busyThreads);
            r = RunOffer(dir, ratePerChannel, run);
        }
        if (!r.error.empty()) {
            state.SkipWithError(r.error.c_str());
            break;
        }
        const double written = static_cast<double>(r.written);
        const double offered = static_cast<double>(r.sent) / r.seconds;
        state.counters["offered_hits_per_s"] = offered;
        state.counters["written_hits_per_s"] = written / r.seconds;
        state.counters["hits_sent"] = static_cast<double>(r.sent);
        // The time the modules' output waited on a full connection: the reader held them back.
        state.counters["s_waited_on_full_sockets"] = r.waitedOnFull;
        state.counters["hits_in_file"] = written;
        state.counters["busy_threads"] = busyThreads;
        state.counters["path_processors"] = r.pathProcessors;
        state.counters["hits_lost"] = static_cast<double>(r.lost);
        state.counters["hits_decoded"] = static_cast<double>(r.decoded);
        state.counters["hit_refusals"] = static_cast<double>(r.refused);
        state.counters["unaccounted"] = static_cast<double>(r.sent) - written - static_cast<double>(r.refused);
        state.counters["cpu_s_per_million_hits"] = written > 0 ? r.cpuSeconds / (written / 1e6) : 0.0;
        state.counters["cycles"] = static_cast<double>(r.cycles);
        // The worst backlog of the data ring, in bytes and in milliseconds of the offer.
        state.counters["ring_high_water_bytes"] = r.ringHighWater;
        state.counters["ring_high_water_ms"] = offered > 0 ? r.ringHighWater / kRingBytesPerHit / offered * 1e3 : 0.0;
        state.counters["data_file_MB"] = static_cast<double>(r.dataFileBytes) / 1e6;
        state.counters["seconds"] = r.seconds;
        state.counters["drain_seconds"] = r.drainSeconds;
    }
    std::filesystem::remove_all(dir);
}

// A steady offer held for a minute (hits per second and channel, seconds), with the machine's
// other cores kept busy.
void BM_SustainedHitsToDataFile(benchmark::State& state)
{
    Measure(state, static_cast<double>(state.range(0)), std::chrono::seconds(state.range(1)), BusyNeighbours::Default());
}

// Short offers from a trickle to as fast as the connection takes them (0).
void BM_HitsToDataFile(benchmark::State& state)
{
    Measure(state, static_cast<double>(state.range(0)), std::chrono::seconds(3));
}

} // namespace

// Four modules at 250,000 hits/s each (1,000,000 in all) for 60 s, and at 200,000 each.
BENCHMARK(BM_SustainedHitsToDataFile)
    ->Args({250000, 60})
    ->Args({200000, 60})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Hits per second and channel, on four channels; 0 = as fast as the connection takes them.
BENCHMARK(BM_HitsToDataFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
