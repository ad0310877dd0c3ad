#include "kernel/data/CHitStatistics.h"

#include "common/NoValue.h"
#include "common/RoundToInt.h"
#include "kernel/data/AeTimeMath.h"

#include <algorithm>
#include <bit>

namespace {

// A second marker of a missing coordinate that older location outputs wrote.
constexpr std::uint32_t kNoValueOldBits = 0xC46535FEu;

} // namespace

void CHitStatistics::Clear(std::uint32_t channels)
{
    *this = CHitStatistics{};
    lastHit_.assign(channels, LastHit{});
}

void CHitStatistics::addLocation(HitMinMax<std::int32_t>& stat, float coordinate)
{
    const auto bits = std::bit_cast<std::uint32_t>(coordinate);
    if (bits == NO_VALUE_BITS || bits == kNoValueOldBits)
        return;
    // The location output keeps whole millimetres in the coordinate's bits.
    stat.Add(std::bit_cast<std::int32_t>(bits));
}

void CHitStatistics::Add(const TAG_EV_DATA_OUT& hit, const Converted& values,
                         std::uint32_t coordFlags, bool coordinateSwitch)
{
    amplitude.Add(hit.amplitude);
    amplitudeMicroVolts.Add(values.microVolts);
    amplitudeDb.Add(RoundToInt(values.amplitudeDb));
    energy.Add(RoundToInt(values.energy));
    energySecond.Add(values.energySecond);
    duration.Add(hit.duration);
    riseTime.Add(hit.riseTime);
    counts.Add(hit.counts);

    // counts × 1000 fits 32 bits (counts has 16), where division is the quicker.
    static_assert(sizeof hit.counts == 2);
    const std::uint32_t frequency = hit.duration != 0 ? std::uint32_t{hit.counts} * 1000u / hit.duration : 0;
    if (frequency != 0)
        averageFrequency.min = std::min(averageFrequency.min, frequency);
    averageFrequency.max = std::max(averageFrequency.max, frequency);

    flagsMax = std::max<std::uint32_t>(flagsMax, hit.flags >> 4);
    rmsDb.Add(values.rmsDb);
    // A hit without RMS amplitude has no ratio: it would be infinite.
    if (values.rms != 0)
        microVoltsPerRms.Add(values.microVolts / values.rms);
    durationPerRise.Add(double(hit.duration) / (hit.riseTime != 0 ? hit.riseTime : 1));

    if (coordFlags != 0 && !coordinateSwitch) {
        addLocation(locationX, hit.x);
        if (coordFlags == 2)
            addLocation(locationY, hit.y);
    }

    if (hit.channel < lastHit_.size()) {
        LastHit& last = lastHit_[hit.channel];
        const TAG_AETIME now{hit.sec, static_cast<std::int32_t>(hit.usec)};
        if (last.seen) {
            const std::int64_t between = AeTimeToMicros(now) - AeTimeToMicros(last.time);
            timeBetweenHits.Add(static_cast<std::uint32_t>(
                std::clamp<std::int64_t>(between, 0, kMaxTimeBetweenHits)));
        }
        last.seen = true;
        last.time = now;
    }
}
