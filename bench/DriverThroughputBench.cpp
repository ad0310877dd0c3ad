// Records per second from the module emulator through the driver to ORGM_GetData, the way
// the kernel's data thread takes them, and the network thread's CPU use while idle.
#include "driver/Gateway.h"
#include "driver/Pelkor.h"
#include "platform/Event.h"
#include "tools/module-emulator/ModuleEmulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint32_t kChannels = 16;

// CPU time (user + system) of the first thread of this process with the given name.
double threadCpuSeconds(const std::string& name) {
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return -1;
    double seconds = -1;
    while (dirent* entry = readdir(dir)) {
        const std::string tid = entry->d_name;
        if (tid == "." || tid == "..")
            continue;
        std::ifstream comm("/proc/self/task/" + tid + "/comm");
        std::string threadName;
        std::getline(comm, threadName);
        if (threadName != name)
            continue;
        std::ifstream stat("/proc/self/task/" + tid + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        std::vector<std::string> fields;
        std::string field;
        for (std::size_t i = close + 2; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == ' ') {
                fields.push_back(field);
                field.clear();
            } else {
                field += text[i];
            }
        }
        // Fields after the name: state is 0, utime 11, stime 12 (clock ticks).
        if (fields.size() > 12)
            seconds = (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
        break;
    }
    closedir(dir);
    return seconds;
}

// One gateway, one emulator, one connection for the whole run.
struct Rig {
    Rig() {
        emu::EmulatorOptions options;
        options.address = "127.0.0.1";
        options.port = 0;
        options.handshake = emu::EmulatorOptions::Handshake::Burst;
        options.deviceCount = 4;
        options.keepAliveMs = 0;
        emulator = std::make_unique<emu::ModuleEmulator>(options);
        std::string error;
        if (!emulator->start(&error) || ORGM_Init(&event) != 0) {
            std::fprintf(stderr, "cannot start: %s\n", error.c_str());
            std::abort();
        }
        const std::uint32_t a = emulator->ipv4();
        const std::uint16_t p = emulator->port();
        const std::uint8_t request[8] = {16, 0, std::uint8_t(a >> 24), std::uint8_t(a >> 16),
                                         std::uint8_t(a >> 8), std::uint8_t(a), std::uint8_t(p >> 8), std::uint8_t(p)};
        ORGM_Ctrl(8, 0, sizeof request, request, nullptr);
        // Wait for the device list.
        bool listed = false;
        while (!listed) {
            event.wait(1000);
            std::uint32_t id, length;
            std::uint8_t type, sub;
            while (ORGM_GetData(&id, &type, &sub, &length, buffer.data(), static_cast<std::int32_t>(buffer.size())) == 1)
                listed = listed || (type == 9 && sub == 12);
        }
    }
    ~Rig() {
        ORGM_Done();
        emulator->stop();
    }

    // Takes records until `wanted` acquisition records have arrived; returns them.
    std::uint64_t drain(std::uint64_t wanted) {
        std::uint64_t got = 0;
        std::uint32_t id, length;
        std::uint8_t type, sub;
        while (got < wanted) {
            if (!event.wait(2000))
                break; // the emulator stopped short: report what came
            int result;
            while ((result = ORGM_GetData(&id, &type, &sub, &length, buffer.data(),
                                          static_cast<std::int32_t>(buffer.size()))) != 0)
                got += result == 1 && type == 29;
        }
        return got;
    }

    plat::Event event{plat::Event::Reset::Auto};
    std::unique_ptr<emu::ModuleEmulator> emulator;
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(65536);
};

Rig& rig() {
    static Rig instance;
    return instance;
}

// Argument: the offered rate in hits per second over all channels (0 = as fast as the
// emulator can send).
void BM_EmulatorToGetData(benchmark::State& state) {
    Rig& r = rig();
    const double rate = static_cast<double>(state.range(0));
    const std::uint64_t perRound = rate > 0 ? static_cast<std::uint64_t>(rate) : 1000000;
    const std::uint64_t refusedBefore = pelkor::Gateway::instance().dataRecordsRefused();
    std::uint64_t delivered = 0;
    std::uint64_t round = 0;
    for (auto _ : state) {
        emu::HitOptions hits;
        hits.channels = kChannels;
        hits.ratePerChannel = rate / kChannels;
        hits.maxHits = perRound;
        hits.seed = ++round;
        hits.holdUntilStart = false; // the driver alone starts no acquisition
        r.emulator->startHits(hits);
        delivered += r.drain(perRound);
        r.emulator->stopHits();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(delivered));
    state.counters["records_per_s"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
    state.counters["lost"] = static_cast<double>(perRound * round - delivered);
    state.counters["ring_refusals"] =
        static_cast<double>(pelkor::Gateway::instance().dataRecordsRefused() - refusedBefore);
}
BENCHMARK(BM_EmulatorToGetData)->Arg(0)->Arg(200000)->Arg(300000)->Arg(400000)->Arg(500000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The network thread's CPU share while the connection is idle (no traffic at all).
void BM_NetworkThreadIdleCpu(benchmark::State& state) {
    rig();
    double share = 0;
    for (auto _ : state) {
        const double before = threadCpuSeconds("pelkor-net");
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        share = (threadCpuSeconds("pelkor-net") - before) / wall;
    }
    state.counters["net_idle_cpu_percent"] = share * 100.0;
}
BENCHMARK(BM_NetworkThreadIdleCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
