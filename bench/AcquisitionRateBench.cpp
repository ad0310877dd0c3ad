// Sustained hit rate from the module emulator through the driver, the kernel's data thread
// and its decoders into the data file of a measurement made the way the main frame makes it
// (the acquisition harness). Each run offers a fixed rate for a few seconds; the counters say
// how many hits per second reached the data file and how many records the driver's data ring
// refused (a sustained rate is one with none).
#include "tools/acquisition-harness/lib/AcquisitionHarness.h"
#include "tools/module-emulator/ModuleEmulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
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

} // namespace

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
