// Sustained hit rate from the module emulator through the driver, the kernel's data thread
// and its decoders into the data file of a measurement made the way the main frame makes it
// (the acquisition harness). Each run offers a fixed rate for a few seconds; the counters say
// how many hits per second reached the data file and how many records the driver's data ring
// refused (a sustained rate is one with none).
#include "tools/acquisition-harness/lib/AcquisitionHarness.h"
#include "tools/module-emulator/ModuleEmulator.h"
#include "driver/Gateway.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <ctime>
#include <unistd.h>
#include <string>
#include <thread>

namespace {

constexpr std::uint32_t kChannels = 4;
constexpr auto kRun = std::chrono::seconds(3);

void BM_HitsToDataFile(benchmark::State& state)
{
    const double ratePerChannel = static_cast<double>(state.range(0));
    char pattern[] = "/tmp/ae-rate-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path dir = made;
    for (auto _ : state) {
        emu::EmulatorOptions options;
        options.address = "127.0.0.1";
        options.port = 0;
        options.modulesPerDevice = kChannels;
        options.keepAliveMs = 0;
        options.respondAsBoards = true;
        emu::ModuleEmulator emulator(options);
        emu::InfoAnswer quantum;
        quantum.value = 1000000;
        emulator.info().set(emu::InfoLevel::Board, 0x10c101, quantum);
        std::string error;
        if (!emulator.start(&error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        AcquisitionHarness::Options run;
        run.address = options.address;
        run.port = emulator.port();
        run.out = dir;
        std::chrono::steady_clock::time_point from;
        std::chrono::steady_clock::time_point to;
        std::uint64_t offered = 0;
        std::uint64_t written = 0;
        run.onStarted = [&] {
            emu::HitOptions hits;
            hits.channels = kChannels;
            hits.modulesPerBoard = kChannels;
            hits.ratePerChannel = ratePerChannel;
            hits.averagePeriodMs = 1000;
            from = std::chrono::steady_clock::now();
            emulator.startHits(hits);
        };
        run.runUntilStop = [&](const std::function<std::uint64_t()>& hitsWritten) {
            std::this_thread::sleep_for(kRun);
            written = hitsWritten();
            to = std::chrono::steady_clock::now();
            emulator.stopHits();
            offered = emulator.hitsSent();
        };
        const AcquisitionHarness::Report report = AcquisitionHarness(run).Run();
        emulator.stop();
        if (!report.ok) {
            state.SkipWithError(report.error.c_str());
            break;
        }
        const double seconds = std::chrono::duration<double>(to - from).count();
        state.counters["offered_hits_per_s"] = static_cast<double>(offered) / seconds;
        state.counters["written_hits_per_s"] = static_cast<double>(written) / seconds;
        state.counters["ring_refusals"] = static_cast<double>(report.ringRefusals);
        state.counters["data_file_MB"] = static_cast<double>(report.dataFileBytes) / 1e6;
    }
    std::filesystem::remove_all(dir);
}

// CPU seconds the process has used, and of them those of the emulator's thread (named so).
double ProcessCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double EmulatorCpuSeconds()
{
    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    double seconds = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("module-emu", 0) != 0)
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

// A steady offer held for a minute: hits per second written, refused and unaccounted (sent
// but neither in the data file nor refused), and the CPU the driver and the kernel spent per
// million hits written (the process's CPU less the emulator's thread).
void BM_SustainedHitsToDataFile(benchmark::State& state)
{
    const double ratePerChannel = static_cast<double>(state.range(0));
    const auto run = std::chrono::seconds(state.range(1));
    char pattern[] = "/tmp/ae-rate-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path dir = made;
    for (auto _ : state) {
        emu::EmulatorOptions options;
        options.address = "127.0.0.1";
        options.port = 0;
        options.modulesPerDevice = kChannels;
        options.keepAliveMs = 0;
        options.respondAsBoards = true;
        emu::ModuleEmulator emulator(options);
        emu::InfoAnswer quantum;
        quantum.value = 1000000;
        emulator.info().set(emu::InfoLevel::Board, 0x10c101, quantum);
        std::string error;
        if (!emulator.start(&error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        AcquisitionHarness::Options harness;
        harness.address = options.address;
        harness.port = emulator.port();
        harness.out = dir;
        harness.averagingUs = 1000000;
        std::chrono::steady_clock::time_point from;
        double seconds = 0;
        double cpu = 0;
        std::uint64_t sent = 0;
        double cpuFrom = 0;
        harness.onStarted = [&] {
            emu::HitOptions hits;
            hits.channels = kChannels;
            hits.modulesPerBoard = kChannels;
            hits.ratePerChannel = ratePerChannel;
            hits.averagePeriodMs = 1000;
            from = std::chrono::steady_clock::now();
            cpuFrom = ProcessCpuSeconds() - EmulatorCpuSeconds();
            emulator.startHits(hits);
        };
        harness.runUntilStop = [&](const std::function<std::uint64_t()>& hitsWritten) {
            std::this_thread::sleep_for(run);
            emulator.stopHits();
            emulator.sendFrame(0);
            emulator.journal().waitFor(
                [](const emu::JournalEntry& e) { return e.kind == emu::JournalEntry::Kind::Sent && e.code == 0; },
                10000);
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
            sent = emulator.hitsSent();
            // What is still on its way is taken in before the stop (at most 30 s).
            const std::uint64_t refusedFrom = pelkor::Gateway::instance().dataRecordsRefused(0, 29, 0xAF01);
            for (int i = 0; i < 3000 && hitsWritten() + pelkor::Gateway::instance().dataRecordsRefused(0, 29, 0xAF01) -
                                                refusedFrom < sent; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            cpu = ProcessCpuSeconds() - EmulatorCpuSeconds() - cpuFrom;
        };
        const AcquisitionHarness::Report report = AcquisitionHarness(harness).Run();
        emulator.stop();
        if (!report.ok) {
            state.SkipWithError(report.error.c_str());
            break;
        }
        const double written = static_cast<double>(report.files.hitRecords);
        state.counters["offered_hits_per_s"] = static_cast<double>(sent) / seconds;
        state.counters["written_hits_per_s"] = written / seconds;
        state.counters["hit_refusals"] = static_cast<double>(report.hitRefusals);
        state.counters["ring_refusals"] = static_cast<double>(report.ringRefusals);
        state.counters["unaccounted"] =
            static_cast<double>(sent) - written - static_cast<double>(report.hitRefusals);
        state.counters["cpu_s_per_million_hits"] = written > 0 ? cpu / (written / 1e6) : 0.0;
        state.counters["seconds"] = seconds;
    }
    std::filesystem::remove_all(dir);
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
