// soak-operator: a long unattended measurement with its edges thrown in at random, checked
// against one rule after every run (see SoakRun and SoakCheck). Each run draws its plan from
// its seed, so a failure replays with that seed.
#include "SoakCheck.h"
#include "SoakInputsFile.h"
#include "SoakPlan.h"
#include "SoakProgram.h"
#include "SoakRun.h"

#include <QApplication>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

void Usage(std::FILE* out)
{
    // The defaults in this text are written by hand, apart from the values in Settings and main,
    // so a default changed there has to be changed here too.
    std::fprintf(out,
                 "usage: soak-operator --seeds S1,S2,...   the runs of these seeds\n"
                 "       soak-operator --seconds T [--seed S]  runs of seeds S, S+1, ... until T seconds\n"
                 "                                            have passed (default S: from the clock)\n"
                 "       soak-operator --plan S               prints the plan of seed S\n"
                 "       soak-operator --check FOLDER         checks a kept run's folder again\n"
                 "       soak-operator --survey N [--seed S]  the kinds of event each of N seeds from S (default 1)\n"
                 "                                            reaches\n"
                 "  --events N   events per run (default 12; a seed from 1000000 on draws 12 to 24)\n"
                 "  --rate R     hits per second and channel of the modules (default 200; a seed from\n"
                 "               1000000 on draws 200 to 5000)\n"
                 "  --jobs J     runs side by side (default 1)\n"
                 "  --out DIR    the runs' folders (default: a new folder under the temporary folder)\n"
                 "  --keep       keep the folders of runs that passed too\n"
                 "  --plan-file F  plays the events of F (one a line, as --plan prints them) in each run,\n"
                 "                 the seed drawing the modules' hits only\n"
                 "  --average-ms M  the modules' averaging period (default 500; the measurement's\n"
                 "                 interval is 1 s, and its time limits count the modules' periods)\n"
                 "Seeds from 1000000 on draw the wider plans (limits from 300 to 5000 pulses, the disk full\n"
                 "at a restart's heads, SIGTERM at a restart, Stop then Exit, a second program on the same\n"
                 "modules, save folders as people name them); seeds below keep the plans they always drew.\n"
                 "Needs an X server (DISPLAY). A failed run prints its seed, its events, what happened\n"
                 "and what broke the rule, and keeps its folder. Status 1 when any run failed.\n");
}

struct Totals {
    std::uint64_t runs = 0, events = 0, failedRuns = 0;
    SoakFigures figures;
    std::vector<std::uint64_t> failedSeeds;
};

// "1000 sent: 900 in files, 60 told, 30 with a killed program, 10 after a limit".
std::string SumsText(const SoakFigures::Sums& s)
{
    std::string text = std::to_string(s.sent) + " sent: " + std::to_string(s.inFiles) + " in files, " +
                       std::to_string(s.told) + " told as not written, " + std::to_string(s.lostAtKill) +
                       " gone with a killed program, " + std::to_string(s.afterLimit) + " after a limit";
    // Left out when it is zero, so the capitals stand out in the line of a run that has such a
    // count.
    if (s.unaccounted != 0)
        text += ", " + std::to_string(s.unaccounted) + " UNACCOUNTED";
    return text;
}

// Filled by main before the first worker starts and only read afterwards, so the workers share it
// without a lock. rateGiven and eventsGiven tell a value that was typed from an equal default:
// --rate 200 holds a widened seed at 200 instead of its drawn rate.
struct Settings {
    SoakPlan::Shape shape;
    double rate = 200;
    bool rateGiven = false, eventsGiven = false;
    fs::path out;
    bool keep = false;
    std::string self;
    std::optional<SoakPlan> plan; // a plan written by hand instead of each seed's own
    std::uint32_t averageMs = 500; // the modules' averaging period
};

// Held for the whole report of a run, so that the lines of runs side by side do not mix, and for
// each change to the shared Totals.
std::mutex printing;

// Takes one seed from its options to its report. The run is played without the lock, so several
// workers can play at once; only the counting, printing and removing take turns.
void RunSeed(std::uint64_t seed, unsigned salt, const Settings& settings, Totals& totals)
{
    SoakRun::Options options;
    options.seed = seed;
    options.folder = settings.out / ("seed-" + std::to_string(seed));
    options.self = settings.self;
    options.emulator = MODULE_EMULATOR_PROGRAM;
    options.locateFile = LOCATE_FILE_PROGRAM;
    options.shape = settings.shape;
    // A widened seed draws its rate and its number of events, unless they are given.
    const bool widened = SoakPlan::Widened(seed) && !settings.plan;
    // A rate from --rate wins over the drawn one. A plan file turns the drawing off as well, since
    // widened is then false, and the run keeps the rate and shape of the settings.
    const double rate = widened && !settings.rateGiven ? SoakPlan::DrawnRate(seed) : settings.rate;
    if (widened && !settings.eventsGiven)
        options.shape.events = SoakPlan::DrawnEvents(seed);
    // The shape counts the hits of all channels together: 200 per channel on the default 4
    // channels makes 800 per second.
    options.shape.hitsPerSecond = rate * options.channels;
    options.ratePerChannel = rate;
    options.addressSalt = salt;
    // Points into settings, which must outlive the run; main keeps it until the workers have
    // joined.
    options.plan = settings.plan ? &*settings.plan : nullptr;
    options.averageMs = settings.averageMs;
    const auto began = std::chrono::steady_clock::now();
    SoakRun run(options);
    const SoakCheck check = run.Play();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::lock_guard lock(printing);
    ++totals.runs;
    totals.events += run.Plan().Events().size();
    totals.figures.Add(check.figures);
    const SoakFigures& f = check.figures;
    std::printf("seed %llu: %s, %zu events at %.0f hits/s per channel, %llu data files, %llu group files compared "
                "(%.0f s)\n  hits %s\n  waveforms %s\n",
                static_cast<unsigned long long>(seed), check.failures.empty() ? "passed" : "FAILED",
                run.Plan().Events().size(), rate, static_cast<unsigned long long>(f.dataFiles),
                static_cast<unsigned long long>(f.groupFiles), seconds, SumsText(f.hits).c_str(),
                SumsText(f.waves).c_str());
    if (!check.failures.empty()) {
        ++totals.failedRuns;
        totals.failedSeeds.push_back(seed);
        std::printf("  what broke the rule:\n");
        for (const std::string& failure : check.failures)
            std::printf("    %s\n", failure.c_str());
        for (const std::string& note : check.notes)
            std::printf("    (note) %s\n", note.c_str());
        // The replay command carries the seed only. If this run was given --rate, --events,
        // --average-ms or --plan-file, they have to be given again to get the same run.
        std::printf("  the plan of seed %llu (replay: soak-operator --seeds %llu):\n%s",
                    static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed), run.Plan().Text().c_str());
        std::printf("  what happened:\n");
        for (const std::string& line : run.Log())
            std::printf("    %s\n", line.c_str());
        std::printf("  the run's folder is kept: %s\n", options.folder.c_str());
    } else if (!settings.keep) {
        // The overload with an error code keeps a failed removal from throwing, which would end
        // the whole program when it left a worker thread.
        std::error_code ec;
        fs::remove_all(options.folder, ec);
    }
    // Output to a file or pipe is buffered in blocks; the flush shows each report as soon as its
    // run has ended.
    std::fflush(stdout);
}

// A kept run checked again with the check of this build, as its run left it.
int CheckAgain(const fs::path& folder)
{
    // The inputs come from the folder itself, so neither the seed nor the plan has to be given.
    // Status 2 says that the check could not be made, as distinct from 1 for a broken rule.
    const std::optional<SoakCheck::Inputs> inputs = SoakInputsFile::Read(folder / SoakInputsFile::kName);
    if (!inputs) {
        std::fprintf(stderr, "soak-operator: no check inputs in %s\n", folder.c_str());
        return 2;
    }
    const SoakCheck check = SoakCheck::Run(*inputs);
    const SoakFigures& f = check.figures;
    std::printf("%s: %s, %llu data files, %llu group files compared\n  hits %s\n  waveforms %s\n", folder.c_str(),
                check.failures.empty() ? "passed" : "FAILED", static_cast<unsigned long long>(f.dataFiles),
                static_cast<unsigned long long>(f.groupFiles), SumsText(f.hits).c_str(), SumsText(f.waves).c_str());
    for (const std::string& failure : check.failures)
        std::printf("    %s\n", failure.c_str());
    for (const std::string& note : check.notes)
        std::printf("    (note) %s\n", note.c_str());
    return check.failures.empty() ? 0 : 1;
}

// Empty items are skipped, so "7,,9," gives 7 and 9 in that order.
std::vector<std::uint64_t> ParseSeeds(const std::string& text)
{
    std::vector<std::uint64_t> seeds;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            seeds.push_back(std::stoull(item));
    return seeds;
}

// Draws the plans without playing them and prints one line for each seed. The shape is a copy
// because its number of events is overwritten for widened seeds.
int Survey(std::uint64_t first, std::uint64_t count, SoakPlan::Shape shape)
{
    for (std::uint64_t seed = first; seed < first + count; ++seed) {
        if (SoakPlan::Widened(seed))
            shape.events = SoakPlan::DrawnEvents(seed);
        const SoakPlan plan = SoakPlan::Draw(seed, shape);
        std::printf("%llu:", static_cast<unsigned long long>(seed));
        // Walks the kinds by number from 0, so SecondOnSameModule has to stay the last one; a kind
        // added behind it would not be listed.
        for (int k = 0; k <= static_cast<int>(SoakEvent::Kind::SecondOnSameModule); ++k)
            if (plan.Has(static_cast<SoakEvent::Kind>(k)))
                std::printf(" %s", SoakEvent::Name(static_cast<SoakEvent::Kind>(k)));
        std::printf("\n");
    }
    return 0;
}

// The operator's program of a run (started by the run itself).
int RunProgram(int argc, char** argv)
{
    // The arguments are pairs of name and value from argv[2] on, as argv[1] is --program. An
    // unknown name is passed over with its value, and a last name without a value is ignored.
    SoakProgram::Options options;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string arg = argv[i], value = argv[i + 1];
        if (arg == "--role")
            options.role = value;
        else if (arg == "--folder")
            options.folder = value;
        else if (arg == "--data")
            options.dataFolder = value;
        else if (arg == "--config")
            options.config = value;
        else if (arg == "--lfg")
            options.lfg = value;
        else if (arg == "--address")
            options.address = value;
        else if (arg == "--port")
            options.port = static_cast<std::uint16_t>(std::stoul(value));
        else if (arg == "--script") {
            // A step cannot hold a semicolon itself. Empty steps are kept, unlike empty seeds:
            // "a;;b" gives three steps, the middle one empty.
            std::stringstream in(value);
            for (std::string step; std::getline(in, step, ';');)
                options.script.push_back(step);
        }
    }
    // Declared ahead of program, so that Qt's application object exists before it and is destroyed
    // after it.
    QApplication application(argc, argv);
    SoakProgram program(options);
    return program.Run();
}

} // namespace

int main(int argc, char** argv)
{
    // A run starts this same executable again for the operator's program. The test has to come
    // before the option loop, which would refuse --program as unknown.
    if (argc > 1 && std::string(argv[1]) == "--program")
        return RunProgram(argc, argv);
    Settings settings;
    std::vector<std::uint64_t> seeds;
    double seconds = 0;
    // The seconds since 1970 are far above 1000000, so --seconds without --seed plays seeds from
    // the range that the usage text gives to the wider plans.
    std::uint64_t firstSeed = static_cast<std::uint64_t>(std::time(nullptr));
    unsigned jobs = 1;
    std::uint64_t survey = 0;
    bool seedGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last fails its own test and ends in the unknown
        // option branch.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help") {
            Usage(stdout);
            return 0;
        } else if (arg == "--seeds" && hasValue) {
            seeds = ParseSeeds(argv[++i]);
        } else if (arg == "--seconds" && hasValue) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            firstSeed = std::stoull(argv[++i]);
            seedGiven = true;
        } else if (arg == "--plan" && hasValue) {
            const std::uint64_t seed = std::stoull(argv[++i]);
            // The plan is printed on the spot, so only options to the left of --plan have been
            // read: "--events 20 --plan 5" draws 20 events, "--plan 5 --events 20" the default
            // number.
            SoakPlan::Shape shape = settings.shape;
            if (SoakPlan::Widened(seed) && !settings.eventsGiven)
                shape.events = SoakPlan::DrawnEvents(seed);
            if (SoakPlan::Widened(seed))
                std::printf("  modules at %.0f hits/s per channel unless --rate is given\n", SoakPlan::DrawnRate(seed));
            std::printf("%s", SoakPlan::Draw(seed, shape).Text().c_str());
            return 0;
        } else if (arg == "--check" && hasValue) {
            return CheckAgain(argv[++i]);
        } else if (arg == "--survey" && hasValue) {
            survey = std::stoull(argv[++i]);
        } else if (arg == "--events" && hasValue) {
            settings.shape.events = std::stoul(argv[++i]);
            settings.eventsGiven = true;
        } else if (arg == "--rate" && hasValue) {
            settings.rate = std::atof(argv[++i]);
            settings.rateGiven = true;
        } else if (arg == "--jobs" && hasValue) {
            // Zero, a negative number and text that is no number all come out as one worker.
            jobs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--out" && hasValue) {
            settings.out = argv[++i];
        } else if (arg == "--keep") {
            settings.keep = true;
        } else if (arg == "--average-ms" && hasValue) {
            settings.averageMs = static_cast<std::uint32_t>(std::max(1, std::atoi(argv[++i])));
        } else if (arg == "--plan-file" && hasValue) {
            std::ifstream file(argv[++i]);
            std::stringstream text;
            text << file.rdbuf();
            SoakPlan plan;
            std::string error;
            // A file that did not open has left its stream failed, so it is caught here together
            // with a text that SoakPlan::Read refuses. The index has already moved on, so argv[i]
            // is the file's name.
            if (!file || !SoakPlan::Read(text.str(), plan, error)) {
                std::fprintf(stderr, "soak-operator: no plan in %s: '%s'\n", argv[i], error.c_str());
                return 2;
            }
            settings.plan = std::move(plan);
        } else {
            std::fprintf(stderr, "soak-operator: unknown option '%s'\n", arg.c_str());
            Usage(stderr);
            return 2;
        }
    }
    // Without --seed the survey starts at 1 and not at the clock's seed, so that the same command
    // lists the same seeds each time.
    if (survey != 0)
        return Survey(seedGiven ? firstSeed : 1, survey, settings.shape);
    if (seeds.empty() && seconds <= 0) {
        Usage(stderr);
        return 2;
    }
    // The modes that only print, survey or check again have returned by now, so they work without
    // a display.
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "soak-operator: needs an X server (DISPLAY is not set)\n");
        return 2;
    }
    // The resolved path of the running executable serves to start it again, even if this one was
    // started by a relative path or found through PATH.
    settings.self = fs::read_symlink("/proc/self/exe").string();
    if (settings.out.empty()) {
        std::string pattern = (fs::temp_directory_path() / "soak-XXXXXX").string();
        // mkdtemp writes the unique name over the six X characters in place, so pattern holds the
        // real folder afterwards.
        if (::mkdtemp(pattern.data()) == nullptr)
            return 2;
        settings.out = pattern;
    }
    fs::create_directories(settings.out);
    std::printf("soak runs in %s\n", settings.out.c_str());
    std::fflush(stdout);

    Totals totals;
    const auto began = std::chrono::steady_clock::now();
    // Asked before a run starts and not during it: with --seconds 600, a run begun at 599 s still
    // plays to its end.
    const auto timeLeft = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() < seconds;
    };
    std::atomic<std::size_t> nextIndex{0};
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < jobs; ++w)
        workers.emplace_back([&, w] {
            for (;;) {
                // The atomic counter gives each index to one worker only. A list of seeds takes
                // precedence over --seconds: with seeds 7,9 the indexes 0 and 1 give the two
                // seeds, and a worker that draws 2 or more ends without a look at the time.
                const std::size_t index = nextIndex++;
                std::uint64_t seed = 0;
                if (!seeds.empty()) {
                    if (index >= seeds.size())
                        return;
                    seed = seeds[index];
                } else {
                    if (!timeLeft())
                        return;
                    seed = firstSeed + index;
                }
                RunSeed(seed, static_cast<unsigned>(index % 30000) * 2 + w, settings, totals);
            }
        });
    for (std::thread& t : workers)
        t.join();
    // The workers have joined, so the totals can be read without the lock.
    const SoakFigures& f = totals.figures;
    std::printf("soak: %llu runs, %llu events, %llu data files, %llu group files compared, %llu failed runs\n"
                "  hits %s\n  waveforms %s\n",
                static_cast<unsigned long long>(totals.runs), static_cast<unsigned long long>(totals.events),
                static_cast<unsigned long long>(f.dataFiles), static_cast<unsigned long long>(f.groupFiles),
                static_cast<unsigned long long>(totals.failedRuns), SumsText(f.hits).c_str(), SumsText(f.waves).c_str());
    // The seeds stand in the order in which their runs were reported, which with several jobs can
    // differ from the order they were given in.
    if (!totals.failedSeeds.empty()) {
        std::printf("failed seeds:");
        for (std::uint64_t s : totals.failedSeeds)
            std::printf(" %llu", static_cast<unsigned long long>(s));
        std::printf("\n");
    }
    // One failed run, or --keep, leaves the whole output folder in place. The status below depends
    // on the runs alone and not on whether this removal worked.
    if (totals.failedRuns == 0 && !settings.keep) {
        std::error_code ec;
        fs::remove_all(settings.out, ec);
    }
    return totals.failedRuns == 0 ? 0 : 1;
}
