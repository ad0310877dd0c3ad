#pragma once

#include "SoakFigures.h"
#include "SoakJournals.h"
#include "SoakTold.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// The rule for the hits and waveforms one program's modules sent that no file holds, each
// held to its own acquisition: told as not written, by what the program said between that
// acquisition's start and the next one's (or the next one's, for what a limit held for its
// restart); sent after the limit that ended its measurement without restart and after the
// last one its files hold; gone with the program killed while it measured, sent after the last
// one its files hold. A waveform is held to its hit as well: one whose hit a file holds is
// in a file or told. The earliest sent are the told ones. What is left breaks the rule, and
// so does a program that told of more than its files miss.
class SoakBalance {
public:
    struct Program {
        std::vector<std::size_t> journals; // its modules' journals
        const SoakTold* told = nullptr;
        std::vector<std::int64_t> kills; // when it was killed
        // Acquisitions that a limit without restart ended by their file's head, though the
        // program ended before it said so.
        std::set<SoakJournals::AcquisitionId> endedByLimit;
    };

    // `heldUpTo`: for acquisitions whose file the run deleted, the sending order up to which
    // that file is known to have held its hits.
    SoakBalance(const SoakJournals& journals, const Program& program,
                const std::map<SoakJournals::AcquisitionId, std::uint64_t>& heldUpTo,
                const std::vector<std::string>& journalNames);

    void Run(SoakFigures& figures, std::vector<std::string>& failures);

private:
    struct Step {
        SoakJournals::AcquisitionId id;
        SoakJournals::Acquisition times;
        std::uint64_t toldHits = 0, toldWaves = 0;
        bool restarted = false; // a limit's restart ended it: what came after is the next one's
        bool limited = false;   // a limit without restart ended it
        bool killed = false;    // the program was killed while it measured, or held its restart's hits
        std::vector<std::size_t> missingHits, missingWaves; // sending order
        std::optional<std::uint64_t> lastHeld;              // the last hit of it a file holds
        std::optional<std::uint64_t> lastHeldWave;          // the last waveform of it a file holds with its hit
    };
    struct Left {
        std::vector<std::size_t> items;
        std::size_t from = 0; // the step they are of
    };
    enum class Of { Hits, Waves };

    void Gather();
    // The step of the acquisition under way at `ms` (the last started by then); none before the first.
    std::optional<std::size_t> StepAt(std::int64_t ms) const;
    void Balance(Of of, SoakFigures::Sums& sums, std::vector<std::string>& failures);
    // Whether a missing one came after the last hit of its acquisition that a file holds (a
    // waveform: its hit is in no file, and it came after that hit and the last waveform too).
    bool AfterTheLastHeld(Of of, std::size_t item) const;
    std::uint64_t OrderOf(Of of, std::size_t item) const;
    std::size_t StepOf(Of of, std::size_t item) const;
    void Excuse(Of of, const std::vector<std::size_t>& items, bool killed, bool limited, SoakFigures::Sums& sums,
                std::vector<std::size_t>& unaccounted) const;
    std::string Where(Of of, const std::vector<std::size_t>& items) const;

    const SoakJournals& journals_;
    const Program& program_;
    const std::map<SoakJournals::AcquisitionId, std::uint64_t>& heldUpTo_;
    const std::vector<std::string>& journalNames_;
    std::vector<Step> steps_;
    std::map<SoakJournals::AcquisitionId, std::size_t> stepOf_;
};
