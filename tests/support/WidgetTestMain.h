#pragma once

#include <QApplication>

#include <gtest/gtest.h>

// A test run with a pool of X servers (scripts/test-displays.sh) hands this program one of them,
// to itself while it runs, as CTest's resource "display": "id:<display number>,slots:1".
inline void UseTheDisplayHandedOut()
{
    const QByteArray given = qgetenv("CTEST_RESOURCE_GROUP_0_DISPLAY");
    if (!given.startsWith("id:"))
        return;
    const QByteArray number = given.mid(3, given.indexOf(',') - 3);
    qputenv("DISPLAY", ":" + number);
}

// The main of a widget test program: widgets are tested on the X server when there is one
// (platform xcb); test discovery at build time runs without a display and draws off-screen.
inline int runWidgetTests(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    UseTheDisplayHandedOut();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    // The tests need no desktop session. Without this, Qt's accessibility bridge connects to
    // the D-Bus session bus the first time a widget's text changes, and on a bare X server,
    // where no session bus answers, that connection can block the UI thread for good.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // Printing in the tests goes to PDF files. The system's print service plug-in would start
    // threads of its own that race LeakSanitizer's check at exit.
    qputenv("QT_PRINTER_MODULE", "none");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
