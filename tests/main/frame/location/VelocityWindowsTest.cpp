// A velocity measurement in the operator's main window: its scheme opened from the Location
// menu, its histogram windows filled by a measurement against the module emulator, and closed
// with the scheme.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/frame/ScriptedFileChooser.h"
#include "tests/main/frame/location/LocFrameHelpers.h"
#include "tests/support/SaveRendering.h"

#include "kernel/core/CKernel.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/app/VelocityWindows.h"
#include "common/ui/RecordingCanvas.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/location/CLocalMan.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kChannels = 4;
constexpr std::int32_t kPulseLimit = 2000;

using loc_test::BarsCounted;

// The pipe's scheme with the attenuation histogram.
VelocityScheme PipeScheme()
{
    VelocityScheme scheme = loc_test::PipeVelocity();
    scheme.attenuationWindowOn = 1;
    return scheme;
}

class VelocityWindowsTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4545)); }
    void TearDown() override
    {
        program.reset();
        LiveFrameTest::TearDown();
    }

    // The program shown with the test's file dialog answers and a measurement prepared: the
    // kernel knows the modules' channels.
    void ShowPrepared()
    {
        CMainApp::Options options = ProgramOptions();
        options.chooser = &chooser;
        program = std::make_unique<CMainApp>(options);
        frame = ShowProgram(*program);
        ASSERT_NE(frame, nullptr);
        auto* host = dynamic_cast<MainFrameHost*>(program->Frame());
        ASSERT_NE(host, nullptr);
        location = host->Location();
        ASSERT_TRUE(PrepareMeasurement(*frame, "Pipe.qrd", kPulseLimit));
    }

    fs::path WriteScheme(const VelocityScheme& scheme)
    {
        const fs::path vfg = dir / "pipe.vfg";
        loc_test::WriteVfg(vfg, scheme);
        return vfg;
    }

    // The status bar's read-out with the mouse over the middle of the histogram's first bar
    // that counts something.
    static std::string ReadoutOfCountedBar(CMainFrame& frame, CLocMapWnd& histogram)
    {
        CGraphWnd* graph = histogram.Graph();
        double x = 0;
        for (const LocalBar& bar : graph->Model().Location().Bars().Bars())
            if (bar.value != bar.baseline) {
                x = (bar.left + bar.right) / 2.0;
                break;
            }
        const AxisState axis = histogram.XAxis()->GetState(false);
        const int px = int((x - axis.minimum) / double(axis.maximum - axis.minimum) * graph->width());
        return StatusPaneUnderMouse(frame, *graph, QPointF(px, graph->height() / 2), 3);
    }

    static std::vector<CLocMapWnd*> Histograms(CMainFrame& frame)
    {
        std::vector<CLocMapWnd*> found;
        for (QMdiSubWindow* sub : frame.MdiArea().subWindowList())
            if (auto* map = qobject_cast<CLocMapWnd*>(sub))
                found.push_back(map);
        return found;
    }

    ScriptedFileChooser chooser;
    std::unique_ptr<CMainApp> program;
    CMainFrame* frame = nullptr;
    FrameLocation* location = nullptr;
};

TEST_F(VelocityWindowsTest, AMeasurementFillsTheHistogramsOfTheSchemeOpenedFromTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(ShowPrepared());
    CMainApp& program = *this->program;
    FrameLocation& location = *this->location;
    QAction* start = FindAction(*frame, "&Start");
    QAction* open = FindAction(*frame, "Open ve&locity");
    QAction* close = FindAction(*frame, "Clo&se current velocity");
    ASSERT_TRUE(start && open && close);

    VelocityScheme scheme = PipeScheme();
    scheme.bars = 50;
    chooser.answers.push_back(WriteScheme(scheme));
    DialogRunner::ScopedScript dialog("CVelocityDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    open->trigger();
    ASSERT_NE(location.Manager().Velocity(), nullptr) << Questions();
    ASSERT_NE(location.VelWindows(), nullptr);
    CLocMapWnd* values = location.VelWindows()->Histogram();
    CLocMapWnd* attenuation = location.VelWindows()->Attenuation();
    ASSERT_NE(values, nullptr);
    ASSERT_NE(attenuation, nullptr);
    EXPECT_EQ(values->TitleText(), "Velocity Measurement Histogram N/Velocity, m/s");
    EXPECT_EQ(attenuation->TitleText(), "Amplitude Attenuation Histogram N/Attenuation, dB/m");
    EXPECT_EQ(Histograms(*frame).size(), 2u);
    EXPECT_EQ(values->Graph()->Model().Location().Bars().Bars().size(), 50u);
    // The axis spans the scheme's bounds.
    EXPECT_EQ(values->XAxis()->GetState(false).minimum, 1000);
    EXPECT_EQ(values->XAxis()->GetState(false).maximum, 6000);
    // The oscilloscopes follow the velocity channels.
    EXPECT_EQ(program.Kernel().m_nWatchChannel[0], 0);
    EXPECT_EQ(program.Kernel().m_nWatchChannel[1], 1);

    // The bounds themselves are counted, in the first and the last bar.
    IVelocitySink& sink = *location.VelWindows();
    sink.AddValue(IVelocitySink::kHistogram, 1000, nullptr);
    sink.AddValue(IVelocitySink::kHistogram, 6000, nullptr);
    sink.AddValue(IVelocitySink::kAttenuation, 50000, nullptr);
    const auto& bars = values->Graph()->Model().Location().Bars().Bars();
    EXPECT_EQ(bars.front().value - bars.front().baseline, 1);
    EXPECT_EQ(bars.back().value - bars.back().baseline, 1);
    EXPECT_EQ(BarsCounted(*attenuation), 1);
    // Both histograms show their two sensors' marks whole, within the plot's corners, and
    // their names above its lower edge.
    for (CLocMapWnd* window : {values, attenuation}) {
        SCOPED_TRACE(window->TitleText());
        CGraphWnd& graph = *window->Graph();
        RecordingCanvas dc;
        graph.Paint(dc, false);
        const AxisState xs = window->XAxis()->GetState(false), ys = window->YAxis()->GetState(false);
        const int left = graph.ToLogicalX(xs.minimum, true), right = graph.ToLogicalX(xs.maximum, true);
        const int bottom = graph.ToLogicalY(ys.minimum, true), top = graph.ToLogicalY(ys.maximum, true);
        // Each mark is drawn whole inside the histogram, then its name.
        const std::vector<GdiCanvas::Primitive> drawn = dc.primitives();
        int marks = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            if (drawn[i].shape != GdiCanvas::Shape::Ellipse)
                continue;
            ++marks;
            for (const GdiPoint& p : drawn[i].points) {
                EXPECT_GE(p.x, std::min(left, right)) << "cut at the left";
                EXPECT_LE(p.x, std::max(left, right)) << "cut at the right";
                EXPECT_GE(p.y, std::min(bottom, top)) << "cut at the bottom";
            }
            ASSERT_NE(std::find_if(drawn.begin() + std::ptrdiff_t(i), drawn.end(),
                                   [](const auto& p) { return p.shape == GdiCanvas::Shape::Text; }),
                      drawn.end())
                << "each mark has its name";
        }
        EXPECT_EQ(marks, 2);
    }
    // Under the mouse, a bar reads in its histogram's own unit.
    EXPECT_EQ(ReadoutOfCountedBar(*frame, *values), "N = 1 (1000-1100) [m/s]");
    const std::string read = ReadoutOfCountedBar(*frame, *attenuation);
    EXPECT_EQ(read.rfind("N = 1 (", 0), 0u) << read;
    EXPECT_NE(read.find(") [dB/m]"), std::string::npos) << read;

    // A measurement starts the histograms afresh.
    ASSERT_TRUE(MeasureToPulseLimit(program.Kernel(), *start, HitsOnEveryChannel(kChannels, 400, 11)))
        << Questions();
    QTest::qWait(200);

    // Uncorrelated hits at 400 a second fall within the window often: many pairs are counted,
    // each in a bar of the bounds; an attenuation beyond its range has no bar.
    const std::int64_t counted = BarsCounted(*values);
    EXPECT_GT(counted, 20);
    EXPECT_GT(BarsCounted(*attenuation), 0);
    EXPECT_LE(BarsCounted(*attenuation), counted);
    if (const char* out = std::getenv("AE_PNG_DIR")) {
        values->grab().save(QString::fromStdString((fs::path(out) / "velocity-histogram.png").string()));
        attenuation->grab().save(QString::fromStdString((fs::path(out) / "velocity-attenuation.png").string()));
    }

    // Clear Locations empties the histograms too, and Restore Locations brings the counts back.
    QAction* clear = FindAction(*frame, "Cle&ar Locations");
    QAction* restore = FindAction(*frame, "&Restore Locations");
    ASSERT_TRUE(clear && restore);
    clear->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return BarsCounted(*values) == 0 && BarsCounted(*attenuation) == 0; },
                                kTimeoutMs));
    restore->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return BarsCounted(*values) == counted; }, kTimeoutMs));

    // Closing the scheme closes its windows.
    close->trigger();
    EXPECT_EQ(location.Manager().Velocity(), nullptr);
    EXPECT_EQ(location.VelWindows(), nullptr);
    EXPECT_TRUE(Histograms(*frame).empty());
}

TEST_F(VelocityWindowsTest, TheHistogramsShowOnTheCurrentPageAndKeepTheirPlaceWhenMadeAgain)
{
    ASSERT_NO_FATAL_FAILURE(ShowPrepared());
    FrameLocation& location = *this->location;
    CMainFrame* frame = this->frame;
    // The operator's desktop has two pages, the first shown.
    for (CMyWnd* window : frame->Windows())
        window->RemapPages(2, {{0, 0}});
    frame->Pages() = loc_test::TwoPages();
    frame->ShowPage(0, true);

    chooser.answers.push_back(WriteScheme(PipeScheme()));
    DialogRunner::ScopedScript dialog("CVelocityDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    QAction* open = FindAction(*frame, "Open ve&locity");
    QAction* edit = FindAction(*frame, "E&dit current velocity");
    QAction* close = FindAction(*frame, "Clo&se current velocity");
    ASSERT_TRUE(open && edit && close);
    open->trigger();
    ASSERT_NE(location.VelWindows(), nullptr) << Questions();
    const auto windows = [&location] {
        return std::vector<CLocMapWnd*>{location.VelWindows()->Histogram(), location.VelWindows()->Attenuation()};
    };
    for (CLocMapWnd* w : windows()) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(loc_test::InFrame(*frame, w)) << w->TitleText();
        EXPECT_TRUE(w->isVisible()) << w->TitleText();
    }
    EXPECT_EQ(frame->MdiArea().activeSubWindow(), windows()[1]);
    // Shown on the page they were made on only.
    frame->ShowPage(1, false);
    for (CLocMapWnd* w : windows())
        EXPECT_FALSE(w->isVisible()) << w->TitleText();
    frame->ShowPage(0, false);
    for (CLocMapWnd* w : windows())
        EXPECT_TRUE(w->isVisible()) << w->TitleText();

    // Placed by the operator, they come back there when the scheme is edited.
    const QRect placed[2] = {QRect(200, 20, 420, 280), QRect(40, 200, 380, 260)};
    windows()[0]->setGeometry(placed[0]);
    windows()[1]->setGeometry(placed[1]);
    ASSERT_TRUE(Enabled(*frame, edit));
    edit->trigger();
    ASSERT_NE(location.VelWindows(), nullptr) << Questions();
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(windows()[std::size_t(i)], nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return windows()[std::size_t(i)]->geometry() == placed[i]; }, kTimeoutMs))
            << i;
        EXPECT_TRUE(loc_test::InFrame(*frame, windows()[std::size_t(i)]));
    }
    frame->grab().save(RenderPath("velocity-placed.png"));

    // Closed and opened again: the same places.
    ASSERT_TRUE(Enabled(*frame, close));
    close->trigger();
    EXPECT_TRUE(Histograms(*frame).empty());
    chooser.answers.push_back(dir / "pipe.vfg");
    open->trigger();
    ASSERT_NE(location.VelWindows(), nullptr) << Questions();
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(QTest::qWaitFor([&] { return windows()[std::size_t(i)]->geometry() == placed[i]; }, kTimeoutMs))
            << i;
}

} // namespace
