#pragma once

#include "common/TagAeTime.h"
#include "common/TagEvDataOut.h"
#include "kernel/data/LimitRestart.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

class CDataMan;

// The measurement's limits and what they do, for the data manager: the hits and counts
// written tested against their limits, the limit's stop or restart told to the kernel once,
// and a restart's hold from the limit to the next measurement's start (LimitRestart), with
// the hits it keeps for the next measurement's location and each channel's last hit in the
// file it ended. From a stop (a limit's or the operator's) to the next start no limit acts.
// Every call but the stop's queries is made with the data manager's lock held.
class MeasurementLimits {
public:
    MeasurementLimits(CDataMan& dm, CDataStream& stream, OscStream& osc);

    LimitRestart& Restart() { return restart_; }
    // Records now go to the next measurement (held), not to the file under way.
    bool Holding() const { return restart_.Holding(); }

    // A record went into the stream: a hit's time is its channel's last written; a record
    // after a restart's cut may be the next measurement's first.
    void NoteWritten(const void* body, std::uint16_t kind);
    // A hit was written: counted, and the hit and counts limits tested. A hit after a limit
    // that restarts the measurement is counted for the next measurement instead.
    void HitWritten(std::uint16_t counts);
    // A hit decoded after a restart's limit waits for the next measurement's first interval,
    // as in its file, instead of ending this one's location: true when it was kept for it.
    bool KeepForNext(const TAG_EV_DATA_OUT& hit);
    // A limit is reached: the stop (stopReason) or, with restart on, the restart (repeatReason)
    // is told to the kernel, unless a limit has acted already or a stop has begun.
    void Reached(int stopReason, int repeatReason);
    // The measurement's last cycle reached the time limit.
    void TimeLimitReached();
    // A limit reached now would restart the measurement (see Reached): restart is on, no
    // restart has cut the file and no stop has begun.
    bool WouldRestart() const;
    // The modules have started into the measurement's files: a limit reached before its data
    // file came acts now, the file ending with every record that came before.
    void ActOnDue();

    // The main program prepares a new measurement: the restart at a limit (restart) takes over
    // the records that came after the limit; any other drops them, counted lost.
    void OnNewMeas(bool restart) { restart_.Prepared(restart); }
    bool RestartAwaitsStart() const { return restart_.Current() == LimitRestart::State::Wanted; }
    // The operator's Stop ends a series of restarts (see CDataMan::EndSeries): the hits held
    // for the next measurement's location, which none takes now.
    std::vector<TAG_EV_DATA_OUT> EndSeries();
    // The next measurement starts (QueryStart): what it takes over from its restart, the
    // limits acting again.
    LimitRestart::Carry Start(bool writesData);
    // The hits kept for the new measurement's location, handed over once.
    std::vector<TAG_EV_DATA_OUT> TakeHitsForNext();

    // A stop begins: no limit acts until the next start.
    void StopBegins() { stopBegun_ = true; }
    // The stop's own cycle end is due, unless the time limit's last cycle has ended the
    // measurement already.
    bool StopEndsCycle() const;
    // The stop has handled the limit reached.
    void ClearReached()
    {
        limitReached_ = false;
        limitEndedCycle_ = false;
    }
    bool LimitReached() const { return limitReached_; }
    bool LimitStopped() const { return limitStopped_.load(); }
    int LimitStopCause() const { return limitStopped_.load() ? limitStopCause_.load() : -1; }

private:
    // The limit's stop or restart, told to the kernel; posted when the caller is a start that
    // must end first.
    void act(int stopReason, int repeatReason, bool posted);
    // A limit restarts the measurement: the file under way ends with the records before it,
    // every later record and waveform is held for the next measurement.
    void cutForRestart(int repeatReason);

    CDataMan& dm_;
    LimitRestart restart_;
    std::atomic<bool> limitReached_{false};
    // The limit reached is the time limit, found at the end of the measurement's last cycle.
    std::atomic<bool> limitEndedCycle_{false};
    // From a stop (a limit's or the operator's) to the next measurement no limit acts: the
    // stop's own cycle end, or a cycle end decoded while the stop drains, would reach the time
    // limit again and stop the system a second time, with its box after the operator's Stop.
    std::atomic<bool> stopBegun_{false};
    // The stop under way, or made, is a limit's: the operator's Stop that meets it leaves the
    // measurement to the limit's notice, which ends it with the limit as its reason.
    std::atomic<bool> limitStopped_{false};
    std::atomic<int> limitStopCause_{-1};
    // A limit reached before a restart's data file came (the restart carried as many hits as
    // the limit, or records the modules sent before they stopped were decoded after its start,
    // before the file was handed over): cut then, the records held for the file would have gone
    // into the next one. It acts once the measurement has started (ActOnDue).
    bool restarted_ = false;
    struct Due {
        int stopReason;
        int repeatReason;
    };
    std::optional<Due> due_;
    // Each channel's last hit written to the file under way: at a restart's cut, a waveform
    // stamped after it belongs to the next file.
    std::vector<TAG_AETIME> lastHitWritten_;
    // The hits decoded after a restart's limit, for the next measurement's first interval.
    std::vector<TAG_EV_DATA_OUT> hitsForNext_;
};
