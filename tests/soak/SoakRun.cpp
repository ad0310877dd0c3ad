/*
 * Plays a soak plan against real processes: a module emulator, the operator's program wired to it,
 * and now and then a second program on the same data folder. Play prepares the run folder, starts
 * the emulator before the program (which needs its port), then sleeps from event to event while
 * PlayEvent writes steps to the program's input, sends signals or stops and restarts the emulator.
 * Journals, program lives, deletions and failures pile up in the members on the way and are handed
 * to SoakCheck at the end. The first entry of programs_ is the operator's program throughout, and
 * the last one is the newest second program.
 */
#include "SoakRun.h"

#include "GroupFileKeeper.h"
#include "SoakInputsFile.h"
#include "SteadyMs.h"

#include "LinearSchemeFiles.h"
#include "platform/BinaryFile.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Kind = SoakEvent::Kind;

std::string Status(int status)
{
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

} // namespace

// A given plan is copied, otherwise one is drawn from the seed and shape. The data folder is
// worked out in the body, since DataFolder reads both the options and the plan.
SoakRun::SoakRun(Options options)
    : options_(std::move(options)),
      plan_(options_.plan != nullptr ? *options_.plan : SoakPlan::Draw(options_.seed, options_.shape))
{
    data_ = DataFolder();
}

// The plan's save folder: plain, or as people name them, a long name (each part of it well
// within what a folder's name may be), letters outside ASCII, a "#".
fs::path SoakRun::DataFolder() const
{
    const SoakPlan::SaveFolder& folder = plan_.Folder();
    const fs::path run = options_.folder;
    // A data file's name in the folder: "/Tank#01.qrd".
    constexpr std::size_t kFileName = 12;
    // Parts of `letter` under `path` until a data file's full name in it has `characters`
    // (`extra`: bytes of the path that are not characters of their own).
    const auto grow = [&](fs::path path, std::size_t characters, std::size_t extra, char letter) {
        // The folder ends up so long that a data file's full name has just the wanted length. With
        // 30 characters to start and 300 wanted, the parts are 200 and then 56 letters; with their
        // separators that makes 288, and the file's 12 make 300. The condition leaves room for a
        // separator and at least one letter, so the unsigned subtraction below cannot wrap.
        for (std::size_t have = path.u8string().size() - extra; have + kFileName + 1 < characters;) {
            const std::size_t part = std::min<std::size_t>(200, characters - kFileName - have - 1);
            path /= std::string(part, letter);
            have += part + 1;
        }
        return path;
    };
    switch (folder.kind) {
    case SoakPlan::SaveFolder::Kind::Long:
        return grow(run / "long", folder.length, 0, 'd');
    case SoakPlan::SaveFolder::Kind::NotAscii:
        // The letters outside ASCII take two bytes each: seven Cyrillic ones of the system's
        // code page, or two that are outside it.
        if (folder.codePage)
            return grow(run / fs::path(u8"Стенд Юг"), folder.length, 7, 'x');
        return grow(run / fs::path(u8"Prüfstand Süd"), folder.length, 2, 'x');
    case SoakPlan::SaveFolder::Kind::Hash:
        return run / "run#7 data";
    case SoakPlan::SaveFolder::Kind::Plain:
        break;
    }
    return run / "data";
}

SoakRun::~SoakRun()
{
    second_.Kill();
    program_.Kill();
    emulatorA_.process.Kill();
    emulatorB_.process.Kill();
}

void SoakRun::Note(const std::string& line)
{
    char at[32];
    std::snprintf(at, sizeof at, "%7.3f s ", (SteadyMs() - startMs_) / 1000.0);
    log_.push_back(at + line);
}

// A failure goes into the run's log at its moment and into failures_, which Play puts ahead of the
// check's own. It does not stop the run.
void SoakRun::Fail(const std::string& line)
{
    Note("FAILED: " + line);
    failures_.push_back(line);
}

// A loopback address of this run's own: the emulator of the run (0) or of a second program (1).
std::string SoakRun::Address(int which) const
{
    // Each of the three parts comes out between 1 and 250, so none is 0 or 255. Process 1000 with
    // salt 0 and which 1 gives n = 64001 and the address 127.2.7.2. The factor 64 keeps runs of
    // neighbouring processes apart as long as the salt stays below 32.
    const unsigned n = (static_cast<unsigned>(::getpid()) * 64 + options_.addressSalt * 2 + which) % (250 * 250 * 250);
    return "127." + std::to_string(n / 62500 + 1) + "." + std::to_string(n / 250 % 250 + 1) + "." +
           std::to_string(n % 250 + 1);
}

bool SoakRun::StartEmulator(Emulator& e, std::uint64_t seed, bool withHits)
{
    // The journal is known by its index in journals_, while its file's name counts from 1. Every
    // start takes a new one, so an emulator that is restarted does not write over what it
    // journaled before.
    e.journal = journals_.size();
    const fs::path journal = options_.folder / ("journal-" + std::to_string(e.journal + 1) + ".txt");
    std::vector<std::string> argv = {options_.emulator, "--address", e.address, "--port", std::to_string(e.port),
                                     "--modules", std::to_string(options_.channels), "--keepalive-ms", "0",
                                     "--quiet", "--hit-journal", journal.string()};
    if (withHits) {
        for (const std::string& a : {std::string("--channels"), std::to_string(options_.channels), std::string("--rate"),
                                     std::to_string(options_.ratePerChannel), std::string("--average-ms"), std::to_string(options_.averageMs),
                                     std::string("--waveform-every"), std::string("20"), std::string("--waveform-samples"),
                                     std::string("100"), std::string("--seed"), std::to_string(seed),
                                     std::string("--reseed-each-start")})
            argv.push_back(a);
    }
    journals_.push_back(journal);
    // The lists hold indexes into journals_. StartSecond adds its program before it starts this
    // emulator, so the last entry of programs_ is the one these modules belong to.
    if (&e == &emulatorA_)
        journalsOfA_.push_back(e.journal);
    // A second program's own modules.
    if (&e == &emulatorB_ && !programs_.empty() && programs_.back().role != "a")
        programs_.back().journals.push_back(e.journal);
    if (!e.process.Start(argv, options_.folder / "emulator.err")) {
        Fail("the module emulator did not start");
        return false;
    }
    const auto line = e.process.WaitForLine("module-emulator listening on ", 20000);
    if (!line) {
        Fail("the module emulator did not listen on " + e.address + ":" + std::to_string(e.port));
        e.process.Kill();
        return false;
    }
    // The port is what follows the last colon of the emulator's line. It is kept in the Emulator,
    // so a later start asks for the same one again: a program that is still running was given
    // address and port on its command line and can find its modules only there.
    e.port = static_cast<std::uint16_t>(std::stoul(line->substr(line->rfind(':') + 1)));
    Note("emulator on " + e.address + ":" + std::to_string(e.port) + ", journal " + journal.filename().string());
    return true;
}

void SoakRun::StopEmulator(Emulator& e)
{
    if (!e.process.Running())
        return;
    e.process.Signal(SIGTERM);
    if (!e.process.WaitExit(20000)) {
        Fail("the module emulator did not end at SIGTERM");
        e.process.Kill();
    }
}

bool SoakRun::StartProgram()
{
    // The life begins before the process does, so nothing the program does can fall before its
    // start.
    programs_.front().lives.push_back({SteadyMs()});
    std::vector<std::string> argv = {options_.self, "--program", "--role", "a", "--folder", options_.folder.string(),
                                     "--data", data_.string(), "--config", (options_.folder / "sorvik-a.cfg").string(),
                                     "--lfg", (options_.folder / "deck.lfg").string(), "--address", emulatorA_.address,
                                     "--port", std::to_string(emulatorA_.port)};
    if (!program_.Start(argv, options_.folder / "program-a.err")) {
        Fail("the operator's program did not start");
        return false;
    }
    // Without its modules the program comes up without them; it says it is ready once they
    // are back.
    if (!program_.WaitForLine("ready", linkLost_ ? 15000 : 120000)) {
        // While the link is lost a missing "ready" is expected, so it is noted and not failed. The
        // false returned here then does not mean that the program is down: it is left running.
        if (linkLost_)
            Note("the program is up without its modules");
        else
            Fail("the operator's program did not come up with its modules within 120 s");
        return false;
    }
    Note("the program is ready");
    return true;
}

void SoakRun::EndLife(Program& program, bool killed)
{
    // A life whose end still has its default value is open, and only an open one is closed. The
    // first call therefore decides the moment and the killed flag, and a second call for the same
    // life changes nothing.
    if (program.lives.empty() || program.lives.back().endMs != SoakCheck::Life{}.endMs)
        return;
    program.lives.back().endMs = SteadyMs();
    program.lives.back().killed = killed;
}

void SoakRun::StopProgram(int signal)
{
    if (!program_.Running())
        return;
    program_.Signal(signal);
    // For SIGKILL the life ends at the signal and not after the wait. The call after the wait then
    // finds it closed and leaves the killed flag as it is; for SIGTERM that later call closes it.
    if (signal == SIGKILL)
        EndLife(programs_.front(), true);
    const auto status = program_.WaitExit(60000);
    EndLife(programs_.front(), false);
    if (!status) {
        Fail(std::string("the program did not end within 60 s of ") + (signal == SIGTERM ? "SIGTERM" : "SIGKILL"));
        program_.Kill();
        return;
    }
    // SIGTERM must lead to an orderly exit with status 0, so dying of the signal itself counts as
    // a failure. After SIGKILL, death by that very signal is the right end.
    const bool expected = signal == SIGKILL ? WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL
                                            : WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    if (!expected)
        Fail("the program ended with " + Status(*status) + " after " + (signal == SIGTERM ? "SIGTERM" : "SIGKILL") +
             " (see program-a.err)");
}

void SoakRun::AwaitEndAndRestart(int timeoutMs, const std::string& why)
{
    // The program is expected to end by itself here. Running out of time is no failure as such: it
    // is noted and the program gets SIGTERM, whose outcome StopProgram judges. Either way a new
    // life starts on the same folder.
    auto status = program_.WaitExit(timeoutMs);
    if (!status) {
        Note("the program did not end within " + std::to_string(timeoutMs / 1000) + " s of " + why + ": SIGTERM");
        StopProgram(SIGTERM);
    } else {
        EndLife(programs_.front(), false);
        if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
            Fail("the program ended with " + Status(*status) + " after " + why + " (see program-a.err)");
        else
            Note("the program ended after " + why);
    }
    StartProgram();
}

fs::path SoakRun::NewestRecording() const
{
    fs::path newest;
    fs::file_time_type when{};
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(data_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Tank#", 0) != 0 || entry.path().extension() != ".qrd")
            continue;
        // The first match is taken whatever its time, because the file clock's epoch, which `when`
        // starts from, may lie later than a real file's time. With equal times the later entry
        // wins. A folder that cannot be read gives an empty path.
        if (newest.empty() || entry.last_write_time(ec) >= when) {
            newest = entry.path();
            when = entry.last_write_time(ec);
        }
    }
    return newest;
}

// The number the program's next file takes: one past the highest of its files.
int SoakRun::NextNumber() const
{
    // The digits after "Tank#" count whatever the extension: with Tank#03.qrd and Tank#07.qrd the
    // result is 8, and an empty folder gives 1.
    int highest = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(data_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Tank#", 0) == 0)
            highest = std::max(highest, std::atoi(name.c_str() + 5));
    }
    return highest + 1;
}

// A second program on the same folder (and location, when the event says so), with modules
// of its own: it records (under the name the first program takes next, or one of its own)
// or reviews, then ends by itself.
void SoakRun::StartSecond(const SoakEvent& e)
{
    // There is one second_ process and one emulatorB_, so the earlier second program has to be
    // over before they are used again. This can hold up the plan while that program finishes its
    // script.
    EndSecond();
    ++seconds_;
    const std::string role = "b" + std::to_string(seconds_);
    const bool records = e.kind == Kind::SecondRecords;
    programs_.push_back({role, {}, e.restart && e.kind != Kind::SecondOnSameModule, {}});
    // On the first program's own modules, or on modules of its own.
    secondOnOurModules_ = e.kind == Kind::SecondOnSameModule;
    Emulator& modules = secondOnOurModules_ ? emulatorA_ : emulatorB_;
    if (!secondOnOurModules_) {
        // Port 0 drops the port of an earlier second program, so the emulator reports a new one.
        // Modules for a program that only reviews are started without hits.
        emulatorB_.address = Address(1);
        emulatorB_.port = 0;
        if (!StartEmulator(emulatorB_, options_.seed * 100000 + 50000 + seconds_ * 1000, records))
            return;
    }
    std::string script;
    // A value other than 0 makes it aim at the number worked out here from the files now in the
    // folder, say "new 0 0 0 8"; 0 leaves the choice to the program, which takes the next free
    // one.
    if (records)
        script = "new 0 0 0 " + std::to_string(e.value != 0 ? NextNumber() : 0) + ";start;wait 3000;stop yes;wait 300;finish";
    else
        script = "review;wait 2000;finish";
    std::vector<std::string> argv = {options_.self, "--program", "--role", role, "--folder", options_.folder.string(),
                                     "--data", data_.string(), "--config", (options_.folder / ("sorvik-" + role + ".cfg")).string(),
                                     "--address", modules.address, "--port", std::to_string(modules.port),
                                     "--script", script};
    if (e.restart && !secondOnOurModules_) {
        argv.push_back("--lfg");
        argv.push_back((options_.folder / "deck.lfg").string());
    }
    if (!second_.Start(argv, options_.folder / ("program-" + role + ".err")))
        Fail("the second program did not start");
    else
        programs_.back().lives.push_back({SteadyMs()});
    Note("second program " + role + (secondOnOurModules_ ? " on the first one's modules" : "") + ": " + script);
}

void SoakRun::EndSecond()
{
    // The script ends with "finish", so the program is waited for and not signalled. Its emulator
    // is stopped after it, so that it keeps its modules to the end; the first program's modules,
    // when it used those, must stay up.
    if (second_.Running()) {
        const auto status = second_.WaitExit(120000);
        if (!status) {
            Fail("the second program did not end by itself within 120 s");
            second_.Kill();
        } else if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
            Fail("the second program ended with " + Status(*status) + " (see its .err)");
        }
        EndLife(programs_.back(), false);
    }
    if (!secondOnOurModules_)
        StopEmulator(emulatorB_);
    secondOnOurModules_ = false;
}

void SoakRun::Locate()
{
    const fs::path recording = NewestRecording();
    if (recording.empty()) {
        Note("no recording to locate");
        return;
    }
    // The batch locator writes over the group's last file when no program records into it:
    // that file is kept first, as the programs keep each one they empty.
    if (const fs::path group = data_ / "Located.qrd"; !BinaryFile::IsRecordedInto(group))
        GroupFileKeeper::CopyAside(group, options_.folder / "groups");
    ChildProcess locate;
    locate.Start({options_.locateFile, "--lfg", (options_.folder / "deck.lfg").string(), "--data", recording.string(),
                  "--out", data_.string(), "--config", (options_.folder / "sorvik-a.cfg").string()},
                 options_.folder / "locate.err");
    const auto status = locate.WaitExit(120000);
    if (!status) {
        Fail("locate-file did not end within 120 s");
        locate.Kill();
        return;
    }
    // The locator's exit status is only noted, whatever it is; just a run past the time limit
    // counts as a failure.
    Note("locate-file on " + recording.filename().string() + " into the folder: " + Status(*status));
}

// The data file the operator's program holds open, the one it records into: a file it has
// closed is a finished recording, and a clean-up that deletes one takes its hits with it
// through no fault of the program's.
fs::path SoakRun::LiveRecording() const
{
    if (!program_.Running())
        return {};
    std::error_code ec;
    const fs::path fds = fs::path("/proc") / std::to_string(program_.Pid()) / "fd";
    for (const auto& entry : fs::directory_iterator(fds, ec)) {
        const fs::path target = fs::read_symlink(entry.path(), ec);
        // The links under /proc name resolved paths, so the data folder is resolved before
        // comparing. Linux adds " (deleted)" to the link of a removed file, which changes its
        // extension, so a recording deleted earlier is not found a second time although the
        // program still holds it open.
        if (!ec && target.parent_path() == fs::weakly_canonical(data_, ec) && target.extension() == ".qrd" &&
            target.filename().string().rfind("Tank#", 0) == 0)
            return target;
    }
    return {};
}

void SoakRun::DeleteLive()
{
    const fs::path recording = LiveRecording();
    if (recording.empty()) {
        Note("no data file is being recorded: nothing deleted");
        return;
    }
    std::error_code ec;
    // Removing the name does not close the file: the program goes on writing through its open
    // descriptor. The moment is kept under the resolved path for the check, and only when a file
    // was really removed.
    if (fs::remove(recording, ec)) {
        deleted_[recording] = {SteadyMs()};
        Note("deleted " + recording.filename().string());
    }
}

void SoakRun::PlayEvent(const SoakEvent& e)
{
    // Steps written to the program's input return at once, without waiting for their effect.
    // Events that stop, start or await a process hold up the plan until that is done.
    Note(e.Text());
    switch (e.kind) {
    case Kind::NewMeasurement:
        program_.WriteLine("new " + std::to_string(e.value) + " " + std::to_string(e.seconds) + " " +
                           (e.restart ? "1" : "0") + " 0");
        break;
    case Kind::Start: program_.WriteLine("start"); break;
    case Kind::Pause: program_.WriteLine("pause"); break;
    case Kind::Continue: program_.WriteLine("continue"); break;
    case Kind::StopYes: program_.WriteLine("stop yes"); break;
    case Kind::StopNo: program_.WriteLine("stop no"); break;
    case Kind::StopEscape: program_.WriteLine("stop escape"); break;
    case Kind::NewWhileMeasuring: program_.WriteLine("newwhile"); break;
    case Kind::DiskFull: program_.WriteLine("diskfull " + std::to_string(e.value)); break;
    case Kind::DiskFreed: program_.WriteLine("diskfreed"); break;
    case Kind::SecondRecords:
    case Kind::SecondReviews:
    case Kind::SecondOnSameModule: StartSecond(e); break;
    case Kind::SecondLocates: Locate(); break;
    case Kind::LinkLost:
        StopEmulator(emulatorA_);
        linkLost_ = true;
        break;
    case Kind::LinkBack:
        // The seed moves on with the number of journals, so the modules do not repeat the first
        // start's: run seed 7 starts with 700000 and, with two journals so far, comes back with
        // 702000. If the emulator fails to start, linkLost_ stays set and Play tries once more at
        // the end.
        if (StartEmulator(emulatorA_, options_.seed * 100000 + journals_.size() * 1000, true))
            linkLost_ = false;
        break;
    case Kind::LiveFileDeleted: DeleteLive(); break;
    case Kind::Terminate:
    case Kind::Kill:
        StopProgram(e.kind == Kind::Terminate ? SIGTERM : SIGKILL);
        StartProgram();
        break;
    case Kind::DiskFullAtRestart:
        // For this event `seconds` carries the milliseconds the file error's box stays up, the
        // HOLD of the step.
        program_.WriteLine("diskatrestart " + std::to_string(e.value) + " " + std::to_string(e.seconds));
        break;
    case Kind::TerminateAtRestart:
        // The next limit's restart comes within its limit's time (a pulse limit's at the
        // modules' rate); a measurement paused meanwhile gets its SIGTERM from here.
        program_.WriteLine("termatrestart " + std::to_string(e.value));
        AwaitEndAndRestart(20000, "SIGTERM at a restart");
        break;
    case Kind::StopThenExit:
        program_.WriteLine("stopexit");
        AwaitEndAndRestart(60000, "Stop and Exit");
        break;
    }
}

SoakCheck SoakRun::Play()
{
    startMs_ = SteadyMs();
    // Added to a steady clock moment, this gives the wall clock's time in milliseconds. It is
    // taken once, so a wall clock set during the run would not be followed.
    const std::int64_t wallMinusSteady = std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count() -
                                         SteadyMs();
    // Everything in the run folder goes, including what was there before the run. The logs of what
    // the programs told are opened for appending, so old ones would otherwise mix with this run's.
    // The data folder lies inside the run folder, so creating it creates both.
    fs::remove_all(options_.folder);
    fs::create_directories(data_);
    programs_.push_back({"a", {}, true, {}});
    loc_test::WriteLfg(options_.folder / "deck.lfg", {loc_test::DeckPlate((data_ / "Located.qrd").string())},
                       options_.channels);
    emulatorA_.address = Address(0);
    if (StartEmulator(emulatorA_, options_.seed * 100000, true) && StartProgram()) {
        std::uint32_t previous = 0;
        for (const SoakEvent& e : plan_.Events()) {
            // Events must come in order of time, as the unsigned difference would wrap otherwise.
            // Events at 1000 and 1500 ms give sleeps of 1000 and 500 ms, so the time an event
            // itself takes pushes back those after it.
            std::this_thread::sleep_for(std::chrono::milliseconds(e.atMs - previous));
            previous = e.atMs;
            // A program that ended by itself (a crash) is said, and started again.
            if (const auto status = program_.WaitExit(0)) {
                EndLife(programs_.front(), true);
                Fail("the program ended by itself with " + Status(*status) + " (see program-a.err)");
                StartProgram();
            }
            PlayEvent(e);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        EndSecond();
        // A link still lost is brought back first, so that the program gets its last Stop and Exit
        // with its modules there.
        if (linkLost_)
            PlayEvent(SoakEvent{Kind::LinkBack, plan_.Events().empty() ? 0 : plan_.Events().back().atMs});
        Note("finish: Stop if measuring, then Exit");
        program_.WriteLine("finish");
        const auto status = program_.WaitExit(120000);
        if (!status) {
            Fail("the program did not end within 120 s of Stop and Exit");
            program_.Kill();
        } else if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
            Fail("the program ended with " + Status(*status) + " at Exit (see program-a.err)");
        }
        EndLife(programs_.front(), !status.has_value());
    }
    // This matters when the start above failed; after a played plan the second program has already
    // ended and the call finds nothing to do.
    EndSecond();
    StopEmulator(emulatorA_);

    SoakCheck::Inputs inputs;
    inputs.runFolder = options_.folder;
    inputs.dataFolder = data_;
    inputs.journals = journals_;
    // The operator's program gets the journals of every start of its emulator, across all its
    // lives. A second program that ran on these same modules has none listed as its own.
    programs_.front().journals = journalsOfA_;
    for (const Program& p : programs_)
        inputs.programs.push_back({p.role, options_.folder / ("told-" + p.role + ".log"), p.journals, p.located, p.lives});
    inputs.deleted = deleted_;
    inputs.groupsFolder = options_.folder / "groups";
    inputs.locatedFile = data_ / "Located.qrd";
    inputs.lfg = options_.folder / "deck.lfg";
    inputs.config = options_.folder / "sorvik-a.cfg";
    inputs.locateProgram = options_.locateFile;
    inputs.scratch = options_.folder / "located-again";
    inputs.wallMinusSteadyMs = wallMinusSteady;
    // The inputs are on disk before the check begins, so they remain even if the check does not
    // finish.
    SoakInputsFile::Write(inputs, options_.folder / SoakInputsFile::kName);
    SoakCheck check = SoakCheck::Run(inputs);
    check.failures.insert(check.failures.begin(), failures_.begin(), failures_.end());
    return check;
}
