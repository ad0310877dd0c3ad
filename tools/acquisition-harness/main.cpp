// acquisition-harness: one measurement from the modules to a data file and a waveform file,
// as the main frame makes it, without a window.
#include "tools/acquisition-harness/desktop/OperatorDesktop.h"
#include "tools/acquisition-harness/lib/AcquisitionHarness.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <QApplication>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Goes to the error stream, so it does not mix with results on standard output; main and ReadBack
// both return 2 after it.
void usage()
{
    std::fprintf(stderr,
                 "usage: acquisition-harness [options]\n"
                 "  --address A     loopback address of the modules (default 127.0.0.1)\n"
                 "  --port P        their TCP port (default 3820)\n"
                 "  --seconds S     how long acquisition runs (default 10)\n"
                 "  --out DIR       folder for the configuration, data and waveform files (default .)\n"
                 "  --config FILE   configuration to start from (default: the kernel's defaults)\n"
                 "  --average-ms L  averaging interval in milliseconds (default 1000)\n"
                 "  --waveforms N   record at most N waveforms of input 1 of the waveform channel\n"
                 "                  (default 0 = no waveform recording)\n"
                 "  --waveform-channel C  that channel, from 1 (default 1)\n"
                 "  --config-only   only write the configuration for the operator's program into --out:\n"
                 "                  the modules, their channels and a page of graph windows\n"
                 "  --until-signal  acquisition runs until SIGINT or SIGTERM (at most --seconds); the files\n"
                 "                  are then closed whole as after a timed run\n"
                 "  --read-back DATA [OSC]  only read a recorded data file (and its waveform file) back:\n"
                 "                  the hit records and waveforms they hold, and what their heads got wrong\n");
}

// Acquisition ends at SIGINT or SIGTERM, or once the run's length has passed. The signals are
// blocked in every thread (the run's threads start later and inherit the mask), so that they
// are taken here instead of ending the process with its files half written.
void RunUntilSignal(AcquisitionHarness::Options& options)
{
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
    const double seconds = options.seconds;
    // The harness calls this after RunUntilSignal has returned, so the signal set and the length
    // are captured by value. The length is the one the options hold now, which is why main calls
    // this only after reading all the arguments.
    options.runUntilStop = [endSignals, seconds](const std::function<std::uint64_t()>&) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        const timespec tick{0, 100'000'000};
        // sigtimedwait returns the signal's number, or -1 once the 100 ms tick has passed, so the
        // time limit is looked at about ten times a second and may be overrun by one tick. With a
        // length of 0 the loop ends without waiting.
        while (std::chrono::steady_clock::now() < end)
            if (sigtimedwait(&endSignals, nullptr, &tick) > 0)
                return;
    };
}

// What a recorded measurement's files hold, for a person checking a run by hand: one line of
// counts, then a line for each fault the read back found. Exit status 1 when there is one.
int ReadBack(int argc, char** argv)
{
    // The count includes the program's name and the switch: 3 means a data file alone, 4 a data
    // file and its waveform file. The first case must go to ReadDataOnly, as Read would report the
    // absent waveform file as a fault.
    if (argc < 3 || argc > 4) {
        usage();
        return 2;
    }
    const MeasurementReadBack files =
        argc == 4 ? MeasurementReadBack::Read(argv[2], argv[3]) : MeasurementReadBack::ReadDataOnly(argv[2]);
    // The pulses sum is shown as the head holds it, so a closed measurement without hits properly
    // shows -1.
    std::printf("%s: %llu hit records, %llu waveforms, pulses sum %d\n", argv[2],
                static_cast<unsigned long long>(files.hitRecords), static_cast<unsigned long long>(files.waveforms),
                static_cast<int>(files.dataHeader.pulsesSum));
    for (const std::string& fault : files.faults)
        std::printf("  fault: %s\n", fault.c_str());
    return files.faults.empty() ? 0 : 1;
}

// Accepts the text only if strtod uses all of it: "10" passes, while "10s" and an empty text fail.
// The text "nan" passes too, but then fails the range comparisons in main, which are false for it.
bool number(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char** argv)
{
    // Recognised only as the first argument; anywhere later it falls to the usage text. No harness
    // is built on this path.
    if (argc > 1 && std::string(argv[1]) == "--read-back")
        return ReadBack(argc, argv);
    AcquisitionHarness::Options options;
    options.out = ".";
    bool untilSignal = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        double n = 0;
        // Most options with a value step i on inside the condition itself. When such a value is
        // out of range, arg still holds the option's name, so no later branch matches and the last
        // one prints the usage text. An option whose value is absent ends there too.
        if (arg == "--address" && hasValue) {
            options.address = argv[++i];
        } else if (arg == "--port" && hasValue && number(argv[++i], n) && n >= 1 && n <= 65535) {
            options.port = static_cast<std::uint16_t>(n);
        } else if (arg == "--seconds" && hasValue && number(argv[++i], n) && n >= 0 && n <= 86400) {
            options.seconds = n;
        } else if (arg == "--out" && hasValue) {
            options.out = argv[++i];
        } else if (arg == "--config-only") {
            options.configOnly = true;
        } else if (arg == "--until-signal") {
            untilSignal = true;
        } else if (arg == "--config" && hasValue) {
            options.config = argv[++i];
        } else if (arg == "--average-ms" && hasValue && number(argv[++i], n) && n >= 1 && n <= 3600000) {
            // Milliseconds become microseconds, so 1.5 gives 1500. The largest accepted value,
            // 3600000, gives 3600000000, which still fits in 32 bits.
            options.averagingUs = static_cast<std::uint32_t>(n * 1000);
        } else if (arg == "--waveforms" && hasValue && number(argv[++i], n) && n >= 0 && n <= 4294967294.0) {
            options.waveforms = static_cast<std::uint32_t>(n);
        } else if (arg == "--waveform-channel" && hasValue && number(argv[++i], n) && n >= 1 && n <= 65536) {
            // The user counts channels from 1 and the harness from 0: 1 becomes 0 and 65536
            // becomes 65535.
            options.waveformChannel = static_cast<std::uint32_t>(n) - 1;
        } else {
            usage();
            return 2;
        }
    }
    std::printf("acquisition-harness: modules at %s:%u, %.1f s, files in %s\n", options.address.c_str(),
                options.port, options.seconds, options.out.string().c_str());
    // Standard output to a pipe or file is buffered, so without the flush this line could stay
    // unseen until long after the run has begun.
    std::fflush(stdout);
    // Has to come before the harness is built, because the stop function travels in the options
    // given to it.
    if (untilSignal)
        RunUntilSignal(options);
    AcquisitionHarness harness(options);
    const AcquisitionHarness::Report report = harness.Run();
    if (options.configOnly) {
        // One string carries the failure of either step: when Run has failed, the window step is
        // skipped and Run's own error is printed.
        std::string error = report.error;
        if (report.ok) {
            // The windows are made off screen: nothing shows while the configuration is written.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            // Qt chooses its platform plugin when the application object is constructed, so the
            // variable must be set before this line, and the object must exist before any window
            // is made.
            QApplication application(argc, argv);
            OperatorDesktop::WriteInto(report.configFile, &error);
        }
        if (!error.empty()) {
            std::fprintf(stderr, "acquisition-harness: %s\n", error.c_str());
            return 1;
        }
        std::printf("configuration: %s\n", report.configFile.string().c_str());
        return 0;
    }
    // The summary and the answered questions are printed for a failed run as well; only the exit
    // status tells the two apart here.
    std::printf("%s", report.Summary().c_str());
    for (const auto& q : report.questions)
        std::printf("  answered yes: %s\n", q.c_str());
    return report.ok ? 0 : 1;
}
