#pragma once

#include "common/TagAeTime.h"
#include "kernel/data/CLoadContext.h"
#include "kernel/data/HitRun.h"
#include "kernel/data/LocationHitClock.h"
#include "kernel/data/ReplayState.h"

#include <cstdint>
#include <string>
#include <vector>

class CMarkerTexts;
class BinaryFile;
class CDataMan;

// Replays a recorded data file through the data manager's storages and windows as if it were
// measured: the file's times step the averaging intervals (by hits, or by averaged records
// when the kernel says so), each interval is announced and paced at the chosen speed, and a
// replay the main program pauses goes on from the record it stopped at.
class ReplayLoader {
public:
    ReplayLoader(CDataMan& dataMan, CLoadContext& context) : dm_(dataMan), ctx_(context) {}

    // location: the hits also go to the location manager; resume: go on where a paused replay
    // stopped; markerTexts: the main program's marker texts that the file's marker records
    // fill (may be null); coordFlags: which stored coordinates the hits keep.
    int D_LoadData(BinaryFile* file, int location, int resume, CMarkerTexts* markerTexts,
                   std::uint32_t coordFlags);
    // The file's hits and records for location alone, announced to the location manager
    // interval by interval as the replay announces them, so that a file located again gives
    // what its replay gave; the windows' storages, the replay's clock and its pause stay as
    // they were.
    int D_LoadLocalData(BinaryFile* file, std::uint32_t coordFlags);
    // Intervals stepped since the replay's start (or since the history last wrapped).
    std::uint32_t Rows() const { return replay_.rows; }
    std::uint64_t ResumePosition() const { return replay_.resumePosition; }

private:
    using Pass = CLoadContext::Pass;
    using Record = CDataFileLoader::Record;
    enum class RecordResult { Done, Skipped, Interrupted };

    // A replayed record more than this many intervals ahead ends the current interval and the
    // intervals go on from its own: the empty ones between are neither announced nor paced.
    static constexpr std::int64_t kMostEmptyIntervalsStepped = LocationHitClock::kMostEmptyIntervalsStepped;
    // A record later than the measurement's stop by more than this is damaged.
    static constexpr std::int64_t kStopToleranceSec = 24 * 3600;
    static constexpr std::uint32_t kLongestPacedIntervalUs = 0x3FFFFFFF;

    // The interval clock of the data manager, kept across a reading for location alone.
    struct ClockState {
        TAG_AETIME intervalStart{};
        TAG_AETIME boundary[2]{};
        TAG_AETIME firstIntervalStart{};
        bool firstAvgRecord = false;
    };
    ClockState saveClock() const;
    void restoreClock(const ClockState& clock);
    int locateRecords(Pass& pass);
    RecordResult locateRecord(Pass& pass, const Record& record);
    RecordResult locateHit(Pass& pass, const Record& record);
    RecordResult locateStatus(const Record& record);
    RecordResult locateAverage(Pass& pass, const Record& record);
    RecordResult locateParamSample(Pass& pass, const Record& record);
    // Announces the interval just stepped to the location manager and empties its batch.
    void announceInterval(const Pass& pass);
    // The reading was stopped by the main program; a reading for location alone reads on.
    bool stopped(const Pass& pass) const;

    bool sizeReplayArrays();
    bool beginReplay(Pass& pass);
    int runReplay(Pass& pass, std::uint64_t start);
    // The main program paused or cancelled the replay: it goes on at resumePosition.
    int pauseAt(Pass& pass, std::uint64_t resumePosition);
    // Takes the runs of hits that need nothing but their statistics and sums, most of a file,
    // together and straight from the reader's buffer, up to a record that needs more; false
    // when the main program paused or cancelled the replay meanwhile.
    bool replayHitRuns(Pass& pass);
    // The hits from the first of `records` on that are inside the current interval, of an
    // existing channel, counted by the kernel: how many. stopped: the replay was paused or
    // cancelled after the last of them.
    std::size_t takeQuietHits(const std::uint8_t* records, std::size_t most, HitRun& run, bool* stopped);
    void addRunToIntervals(const HitRun& run);
    RecordResult replayRecord(Pass& pass, const Record& record);
    RecordResult replayHit(Pass& pass, const Record& record);
    RecordResult replayStatus(Pass& pass, const Record& record);
    RecordResult replayCounters(Pass& pass, const Record& record);
    RecordResult replayAverage(Pass& pass, const Record& record);
    RecordResult replayTimeMarker(Pass& pass, const Record& record);
    RecordResult replayMarkerText(Pass& pass, const Record& record);
    RecordResult replayModuleState(const Record& record);
    RecordResult replayRadioPlan(const Record& record);
    RecordResult replayParamSample(Pass& pass, const Record& record);
    // The replay's clock reached t: the first time starts the intervals, then every interval
    // that t has left behind is stepped. False when the reading was stopped meanwhile.
    bool advanceClock(Pass& pass, TAG_AETIME t);
    // How a hit's time moved the replay's clock: within the current interval, past an interval
    // boundary (the interval steps ran), before the measurement (the clock stays; the hit is
    // the measurement's all the same: files of the program before its start time was taken
    // in time hold their first hits stamped in the first seconds of 1970), after it (a
    // damaged record), or the reading was stopped.
    enum class HitClock { Quiet, Stepped, Early, Outside, Interrupted };
    HitClock moveClockToHit(Pass& pass, TAG_AETIME t);
    bool isStepDue(const Pass& pass, TAG_AETIME t) const;
    // Intervals still to step before t is in the current one.
    std::int64_t stepsDue(const Pass& pass, TAG_AETIME t) const;
    // Moves the current interval to the one that holds t, skipping the empty ones between.
    void jumpToIntervalOf(const Pass& pass, TAG_AETIME t);
    // A record time that no record of the measurement can have: it marks a damaged record.
    bool isOutsideMeasurement(TAG_AETIME t) const;
    // A record time before the measurement's start (and the intervals the live decoding keeps
    // before it).
    bool isBeforeMeasurement(TAG_AETIME t) const;
    // The times of hits that are inside the measurement, need no interval stepped and leave
    // the intervals as they are, derived from the settings after the last step; valid while
    // nothing else may have run (the load context's settle count stays the same).
    struct QuietTimes {
        std::int64_t from = 0;
        std::int64_t until = 0; // exclusive; from == until: unknown
        std::uint32_t settles = 0;
    };
    void findQuietTimes();
    bool isQuiet(std::int64_t at) const
    {
        return at >= quiet_.from && at < quiet_.until && quiet_.settles == ctx_.SettleCount();
    }
    void stepInterval(Pass& pass, std::uint32_t seconds);
    // Whether the interval being closed holds anything the modules sent.
    bool isIntervalRecorded(const Pass& pass) const;
    void advanceHistoryRow();
    void paceInterval(Pass& pass);
    void finishReplay(Pass& pass);
    void setReplayThreshold(std::uint32_t channel, std::uint32_t threshold);
    void setReplayGain(std::uint32_t channel, std::int32_t gain);

    CDataMan& dm_;
    CLoadContext& ctx_;
    ReplayState replay_;
    QuietTimes quiet_;
};
