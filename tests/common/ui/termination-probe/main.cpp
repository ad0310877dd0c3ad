// A program for the tests of TerminationSignals. It says "ready" on its standard output once
// the signals are taken, then either
//   slow-end FILE: serves its event loop; ending its recordings writes FILE for longer than
//                  the grace (a slow measurement stop), then "end" as its last line;
//   busy:          its UI thread computes and never looks at an event again;
//   held FILE:     once the signal came, its UI thread writes FILE for longer than the grace
//                  under a SessionEnd::Hold, looking at no event, then "end" and back to its loop;
//   busy-save FILE: its UI thread saves over FILE (a ReplacingFile) looking at no event, for
//                  longer than any test waits unless the save is dropped; then back to its loop.
#include "common/ui/TerminationSignals.h"

#include "platform/ReplacingFile.h"
#include "platform/SessionEnd.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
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

// The UI thread looks at no event: whatever the signal changes, it changes by itself.
bool busyUntil(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + kBusyFor;
    while (std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void writeHeld(const std::string& file)
{
    const SessionEnd::Hold hold;
    if (busyUntil([] { return SessionEnd::Begun(); }))
        writeSlowly(file);
}

void saveBusily(const std::string& file)
{
    try {
        ReplacingFile save(file);
        const std::string chunk(4096, 'n');
        busyUntil([&] {
            save.write(chunk.data(), chunk.size());
            return false;
        });
        save.commit();
    } catch (const FileError&) {
        // Dropped: the old file stays.
    }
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
    if (mode != "busy" && file.empty())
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
    if (mode == "held")
        writeHeld(file);
    if (mode == "busy-save")
        saveBusily(file);
    return QApplication::exec();
}
