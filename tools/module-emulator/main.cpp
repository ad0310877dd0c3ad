// module-emulator: plays acquisition modules on a loopback address for demos and manual runs.
#include "tools/module-emulator/ModuleEmulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Turns the command line into two sets of options, one for the emulator and one for its synthetic
// hits, then runs the emulator until SIGINT or SIGTERM and prints totals. Each argument passes a
// table of whole-number ranges first and then a chain of branches that stores it; fractional
// values are checked once the loop is over. The end signals are blocked before the emulator
// exists, so that the main thread can wait for them. The exit status is 2 for a refused command
// line, 1 when the emulator does not start and 0 otherwise.
void usage(std::FILE* out) {
    // The text is itself the format string, so a percent sign in it would have to be doubled. Its
    // limits repeat those of kRanges and of the branches in main and have to change with them.
    std::fprintf(out,
                 "usage: module-emulator [options]\n"
                 "  --address A        loopback address to listen on (default 127.0.0.1)\n"
                 "  --port P           TCP port, 0 to 65535 (default 3820, 0 = any free port)\n"
                 "  --devices N        devices announced in the device list, 0 to 320 (default 1)\n"
                 "  --burst            send the whole handshake at once instead of in lock-step\n"
                 "  --boards           answer board commands (power request, login, board acknowledgements;\n"
                 "                     the default)\n"
                 "  --no-boards        answer information queries and keep-alives only\n"
                 "  --keepalive-ms T   keep-alive after T ms of silence, 0 to 3600000 (default 10000, 0 = off)\n"
                 "  --channels N       synthetic hits on N channels, 1 to 2560 (default: no hits)\n"
                 "  --modules M        modules per device (channel numbering, module count answer),\n"
                 "                     1 to 65535 (default 4)\n"
                 "  --rate R           hits per second and channel, 0 or more (default 100, 0 = flat out)\n"
                 "  --max-hits H       stop after H hits (default: no limit)\n"
                 "  --average-ms L     averaged records every L ms, 0 to 3600000 (default 1000, 0 = none)\n"
                 "  --tick-us U        microseconds per time-stamp tick, 1 to 1000000 (default 1)\n"
                 "  --seed S           random seed (default 1)\n"
                 "  --reseed-each-start each Start of acquisition draws its hits from the seed plus the\n"
                 "                     number of Starts before it (default: every Start draws the same hits)\n"
                 "  --hit-journal FILE write every hit and oscillogram sent to FILE as it is sent, one line\n"
                 "                     each, and each acquisition's start and end:\n"
                 "                     hit ACQUISITION CHANNEL TICKS AMPLITUDE DURATION RISE COUNTS ENERGY FLAGS\n"
                 "                     wave ACQUISITION CHANNEL TICKS INPUT   (the oscillogram of that hit)\n"
                 "                     start|stop ACQUISITION MS   (MS: the steady clock's milliseconds)\n"
                 "  --hold-until-start send hits only between the driver's Start and Stop of acquisition\n"
                 "                     (the default)\n"
                 "  --free-running     send hits from the handshake on, whatever the driver commands\n"
                 "  --unmarked-waveform-hits  leave the captured flag off hits that an oscillogram follows\n"
                 "  --waveform-every N an oscillogram after every N hits of a module on each input\n"
                 "                     the driver started capture on, 0 to 1000000000 (default 0 = none)\n"
                 "  --waveform-samples S samples per oscillogram, 1 to 16384 (default 1000)\n"
                 "  --filter-loading N boards of the filter-bank kind that report loading their filters\n"
                 "                     (N progress messages, then loaded) once enabled, 0 to 100000\n"
                 "                     (default 0 = off)\n"
                 "  --noise C:L        noise level L (ADC units, 0 to 65535) of channel C (0 to 2559) in the\n"
                 "                     averaged records (default 20 on every channel)\n"
                 "  --noise-spread D   record-to-record noise spread in dB, 0 to 60 (default 0)\n"
                 "  --spacing-mm S     calibrator pulses: sensors S mm apart on a line, 0 to 1000000\n"
                 "                     (default 500)\n"
                 "  --velocity V       calibrator pulses: wave velocity in m/s, 1 to 100000 (default 5000)\n"
                 "  --deaf C           channel C (0 to 2559) hears no calibrator pulse (repeatable)\n"
                 "  --silent C         the calibrator of channel C (0 to 2559) fires no pulse (repeatable)\n"
                 "  --quiet            do not print the journal\n"
                 "  --help             print this text and end\n");
}

// The whole-number options and the values each takes.
struct Range {
    // Compared with the whole argument: "--port=3820" matches no row and ends as an unknown
    // option.
    const char* option;
    unsigned long long low;
    // Both bounds are allowed values. UINT64_MAX stands for no upper limit and makes the refusal
    // say just "a whole number".
    unsigned long long high;
};
// A new whole-number option needs a row here and a branch in main. With the row alone a good value
// still ends as an unknown option; with the branch alone a bad one is not told its range.
constexpr Range kRanges[] = {
    {"--port", 0, 65535},           {"--devices", 0, 320},          {"--keepalive-ms", 0, 3600000},
    {"--channels", 1, 2560},        {"--modules", 1, 65535},        {"--max-hits", 0, UINT64_MAX},
    {"--average-ms", 0, 3600000},   {"--tick-us", 1, 1000000},      {"--seed", 0, UINT64_MAX},
    {"--waveform-every", 0, 1000000000}, {"--waveform-samples", 1, 16384}, {"--filter-loading", 0, 100000},
    {"--deaf", 0, 2559},            {"--silent", 0, 2559},
};

// A refused option names itself, what it takes and what it was given.
int refuse(const std::string& option, const std::string& takes, const char* given) {
    // Without a given value the last three strings are empty. "--port 70000" prints "--port takes
    // a whole number from 0 to 65535; got '70000'".
    std::fprintf(stderr, "module-emulator: %s takes %s%s%s%s\n", option.c_str(), takes.c_str(),
                 given ? "; got '" : "", given ? given : "", given ? "'" : "");
    // Handed back so that main can refuse and end in one statement.
    return 2;
}

// Decimal only, and the whole text has to be used up: "12x" leaves the end at 'x' and empty text
// leaves it at the start, so both are refused. The value is written even then, so look at it only
// after a true answer.
bool number(const char* text, unsigned long long& value) {
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return end && *end == '\0' && end != text;
}

} // namespace

int main(int argc, char** argv) {
    emu::EmulatorOptions options;
    emu::HitOptions hits;
    // Set here because the averaging period has to match the default the usage text promises,
    // unless --average-ms replaces it.
    hits.averagePeriodMs = 1000;
    // Only --channels sets this. The other hit options fill in their values but start no hits by
    // themselves.
    bool withHits = false;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        unsigned long long n = 0;
        // Moves on to the value and reads it into n. The branches call it behind the comparison
        // with the option's name, so the index advances only for the option that matched; called
        // earlier in a condition, it would swallow arguments of other options.
        auto take = [&]() { return hasValue && number(argv[++i], n); };
        if (arg == "--help") {
            usage(stdout);
            return 0;
        }
        // Looks ahead at the value without consuming it; the matching branch below does that. A
        // bad number is therefore refused with its range here, before a branch could fail on it
        // and let the argument fall through to "unknown option".
        for (const Range& r : kRanges) {
            if (arg != r.option)
                continue;
            const std::string takes = r.high == UINT64_MAX ? "a whole number"
                                                            : "a whole number from " + std::to_string(r.low) + " to " +
                                                                  std::to_string(r.high);
            unsigned long long v = 0;
            // The test for a value comes first, as the argument after the last one is a null
            // pointer that must not be parsed. "--deaf 2560" is a number but lies above 2559, so
            // it is refused and quoted.
            if (!hasValue || !number(argv[i + 1], v) || v < r.low || v > r.high)
                return refuse(arg, takes, hasValue ? argv[i + 1] : nullptr);
        }
        // A repeated option overwrites its earlier value, so the last one counts; --deaf and
        // --silent collect theirs instead, and --noise keeps one level per channel.
        if (arg == "--address" && hasValue) {
            options.address = argv[++i];
        } else if (arg == "--port" && take() && n <= 65535) {
            options.port = static_cast<std::uint16_t>(n);
        } else if (arg == "--devices" && take() && n <= 320) {
            options.deviceCount = static_cast<std::uint32_t>(n);
        } else if (arg == "--boards") {
            options.respondAsBoards = true;
        } else if (arg == "--no-boards") {
            options.respondAsBoards = false;
        } else if (arg == "--unmarked-waveform-hits") {
            options.markWaveformHits = false;
        } else if (arg == "--burst") {
            options.handshake = emu::EmulatorOptions::Handshake::Burst;
        } else if (arg == "--keepalive-ms" && take() && n <= 3600000) {
            options.keepAliveMs = static_cast<int>(n);
        } else if (arg == "--channels" && take() && n >= 1 && n <= 2560) {
            hits.channels = static_cast<std::uint32_t>(n);
            withHits = true;
        } else if (arg == "--modules" && take() && n >= 1 && n <= 65535) {
            hits.modulesPerBoard = static_cast<std::uint32_t>(n);
            // The hits' channel numbering and the module count the emulator answers with have to
            // agree, so one option sets both.
            options.modulesPerDevice = hits.modulesPerBoard;
        } else if (arg == "--rate" && hasValue) {
            hits.ratePerChannel = std::strtod(argv[++i], nullptr);
        } else if (arg == "--max-hits" && take()) {
            hits.maxHits = n;
        } else if (arg == "--average-ms" && take() && n <= 3600000) {
            hits.averagePeriodMs = static_cast<std::uint32_t>(n);
        } else if (arg == "--tick-us" && take() && n >= 1 && n <= 1000000) {
            hits.tickUs = static_cast<std::uint32_t>(n);
        } else if (arg == "--seed" && take()) {
            hits.seed = n;
        } else if (arg == "--reseed-each-start") {
            hits.reseedEachStart = true;
        } else if (arg == "--hit-journal" && hasValue) {
            options.hitJournal = argv[++i];
        } else if (arg == "--hold-until-start") {
            hits.holdUntilStart = true;
        } else if (arg == "--free-running") {
            hits.holdUntilStart = false;
        } else if (arg == "--waveform-every" && take() && n <= 1000000000) {
            hits.waveformEveryHits = static_cast<std::uint32_t>(n);
        } else if (arg == "--waveform-samples" && take() && n >= 1 && n <= 16384) {
            hits.waveformSamples = static_cast<std::uint32_t>(n);
        } else if (arg == "--filter-loading" && take() && n <= 100000) {
            options.filterLoadingSteps = static_cast<std::uint32_t>(n);
        } else if (arg == "--noise" && hasValue) {
            unsigned channel = 0, level = 0;
            char tail = 0;
            // Exactly two conversions are wanted. "5:30" gives 2, "5" gives 1, and "5:30x" gives 3
            // because the tail catches the extra character. The index has already moved here, so
            // the refusal quotes the value itself.
            if (std::sscanf(argv[++i], "%u:%u%c", &channel, &level, &tail) != 2 || channel >= 2560 || level > 0xFFFF)
                return refuse(arg, "channel:level, a channel from 0 to 2559 and a level from 0 to 65535", argv[i]);
            // Grows the list just far enough and gives the channels skipped over the default level
            // of 20. On an empty list "5:30" makes six entries: 20 for channels 0 to 4, then 30
            // for channel 5. A lower channel named later leaves the size alone.
            if (hits.noiseLevels.size() <= channel)
                hits.noiseLevels.resize(channel + 1, 20);
            hits.noiseLevels[channel] = static_cast<std::uint16_t>(level);
        } else if (arg == "--noise-spread" && hasValue) {
            hits.noiseSpreadDb = std::strtod(argv[++i], nullptr);
        } else if (arg == "--spacing-mm" && hasValue) {
            hits.sensorSpacingMm = std::strtod(argv[++i], nullptr);
        } else if (arg == "--velocity" && hasValue) {
            hits.velocityMs = std::strtod(argv[++i], nullptr);
        } else if (arg == "--deaf" && take() && n < 2560) {
            hits.deafChannels.push_back(static_cast<std::uint32_t>(n));
        } else if (arg == "--silent" && take() && n < 2560) {
            hits.silentCalibrators.push_back(static_cast<std::uint32_t>(n));
        } else if (arg == "--quiet") {
            // Silences the journal only; the listening line and the totals are still printed.
            quiet = true;
        } else if (arg == "--address" || arg == "--hit-journal" || arg == "--rate" || arg == "--noise" || arg == "--noise-spread" ||
                   arg == "--spacing-mm" || arg == "--velocity") {
            // Reached when one of these options is the last argument. Without this branch a known
            // option would be reported as unknown.
            return refuse(arg, "a value", nullptr);
        } else {
            std::fprintf(stderr, "module-emulator: unknown option '%s'\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }

    // Only a warning, and the run goes on. With 2 devices of 4 modules there is room for 8
    // channels, so 10 channels bring it up. It waits for the end of the loop because the three
    // options may come in any order.
    if (withHits && hits.channels > std::uint64_t{options.deviceCount} * hits.modulesPerBoard)
        std::fprintf(stderr, "module-emulator: warning: %u channels need more than %u devices of %u modules;"
                             " the driver drops data of devices it was not told of\n",
                     hits.channels, options.deviceCount, hits.modulesPerBoard);
    // Written as a negated comparison so that "nan", which strtod accepts, is refused as well:
    // every comparison with it is false. The same holds for the three checks below.
    if (!(hits.ratePerChannel >= 0))
        return refuse("--rate", "a number of 0 or more", nullptr);
    if (!(hits.noiseSpreadDb >= 0 && hits.noiseSpreadDb <= 60))
        return refuse("--noise-spread", "a number from 0 to 60", nullptr);
    if (!(hits.sensorSpacingMm >= 0 && hits.sensorSpacingMm <= 1e6))
        return refuse("--spacing-mm", "a number from 0 to 1000000", nullptr);
    if (!(hits.velocityMs >= 1 && hits.velocityMs <= 1e5))
        return refuse("--velocity", "a number from 1 to 100000", nullptr);

    // Wait for the end signal synchronously instead of in a handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Has to come before the emulator is made, since a thread inherits the signal mask of the one
    // that starts it. A thread without the block could take the signal, whose default action ends
    // the process before the totals are printed.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    emu::ModuleEmulator emulator(options);
    // The kernel takes its time quantum from the boards' answer: keep it in step with the
    // ticks of the time stamps.
    emu::InfoAnswer quantum;
    // Ticks per second, rounded down: a tick of 1 us gives 1000000, one of 3 us gives 333333. The
    // range check keeps 0 from being given as the divisor.
    quantum.value = 1000000 / hits.tickUs;
    // Set before the start, so that the first driver to ask already gets this answer.
    emulator.info().set(emu::InfoLevel::Board, 0x10c101, quantum);
    if (!quiet)
        emulator.journal().setObserver([](const emu::JournalEntry& e) {
            std::printf("%s\n", e.describe().c_str());
            // Flushed line by line, as output into a pipe or file would otherwise sit in the
            // buffer.
            std::fflush(stdout);
        });
    std::string error;
    if (!emulator.start(&error)) {
        std::fprintf(stderr, "module-emulator: %s\n", error.c_str());
        return 1;
    }
    // The port is asked of the emulator, not taken from the options, where 0 means any free port.
    std::printf("module-emulator listening on %s:%u\n", options.address.c_str(), emulator.port());
    std::fflush(stdout);
    if (withHits)
        emulator.startHits(hits);

    int received = 0;
    // Blocks the main thread until either signal arrives; which of the two it was makes no
    // difference.
    sigwait(&signals, &received);
    // Comes before the totals, so that they are not read from a running emulator.
    emulator.stop();
    std::printf("module-emulator: %llu hits, %llu records, %llu waveforms sent, %.3f s waited on full sockets\n",
                static_cast<unsigned long long>(emulator.hitsSent()),
                static_cast<unsigned long long>(emulator.recordsSent()),
                static_cast<unsigned long long>(emulator.waveformsSent()), emulator.secondsWaitedOnFullSockets());
    return 0;
}
