// The 3-D view's drawing on Mesa's software renderer at 800 x 600: the data box with 10^5 and
// 10^6 dependence points and a vessel with 10^5 located events, each a full render as every
// step of the automatic rotation makes one (goal: 10^5 points within 40 ms, so that rotation
// keeps 25 frames a second); and the counting of 10^6 values into a histogram of 10^4 bins
// (goal: under 0.5 s). Needs an X display (the drawing runs in a real OpenGL context).
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <cstdio>
#include <memory>
#include <random>

#include <benchmark/benchmark.h>

#include "bench/BenchApplication.h"

#include "main/graphs/GraphEnvironment.h"
#include "main/view3d/C3DAxis.h"
#include "main/view3d/C3DGraphWnd.h"
#include "main/view3d/SceneRenderer.h"
#include "main/view3d/model/DataLines.h"
#include "main/view3d/model/ModelKind.h"
#include "platform/ScriptedPrompt.h"
#include "platform/StringTable.h"
#include "tests/main/graphs/GraphViewFakes.h"
#include "tests/main/graphs/model/FakeGraphHost.h"
#include "tests/main/graphs/model/FakeGraphKernel.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A view with its data and an off-screen framebuffer of the window's size to draw into.
struct Bench {
    FakeGraphKernel kernel;
    FakeGraphHost host;
    FakeViewKernel viewKernel;
    FakeFrameServices services;
    FakeDrawObjects objects;
    plat::ScriptedPrompt prompt;
    plat::StringTable strings{"bench", {}};
    GraphEnvironment env{kernel, viewKernel, host, services, objects, strings, prompt};
    C3DAxis x{0, env}, y{1, env}, z{2, env};
    std::unique_ptr<C3DGraphWnd> view;
    // Made once the application exists.
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;

    explicit Bench(int kind, int flag)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb");
        BenchApplication("View3DBench");
        view = std::make_unique<C3DGraphWnd>(env);
        view->SetAxes(&x, &y, &z);
        view->SetModelKind(kind, flag);
        view->resize(kWidth, kHeight);
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setVersion(2, 1);
        format.setDepthBufferSize(24);
        surface = std::make_unique<QOffscreenSurface>();
        surface->setFormat(format);
        surface->create();
        context = std::make_unique<QOpenGLContext>();
        context->setFormat(format);
        if (!context->create() || !context->makeCurrent(surface.get())) {
            std::fprintf(stderr, "no OpenGL context: run on an X display\n");
            std::abort();
        }
        QOpenGLFramebufferObjectFormat fboFormat;
        fboFormat.setAttachment(QOpenGLFramebufferObject::Depth);
        fbo = std::make_unique<QOpenGLFramebufferObject>(kWidth, kHeight, fboFormat);
        fbo->bind();
    }
    ~Bench()
    {
        fbo.reset();
        context->doneCurrent();
    }
    void Run(benchmark::State& state)
    {
        SceneRenderer renderer;
        const SceneContent content = view->Content();
        const ViewTransform transform = view->View().Screen();
        int points = 0;
        for (auto _ : state) {
            // The full render ends with glFinish: the frame is drawn when it returns.
            points = renderer.Render(content, transform, kHeight, false).points;
            view->View().AddSteps(1, 0, 1);
        }
        state.counters["drawn"] = points;
    }
};

void DependencePoints(benchmark::State& state)
{
    Bench bench(model_kind::BOX, 0);
    bench.view->ResetLocatedPoints(0);
    bench.view->CreateLinesDiff(4, 1000);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(0.0, 9.9);
    for (std::int64_t i = 0; i < state.range(0); ++i)
        bench.view->AddDependencePoint(std::uint32_t(i % 4), value(random), value(random), value(random));
    bench.Run(state);
}
BENCHMARK(DependencePoints)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void VesselEvents(benchmark::State& state)
{
    Bench bench(model_kind::VESSEL, 0);
    bench.view->ResetLocatedPoints(1);
    std::int32_t origin[2] = {};
    const TAG_LOC_SENSOR sensors[] = {{0, 0, 3000, 0, RGB(255, 0, 0)}, {1, 0, 3000, 1571, RGB(0, 255, 0)}};
    bench.view->PreparePixel(6000, 0, 1000, 2, sensors, nullptr, 10, origin, 0, 0, 1300, 1300, 0);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> axial(0, 6000), round(-3141, 3141);
    for (int i = 0; i < 100000; ++i)
        bench.view->AddSchemePoint(axial(random), round(random), true);
    bench.Run(state);
}
BENCHMARK(VesselEvents)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Three axes with automatic ranges, as a histogram window's are.
class Axes : public ILineAxes {
public:
    AxisReading Reading(int axis) const override { return readings[axis]; }
    void SetBounds(int axis, std::int32_t minimum, std::int32_t maximum) override
    {
        readings[axis].minimum = minimum;
        readings[axis].maximum = maximum;
    }
    AxisReading readings[3];
};

void HistogramValues(benchmark::State& state)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> bin(0, 99);
    std::vector<std::pair<int, int>> values(1000000);
    for (auto& v : values)
        v = {bin(random), bin(random)};
    for (auto _ : state) {
        Axes axes;
        DataLines lines;
        lines.CreateFull(1, 1, 1, false, false, axes, [](int) { return true; }, [](const std::string&, std::size_t) {});
        for (const auto& [x, y] : values)
            lines.AddHistogramValue(0, x, y, axes);
        benchmark::DoNotOptimize(lines.Lines()[0].points.data());
        state.counters["bins"] = double(lines.Lines()[0].points.size());
    }
}
BENCHMARK(HistogramValues)->Unit(benchmark::kMillisecond);

} // namespace
