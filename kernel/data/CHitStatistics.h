#pragma once

#include "common/NoValue.h"
#include "common/TagAeTime.h"
#include "common/TagEvDataOut.h"
#include "kernel/data/AeTimeMath.h"
#include "kernel/hardware/HitValues.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

struct HitRun;

// The smallest and largest value of one quantity over the hits of a file. The minimum starts
// at the largest value of its type (1e300 for doubles), the maximum at 0.
template <class T>
struct HitMinMax {
    static constexpr T Start()
    {
        if constexpr (std::numeric_limits<T>::is_integer)
            return std::numeric_limits<T>::max();
        else
            return T(1e300);
    }

    T min = Start();
    T max = T(0);

    void Add(T value)
    {
        if (value < min)
            min = value;
        if (value > max)
            max = value;
    }
};

// The hit statistics of the last data file read, which the main program shows: each a minimum
// and a maximum over the file's hits (the flags value only a maximum).
class CHitStatistics {
public:
    // The hardware model's conversions of one hit, computed by the caller.
    using Converted = HitValues;

    // Starts again for a file of `channels` channels.
    void Clear(std::uint32_t channels);
    // Takes one hit into the statistics. coordFlags and coordinateSwitch decide whether the
    // location X and Y count: X with coordFlags not 0, Y only with coordFlags 2, neither while
    // the kernel's coordinate-statistics switch is on. A channel beyond the count set by Clear
    // takes no part in the time between hits.
    void Add(const TAG_EV_DATA_OUT& hit, const Converted& values, std::uint32_t coordFlags,
             bool coordinateSwitch)
    {
        AddRecorded(hit, coordFlags, coordinateSwitch);
        AddConverted(values);
    }
    // The statistics of the values the hit carries as recorded (Add without the conversions).
    void AddRecorded(const TAG_EV_DATA_OUT& hit, std::uint32_t coordFlags, bool coordinateSwitch);
    // AddRecorded for every hit of a run, in turn.
    void AddRecordedRun(const HitRun& run, std::uint32_t coordFlags, bool coordinateSwitch);
    // The statistics of one hit's converted values.
    void AddConverted(const Converted& values)
    {
        AddConvertedExtremes(values);
        // A hit without RMS amplitude has no ratio: it would be infinite.
        if (values.rms != 0)
            microVoltsPerRms.Add(values.microVolts / values.rms);
    }
    // Every converted value but the ratio of two of them, which only a real hit has: a
    // replay adds what the extreme hits of a channel and gain convert to.
    void AddConvertedExtremes(const Converted& values);

    static constexpr std::uint32_t kMaxTimeBetweenHits = 0x6FFFFFFF;
    // A second marker of a missing coordinate that older location outputs wrote.
    static constexpr std::uint32_t kNoValueOldBits = 0xC46535FEu;

    HitMinMax<std::uint32_t> amplitude;
    HitMinMax<double> amplitudeMicroVolts;
    HitMinMax<std::int32_t> amplitudeDb;
    HitMinMax<std::int32_t> energy;
    HitMinMax<double> energySecond;
    HitMinMax<std::uint32_t> duration;
    HitMinMax<std::uint32_t> riseTime;
    HitMinMax<std::uint32_t> counts;
    HitMinMax<std::uint32_t> averageFrequency; // the minimum ignores 0
    std::uint32_t flagsMax = 0;                // flags >> 4
    HitMinMax<double> rmsDb;
    HitMinMax<double> microVoltsPerRms;
    HitMinMax<double> durationPerRise;
    HitMinMax<std::int32_t> locationX;
    HitMinMax<std::int32_t> locationY;
    HitMinMax<std::uint32_t> timeBetweenHits; // µs, between hits of one channel

private:
    void addLocation(HitMinMax<std::int32_t>& stat, float coordinate);

    void addFrequency(std::uint16_t hitCounts, std::uint32_t hitDuration);
    void addDurationPerRise(std::uint32_t hitDuration, std::uint32_t hitRise);
    void addTimeBetween(std::uint16_t hitChannel, std::int64_t micros);

    struct LastHit {
        bool seen = false;
        std::int64_t micros = 0;
    };
    std::vector<LastHit> lastHit_;
};

// Every hit of a file passes here.
inline void CHitStatistics::addLocation(HitMinMax<std::int32_t>& stat, float coordinate)
{
    const auto bits = std::bit_cast<std::uint32_t>(coordinate);
    if (bits == NO_VALUE_BITS || bits == kNoValueOldBits)
        return;
    // The location output keeps whole millimetres in the coordinate's bits.
    stat.Add(std::bit_cast<std::int32_t>(bits));
}

// The average frequency counts × 1000 / duration (0 without a duration), whose minimum ignores
// 0. Every hit of a file passes here: the quotient is worked out only for a hit that changes
// an extreme, which products tell without dividing (counts × 1000 fits 32 bits, as counts has
// 16, and every product fits 64).
inline void CHitStatistics::addFrequency(std::uint16_t hitCounts, std::uint32_t hitDuration)
{
    if (hitDuration == 0)
        return; // a frequency of 0 changes neither extreme
    const std::uint64_t scaled = std::uint64_t{hitCounts} * 1000u;
    const std::uint64_t d = hitDuration;
    // q > max ⟺ scaled ≥ (max + 1) × d; q ≠ 0 and q < min ⟺ d ≤ scaled < min × d.
    const bool aboveMax = scaled >= (std::uint64_t{averageFrequency.max} + 1) * d;
    const bool belowMin = scaled >= d && scaled < std::uint64_t{averageFrequency.min} * d;
    if (!aboveMax && !belowMin)
        return;
    const auto frequency = static_cast<std::uint32_t>(scaled / d);
    if (aboveMax)
        averageFrequency.max = frequency;
    if (belowMin)
        averageFrequency.min = frequency;
}

// duration / rise time (1 for a rise time of 0). The quotient is worked out only for a hit
// whose products say it may pass an extreme: the margin is far wider than the rounding of the
// products and of the quotient, and the extremes compare the quotients themselves.
inline void CHitStatistics::addDurationPerRise(std::uint32_t hitDuration, std::uint32_t hitRise)
{
    constexpr double kMargin = 1e-9;
    const double d = hitDuration;
    const double r = hitRise != 0 ? hitRise : 1;
    if (d * (1.0 + kMargin) < durationPerRise.max * r && d * (1.0 - kMargin) > durationPerRise.min * r)
        return;
    durationPerRise.Add(d / r);
}

inline void CHitStatistics::AddRecorded(const TAG_EV_DATA_OUT& hit, std::uint32_t coordFlags, bool coordinateSwitch)
{
    amplitude.Add(hit.amplitude);
    duration.Add(hit.duration);
    riseTime.Add(hit.riseTime);
    counts.Add(hit.counts);
    addFrequency(hit.counts, hit.duration);
    flagsMax = std::max<std::uint32_t>(flagsMax, hit.flags >> 4);
    addDurationPerRise(hit.duration, hit.riseTime);

    if (coordFlags != 0 && !coordinateSwitch) {
        addLocation(locationX, hit.x);
        if (coordFlags == 2)
            addLocation(locationY, hit.y);
    }

    addTimeBetween(hit.channel, AeTimeToMicros(TAG_AETIME{hit.sec, static_cast<std::int32_t>(hit.usec)}));
}

inline void CHitStatistics::addTimeBetween(std::uint16_t hitChannel, std::int64_t micros)
{
    if (hitChannel >= lastHit_.size())
        return;
    LastHit& last = lastHit_[hitChannel];
    if (last.seen) {
        const std::int64_t between = micros - last.micros;
        timeBetweenHits.Add(
            static_cast<std::uint32_t>(std::clamp<std::int64_t>(between, 0, kMaxTimeBetweenHits)));
    }
    last.seen = true;
    last.micros = micros;
}
