// A full repaint of a graph with a million points into a 1920 x 1080 image: a time dependence
// (one value per averaging interval, drawn as steps), an X/Y scatter in points mode and a
// location map of 800,000 events. The repaint must keep up with the one-second cycle of the
// on-line windows.
#include <QApplication>

#include <cmath>
#include <memory>
#include <random>

#include <benchmark/benchmark.h>

#include "bench/BenchApplication.h"

#include "common/ui/ImageCanvas.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/model/LocationLayout.h"
#include "platform/ScriptedPrompt.h"
#include "platform/StringTable.h"
#include "tests/main/graphs/GraphViewFakes.h"
#include "tests/main/graphs/model/FakeGraphHost.h"
#include "tests/main/graphs/model/FakeGraphKernel.h"

namespace {

constexpr std::uint32_t kPoints = 1000000;

struct Bench {
    FakeGraphKernel kernel;
    FakeGraphHost host;
    FakeViewKernel viewKernel;
    FakeFrameServices services;
    FakeDrawObjects objects;
    plat::ScriptedPrompt prompt;
    plat::StringTable strings{"bench", {}};
    GraphEnvironment env{kernel, viewKernel, host, services, objects, strings, prompt};
    std::unique_ptr<CGraphFrameWnd> frame;

    Bench()
    {
        BenchApplication("GraphPaintBench");
        frame = std::make_unique<CGraphFrameWnd>(env);
        const GraphDataRect range{0, 1000, 1000, 0};
        frame->Create("Bench", 1, &range);
        frame->resize(800, 600);
    }
    void Range(std::int32_t xMax, std::int32_t yMax)
    {
        frame->XAxis()->SetAutoRange(false);
        frame->YAxis()->SetAutoRange(false);
        frame->SetRange(0, yMax, xMax, 0, false);
    }
    void Run(benchmark::State& state)
    {
        ImageCanvas canvas(QSize(1920, 1080), RGB(70, 70, 70));
        for (auto _ : state) {
            canvas.clear(RGB(70, 70, 70));
            frame->Graph()->Draw(canvas, {0, 0, 1920, 1080}, false);
            benchmark::DoNotOptimize(canvas.image().constBits());
        }
    }
};

void TimeDependence(benchmark::State& state)
{
    Bench b;
    GraphModel& m = b.frame->Graph()->Model();
    m.SetGraphType(graph_kind::TIME, 0);
    m.CreateLines(1, kPoints, 0, false);
    m.SetAvgParams(1, kPoints);
    GraphLine& line = m.Lines()[0];
    std::mt19937 gen(1);
    std::uniform_int_distribution<int> step(-3, 3);
    int v = 500;
    for (std::uint32_t i = 0; i < kPoints; ++i) {
        v = std::clamp(v + step(gen), 0, 1000);
        line.values[i] = v;
    }
    line.numValues = kPoints;
    b.Range(kPoints, 1000);
    b.Run(state);
}

void Scatter(benchmark::State& state)
{
    Bench b;
    GraphModel& m = b.frame->Graph()->Model();
    m.SetGraphType(graph_kind::SCATTER, 0);
    m.CreateLinesDiff(1, kPoints, 0, false);
    GraphSeries& s = m.Series()[0];
    std::mt19937 gen(2);
    std::normal_distribution<double> x(500, 150), y(500, 120);
    s.points.resize(kPoints);
    for (PointXY& p : s.points)
        p = {x(gen), y(gen)};
    s.count = kPoints;
    s.hasPoints = true;
    b.frame->Graph()->SetPlotStyle(0, false);
    b.Range(1000, 1000);
    b.Run(state);
}

// A location map of a long run: the events spread over the whole plane, so that most of the
// image's places hold a block (the last event at each is drawn).
void LocatedMap(benchmark::State& state)
{
    Bench b;
    GraphModel& m = b.frame->Graph()->Model();
    m.SetGraphType(graph_kind::PLANE, 0);
    LocationLayout::Input in;
    in.width = 1000;
    in.height = 1000;
    if (!m.Location().PreparePixel(in)) {
        state.SkipWithError("the map was not laid out");
        return;
    }
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> place(0, 1000);
    for (std::uint32_t i = 0; i < 800000; ++i)
        m.Location().AddMapPoint(place(gen), place(gen), 0, 0, nullptr, nullptr, nullptr);
    b.Range(1000, 1000);
    b.Run(state);
}

} // namespace

BENCHMARK(TimeDependence)->Unit(benchmark::kMillisecond);
BENCHMARK(Scatter)->Unit(benchmark::kMillisecond);
BENCHMARK(LocatedMap)->Unit(benchmark::kMillisecond);
