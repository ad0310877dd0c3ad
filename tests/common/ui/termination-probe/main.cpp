// A program for the tests of TerminationSignals. It says "ready" on its standard output once
// the signals are taken, then either
//   slow-end FILE: serves its event loop; ending its recordings writes FILE for longer than
//                  the grace (a slow measurement stop), then "end" as its last line;
//   busy:          its UI thread computes and never looks at an event again.
#include "common/ui/TerminationSignals.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr auto kWritePause = std::chrono::milliseconds(500);
constexpr int kWrites = 2 * (TerminationSignals::kGraceSeconds + 2);
// Far beyond any bound the tests wait: the program leaves only by the grace exit.
constexpr auto kBusyFor = std::chrono::minutes(3);

void writeSlowly(const std::string& file)
{
    std::ofstream out(file, std::ios::trunc);
    for (int i = 0; i < kWrites; ++i) {
        out << "record " << i << '\n' << std::flush;
        std::this_thread::sleep_for(kWritePause);
    }
    out << "end\n" << std::flush;
}

void sayReady()
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    const std::string file = argc > 2 ? argv[2] : "";
    if (mode == "slow-end" && file.empty())
        return 2;
    QApplication app(argc, argv);
    TerminationSignals ending(mode == "slow-end" ? std::function<void()>([file] { writeSlowly(file); })
                                                  : std::function<void()>());
    sayReady();
    if (mode == "busy") {
        const auto until = std::chrono::steady_clock::now() + kBusyFor;
        while (std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return 0;
    }
    return QApplication::exec();
}
