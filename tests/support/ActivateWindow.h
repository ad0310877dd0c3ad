#pragma once

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <functional>

// Shows a top-level widget and makes it the active window, for tests that send keys or rely
// on focus. There is no window manager on the test X server: a focus request made before the
// window is mapped is lost, and on a loaded server the first request can go unanswered. So
// the window is first waited for until it is exposed, then asked again every second until it
// is active or `seconds` have passed.
inline bool ActivateForTest(QWidget& widget, int seconds = 30)
{
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget, seconds * 1000))
        return false;
    for (int attempt = 0; attempt < seconds; ++attempt) {
        widget.raise();
        widget.activateWindow();
        if (QTest::qWaitForWindowActive(&widget, 1000))
            return true;
    }
    return false;
}

// Gives `widget` the keyboard focus and waits until it has it. The tests share one X server,
// so another test's window can take the input focus between two steps of this one; a focus
// asked for while the window is inactive sends no focus event. The window is made active
// again until the focus arrives or `seconds` have passed.
inline bool FocusForTest(QWidget& widget, int seconds = 30)
{
    for (int attempt = 0; attempt < seconds; ++attempt) {
        if (!widget.window()->isActiveWindow())
            ActivateForTest(*widget.window(), 1);
        widget.setFocus();
        if (QTest::qWaitFor([&] { return widget.hasFocus(); }, 1000))
            return true;
    }
    return false;
}

// Waits until `state` (a window's state, visibility, geometry or activation) holds and has
// held for `settleMs` without a break, serving events meanwhile; false when that has not come
// within `seconds`. Such a change goes to the X server and comes back as events of its own,
// later than any one pass of the event loop on a loaded machine, and a late one can undo what
// an early read saw.
inline bool WaitForWindowState(const std::function<bool()>& state, int seconds = 30, int settleMs = 100)
{
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer held;
    while (waited.elapsed() < seconds * 1000LL) {
        if (!state())
            held.invalidate();
        else if (!held.isValid())
            held.start();
        else if (held.elapsed() >= settleMs)
            return true;
        QTest::qWait(10);
    }
    return false;
}
