// What a data window's repaint costs: a 65,536-point oscillogram drawn as a staircase
// through the canvas, and a time-frequency map of 100 lines of 65,536 columns painted as a
// picture of its cells (once with the picture made again, as after a new map, and once from
// the cached picture, as on a plain repaint). Windows of 900 x 500 pixels, off screen. And what
// a map window's cells cost to prepare for a frame of 2,048 and of 65,536 samples, as on every
// reset of its axes.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "wave/analysis/CProcMan.h"
#include "wave/shell/base/KembraSettings.h"
#include "wave/shell/datawnd/CMyWnd.h"
#include "wave/shell/datawnd/MapPalette.h"
#include "wave/shell/datawnd/panes/CPlotWnd.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/datawnd/panes/DataWindowContext.h"

namespace {

struct Setup {
    Setup()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "PlotPaintBench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        context.procMan = &pm;
        context.settings = &settings;
        mdi = std::make_unique<QMdiArea>();
        mdi->resize(1000, 600);
        mdi->show();
    }
    std::unique_ptr<QApplication> app;
    CProcMan pm;
    KembraSettings settings;
    DataWindowContext context;
    std::unique_ptr<QMdiArea> mdi;
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

CMyWnd* MakeWindow(int kind, int points, const GdiRect& range)
{
    Setup& s = Shared();
    auto* w = new CMyWnd(&s.context);
    w->Create("bench", s.mdi.get(), &range);
    w->SubWindow()->resize(920, 540);
    QApplication::processEvents();
    w->Plot()->SetKind(kind);
    w->Plot()->SetSeriesCount(points);
    w->SetRange(range.left, range.top, range.right, range.bottom, false);
    return w;
}

void Oscillogram(benchmark::State& state)
{
    CMyWnd* w = MakeWindow(CPlotWnd::KindSignal, 65536, {0, 2048, 65536, -2048});
    CPlotWnd* plot = w->Plot();
    for (int k = 0; k < 65536; ++k) {
        plot->m_pSeriesX[static_cast<std::size_t>(k)] = k;
        plot->m_pSeriesY[static_cast<std::size_t>(k)] =
            static_cast<int>(1500.0 * std::sin(k * 0.05) * std::exp(-k / 20000.0) + (k * 7919 % 61) - 30);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(plot->grab());
    delete w;
}
BENCHMARK(Oscillogram)->Unit(benchmark::kMillisecond);

void Map(benchmark::State& state)
{
    Setup& s = Shared();
    s.pm.m_nMapType[0] = 1;
    s.pm.m_nMapLines[0] = 100;
    s.pm.m_dMapFreqStep[0] = 5.0;
    CMyWnd* w = MakeWindow(CPlotWnd::KindMap, 0, {0, 500, 65536, 0});
    CPlotWnd* plot = w->Plot();
    plot->SetMapSize(100, 65536, RGB(0x8D, 0x0B, 0xE7));
    MapPalette::Options o;
    o.maximum = 1000.0f;
    for (std::size_t r = 0; r < 100; ++r) {
        for (std::size_t k = 0; k < 65536; ++k) {
            const float v = static_cast<float>(1000.0 * std::exp(-std::pow((double(r) - 20.0) / 8.0, 2.0)) *
                                               (0.5 + 0.5 * std::sin(double(k) * 0.001)));
            plot->m_pSeriesX[r * 65536 + k] = MapPalette::Percent(v, o.maximum);
            plot->m_pSeriesY[r * 65536 + k] = static_cast<int>(MapPalette::Colour(v, o));
        }
    }
    const bool newMap = state.range(0) != 0;
    state.counters["width"] = plot->width();
    state.counters["height"] = plot->height();
    for (auto _ : state) {
        if (newMap)
            plot->MapChanged();
        benchmark::DoNotOptimize(plot->grab());
    }
    delete w;
}
BENCHMARK(Map)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// 100 lines of cells, one per sample of the frame.
void MapCells(benchmark::State& state)
{
    CMyWnd* w = MakeWindow(CPlotWnd::KindMap, 0, {0, 500, 65536, 0});
    const auto columns = static_cast<int>(state.range(0));
    for (auto _ : state) {
        w->Plot()->SetMapSize(100, columns, RGB(0x8D, 0x0B, 0xE7));
        benchmark::DoNotOptimize(w->Plot()->m_pSeriesY.data());
        // Released as a new file's window would find it.
        w->Plot()->m_pSeriesX = {};
        w->Plot()->m_pSeriesY = {};
    }
    state.counters["MB"] = 100.0 * columns * 2 * sizeof(std::int32_t) / 1e6;
    delete w;
}
BENCHMARK(MapCells)->Arg(2048)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
