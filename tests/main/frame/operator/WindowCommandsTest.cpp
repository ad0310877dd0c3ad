// The "&Window" and "&Help" commands and those of the active graph window, on the operator's
// real child windows.
#include "ActivateWindow.h"
#include "OperatorTest.h"

#include "main/frame/app/FrameWindowMenu.h"
#include "main/frame/app/HelpViewer.h"
#include "main/frame/app/FrameLoadLines.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/pages/CPageManDlg.h"
#include "tests/main/frame/PageManScript.h"
#include "main/graphs/CGridCtrl.h"
#include "main/graphs/CLoadLinesDlg.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CMyWnd.h"

#include <QMdiArea>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBrowser>

namespace {


// Starts the program and opens three graph windows whose positions in the windows vector stay
// fixed, so a test can speak of the first, second or third window. The tests run real menu
// commands and then read geometry and state back from the windows themselves.
class WindowCommandsTest : public OperatorTest {
protected:
    void SetUp() override
    {
        // A fatal assertion inside StartProgram returns from that function alone. This wrapper
        // makes SetUp stop too, before frame is used.
        ASSERT_NO_FATAL_FAILURE(StartProgram(4301));
        // The order here fixes the indexes the tests use: windows[0] is type 6, windows[1] type 4
        // and windows[2] type 8.
        for (int type : {6, 4, 8}) {
            frame->ToggleGraphWindow(type, 1);
            windows.push_back(frame->FindWindowByType(type));
            ASSERT_NE(windows.back(), nullptr) << type;
        }
    }

    // Rectangles come in the order of the windows vector and in the coordinates of the window
    // area, so they compare directly with the viewport's rectangle.
    std::vector<QRect> Geometries() const
    {
        std::vector<QRect> rects;
        for (CMyWnd* window : windows)
            rects.push_back(window->geometry());
        return rects;
    }

    // Compares each pair once. Rectangles that merely touch count as disjoint, since QRect works
    // in whole pixels: x 0 to 99 and x 100 to 199 share none. An empty list or a single rectangle
    // gives true.
    static bool Disjoint(const std::vector<QRect>& rects)
    {
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (rects[i].intersects(rects[j]))
                    return false;
        return true;
    }

    void HoldShift(bool held)
    {
        // Replaces the menu's test for the Shift key by a fixed answer. The flag is captured by
        // value because the function is called after HoldShift has returned, and the answer holds
        // until the next HoldShift.
        host->WindowMenu()->shiftHeld = [held] { return held; };
    }

    std::vector<CMyWnd*> windows;
};

// Without a stored placement the program takes the whole screen; a stored one brings the
// window back where the operator left it, and one stored on a larger screen is kept on this one.
TEST_F(WindowCommandsTest, TheMainWindowOpensOnTheWholeScreenAndComesBackWhereTheOperatorLeftIt)
{
    const QRect screen = frame->screen()->availableGeometry();
    EXPECT_TRUE(WaitForWindowState([&] { return frame->frameGeometry() == screen; })) << "no placement stored yet";
    frame->grab().save(RenderPath("operator-frame-first-start.png"));

    // The window has to leave the maximised state before a geometry of its own can take effect.
    frame->showNormal();
    const QRect left(screen.left() + 120, screen.top() + 90, 900, 640);
    frame->setGeometry(left);
    // The window system may apply a new geometry some time after the call, so the test waits for
    // it. Saving earlier could store a placement still on its way.
    ASSERT_TRUE(WaitForWindowState([&] { return !frame->isMaximized() && frame->geometry() == left; }));
    ASSERT_TRUE(frame->SaveState());
    // Moves the window away from the stored place, so that the next check passes only if
    // RestoreState really moves it back.
    frame->setGeometry(screen.left(), screen.top(), 500, 400);
    ASSERT_TRUE(frame->RestoreState());
    EXPECT_TRUE(WaitForWindowState([&] { return frame->geometry() == left; }));

    // Overruns the screen to the right and below. On a screen of 1920 by 1080 at the origin it
    // starts at x 1719 and is 2320 by 1380 in size.
    const QRect larger(screen.right() - 200, screen.top() + 50, screen.width() + 400, screen.height() + 300);
    frame->setGeometry(larger);
    // Only the size is awaited, as the window system may choose another position for a window that
    // does not fit.
    ASSERT_TRUE(WaitForWindowState([&] { return frame->geometry().size() == larger.size(); }));
    ASSERT_TRUE(frame->SaveState());
    ASSERT_TRUE(frame->RestoreState());
    EXPECT_TRUE(WaitForWindowState([&] { return screen.contains(frame->geometry()); })) << "stored on a larger screen";
}

// A window the operator left hanging out of the window area and then puts on a new page with
// the Page Manager shows whole on that page.
TEST_F(WindowCommandsTest, AWindowAddedToANewPageShowsWholeThere)
{
    CMyWnd& window = *windows[0];
    const QRect area = frame->MdiArea().viewport()->rect();
    // Leaves about 150 of 400 pixels inside across and 100 of 300 down. In an area 1000 wide,
    // right() is 999 and the window spans x 849 to 1248.
    window.setGeometry(area.right() - 150, area.bottom() - 100, 400, 300);
    QApplication::processEvents();
    // Without this check the test could pass with a window that had been whole from the start.
    ASSERT_FALSE(area.contains(window.geometry()));
    const std::string title = window.windowTitle().toStdString();
    bool added = false;
    // The script has to be in place before the command is triggered, because the dialog is
    // answered while Trigger is still running.
    DialogRunner::ScopedScript script("CPageManDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CPageManDlg&>(d);
        NamePage(dialog, CPageManDlg::ID_PAGE_ADD, "Nozzles");
        // The page just named comes after the existing one, at index 1. It must be the selected
        // page, since the windows chosen below are added to the selection.
        dialog.SelectPage(1);
        // Finds the window by its title, so the test does not depend on the order of the dialog's
        // list.
        for (int row = 0; row < dialog.List()->count(); ++row)
            if (dialog.List()->item(row)->text().toStdString() == title) {
                dialog.List()->item(row)->setSelected(true);
                added = true;
            }
        dialog.OnCommand(CPageManDlg::ID_WINDOW_ADD);
        return DialogRunner::pressOk(d);
    });
    Trigger(main_cmd::PageManager);
    // Tells a title missing from the dialog's list apart from a failure to add the window.
    ASSERT_TRUE(added) << title;
    ASSERT_EQ(frame->Pages().Count(), 2);
    auto* tabs = frame->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // Changing the tab is what switches the page, as it is when the operator clicks it.
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_EQ(frame->Pages().Current(), 1);
    ASSERT_TRUE(window.isVisible());
    EXPECT_TRUE(frame->MdiArea().viewport()->rect().contains(window.geometry())) << "at " << window.geometry().x() << ","
        << window.geometry().y() << " " << window.width() << "x" << window.height();
    frame->grab().save(RenderPath("operator-new-page.png"));
}

// Covers both directions of Tile and then Cascade, starting from the same three windows.
TEST_F(WindowCommandsTest, TileGivesThreeDisjointWindowsOneAboveTheOtherAndShiftSideBySide)
{
    HoldShift(false);
    Trigger(main_cmd::Tile);
    std::vector<QRect> rects = Geometries();
    EXPECT_TRUE(Disjoint(rects));
    // Equal x with the full width of the area means the windows form rows of one column. With
    // Shift the roles of x and y, width and height are exchanged.
    EXPECT_EQ(rects[0].x(), rects[1].x());
    EXPECT_EQ(rects[1].x(), rects[2].x());
    EXPECT_LT(rects[0].y(), rects[1].y());
    EXPECT_EQ(rects[0].width(), frame->MdiArea().viewport()->width());
    SaveRendering(*frame, RenderPath("operator-tile.png"));

    HoldShift(true);
    Trigger(main_cmd::Tile);
    rects = Geometries();
    EXPECT_TRUE(Disjoint(rects));
    EXPECT_EQ(rects[0].y(), rects[1].y());
    EXPECT_EQ(rects[1].y(), rects[2].y());
    EXPECT_LT(rects[0].x(), rects[1].x());
    EXPECT_EQ(rects[0].height(), frame->MdiArea().viewport()->height());
    SaveRendering(*frame, RenderPath("operator-tile-vertical.png"));

    Trigger(main_cmd::Cascade);
    rects = Geometries();
    // One overlapping pair is enough to make Disjoint false, so the checks that follow look at the
    // steps and sizes as well.
    EXPECT_FALSE(Disjoint(rects)) << "cascaded windows overlap";
    EXPECT_NE(rects[0].topLeft(), rects[1].topLeft());
    const QRect client = frame->MdiArea().viewport()->rect();
    for (const QRect& r : rects) {
        // The product is formed before the division, so an area 1000 wide asks for at least 666
        // pixels.
        EXPECT_GE(r.width(), client.width() * 2 / 3) << "a cascaded window keeps a size to read it in";
        EXPECT_GE(r.height(), client.height() * 2 / 3);
        EXPECT_TRUE(client.contains(r)) << "every title bar stays in view";
    }
    // The steps go downwards in the order of the windows vector.
    EXPECT_LT(rects[0].y(), rects[1].y());
    EXPECT_LT(rects[1].y(), rects[2].y());
}

TEST_F(WindowCommandsTest, RestoreAllRestoresTheWindowsOfThePageAndSkipsTheOthers)
{
    // Together with windows[0], left as it was, this gives the command a normal, a minimised and a
    // maximised window to deal with.
    windows[1]->showMinimized();
    windows[2]->showMaximized();
    // A fourth window, closed from its title bar: that takes it off the current page.
    frame->ToggleGraphWindow(9, 1);
    // Kept out of the windows vector, so Geometries and the loop below deal with the three windows
    // of the page alone.
    CMyWnd* offPage = frame->FindWindowByType(9);
    ASSERT_NE(offPage, nullptr);
    QTest::qWait(50);
    offPage->close();
    ASSERT_FALSE(offPage->isVisible());
    ASSERT_EQ(offPage->IsOnPage(frame->Pages().Current()), 0);
    std::vector<QMdiSubWindow*> activated;
    // Ends the connection when it is destroyed. Being declared after activated it goes first, so a
    // late activation cannot write to a vector that is gone.
    QObject watching;
    // Connected after the fourth window was opened and closed, so its activation at that time is
    // not counted.
    QObject::connect(&frame->MdiArea(), &QMdiArea::subWindowActivated, &watching,
                     [&](QMdiSubWindow* window) { activated.push_back(window); });
    HoldShift(true);
    Trigger(main_cmd::RestoreAll);
    EXPECT_FALSE(offPage->isVisible());
    EXPECT_EQ(std::count(activated.begin(), activated.end(), offPage), 0) << "never focused";
    for (CMyWnd* window : windows) {
        EXPECT_FALSE(window->isMinimized());
        EXPECT_FALSE(window->isMaximized());
    }
    const std::vector<QRect> rects = Geometries();
    EXPECT_TRUE(Disjoint(rects));
    // After restoring, the command also arranges the windows, and it reads Shift as Tile does.
    EXPECT_EQ(rects[0].y(), rects[2].y()) << "Shift: side by side";
}

TEST_F(WindowCommandsTest, ArrangeIconsLaysTheMinimisedWindowsAlongTheBottom)
{
    windows[0]->showMinimized();
    windows[2]->showMinimized();
    // Puts the first minimised window well away from the bottom left corner, so its final place
    // has to come from the command.
    windows[0]->move(300, 10);
    Trigger(main_cmd::ArrangeIcons);
    const int bottom = frame->MdiArea().viewport()->height();
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height. In an
    // area 600 high it is 599, hence the one added.
    EXPECT_EQ(windows[0]->geometry().bottom() + 1, bottom);
    EXPECT_EQ(windows[2]->geometry().bottom() + 1, bottom);
    EXPECT_EQ(windows[0]->x(), 0);
    // The second icon begins where the first ends. The window between them in the vector is not
    // minimised and takes no place in the row.
    EXPECT_EQ(windows[2]->x(), windows[0]->width());
}

TEST_F(WindowCommandsTest, TheActiveWindowsScalesAndSetUp)
{
    // The commands below act on the active window, so it is set rather than left to the order of
    // opening.
    frame->MdiArea().setActiveSubWindow(windows[0]);
    auto* graph = qobject_cast<CGraphFrameWnd*>(windows[0]);
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(Enabled(main_cmd::XAxis));
    EXPECT_TRUE(Checked(main_cmd::XAxis));
    EXPECT_FALSE(Enabled(main_cmd::ZAxis)) << "a graph of two dimensions";
    // The command is a toggle: the first use hides the scale and clears the check mark, the second
    // further down shows it again.
    Trigger(main_cmd::XAxis);
    EXPECT_FALSE(graph->XAxis()->IsShown());
    EXPECT_FALSE(Checked(main_cmd::XAxis));
    Trigger(main_cmd::YAxis);
    EXPECT_FALSE(graph->YAxis()->IsShown());
    Trigger(main_cmd::XAxis);
    EXPECT_TRUE(graph->XAxis()->IsShown());
    // The second function opens the dialog through the command and the first cancels it while it
    // shows. The result tells whether it appeared.
    EXPECT_TRUE(WhileShown(
        "CGraphParamDlg", [](QWidget& window) { DialogRunner::pressCancel(static_cast<QDialog&>(window)); },
        [&] { Trigger(main_cmd::CurrentWindow); }));

    // With every window closed the commands are off.
    for (CMyWnd* window : windows)
        window->close();
    EXPECT_FALSE(Enabled(main_cmd::XAxis));
    EXPECT_FALSE(Enabled(main_cmd::CurrentWindow));
}

TEST_F(WindowCommandsTest, HelpShowsTheProgramsOwnPagesInItsViewerAndFollowsTheirLinks)
{
    Trigger(main_cmd::HelpIndex);
    auto* help = qobject_cast<HelpViewer*>(Shown("HelpViewer"));
    ASSERT_NE(help, nullptr) << "a help window shows";
    // Scroll positions and the place of a link are meaningful once the window is on the screen and
    // its text laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QTextBrowser& browser = help->Browser();
    EXPECT_TRUE(browser.source().isLocalFile());
    EXPECT_TRUE(browser.source().toLocalFile().endsWith("help/sorvik.html"));
    EXPECT_EQ(help->windowTitle(), "Orvane Zelto - Help");
    EXPECT_TRUE(browser.toPlainText().contains("Running a measurement"));
    EXPECT_EQ(browser.verticalScrollBar()->value(), 0) << "the index opens at the top";
    SaveRendering(*help, RenderPath("operator-help-index.png"));

    // A link of the page takes the viewer to its section.
    const QTextCursor link = browser.document()->find("Reviewing recorded files");
    // find() returns a null cursor when the text does not occur.
    ASSERT_FALSE(link.isNull());
    // charFormat() describes the character before the cursor, and after find() the cursor stands
    // at the end of the match, so this is the format of the link's last letter.
    ASSERT_TRUE(link.charFormat().isAnchor());
    QTextCursor at(browser.document());
    // Two characters into the link, so the click falls on its text and not on its edge.
    at.setPosition(link.selectionStart() + 2);
    const QPoint point = browser.cursorRect(at).center();
    // cursorRect() counts in viewport coordinates, and the viewport is the widget that receives
    // the mouse in a scrolling view.
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, point);
    EXPECT_TRUE(QTest::qWaitFor([&] { return browser.source().fragment() == "review"; }, 2000))
        << browser.source().toString().toStdString();
    EXPECT_GT(browser.verticalScrollBar()->value(), 0);

    // Help Topics opens the same window at the list of topics; the index again at the top.
    Trigger(main_cmd::HelpTopics);
    EXPECT_EQ(Shown("HelpViewer"), help) << "one help window";
    EXPECT_EQ(browser.source().fragment(), "topics");
    const int topics = browser.verticalScrollBar()->value();
    EXPECT_GT(topics, 0);
    SaveRendering(*help, RenderPath("operator-help-topics.png"));
    // The viewer is scrolled down to the topics here, so the position 0 below shows that the
    // command scrolls back.
    Trigger(main_cmd::HelpIndex);
    EXPECT_EQ(browser.verticalScrollBar()->value(), 0);
    help->close();
}

// "Additional lines": the load lines dialog shows; its applied table is reported with its range
// and reaches the time windows.
TEST_F(WindowCommandsTest, AdditionalLinesShowTheLoadLinesDialogAndApplyItsTableToTheWindows)
{
    Trigger(main_cmd::AdditionalLines);
    auto* dialog = qobject_cast<CLoadLinesDlg*>(Shown("CLoadLinesDlg"));
    ASSERT_NE(dialog, nullptr);
    // SetText takes no cell and writes to the current one, so row and column have to be set first.
    const auto set = [dialog](int row, int column, const char* text) {
        dialog->Grid().SetRow(row);
        dialog->Grid().SetCol(column);
        dialog->Grid().SetText(text);
    };
    // The grid gets its two rows before they are filled.
    dialog->Grid().SetRows(2);
    set(1, 1, "10");
    set(1, 2, "12.5");
    set(2, 1, "20");
    set(2, 2, "99.75");
    SaveRendering(*dialog, RenderPath("operator-load-lines.png"));
    QTest::mouseClick(dialog->item<QPushButton>(CLoadLinesDlg::IDC_APPLY), Qt::LeftButton);
    const FrameLoadLines& lines = *host->LoadLines();
    ASSERT_EQ(lines.Points().size(), 2u);
    // Values are kept as whole hundredths: 99.75 becomes 9975 and 12.5 becomes 1250. The report
    // turns them back into two decimals.
    EXPECT_EQ(lines.Points()[1].y, 9975);
    EXPECT_EQ(lines.Minimum(), 1250);
    EXPECT_EQ(lines.Maximum(), 9975);
    EXPECT_EQ(prompt.questions().back().text.substr(0, 6), "Name: ");
    EXPECT_NE(prompt.questions().back().text.find("minimum value = 12.50, maximum value = 99.75."), std::string::npos)
        << prompt.questions().back().text;
    auto* graph = qobject_cast<CGraphFrameWnd*>(windows[0]);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->Graph()->Model().Additional().Points().size(), 2u) << "the time windows take the line";

    // Closed and asked for again, the same dialog comes back.
    QTest::mouseClick(dialog->item<QPushButton>(CLoadLinesDlg::IDC_CLOSE), Qt::LeftButton);
    // Closing hides the dialog but keeps the object, which is why the old pointer can be compared
    // with the one shown next.
    EXPECT_FALSE(dialog->isVisible());
    Trigger(main_cmd::AdditionalLines);
    EXPECT_EQ(Shown("CLoadLinesDlg"), dialog);
}

} // namespace

