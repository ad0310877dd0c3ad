// The synchronous pulse view's handler as a cycle of new hits reaches it, with a page of 100
// rows already full: 10, 100 and 1000 new hits a cycle (the last skips all but the newest
// 100). The kernel's data thread waits while the handler runs, so its time is the
// acquisition's stall per cycle; the goal is under 1 ms for 1000 hits. Every column of the
// export settings is shown. The second benchmark adds what the cycle costs the
// user-interface thread afterwards: the list's repaint, which formats the rows in sight.
#include "bench/BenchApplication.h"
#include "common/NoValue.h"
#include "common/TagEvDataOut.h"
#include "kernel/core/CKernel.h"
#include "kernel/lib/KernelFactory.h"
#include "main/frame/app/CSyncView.h"
#include "main/frame/app/SyncViewLayout.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/graphs/CLengthUnits.h"
#include "platform/ScriptedPrompt.h"

#include <QElapsedTimer>
#include <QTableView>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kPage = 100;

struct Rig {
    QApplication& app = BenchApplication("SyncViewBench");
    plat::ScriptedPrompt prompt{plat::IDYES};
    std::unique_ptr<KernelFactory> factory;
    std::unique_ptr<CLengthUnits> units;
    std::unique_ptr<CSyncView> view;

    Rig()
    {
        KernelFactory::Options options;
        options.prompt = &prompt;
        options.currentFolder = std::filesystem::temp_directory_path();
        factory = std::make_unique<KernelFactory>(options);
        factory->Kernel().InitKernel(1, "", "");
        // Every column on, so that every cell is formatted.
        if (std::uint8_t* info = factory->Kernel().H_GetExportInfo())
            for (int key = 0; key <= 25; ++key) {
                const std::uint16_t entry[2] = {1, 60};
                std::memcpy(info + sync_view::ColumnEntryOffset(key), entry, sizeof entry);
            }
        units = std::make_unique<CLengthUnits>(sorvikStrings(), factory->Kernel());
        view = std::make_unique<CSyncView>(factory->Kernel(), *units);
        view->BuildColumns();
        view->show();
        // Painted only once the X server exposed the window.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000 && (view->windowHandle() == nullptr || !view->windowHandle()->isExposed()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
};

Rig& TheRig()
{
    static Rig rig;
    return rig;
}

std::vector<TAG_EV_DATA_OUT> Hits(int n)
{
    std::vector<TAG_EV_DATA_OUT> hits(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        TAG_EV_DATA_OUT& h = hits[static_cast<std::size_t>(i)];
        h.sec = 1700000000;
        h.usec = static_cast<std::uint32_t>(i * 97 % 1000000);
        h.channel = static_cast<std::uint16_t>(i % 4);
        h.amplitude = static_cast<std::uint16_t>(500 + i % 1000);
        h.duration = 200;
        h.riseTime = 20;
        h.counts = 15;
        h.x = h.y = h.z = NO_VALUE;
    }
    return hits;
}

void BM_SyncViewCycle(benchmark::State& state)
{
    Rig& rig = TheRig();
    const int n = static_cast<int>(state.range(0));
    const std::vector<TAG_EV_DATA_OUT> fill = Hits(kPage);
    const std::vector<TAG_EV_DATA_OUT> cycle = Hits(n);
    rig.view->OnNewData(fill.data(), kPage, false, nullptr);
    if (rig.view->Columns().empty())
        state.SkipWithError("the kernel holds no export settings: no column to fill");
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.view->OnNewData(cycle.data(), n, false, nullptr));
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["rows"] = rig.view->RowCount();
    state.counters["columns"] = static_cast<double>(rig.view->Columns().size());
}

BENCHMARK(BM_SyncViewCycle)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SyncViewCycleAndRepaint(benchmark::State& state)
{
    Rig& rig = TheRig();
    const int n = static_cast<int>(state.range(0));
    const std::vector<TAG_EV_DATA_OUT> fill = Hits(kPage);
    const std::vector<TAG_EV_DATA_OUT> cycle = Hits(n);
    rig.view->OnNewData(fill.data(), kPage, false, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.view->OnNewData(cycle.data(), n, false, nullptr));
        rig.view->List().viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * n);
    // The rows the repaint formatted: those in sight.
    int formatted = 0;
    for (int r = 0; r < rig.view->RowCount(); ++r)
        formatted += rig.view->Model().RowAt(r).formatted ? 1 : 0;
    state.counters["rows_formatted"] = formatted;
}
BENCHMARK(BM_SyncViewCycleAndRepaint)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
