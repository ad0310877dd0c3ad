/*
 * Derives the values a measurement is timed with from the settings it is given. Both time limit
 * setters end in setInterval, which computes the cycle count and the half interval. D_StartTime
 * then places the boundaries using the interval stored at that moment, so the interval has to be
 * set first; a later change does not move them.
 */
#include "kernel/data/CMeasSettings.h"

#include "common/RoundToInt.h"
#include "kernel/data/AeTimeMath.h"

void CMeasSettings::D_SetMeasTime(std::uint32_t hours, std::uint32_t minutes)
{
    measTimeSec_ = (hours * 60 + minutes) * 60;
    if (measTimeSec_ == 0)
        measTimeSec_ = 60;
}

bool CMeasSettings::D_SetUpperLimitTime(std::uint32_t hours, std::uint32_t minutes,
                                        std::uint32_t intervalUs)
{
    if (intervalUs == 0)
        return false;
    if (hours == 0 && minutes == 0)
        minutes = 30;
    setInterval((hours * 60 + minutes) * 60, intervalUs);
    // Drops the stop of an earlier D_SetRealLimitTime; stopSec_ keeps its old value, so HasStop
    // must be asked before StopSec.
    hasStop_ = false;
    return true;
}

bool CMeasSettings::D_SetRealLimitTime(std::int64_t startSec, std::int64_t endSec,
                                       std::uint32_t intervalUs)
{
    const auto span = static_cast<std::uint32_t>(endSec - startSec);
    if (intervalUs == 0 || span < 1)
        return false;
    // The end second counts too: a start of 100 and an end of 160 give a limit of 61 s.
    setInterval(span + 1, intervalUs);
    hasStop_ = true;
    stopSec_ = endSec;
    return true;
}

void CMeasSettings::setInterval(std::uint32_t timeLimitSec, std::uint32_t intervalUs)
{
    timeLimitSec_ = timeLimitSec;
    intervalUs_ = intervalUs;
    // 1800 s at 500000 µs make 3600 cycles, stored as 3601. The 1 is added in 64 bits, so a
    // saturated result does not overflow.
    const double cycles = double(timeLimitSec) / double(intervalUs) * 1000000.0;
    // RoundToInt saturates for a tiny interval; the count then stays at its largest.
    cyclesInLimit_ = static_cast<std::uint32_t>(std::int64_t(RoundToInt(cycles)) + 1);
    halfIntervalUs_ = static_cast<std::uint32_t>(RoundToInt(double(intervalUs) * 0.5));
}

void CMeasSettings::D_StartTime(std::int64_t seconds)
{
    TAG_AETIME t{};
    t.sec = static_cast<std::uint32_t>(seconds);
    start_ = t;
    intervalStart_ = t;
    boundary_[0] = AeTimeAddMicros(t, intervalUs_);
    // Doubled in 64 bits, as an interval above 2^31 µs would wrap in 32.
    boundary_[1] = AeTimeAddMicros(t, 2 * std::int64_t(intervalUs_));
}

void CMeasSettings::D_SetMeasType(std::uint32_t hitLimit, std::uint32_t countsLimit,
                                  std::uint32_t fileSizeLimit, std::uint32_t waveformLimit)
{
    hitLimit_ = hitLimit;
    countsLimit_ = countsLimit;
    fileSizeLimit_ = fileSizeLimit;
    waveformLimit_ = waveformLimit;
}

void CMeasSettings::D_SetIsType(int timeOn, int hitsOn, int countsOn, int fileSizeOn,
                                int waveformsOn)
{
    limitOn_[LIMIT_TIME] = timeOn != 0;
    limitOn_[LIMIT_HITS] = hitsOn != 0;
    limitOn_[LIMIT_COUNTS] = countsOn != 0;
    limitOn_[LIMIT_FILE_SIZE] = fileSizeOn != 0;
    limitOn_[LIMIT_WAVEFORMS] = waveformsOn != 0;
}

void CMeasSettings::D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa,
                                  std::uint32_t* measTime, std::uint32_t* exponent) const
{
    if (cycles)
        *cycles = cyclesInLimit_;
    if (mantissa && exponent) {
        std::uint32_t m = intervalUs_;
        std::uint32_t e = 6;
        // Strips trailing zeros: 250000 becomes 25 with exponent 2, which is 0.25 s. Stopping at
        // exponent 0 leaves 20000000 as 20 rather than needing a negative exponent.
        while (e > 0 && m % 10 == 0) {
            m /= 10;
            --e;
        }
        *mantissa = m;
        *exponent = e;
    }
    if (measTime)
        *measTime = measTimeSec_;
}

void CMeasSettings::StartAt(TAG_AETIME t)
{
    // The two boundaries are left alone here, unlike in D_StartTime.
    start_ = t;
    intervalStart_ = t;
    nextAutosave_ = AeTimeAddMicros(t, std::int64_t(kAutosaveSeconds) * 1000000);
}

void CMeasSettings::ResetForStart()
{
    // The limits, their switches and the interval stay as set.
    start_ = {};
    intervalStart_ = {};
    boundary_[0] = {};
    boundary_[1] = {};
}
