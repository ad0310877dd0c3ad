// What a graph window's repaint costs through the GDI-style canvas: a long trace drawn as
// polylines of at most 16,383 points, scatter points as small rectangles, and a rubber band
// drawn and taken away with XOR, all into a 1920 x 1080 backing image under the 2047 x 2047
// mapping.
#include "common/ui/ImageCanvas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kExtent = 2047;
constexpr std::size_t kChunk = 16383;

// The negative viewport height makes logical y grow upwards from the top-left origin, so visible
// points need y from 0 down to -2047: y = -1023 lands near pixel row 540. In GDI the extents take
// effect only in the anisotropic mode, so the mode is set first.
void plotMapping(ImageCanvas& canvas)
{
    canvas.SetMapMode(MM_ANISOTROPIC);
    canvas.SetWindowExt(kExtent, kExtent);
    canvas.SetViewportExt(kWidth, -kHeight);
}

std::vector<GdiPoint> trace(std::size_t n)
{
    std::vector<GdiPoint> points(n);
    // Multiplying before dividing spreads x over 0 to 2046; with 100,000 points about 49 share
    // each x. y stays between -123 and -1923, inside the mapped area.
    for (std::size_t i = 0; i < n; ++i)
        points[i] = {static_cast<int>(i * kExtent / n),
                     -static_cast<int>(1023 + 900 * std::sin(static_cast<double>(i) * 0.01))};
    return points;
}

void TracePolylines(benchmark::State& state)
{
    ImageCanvas canvas(QSize(kWidth, kHeight));
    plotMapping(canvas);
    const auto points = trace(static_cast<std::size_t>(state.range(0)));
    canvas.SelectPen({PS_SOLID, 0, RGB(200, 0, 0)});
    for (auto _ : state) {
        // Advancing by one less than the chunk makes neighbouring polylines share a point, so the
        // trace has no gaps. 100,000 points give seven calls, the last starting at 98,292 with
        // 1,708 points; a lone leftover point is not drawn.
        for (std::size_t at = 0; at + 1 < points.size(); at += kChunk - 1) {
            const std::size_t count = std::min(kChunk, points.size() - at);
            canvas.Polyline(std::span(points).subspan(at, count));
        }
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TracePolylines)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void ScatterMarks(benchmark::State& state)
{
    ImageCanvas canvas(QSize(kWidth, kHeight));
    plotMapping(canvas);
    const auto points = trace(static_cast<std::size_t>(state.range(0)));
    // Without an outline, only the brush fill is measured.
    canvas.SelectPen({PS_NULL, 0, 0});
    canvas.SelectBrush({BS_SOLID, RGB(0, 0, 200)});
    for (auto _ : state) {
        // Each mark is 5 by 9 logical units, which the unequal axis scales turn into a near-square
        // of almost 5 by 5 pixels.
        for (const GdiPoint& p : points)
            canvas.Rectangle(p.x - 2, p.y + 4, p.x + 3, p.y - 5);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ScatterMarks)->Arg(100000)->Unit(benchmark::kMillisecond);

void XorRubberBand(benchmark::State& state)
{
    ImageCanvas canvas(QSize(kWidth, kHeight));
    plotMapping(canvas);
    canvas.SetROP2(R2_XORPEN);
    canvas.SelectPen({PS_DOT, 0, RGB(255, 255, 255)});
    canvas.SelectBrush({BS_NULL, 0});
    for (auto _ : state) {
        canvas.Rectangle(100, -100, 1900, -1900);
        // Repeating the same XOR rectangle restores the pixels, so every iteration starts from the
        // same image.
        canvas.Rectangle(100, -100, 1900, -1900);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}
BENCHMARK(XorRubberBand)->Unit(benchmark::kMicrosecond);

} // namespace
