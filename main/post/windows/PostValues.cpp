/*
 * Computes what the dependence windows plot. Value turns a hit into a number for a key, with the
 * kernel supplying conversions and the batch's records; ParametricAt does the same for parametric
 * inputs from their own records, matched to the hit by time. The remaining functions prepare the
 * location axes. Most quantities that cannot be computed for a hit come out as 0, while an empty
 * optional tells the caller that there is no value at all.
 */
#include "main/post/windows/PostValues.h"

#include "common/NoValue.h"
#include "main/post/windows/IPostKernel.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace post_values {

namespace {

// The location output marks a coordinate not located with this pattern, one below "no value".
constexpr std::uint32_t kNotLocatedBits = 0xC46535FEu;

// Compares bit patterns, as the markers are exact patterns and not numbers to be tested with a
// tolerance.
bool Located(float v)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    return bits != kNotLocatedBits && bits != NO_VALUE_BITS;
}

} // namespace

std::optional<double> Value(const IPostKernel& kernel, const TAG_EV_DATA_OUT& hit, int key, std::uint32_t channel,
                            unsigned locationFlags, std::uint32_t startTime)
{
    switch (key) {
    case 1:
        return SinceStart(hit.sec, hit.usec, startTime);
    case 2:
        // Channels count from 0 inside and from 1 on the axis.
        return channel + 1.0;
    case 4: case 5: case 10: case 11: case 12:
        return kernel.Convert(key, hit);
    case 8:
        return hit.counts == 0 ? 0.0 : kernel.Convert(4, hit) / hit.counts;
    case 13: return static_cast<double>(hit.duration);
    case 14: return static_cast<double>(hit.riseTime);
    case 15: return static_cast<double>(hit.counts);
    case 16:
        // Counts per thousand units of duration: 50 counts over 200 give 250. A zero duration
        // gives 0 instead of a division by zero.
        return hit.duration == 0 ? 0.0 : hit.counts * 1000.0 / hit.duration;
    case 20:
        // Under the zonal scheme the x field belongs to key 63 below, so for any hit at most one
        // of the two keys yields it.
        return !Located(hit.x) || kernel.SchemeType() == kZonalScheme ? 0.0 : hit.x;
    case 21:
        return Located(hit.y) ? hit.y : 0.0;
    case 22:
        return Located(hit.z) ? hit.z : 0.0;
    case 23:
        // The amplitude occupies the flags from bit 4 up, so flags of 0x120 give 18. It counts
        // just when the batch carries it and the hit was located.
        return !Located(hit.x) || (locationFlags & kLocatedAmplitude) == 0 ? 0.0 : double(hit.flags >> 4);
    case 62:
        return hit.riseTime == 0 ? 0.0 : static_cast<double>(hit.duration) / hit.riseTime;
    case 63:
        return Located(hit.x) && kernel.SchemeType() == kZonalScheme ? hit.x : 0.0;
    case 81: {
        const double threshold = kernel.Convert(81, hit);
        // These checks keep the logarithm and both divisions defined. With amplitude 1000,
        // threshold 100 and 10 counts the result is ln(10) / 10, about 0.23.
        if (hit.counts == 0 || threshold <= 0 || hit.amplitude == 0)
            return 0.0;
        return std::log(hit.amplitude / threshold) / hit.counts;
    }
    case 29: {
        std::uint32_t count = 0;
        const TAG_EV_AVG_OUT* records = kernel.CycleAverages(&count);
        for (std::uint32_t i = 0; records != nullptr && i < count; ++i) {
            const TAG_EV_AVG_OUT& r = records[i];
            if (r.channel != channel || !NotEarlier(r.sec, r.usec, hit.sec, hit.usec))
                continue;
            // A matching record without a usable level does not end the search; the next one that
            // fits is tried.
            if (const auto noise = NoiseLevel(kernel, r))
                return noise;
        }
        return 0.0;
    }
    default:
        // Parametric keys give no value, which differs from the 0 of an unknown key: the caller
        // has to ask ParametricAt.
        if (key > 1000)
            return std::nullopt;
        return 0.0;
    }
}

double SinceStart(std::uint32_t sec, std::uint32_t usec, std::uint32_t startTime)
{
    // Both seconds become double before the subtraction, so a stamp before the start goes negative
    // instead of wrapping: 9 s and 500000 us against a start of 10 gives -0.5.
    return (static_cast<double>(sec) - static_cast<double>(startTime)) + usec * 1e-6;
}

bool NotEarlier(std::uint32_t sec, std::uint32_t usec, std::uint32_t thanSec, std::uint32_t thanUsec)
{
    return sec > thanSec || (sec == thanSec && usec >= thanUsec);
}

std::optional<double> Physical(const IPostKernel& kernel, const TAG_COUNTERS_OUT& record, int input)
{
    if (input < 0 || input > 3 || record.sampleCount == 0)
        return std::nullopt;
    const auto in = static_cast<std::uint32_t>(input);
    // The record's channel serves as the module number. With k1 = 2, a sum of 500, 100 samples and
    // k2 = 1 the value is 11.
    const double k1 = kernel.ParK1(record.channel, in);
    return k1 * record.inputSum[in] / record.sampleCount + kernel.ParK2(record.channel, in);
}

std::optional<double> ParametricAt(const IPostKernel& kernel, int module, int input, std::uint32_t sec,
                                   std::uint32_t usec)
{
    if (input < 0 || input > 3 ||
        !kernel.ParEnabled(static_cast<std::uint32_t>(module), static_cast<std::uint32_t>(input)))
        return std::nullopt;
    std::uint32_t count = 0;
    const TAG_COUNTERS_OUT* records = kernel.CycleParametric(&count);
    // The first record that fits decides, in the order the kernel delivers them. If its sample
    // count is 0 the answer is none, and later records are not tried.
    for (std::uint32_t i = 0; records != nullptr && i < count; ++i)
        if (records[i].channel == module && NotEarlier(records[i].sec, records[i].usec, sec, usec))
            return Physical(kernel, records[i], input);
    return std::nullopt;
}

std::optional<double> NoiseLevel(const IPostKernel& kernel, const TAG_EV_AVG_OUT& record)
{
    const double din = kernel.Din();
    if (record.noiseSamples == 0 || record.noiseLevel == 0 || din == 0)
        return std::nullopt;
    const double level = kernel.ChannelDadc(record.channel) * record.noiseLevel * 1000.0 / record.noiseSamples / din;
    if (level <= 0)
        return std::nullopt;
    // The gain's low 16 bits are read as signed, so a negative gain raises the result. A level of
    // 1000 is 60 dB, and a gain of 34 leaves 26.
    return 20 * std::log10(level) - static_cast<std::int16_t>(record.gain);
}

std::int32_t RoundOutward(std::int32_t length)
{
    static constexpr std::int32_t kRound[] = {10,       25,       50,       100,       150,       250,      500,
                                              1000,     2500,     5000,     10000,     25000,     50000,    100000,
                                              250000,   500000,   1000000,  2500000,   5000000,   10000000, 25000000,
                                              50000000, 100000000, 250000000, 500000000, 1000000000};
    if (length == 0)
        return 0;
    // Widened to 64 bits because the magnitude of the smallest 32-bit value does not fit in 32.
    // -1200 becomes -2500; magnitudes above the table's end get its last entry.
    const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(length));
    std::int32_t rounded = kRound[std::size(kRound) - 1];
    for (const std::int32_t r : kRound)
        if (r >= magnitude) {
            rounded = r;
            break;
        }
    return length < 0 ? -rounded : rounded;
}

LocationRanges AxisRanges(LocationRanges ranges)
{
    constexpr int kLinearScheme = 0;
    for (int i = 0; i < 3; ++i) {
        if (ranges.scheme == kLinearScheme) {
            ranges.low[i] = RoundOutward(ranges.low[i]);
            ranges.high[i] = RoundOutward(ranges.high[i]);
        }
        // Tested after the rounding, which can bring two different ends together. A range of 0 to
        // 0 becomes 0 to 10, so the axis has an extent.
        if (ranges.low[i] == ranges.high[i])
            ranges.high[i] = ranges.low[i] + 10;
    }
    return ranges;
}

std::optional<int> LocationDivisions(int scheme, int key)
{
    switch (scheme) {
    case 2: case 8: // cylinder, cone
        return key == kLocY ? std::optional<int>(6) : std::nullopt;
    case 3: // sphere
        return key == kLocY ? std::optional<int>(4) : std::nullopt;
    case 4: // bottom
        return key == kLocX || key == kLocY ? std::optional<int>(8) : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace post_values
