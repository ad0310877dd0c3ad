#pragma once

#include <QApplication>

#include <gtest/gtest.h>

// The main of a widget test program: widgets are tested on the X server when there is one
// (platform xcb); test discovery at build time runs without a display and draws off-screen.
inline int runWidgetTests(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
