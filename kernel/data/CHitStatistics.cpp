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

void CHitStatistics::AddConvertedExtremes(const Converted& values)
{
    amplitudeMicroVolts.Add(values.microVolts);
    amplitudeDb.Add(RoundToInt(values.amplitudeDb));
    energy.Add(RoundToInt(values.energy));
    energySecond.Add(values.energySecond);
    rmsDb.Add(values.rmsDb);
}

void CHitStatistics::AddRecorded(const TAG_EV_DATA_OUT& hit, std::uint32_t coordFlags, bool coordinateSwitch)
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

    if (hit.channel < lastHit_.size()) {
        LastHit& last = lastHit_[hit.channel];
        const std::int64_t now = std::int64_t{hit.sec} * 1000000 + static_cast<std::int32_t>(hit.usec);
        if (last.seen) {
            const std::int64_t between = now - last.micros;
            timeBetweenHits.Add(static_cast<std::uint32_t>(
                std::clamp<std::int64_t>(between, 0, kMaxTimeBetweenHits)));
        }
        last.seen = true;
        last.micros = now;
    }
}

// The average frequency counts × 1000 / duration (0 without a duration), whose minimum ignores
// 0. Every hit of a file passes here: the quotient is worked out only for a hit that changes
// an extreme, which products tell without dividing (counts × 1000 fits 32 bits, as counts has
// 16, and every product fits 64).
void CHitStatistics::addFrequency(std::uint16_t hitCounts, std::uint32_t hitDuration)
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
void CHitStatistics::addDurationPerRise(std::uint32_t hitDuration, std::uint32_t hitRise)
{
    constexpr double kMargin = 1e-9;
    const double d = hitDuration;
    const double r = hitRise != 0 ? hitRise : 1;
    if (d * (1.0 + kMargin) < durationPerRise.max * r && d * (1.0 - kMargin) > durationPerRise.min * r)
        return;
    durationPerRise.Add(d / r);
}
