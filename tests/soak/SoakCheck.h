#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The rule a soak run is checked against once every program has ended, read from the files
// alone with the project's own readers: every hit the modules sent (the emulators' journals)
// is in exactly one data file, or told as not written; every file the run left is whole and
// opens; every header counts what its file holds; each waveform marks its hit; the location
// group's file holds what the batch locator finds in the recording it names.
class SoakCheck {
public:
    struct Inputs {
        std::filesystem::path dataFolder;
        std::vector<std::filesystem::path> journals;
        std::vector<std::filesystem::path> toldLogs;
        // Acquisitions under way when the program was killed: (journal, acquisition). Their
        // hits still in the program when it died are lost without a word, as SIGKILL allows.
        std::set<std::pair<std::size_t, std::uint32_t>> killedAcquisitions;
        bool killed = false;
        // Data files the run itself deleted under the program (a clean-up job), each with the
        // acquisition under way then (journal, acquisition): their waveform files stay, whole,
        // and are no fault of the program's.
        std::map<std::filesystem::path, std::pair<std::size_t, std::uint32_t>> deleted;
        std::filesystem::path locatedFile; // the group's file
        std::filesystem::path lfg, config;
        std::string locateProgram;
        std::filesystem::path scratch; // where the batch locator writes
    };

    struct Figures {
        std::uint64_t hitsSent = 0;
        std::uint64_t hitsInFiles = 0;
        std::uint64_t hitsTold = 0;
        std::uint64_t hitsLostAtKill = 0;
        // Sent after a limit without restart had ended the measurement: the modules stop a
        // moment later, and the file holds its limit.
        std::uint64_t hitsAfterLimit = 0;
        std::uint64_t dataFiles = 0;
        std::uint64_t waveforms = 0;
        std::uint64_t markedHitsWithoutWaveform = 0;
        void Add(const Figures& o);
    };

    static SoakCheck Run(const Inputs& inputs);

    Figures figures;
    std::vector<std::string> failures;
    // Said of the files without being a failure (a killed recording's open head).
    std::vector<std::string> notes;

private:
    struct HitKey {
        std::uint32_t channel, amplitude, duration, rise, counts;
        std::uint64_t energy;
        bool operator<(const HitKey& o) const;
    };
    struct Origin {
        std::size_t journal;
        std::uint32_t acquisition;
        std::uint32_t ticks; // the modules' clock when it was sent
    };

    void ReadJournals(const Inputs& inputs);
    void ReadTold(const Inputs& inputs);
    void CheckFolder(const Inputs& inputs);
    void CheckDataFile(const std::filesystem::path& data, const Inputs& inputs);
    void CheckLocated(const Inputs& inputs);
    // The acquisitions of the deleted files whose measurements a limit ended: from the one
    // under way at the deletion, those no file the run left holds, up to the next one a file
    // holds or another deletion found under way.
    void LimitDeletedMeasurements(const Inputs& inputs);
    void Balance(const Inputs& inputs);

    // The located hits of a group's file, by time (s), before `before`.
    static std::uint64_t LocatedBefore(const std::filesystem::path& file, double before);
    // Whether a hit of the acquisitions a recording holds is in no file and was neither sent
    // after a limit nor lost with a killed program: told as not written.
    bool RecordingShort(const std::filesystem::path& recording, const Inputs& inputs) const;
    // The recording's own acquisition (the one after the last it holds hits of) left hits
    // missing, and no file holds any hit of it.
    bool OwnAcquisitionLost(const std::map<std::pair<std::size_t, std::uint32_t>, std::uint32_t>& held,
                            const Inputs& inputs) const;

    std::map<HitKey, std::vector<Origin>> unmatched_;
    // The acquisitions each data file (by name) holds hits of, each with the modules' clock at
    // the last of them the file holds.
    std::map<std::filesystem::path, std::map<std::pair<std::size_t, std::uint32_t>, std::uint32_t>> fileAcquisitions_;
    // The group's file was told as failing (a box naming it).
    bool locatedFailed_ = false;
    // Acquisitions that a limit without restart ended.
    std::set<std::pair<std::size_t, std::uint32_t>> limited_;
    // The acquisitions under way when a data file was deleted whose measurement a limit
    // without restart ended, as its waveform file's head says.
    std::vector<std::pair<std::size_t, std::uint32_t>> deletedAtALimit_;
    // Their acquisitions: each missing hit of theirs was told with its deleted file, or sent
    // after the limit.
    std::set<std::pair<std::size_t, std::uint32_t>> limitedDeleted_;
    std::uint64_t phantoms_ = 0;
};
