/*
 * Drives a real console window and checks its text, tray tip and visibility. Text and tray changes
 * made on a worker thread reach the widgets only when the window's thread handles events, so those
 * tests join the worker and then call ProcessEvents before they look. The constructor's third
 * argument says whether a tray is to be counted on: with true the window hides, with false it
 * minimises instead.
 */
#include "kernel/strings/LumbraStrings.h"
#include "kernel/ui/CConsoleWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ActivateWindow.h"

#include <thread>

namespace {

void ProcessEvents()
{
    // Handling one event can post others, so several passes are made. The count is fixed: nothing
    // here waits for an event that comes later.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}


TEST(ConsoleWnd, StartsHiddenWithItsTitleAndReadOnlyLog)
{
    CConsoleWnd wnd(lumbraStrings());
    EXPECT_FALSE(wnd.isVisible());
    EXPECT_EQ(wnd.windowTitle(), "AE Console.");
    EXPECT_TRUE(wnd.Editor()->isReadOnly());
    EXPECT_EQ(wnd.Editor()->objectName(), "4864");
    EXPECT_EQ(wnd.TrayIcon()->toolTip(), "System stopped");
}

TEST(ConsoleWnd, LinesFromAWorkerThreadAppearInTheWindow)
{
    CConsoleWnd wnd(lumbraStrings());
    std::thread worker([&wnd] {
        wnd.DirectMsg("ORVANEHARD:", false, false);
        wnd.DirectMsg("Module 2 connected.", true, false);
        wnd.WriteRaw("second line");
    });
    // This thread handles no events while it joins, so the worker's calls must return without
    // waiting for the window.
    worker.join();
    ProcessEvents();
    // The first message passes false as its second argument and leaves its line open, so the next
    // one continues it; true ends the line. WriteRaw ends its own line.
    EXPECT_EQ(wnd.Editor()->toPlainText(), "ORVANEHARD:Module 2 connected.\nsecond line\n");

    wnd.ShowConsole();
    ProcessEvents();
    const QImage image = wnd.grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 100);
}

TEST(ConsoleWnd, ClosingHidesAndTheTrayBringsItBack)
{
    CConsoleWnd wnd(lumbraStrings(), CConsoleLog::DEFAULT_LIMIT, true);
    wnd.ShowConsole();
    ProcessEvents();
    ASSERT_TRUE(wnd.isVisible());
    EXPECT_FALSE(wnd.close()); // refused: the window only hides
    EXPECT_FALSE(wnd.isVisible());
    // Emitting the signal stands in for a click on a real tray icon. A single click must leave the
    // window hidden; the double click shows it.
    emit wnd.TrayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(wnd.isVisible());
    emit wnd.TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(wnd.isVisible());
}

TEST(ConsoleWnd, ChangeTrayTakesKnownStatesAndShowValues)
{
    CConsoleWnd wnd(lumbraStrings(), CConsoleLog::DEFAULT_LIMIT, true);
    // The first argument picks the tip, and the unknown state 2 below leaves the old one. The
    // second hides the window with 0, shows it with 1 and leaves it as it is with 2.
    wnd.ChangeTray(1, 2);
    EXPECT_EQ(wnd.TrayIcon()->toolTip(), "System running");
    EXPECT_FALSE(wnd.isVisible());
    wnd.ChangeTray(2, 1);
    EXPECT_EQ(wnd.TrayIcon()->toolTip(), "System running");
    EXPECT_TRUE(wnd.isVisible());
    wnd.ChangeTray(3, 2);
    EXPECT_EQ(wnd.TrayIcon()->toolTip(), "ERROR !!!");
    EXPECT_TRUE(wnd.isVisible());
    wnd.ChangeTray(0, 0);
    EXPECT_EQ(wnd.TrayIcon()->toolTip(), "System stopped");
    EXPECT_FALSE(wnd.isVisible());

    // From another thread the change is applied on the window's thread.
    std::thread worker([&wnd] { wnd.ChangeTray(1, 1); });
    worker.join();
    ProcessEvents();
    EXPECT_EQ(wnd.TrayIcon()->toolTip(), "System running");
    EXPECT_TRUE(wnd.isVisible());
}

// Without a system tray nothing could bring a hidden console back: it stands alone, and what
// would hide it minimises it.
TEST(ConsoleWnd, WithoutATrayClosingAndHidingMinimise)
{
    CConsoleWnd wnd(lumbraStrings(), CConsoleLog::DEFAULT_LIMIT, false);
    EXPECT_FALSE(wnd.HasTray());
    EXPECT_FALSE(wnd.TrayIcon()->isVisible());
    EXPECT_FALSE(wnd.isVisible()) << "nothing shows until the program asks";
    const auto minimised = [&wnd] { return wnd.isVisible() && wnd.isMinimized(); };
    wnd.ChangeTray(0, 0);
    // The desktop may carry out a change of window state later, so the state is waited for and not
    // read at once.
    EXPECT_TRUE(WaitForWindowState(minimised));
    wnd.ChangeTray(1, 1);
    EXPECT_TRUE(WaitForWindowState([&wnd] { return wnd.isVisible() && !wnd.isMinimized(); }));
    EXPECT_FALSE(wnd.close());
    EXPECT_TRUE(WaitForWindowState(minimised));
    wnd.ShowConsole();
    wnd.setWindowState(Qt::WindowMinimized);
    ProcessEvents();
    EXPECT_TRUE(wnd.isVisible()) << "minimised, not hidden";
}

// A console standing open beside the program's main window: closing the main window ends the
// program all the same.
TEST(ConsoleWnd, AShownConsoleLetsTheProgramEndWithItsMainWindow)
{
    CConsoleWnd wnd(lumbraStrings(), CConsoleLog::DEFAULT_LIMIT, false);
    wnd.ChangeTray(0, 1);
    QWidget main;
    main.show();
    // The timer fires only once exec() runs the event loop, so the close happens inside the loop
    // it has to end. The console is still open then and must not keep the program alive.
    QTimer::singleShot(0, &main, [&main] { main.close(); });
    // Should the program go on running, the test ends it with another code.
    QTimer::singleShot(10000, &wnd, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(wnd.isVisible()) << "closed with the program";
}

TEST(ConsoleWnd, FullLogKeepsTheKeptLinesInTheWindow)
{
    CConsoleWnd wnd(lumbraStrings(), 300);
    wnd.WriteRaw("build");
    wnd.DirectMsg("kept", true, true);
    // With their line ends these lines come to 470 characters (10 of 7 and 50 of 8), past the
    // limit of 300, so the oldest of them must go. The text up to the message sent with true as
    // third argument stays on top.
    for (int i = 0; i < 60; ++i)
        wnd.WriteRaw("line " + std::to_string(i));
    ProcessEvents();
    const QString text = wnd.Editor()->toPlainText();
    EXPECT_TRUE(text.startsWith("build\nkept\n\n"));
    EXPECT_TRUE(text.contains("line 59"));
    EXPECT_FALSE(text.contains("line 0\n"));
}

} // namespace
