#pragma once

#include "common/TagAeTime.h"

#include <cstdint>

// A measurement's timing and limits as the main program sets them, and the counters that the
// limits are tested against. Plain values: the data manager serialises access.
class CMeasSettings {
public:
    enum Limit { LIMIT_TIME, LIMIT_HITS, LIMIT_COUNTS, LIMIT_FILE_SIZE, LIMIT_WAVEFORMS };

    // Measurement time := (hours × 60 + minutes) × 60 s, 60 s when that is 0.
    void D_SetMeasTime(std::uint32_t hours, std::uint32_t minutes);
    // Time limit (30 minutes when hours and minutes are both 0), averaging interval and the
    // number of cycles in the limit. False, changing nothing, for an interval of 0.
    bool D_SetUpperLimitTime(std::uint32_t hours, std::uint32_t minutes, std::uint32_t intervalUs);
    // The time limit from a recorded start and end (only when end − start ≥ 1). False,
    // changing nothing, for an interval of 0 or an end not after the start. The end is kept
    // as the measurement's stop, which a replay checks record times against.
    bool D_SetRealLimitTime(std::int64_t startSec, std::int64_t endSec, std::uint32_t intervalUs);
    // Start of the data: start time, interval start and the two following boundaries.
    void D_StartTime(std::int64_t seconds);
    void D_SetMeasType(std::uint32_t hitLimit, std::uint32_t countsLimit, std::uint32_t fileSizeLimit,
                       std::uint32_t waveformLimit);
    void D_SetIsType(int timeOn, int hitsOn, int countsOn, int fileSizeOn, int waveformsOn);
    void D_SetRepeat(int repeat) { repeat_ = repeat != 0; }
    // Cycles in the limit; the interval as mantissa × 10^−exponent seconds (both written only
    // when both pointers are given); the measurement time. Null pointers are skipped.
    void D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa, std::uint32_t* measTime,
                       std::uint32_t* exponent) const;

    std::uint32_t IntervalUs() const { return intervalUs_; }
    std::uint32_t HalfIntervalUs() const { return halfIntervalUs_; }
    std::uint32_t TimeLimitSec() const { return timeLimitSec_; }
    std::uint32_t CyclesInLimit() const { return cyclesInLimit_; }
    std::uint32_t MeasTimeSec() const { return measTimeSec_; }
    // The recorded stop of the measurement being replayed; none for a live measurement.
    bool HasStop() const { return hasStop_; }
    std::int64_t StopSec() const { return stopSec_; }

    bool IsLimitOn(Limit limit) const { return limitOn_[limit]; }
    std::uint32_t HitLimit() const { return hitLimit_; }
    std::uint32_t CountsLimit() const { return countsLimit_; }
    std::uint32_t FileSizeLimit() const { return fileSizeLimit_; }
    std::uint32_t WaveformLimit() const { return waveformLimit_; }
    bool Repeat() const { return repeat_; }

    TAG_AETIME StartTime() const { return start_; }
    TAG_AETIME IntervalStart() const { return intervalStart_; }
    TAG_AETIME Boundary(int which) const { return boundary_[which & 1]; }
    TAG_AETIME NextAutosave() const { return nextAutosave_; }
    void SetStartTime(TAG_AETIME t) { start_ = t; }
    void SetIntervalStart(TAG_AETIME t) { intervalStart_ = t; }
    void SetBoundary(int which, TAG_AETIME t) { boundary_[which & 1] = t; }
    void SetNextAutosave(TAG_AETIME t) { nextAutosave_ = t; }
    // Start time and interval start := t, next autosave := t + 67 s.
    void StartAt(TAG_AETIME t);
    // Clears the times and the counters before a measurement.
    void ResetForStart();

    static constexpr std::uint32_t kAutosaveSeconds = 67;

private:
    void setInterval(std::uint32_t timeLimitSec, std::uint32_t intervalUs);

    std::uint32_t measTimeSec_ = 60;
    std::uint32_t timeLimitSec_ = 0;
    std::uint32_t cyclesInLimit_ = 1;
    std::uint32_t intervalUs_ = 1000000;
    std::uint32_t halfIntervalUs_ = 500000;

    std::uint32_t hitLimit_ = 0;
    std::uint32_t countsLimit_ = 0;
    std::uint32_t fileSizeLimit_ = 100; // thousands of bytes
    std::uint32_t waveformLimit_ = 10;
    bool limitOn_[5] = {false, false, false, false, false};
    bool repeat_ = false;

    bool hasStop_ = false;
    std::int64_t stopSec_ = 0;

    TAG_AETIME start_{};
    TAG_AETIME intervalStart_{};
    TAG_AETIME boundary_[2] = {};
    TAG_AETIME nextAutosave_{};
};
