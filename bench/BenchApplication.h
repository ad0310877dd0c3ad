#pragma once

#include <QApplication>

#include <string>

// The one application object of a benchmark program that shows widgets. It draws off-screen
// unless a platform is chosen, so that a benchmark runs without a display; the first call's
// name is the program's.
inline QApplication& BenchApplication(const char* name)
{
    static int argc = 1;
    static std::string program = name;
    static char* argv[] = {program.data(), nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}
