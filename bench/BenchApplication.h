#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <string>

// The one application object of a benchmark program that shows widgets. It draws off-screen
// unless a platform is chosen, so that a benchmark runs without a display; the first call's
// name is the program's. It lives until the process ends: the benchmarks' own objects are
// torn down at exit while it still runs, and destroying it among the exit handlers, after
// the libraries' own statics, crashed the program once its figures were printed.
inline QApplication& BenchApplication(const char* name)
{
    static int argc = 1;
    static std::string program = name;
    static char* argv[] = {program.data(), nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Serves the user-interface thread's events until `done` holds or `timeoutMs` passed.
inline bool ServeUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() >= timeoutMs)
            loop.quit();
    });
    poll.start(20);
    if (!done())
        loop.exec();
    return done();
}
