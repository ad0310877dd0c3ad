// The mouse on the dependence windows of the shown program: a polygon closed around some points
// filters the current data file to the hits inside it; a click into a graph ends the impulse
// marks of the others.
#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FramePostTools.h"
#include "main/frame/app/FramePostWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CKeyComboBox.h"
#include "main/post/filter/CFilterSetupDlg.h"
#include "main/post/filter/CFilterView.h"
#include "main/post/windows/CPostWnd.h"
#include "main/post/windows/CWindowsMan.h"
#include "tests/main/frame/ScriptedFileChooser.h"
#include "tests/main/post/PostFiles.h"
#include "tests/main/post/ProgramTest.h"
#include "tests/main/post/ui/Render.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <set>

namespace {

using namespace post_files;

// Parameter keys as the dialog's lists know them. FindKey turns a key into its place in a list.
constexpr int kTime = 1;
constexpr int kDuration = 13;

// Sends a press and a release straight to the widget, so their effect is there when the function
// returns. The buttons reported as held are those after the event: the left one for the press,
// none for the release.
void Click(QWidget& w, QPoint at)
{
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, QPointF(at), w.mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&w, &event);
    }
}

// Adds to the program fixture what both tests need: windows made through the windows manager, a
// file replayed to its end, and a file chooser that answers from a list.
class DependenceMouseTest : public ProgramTest {
protected:
    CMainApp::Options ChooserOptions()
    {
        CMainApp::Options options = Options();
        options.chooser = &chooser;
        return options;
    }
    // The dependence windows the windows manager makes: amplitude against each X key.
    static std::vector<CPostWnd*> AddWindows(CMainFrame& frame, const std::vector<int>& xKeys)
    {
        DialogRunner::ScopedScript script("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            // A click on Add makes a line and selects it, so the X key chosen next belongs to that
            // line. Y stays at the amplitude a new line starts with.
            for (int key : xKeys) {
                dialog.item<QPushButton>(CWindowsMan::IDC_ADD_POST)->click();
                auto& x = dialog.KeyList(CWindowsMan::IDC_X_PARAM);
                x.setCurrentIndex(x.FindKey(key));
            }
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::WindowsManager);
        std::vector<CPostWnd*> windows;
        for (CMyWnd* w : frame.Windows())
            if (auto* post = dynamic_cast<CPostWnd*>(w))
                windows.push_back(post);
        return windows;
    }
    // Returns null unless exactly one dependence window is there, and leaves it to the caller to
    // stop the test.
    static CPostWnd* AddTimeWindow(CMainFrame& frame)
    {
        const auto windows = AddWindows(frame, {kTime});
        return windows.size() == 1 ? windows[0] : nullptr;
    }

    // The file replayed to its end in the shown program.
    static void Replay(CMainApp& app, MainFrameHost& host, const std::filesystem::path& file)
    {
        // Loading opens the header dialog, so its answer has to be registered before the file is
        // loaded.
        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        host.LoadDataFile(file, 0, 0);
        // A failed ASSERT leaves this function alone. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.Kernel().m_bLoading.load() == 0; }, 10000));
        // The kernel may be done while messages to the windows still wait in the queue. They are
        // handled here, so that the points are in the graph afterwards.
        QApplication::processEvents();
    }

    ScriptedFileChooser chooser;
};

} // namespace

TEST_F(DependenceMouseTest, APolygonClosedInADependenceWindowFiltersTheCurrentFileToTheHitsInside)
{
    WriteConfiguration();
    QrdWriter qrd(2, Recorded(20));
    // One hit a second, quiet and loud in turn: the region takes the loud ones of seconds 3 to 6.
    for (std::uint32_t s = 1; s <= 10; ++s)
        for (std::uint16_t amplitude : {std::uint16_t(100), std::uint16_t(500)})
            qrd.Add(Hit(5000 + s, amplitude == 100 ? 0 : 500000, 0, amplitude));
    const auto file = qrd.Save(home / "source.qrd");
    const auto output = home / "inside.qrd";
    EXPECT_EQ(main_frame_run::Run(ChooserOptions(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        CPostWnd* window = AddTimeWindow(frame);
        ASSERT_NE(window, nullptr);
        ASSERT_NO_FATAL_FAILURE(Replay(app, host, file));
        // Points stand in the order of the hits, quiet before loud, so second s has its quiet one
        // at 2(s - 1) and its loud one right after. Index 5 is the loud hit of second 3 and index
        // 11 that of second 6.
        const GraphSeries& line = window->Graph()->Model().Series()[0];
        ASSERT_EQ(line.count, 20u);
        // Between the quiet and the loud points, from just before the loud one of second 3 to just
        // after that of second 6.
        const double quiet = line.points[0].y, loud = line.points[1].y;
        ASSERT_GT(loud, quiet);
        // The lower edge runs midway between the two levels, the upper one a quarter of their
        // distance above the loud one. The side edges lie 250 ms outside the end points, while the
        // next loud hits are a whole second away.
        const double low = (quiet + loud) / 2, high = loud + (loud - quiet) / 4;
        const double first = line.points[5].x - 250, last = line.points[11].x + 250;
        // The region command works on the active dependence window, so the window is activated and
        // the menu brought up to date before the command is triggered.
        frame.MdiArea().setActiveSubWindow(window);
        auto& menu = *frame.findChild<CMainMenu*>();
        menu.UpdateActions();
        main_frame_run::Trigger(menu, main_cmd::RegionMode);
        CGraphWnd& graph = *window->Graph();
        // Goes from data units to logical ones and on to pixels of the graph, the units a mouse
        // event needs.
        const auto at = [&](double x, double y) {
            const GdiPoint p = graph.ScreenCanvas().LPtoDP({graph.ToLogicalX(x), graph.ToLogicalY(y)});
            return QPoint(p.x, p.y);
        };
        // Four corners and then the first one again, which closes the outline.
        for (const QPoint& corner : {at(first, low), at(last, low), at(last, high), at(first, high), at(first, low)})
            Click(graph, corner);
        ASSERT_TRUE(window->IsRegionSelected()) << "the outline closes on its first corner";
        RenderForLooking(*window, home, "dependence-window-with-a-region");

        // Set before the filter command, which asks for the name of the output file.
        chooser.answers = {output};
        main_frame_run::Trigger(menu, main_cmd::FilterCurrentFile);
        ASSERT_EQ(host.PostTools()->ViewCount(), 1u);
        CFilterView& view = *host.PostTools()->ViewAt(0);
        bool offered = false;
        DialogRunner::ScopedScript setup("CFilterSetupDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CFilterSetupDlg&>(d);
            auto* region = dialog.item<QCheckBox>(CFilterSetupDlg::IDC_REGION_ON);
            offered = region->isEnabled();
            EXPECT_EQ(dialog.item(CFilterSetupDlg::IDC_REGION_TEXT)->property("text").toString(),
                      window->windowTitle());
            region->setChecked(true);
            dialog.item<QRadioButton>(CFilterSetupDlg::IDC_KEEP)->setChecked(true);
            return DialogRunner::pressOk(d);
        });
        view.item<QPushButton>(CFilterView::IDC_FILTER)->click();
        QApplication::processEvents();
        EXPECT_TRUE(offered) << "the window's region is offered";
    }), 0);

    std::set<std::uint32_t> kept;
    // A fresh writer for two channels, like the source's, tells where the records of the output
    // begin.
    for (const ReadRecord& r : Records(TempDir::ReadAll(output), QrdWriter(2).firstRecord))
        if (r.kind == 5) {
            const TAG_EV_DATA_OUT hit = HitOf(r);
            EXPECT_EQ(hit.amplitude, 500) << hit.sec;
            kept.insert(hit.sec - 5000);
        }
    // The set hides repeated seconds, but a quiet hit that slipped through would already have
    // failed the amplitude check above.
    EXPECT_EQ(kept, (std::set<std::uint32_t>{3, 4, 5, 6}));
}

TEST_F(DependenceMouseTest, AClickIntoAGraphEndsTheImpulseMarksShownInTheOtherWindows)
{
    WriteConfiguration();
    QrdWriter qrd(2, Recorded(5));
    for (std::uint32_t s = 1; s <= 5; ++s)
        qrd.Add(Hit(5000 + s, 0, 0, 300));
    const auto file = qrd.Save(home / "marks.qrd");
    EXPECT_EQ(main_frame_run::Run(ChooserOptions(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        const auto windows = AddWindows(frame, {kTime, kDuration});
        ASSERT_EQ(windows.size(), 2u);
        ASSERT_NO_FATAL_FAILURE(Replay(app, host, file));
        CGraphWnd& marked = *windows[1]->Graph();
        // An impulse is handed over as two words, so a count of 1 goes with an array of two.
        const std::uint32_t pair[2] = {2, 0};
        marked.ShowImpulses(1, pair);
        ASSERT_EQ(marked.Model().Selection().marksShown, 1);
        CGraphWnd& other = *windows[0]->Graph();
        // The middle of the other window's graph is clicked, not the marked one. That the marks
        // and the selection of the marked graph are gone shows that the click was passed on to the
        // other windows.
        Click(other, QPoint(other.width() / 2, other.height() / 2));
        EXPECT_EQ(marked.Model().Selection().marksShown, 0);
        EXPECT_EQ(marked.Model().Selection().count, 0u);
    }), 0);
}
