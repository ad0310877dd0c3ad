// How long the kernel's data thread waits at the end of each averaging cycle while every
// on-line parameter window is open over 64 channels: the thread sends the end-of-cycle
// message to each window in turn through the Qt messenger and waits until each has copied
// and converted its interval on the user-interface thread. Measured from the first send to
// the return of the last one, per cycle.
#include <QApplication>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchApplication.h"

#include "kernel/data/DataManCodes.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/COnlineParamWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/GraphWindowTypes.h"
#include "main/graphs/ParameterWindowRegistration.h"
#include "platform/ScriptedPrompt.h"
#include "platform/StringTable.h"
#include "tests/main/graphs/GraphViewFakes.h"
#include "tests/main/graphs/model/FakeGraphHost.h"
#include "tests/main/graphs/model/FakeGraphKernel.h"
#include "tests/main/graphs/online/OnlineFakes.h"

namespace {

constexpr std::uint32_t kChannels = 64;
// An hour of one-second intervals: the lines never fill during the run.
constexpr std::uint32_t kIntervals = 3600;
constexpr int kParametricInputs = 4;

struct Rig {
    // The messenger below needs the application object first.
    QApplication& app = BenchApplication("OnlineWindowsBench");
    FakeGraphKernel graphKernel;
    FakeGraphHost host;
    FakeViewKernel viewKernel;
    FakeFrameServices services;
    FakeDrawObjects objects;
    plat::ScriptedPrompt prompt;
    plat::StringTable strings{"bench", {}};
    GraphEnvironment env{graphKernel, viewKernel, host, services, objects, strings, prompt};
    TableHandlers handlers;
    TableOnlineKernel data{kChannels};
    RecordingFrameHost frameHost;
    GraphWindowRegistry registry;
    std::vector<std::unique_ptr<CMyWnd>> windows;

    Rig()
    {
        env.handlers = &handlers;
        data.cycles = kIntervals;
        data.measTime = kIntervals;
        std::mt19937 random(5);
        for (auto& e : data.events)
            e = random() % 200;
        for (auto& d : data.doubles)
            d = (random() % 10000) / 100.0;
        RegisterParameterWindows(registry, data, &frameHost);
        for (int type = 4; type <= 46; ++type)
            if (const auto t = FindGraphWindowType(type))
                Open(t->className, t->ctorArg, type, t->initArg);
        for (int p = 0; p < kParametricInputs; ++p)
            Open("CParametWnd", 0, 200 + p, p);
        Open("CGainWnd", 0, 0, std::nullopt);
        Open("CThreshWnd", 0, 0, std::nullopt);
        Broadcast(QUERYSTART, 0);
    }
    ~Rig() { windows.clear(); }

    void Open(const std::string& name, int argument, int type, std::optional<int> initArg)
    {
        const GraphWindowRegistry::Maker* maker = registry.Find(name);
        std::unique_ptr<CMyWnd> w(maker->make(env, nullptr, argument));
        maker->create(*w, name, type);
        maker->init(*w, initArg);
        w->resize(640, 400);
        w->show();
        windows.push_back(std::move(w));
    }

    // Serves the user-interface thread until no graph has values waiting.
    void Settle()
    {
        const auto pending = [this] {
            for (const auto& w : windows)
                if (auto* p = dynamic_cast<COnlineParamWnd*>(w.get()); p && p->HasPendingValues())
                    return true;
            return false;
        };
        while (pending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }

    // The data thread's broadcast; returns how long the thread was held.
    double Broadcast(plat::Messenger::WParam wParam, plat::Messenger::LParam lParam)
    {
        std::atomic<bool> done{false};
        double seconds = 0;
        std::thread dataThread([&] {
            const auto start = std::chrono::steady_clock::now();
            for (const auto& e : handlers.entries)
                if (e.list == HLIST_GRAPH)
                    handlers.messenger.send(e.window, e.message, wParam, lParam);
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            done = true;
            handlers.messenger.wake();
        });
        handlers.messenger.waitPumping([&] { return done.load(); }, 60000);
        dataThread.join();
        return seconds;
    }
};

void EndOfCycleWait(benchmark::State& state)
{
    Rig rig;
    for (auto _ : state) {
        state.SetIterationTime(rig.Broadcast(0, 0));
        // The graphs take and draw their new values between cycles, as they do in the
        // program, where cycles are a second apart.
        rig.Settle();
    }
    state.counters["windows"] = static_cast<double>(rig.windows.size());
    state.counters["channels"] = kChannels;
}
BENCHMARK(EndOfCycleWait)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The windows' own work per cycle: the same messages sent on the user-interface thread,
// where the messenger calls the handlers directly.
void EndOfCycleHandlersOnly(benchmark::State& state)
{
    Rig rig;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& e : rig.handlers.entries)
            if (e.list == HLIST_GRAPH)
                rig.handlers.messenger.send(e.window, e.message, 0, 0);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        rig.Settle();
    }
}
BENCHMARK(EndOfCycleHandlersOnly)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The same broadcast to as many targets that do nothing: what the messenger's round trips
// between the two threads cost by themselves.
void EndOfCycleWaitEmptyTargets(benchmark::State& state)
{
    Rig rig;
    std::vector<TableHandlers::Entry> entries;
    for (const auto& e : rig.handlers.entries)
        entries.push_back({e.list, rig.handlers.messenger.createTarget([](std::uint32_t, plat::Messenger::WParam,
                                                                          plat::Messenger::LParam) { return 1; }),
                           e.message});
    std::swap(entries, rig.handlers.entries);
    for (auto _ : state) {
        state.SetIterationTime(rig.Broadcast(0, 0));
        QCoreApplication::processEvents();
    }
    std::swap(entries, rig.handlers.entries);
}
BENCHMARK(EndOfCycleWaitEmptyTargets)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace
