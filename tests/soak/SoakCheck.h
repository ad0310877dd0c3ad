#pragma once

#include "SoakFigures.h"
#include "SoakJournals.h"
#include "SoakTold.h"

#include "common/TagEvDataOut.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The rule a soak run is checked against once every program has ended, read from the files
// alone with the project's own readers: every hit and every waveform the modules sent (the
// emulators' journals) is in exactly one file, or told as not written for its acquisition, or
// sent after the limit that ended its measurement, or gone with a killed program (SoakBalance);
// every file the run left is whole and opens, in the save folder; every head counts what its
// file holds; each waveform marks its hit; every measurement's location group file holds, record
// for record, what the batch locator finds in the recording it names (SoakGroupFiles).
class SoakCheck {
public:
    struct Life {
        std::int64_t startMs = 0; // steady clock
        std::int64_t endMs = std::numeric_limits<std::int64_t>::max();
        bool killed = false;
    };
    struct Program {
        std::string role;
        std::filesystem::path told; // its log
        std::vector<std::size_t> journals;
        bool located = false; // it opens the location: each of its recordings has a group file
        std::vector<Life> lives;
    };
    struct Deleted {
        std::int64_t ms = 0;
    };
    struct Inputs {
        std::filesystem::path runFolder;
        std::filesystem::path dataFolder;
        std::vector<std::filesystem::path> journals;
        std::vector<Program> programs;
        // Data files the run itself deleted under the program (a clean-up job): their
        // waveform files stay, whole, and are no fault of the program's.
        std::map<std::filesystem::path, Deleted> deleted;
        std::filesystem::path groupsFolder; // every group file as the next measurement emptied it
        std::filesystem::path locatedFile;  // the group's file
        std::filesystem::path lfg, config;
        std::string locateProgram;
        std::filesystem::path scratch; // where the batch locator writes
        // The system clock's milliseconds less the steady clock's, to place files' times.
        std::int64_t wallMinusSteadyMs = 0;
    };

    static SoakCheck Run(const Inputs& inputs);

    SoakFigures figures;
    std::vector<std::string> failures;
    // Said of the files without being a failure (a killed recording's open head).
    std::vector<std::string> notes;

    // Whether a program was killed while it wrote the file (last changed then): its heads
    // may be open.
    static bool KilledWhileWritten(const std::filesystem::path& file, const Inputs& inputs);
    // The recordings that miss hits sent while they recorded (a limit's last ones included),
    // or hold none: a live group file located what they do not hold.
    std::set<std::filesystem::path> ShortRecordings() const;

private:
    void CheckFolder(const Inputs& inputs);
    void CheckDataFile(const std::filesystem::path& data, const Inputs& inputs);
    void MatchHits(const std::filesystem::path& data);
    // Takes the hits of a data file from those sent, noting the acquisitions they are of; the
    // number that no module sent.
    std::uint64_t TakeHitsOf(const std::vector<TAG_EV_DATA_OUT>& hits, std::set<SoakJournals::AcquisitionId>& held);
    void MatchWaves(const std::filesystem::path& data, const std::vector<MeasurementReadBack::Stamp>& waves);
    // The waveforms of a waveform file that no hit of its data file marks (its data file
    // deleted, or the hit elsewhere or nowhere), found among those sent by their channel and
    // time once every data file's hits are taken.
    void PlaceUnmarkedWaves(const Inputs& inputs);
    // An acquisition and the files' time (microseconds) at its modules' time 0.
    using Start = std::pair<SoakJournals::AcquisitionId, std::int64_t>;
    struct Unmarked;
    // Takes the waveform sent at each stamp's channel and time from the first of `starts` that
    // sent one; the stamps left.
    std::vector<MeasurementReadBack::Stamp> TakeStamped(const Unmarked& u,
                                                        const std::vector<MeasurementReadBack::Stamp>& stamps,
                                                        const std::vector<Start>& starts);
    std::vector<Start> SharedStarts(const std::vector<MeasurementReadBack::Stamp>& stamps) const;
    void Balance(const Inputs& inputs);

    SoakJournals journals_;
    std::vector<SoakTold> told_;
    // Marked hits of the data file being read, by channel and time: the hit sent.
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::size_t> marked_;
    // For acquisitions whose data file the run deleted: the sending order that file held up to.
    std::map<SoakJournals::AcquisitionId, std::uint64_t> heldUpTo_;
    // Each acquisition's start in the files that hold its hits (microseconds of the files'
    // clock at the modules' time 0): a file stamps a hit and its waveform with start + time.
    std::map<SoakJournals::AcquisitionId, std::set<std::int64_t>> starts_;
    struct Unmarked {
        std::filesystem::path osc;
        std::vector<MeasurementReadBack::Stamp> stamps;
        bool dataDeleted = false; // the run deleted its data file: its hits went at least as far
    };
    std::vector<Unmarked> unmarked_;
    // The acquisitions each data file holds hits of.
    std::map<std::filesystem::path, std::set<SoakJournals::AcquisitionId>> held_;
    // The last acquisition of each data file whose head says a limit without restart ended it.
    std::set<SoakJournals::AcquisitionId> endedByLimit_;
};
