#include "kernel/data/CHitStatistics.h"

#include "common/Avx2Clones.h"
#include "common/RoundToInt.h"
#include "kernel/data/HitRun.h"

#include <algorithm>
#include <cstddef>

void CHitStatistics::Clear(std::uint32_t channels)
{
    *this = CHitStatistics{};
    lastHit_.assign(channels, LastHit{});
}

void CHitStatistics::AddConvertedExtremes(const Converted& values)
{
    amplitudeMicroVolts.Add(values.microVolts);
    amplitudeDb.Add(RoundToInt(values.amplitudeDb));
    energy.Add(RoundToInt(values.energy));
    energySecond.Add(values.energySecond);
    rmsDb.Add(values.rmsDb);
}

namespace {

// The smallest and largest of one column of a run, kept in registers over the whole column.
template <class T, class Column>
void AddColumn(HitMinMax<T>& stat, const Column* column, std::size_t count)
{
    T low = stat.min;
    T high = stat.max;
    for (std::size_t i = 0; i < count; ++i) {
        low = std::min<T>(low, column[i]);
        high = std::max<T>(high, column[i]);
    }
    stat.min = low;
    stat.max = high;
}

// The extremes of the columns that need nothing but comparing. Built for AVX2 as well,
// where they go several values at a time.
AE_AVX2_CLONES void AddColumnExtremes(CHitStatistics& stats, const HitRun& run)
{
    const std::size_t n = run.count;
    AddColumn(stats.amplitude, run.amplitude, n);
    AddColumn(stats.duration, run.duration, n);
    AddColumn(stats.riseTime, run.riseTime, n);
    AddColumn(stats.counts, run.counts, n);
    // The largest flags value has the largest flags >> 4.
    std::uint16_t flags = 0;
    for (std::size_t i = 0; i < n; ++i)
        flags = std::max(flags, run.flags[i]);
    stats.flagsMax = std::max<std::uint32_t>(stats.flagsMax, flags >> 4);
}

} // namespace

void CHitStatistics::AddRecordedRun(const HitRun& run, std::uint32_t coordFlags, bool coordinateSwitch)
{
    const std::size_t n = run.count;
    AddColumnExtremes(*this, run);
    for (std::size_t i = 0; i < n; ++i) {
        addFrequency(run.counts[i], run.duration[i]);
        addDurationPerRise(run.duration[i], run.riseTime[i]);
    }
    if (coordFlags != 0 && !coordinateSwitch) {
        for (std::size_t i = 0; i < n; ++i) {
            addLocation(locationX, run.Coordinate(i, offsetof(TAG_EV_DATA_OUT, x)));
            if (coordFlags == 2)
                addLocation(locationY, run.Coordinate(i, offsetof(TAG_EV_DATA_OUT, y)));
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        addTimeBetween(run.channel[i], run.micros[i]);
}
