#include "SoakPlan.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <sstream>
#include <utility>

namespace {

using Kind = SoakEvent::Kind;

// Where the plan has led the program, as far as the next event's choice depends on it.
struct PlanState {
    enum class Program { Idle, Prepared, Running, Paused } program = Program::Idle;
    bool diskFull = false;
    bool linkLost = false;
    // The last Start's pulse limit with restart (0: none), for a Stop placed near it.
    std::uint32_t restartPulses = 0;
    // The measurement prepared last restarts at a limit (pulses or time).
    bool restarts = false;
};

struct Choice {
    Kind kind;
    int weight;
};

std::vector<Choice> Choices(const PlanState& s)
{
    using P = PlanState::Program;
    std::vector<Choice> c;
    switch (s.program) {
    case P::Idle:
        c = {{Kind::NewMeasurement, 60}};
        break;
    case P::Prepared:
        c = {{Kind::Start, 60}};
        break;
    case P::Running:
        c = {{Kind::Pause, 8},  {Kind::StopYes, 8},           {Kind::StopNo, 4},  {Kind::StopEscape, 4},
             {Kind::NewWhileMeasuring, 6}, {Kind::LiveFileDeleted, 2}};
        break;
    case P::Paused:
        c = {{Kind::Continue, 20}, {Kind::StopYes, 5}, {Kind::StopNo, 2}, {Kind::StopEscape, 2},
             {Kind::NewWhileMeasuring, 4}};
        break;
    }
    c.push_back({s.diskFull ? Kind::DiskFreed : Kind::DiskFull, s.diskFull ? 12 : 4});
    c.push_back({s.linkLost ? Kind::LinkBack : Kind::LinkLost, s.linkLost ? 14 : 2});
    c.push_back({Kind::SecondRecords, 3});
    c.push_back({Kind::SecondReviews, 2});
    c.push_back({Kind::SecondLocates, 2});
    c.push_back({Kind::Terminate, 2});
    c.push_back({Kind::Kill, 2});
    return c;
}

Kind Pick(std::mt19937_64& random, const std::vector<Choice>& choices)
{
    int total = 0;
    for (const Choice& c : choices)
        total += c.weight;
    int at = std::uniform_int_distribution<int>(0, total - 1)(random);
    for (const Choice& c : choices) {
        if (at < c.weight)
            return c.kind;
        at -= c.weight;
    }
    return choices.back().kind;
}

void Follow(PlanState& s, SoakEvent& e, std::mt19937_64& random)
{
    using P = PlanState::Program;
    switch (e.kind) {
    case Kind::NewMeasurement: {
        // No limit, a pulse limit, or a time limit; with restart at it mostly.
        const int limit = std::uniform_int_distribution<int>(0, 2)(random);
        if (limit == 1)
            e.value = std::uniform_int_distribution<std::uint32_t>(2, 12)(random) * 250;
        if (limit == 2)
            e.seconds = std::uniform_int_distribution<std::uint32_t>(3, 8)(random);
        e.restart = limit != 0 && std::uniform_int_distribution<int>(0, 3)(random) != 0;
        s.restartPulses = limit == 1 && e.restart ? e.value : 0;
        s.program = P::Prepared;
        break;
    }
    case Kind::Start: s.program = P::Running; break;
    case Kind::Pause: s.program = P::Paused; break;
    case Kind::Continue: s.program = P::Running; break;
    case Kind::StopYes: s.program = P::Idle; break;
    case Kind::DiskFull:
        s.diskFull = true;
        e.value = std::uniform_int_distribution<std::uint32_t>(0, 400)(random) * 1024;
        break;
    case Kind::DiskFreed: s.diskFull = false; break;
    case Kind::LinkLost: s.linkLost = true; break;
    case Kind::LinkBack: s.linkLost = false; break;
    case Kind::SecondRecords:
        // The name the program's next restart takes, or one of its own.
        e.value = std::uniform_int_distribution<int>(0, 1)(random) == 0 ? 1 : 0;
        break;
    case Kind::Terminate:
    case Kind::Kill:
        // The program starts again with nothing prepared, its disk whole.
        s.program = P::Idle;
        s.diskFull = false;
        break;
    default: break;
    }
}

// The wider plans' choices: those of the plans before, and the edges at a restart (while a
// measurement that restarts at its limit runs), Stop then Exit, a second program on the
// same modules.
std::vector<Choice> WideChoices(const PlanState& s)
{
    using P = PlanState::Program;
    std::vector<Choice> c = Choices(s);
    if (s.program == P::Running && s.restarts) {
        c.push_back({Kind::DiskFullAtRestart, s.diskFull ? 0 : 5});
        c.push_back({Kind::TerminateAtRestart, 4});
    }
    if (s.program == P::Running || s.program == P::Paused)
        c.push_back({Kind::StopThenExit, 3});
    c.push_back({Kind::SecondOnSameModule, 2});
    return c;
}

void WideFollow(PlanState& s, SoakEvent& e, std::mt19937_64& random)
{
    using P = PlanState::Program;
    switch (e.kind) {
    case Kind::NewMeasurement: {
        static constexpr std::uint32_t kPulses[] = {300, 500, 750, 1000, 1500, 2000, 3000, 4000, 5000};
        const int limit = std::uniform_int_distribution<int>(0, 2)(random);
        if (limit == 1)
            e.value = kPulses[std::uniform_int_distribution<std::size_t>(0, std::size(kPulses) - 1)(random)];
        if (limit == 2)
            e.seconds = std::uniform_int_distribution<std::uint32_t>(3, 8)(random);
        e.restart = limit != 0 && std::uniform_int_distribution<int>(0, 3)(random) != 0;
        s.restartPulses = limit == 1 && e.restart ? e.value : 0;
        s.restarts = e.restart;
        s.program = P::Prepared;
        break;
    }
    case Kind::DiskFullAtRestart:
        // Room for less than the restart's heads, or just for them; the box stays up across
        // the next limit.
        e.value = std::uniform_int_distribution<std::uint32_t>(0, 12)(random) * 1000;
        e.seconds = std::uniform_int_distribution<std::uint32_t>(2, 6)(random) * 1000;
        s.diskFull = true;
        break;
    case Kind::TerminateAtRestart: {
        static constexpr std::uint32_t kAfterMs[] = {0, 20, 100, 300};
        e.value = kAfterMs[std::uniform_int_distribution<std::size_t>(0, std::size(kAfterMs) - 1)(random)];
        s.program = P::Idle;
        s.diskFull = false;
        break;
    }
    case Kind::StopThenExit:
        s.program = P::Idle;
        s.diskFull = false;
        break;
    default:
        Follow(s, e, random);
        break;
    }
}

// The save folder of a wider plan: as people name them, now and then.
SoakPlan::SaveFolder DrawFolder(std::mt19937_64& random)
{
    using Folder = SoakPlan::SaveFolder;
    switch (std::uniform_int_distribution<int>(0, 19)(random)) {
    // The draws stay as they were (the other events of a seed with them), mapped to the
    // lengths a header holds, near its limit.
    case 0: case 1: case 2: {
        const std::uint32_t drawn = std::uniform_int_distribution<std::uint32_t>(220, 300)(random);
        return {Folder::Kind::Long, 224 + (drawn - 220) * 30 / 80, false};
    }
    case 3: case 4: case 5: {
        const std::uint32_t drawn = std::uniform_int_distribution<std::uint32_t>(100, 160)(random);
        const bool codePage = drawn % 2 == 1;
        return {Folder::Kind::NotAscii, codePage ? 224 + (drawn - 101) * 30 / 59 : 96 + (drawn - 100) * 30 / 60,
                codePage};
    }
    case 6: case 7: return {Folder::Kind::Hash, 0};
    default: return {};
    }
}

// A plan's events, each drawn from what the program can do in the state the events before
// led it to, a random gap after the one before. The wider plans draw from their wider
// choices; a second program's location is drawn with the rest there, and decided apart from
// the draws in the plans before, so that the other events of their seeds stay as they were.
std::vector<SoakEvent> DrawEvents(std::mt19937_64& random, const SoakPlan::Shape& shape, bool wide, std::uint64_t seed)
{
    std::vector<SoakEvent> events;
    PlanState state;
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < shape.events; ++i) {
        SoakEvent e;
        e.kind = Pick(random, wide ? WideChoices(state) : Choices(state));
        const bool wasPrepared = state.program == PlanState::Program::Prepared;
        std::uint32_t gap = std::uniform_int_distribution<std::uint32_t>(300, 2500)(random);
        // A Stop near a pulse limit's restart: just before or after the moment the limit
        // falls due, now and then.
        if (!wasPrepared && state.program == PlanState::Program::Running && state.restartPulses != 0 &&
            (e.kind == Kind::StopYes || e.kind == Kind::StopNo || e.kind == Kind::StopEscape)) {
            const double period = state.restartPulses / shape.hitsPerSecond * 1000;
            const int k = std::uniform_int_distribution<int>(1, 2)(random);
            gap = static_cast<std::uint32_t>(std::max(100.0, k * period + std::uniform_int_distribution<int>(-150, 150)(random)));
        }
        at += gap;
        e.atMs = at;
        if (wide)
            WideFollow(state, e, random);
        else
            Follow(state, e, random);
        // Half the second programs open the same location as the first.
        if (e.kind == Kind::SecondRecords || e.kind == Kind::SecondReviews)
            e.restart = wide ? std::uniform_int_distribution<int>(0, 1)(random) == 1 : (seed * 31 + i) % 2 == 1;
        events.push_back(e);
    }
    return events;
}

} // namespace

double SoakPlan::DrawnRate(std::uint64_t seed)
{
    static constexpr double kRates[] = {200, 300, 500, 1000, 2000, 3000, 5000};
    std::mt19937_64 random(seed * 0xD1B54A32D192ED03ull + 7);
    return kRates[std::uniform_int_distribution<std::size_t>(0, std::size(kRates) - 1)(random)];
}

std::size_t SoakPlan::DrawnEvents(std::uint64_t seed)
{
    std::mt19937_64 random(seed * 0xD1B54A32D192ED03ull + 11);
    return std::uniform_int_distribution<std::size_t>(12, 24)(random);
}

SoakPlan SoakPlan::Draw(std::uint64_t seed, const Shape& shape)
{
    const bool wide = Widened(seed);
    std::mt19937_64 random(seed * 0x9E3779B97F4A7C15ull + (wide ? 3 : 1));
    SoakPlan plan;
    if (wide)
        plan.folder_ = DrawFolder(random);
    plan.events_ = DrawEvents(random, shape, wide, seed);
    return plan;
}

bool SoakPlan::Read(const std::string& text, SoakPlan& plan, std::string& error)
{
    plan.events_.clear();
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        double seconds = 0;
        std::string unit, name;
        if (!(words >> seconds)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            error = line;
            return false;
        }
        SoakEvent e;
        e.atMs = static_cast<std::uint32_t>(seconds * 1000 + 0.5);
        bool named = false;
        if (words >> unit >> name && unit == "s") {
            for (int k = 0; k <= static_cast<int>(Kind::SecondOnSameModule) && !named; ++k) {
                if (name == SoakEvent::Name(static_cast<Kind>(k))) {
                    e.kind = static_cast<Kind>(k);
                    named = true;
                }
            }
        }
        for (std::string word; named && words >> word;) {
            std::uint32_t value = 0;
            const bool counted = word.find('=') != std::string::npos &&
                                 std::sscanf(word.c_str() + word.find('=') + 1, "%u", &value) == 1;
            if (counted && (word.rfind("pulses=", 0) == 0 || word.rfind("free=", 0) == 0 || word.rfind("name=", 0) == 0 ||
                            word.rfind("after=", 0) == 0))
                e.value = value;
            else if (counted && (word.rfind("seconds=", 0) == 0 || word.rfind("hold=", 0) == 0))
                e.seconds = value;
            else if (word == "restart" || word == "same-location")
                e.restart = true;
            else
                named = false;
        }
        if (!named) {
            error = line;
            return false;
        }
        plan.events_.push_back(e);
    }
    // The run plays them one after another, by their moments.
    std::stable_sort(plan.events_.begin(), plan.events_.end(),
                     [](const SoakEvent& a, const SoakEvent& b) { return a.atMs < b.atMs; });
    return !plan.events_.empty();
}

std::string SoakPlan::Text() const
{
    std::string text;
    switch (folder_.kind) {
    case SaveFolder::Kind::Long: text += "  save folder: long, " + std::to_string(folder_.length) + " characters to a data file's name\n"; break;
    case SaveFolder::Kind::NotAscii:
        text += std::string("  save folder: letters outside ASCII, ") + (folder_.codePage ? "in" : "outside") +
                " the code page, " + std::to_string(folder_.length) + " characters to a data file's name\n";
        break;
    case SaveFolder::Kind::Hash: text += "  save folder: a \"#\" in its name\n"; break;
    case SaveFolder::Kind::Plain: break;
    }
    for (const SoakEvent& e : events_)
        text += "  " + e.Text() + "\n";
    return text;
}

bool SoakPlan::Has(SoakEvent::Kind kind) const
{
    return std::any_of(events_.begin(), events_.end(), [kind](const SoakEvent& e) { return e.kind == kind; });
}
