/*
 * Computes the number a plot shows for a parameter code. HitValue is the core: it reads the hit
 * directly or has the kernel convert it, and HistogramValue builds on it by scaling, rounding or
 * measuring the interval since the previous hit. Noise and parametric values come from other
 * records, found by scanning for the first one of the channel at or after a given time. No state
 * is kept here between calls; the caller holds the previous-hit entry that IntervalSince updates.
 */
#include "main/view3d/model/Post3DValues.h"

#include "common/NoValue.h"
#include "common/RoundToInt.h"
#include "common/TagEvDataOut.h"
#include "main/graphs/IOnlineKernel.h"
#include "main/view3d/model/IPost3DData.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace post3d {

namespace {

// The location output marks a coordinate it could not locate with this pattern.
constexpr std::uint32_t kNotLocatedBits = 0xC46535FEu;
// Location kinds that keep a pack number in X instead of a coordinate.
constexpr int kZonal = 6;
constexpr int kZonalPacks = 10;
constexpr std::uint32_t kFineParametricHardware = 0xA201;

bool Located(float v)
{
    // Bits are compared instead of floats, because a pattern that is a NaN would never compare
    // equal as a number.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    return bits != kNotLocatedBits && bits != NO_VALUE_BITS;
}

bool PackKind(int kind)
{
    return kind == kZonal || kind == kZonalPacks;
}

} // namespace

AxisUnits UnitsOf(int code, std::uint32_t hardVersion)
{
    AxisUnits u;
    switch (code) {
    case 1: u.decimals = 3, u.divided = true; break;
    case 5: case 11: case 29: u.decimals = 1, u.divided = true; break;
    case 8: u.decimals = 1, u.divided = true, u.logAllowed = true; break;
    case 10: u.divided = true, u.logAllowed = true; break;
    case 81: u.decimals = 3, u.divided = true, u.logAllowed = true; break;
    case 4: case 12: case 13: case 14: case 15: case 16: case 62: u.logAllowed = true; break;
    case 20: case 21: case 22: u.length = true; break;
    default:
        // Parametric inputs are divided like every other scaled value, converted or raw, so
        // that the axis labels show them in their unit.
        if (IsParametric(code))
            u.decimals = hardVersion == kFineParametricHardware ? 3 : 0, u.divided = true;
        break;
    }
    return u;
}

double LabelFactor(int code, int decimals)
{
    if (code == 10)
        return 1e7;
    // The factor is 1 whatever the decimals, so the division that UnitsOf asks for leaves this
    // code's values unchanged.
    if (code == 81)
        return 1;
    return std::pow(10.0, -decimals);
}

double Seconds(std::uint32_t sec, std::uint32_t usec, std::uint32_t startTime)
{
    // Both seconds become doubles before the subtraction, since unsigned ones would wrap for a
    // time before the start: 99 s and 500000 us with start 100 give -0.5.
    return (double(sec) - double(startTime)) + usec * 1e-6;
}

bool NotEarlier(std::uint32_t sec, std::uint32_t usec, std::uint32_t thanSec, std::uint32_t thanUsec)
{
    return sec > thanSec || (sec == thanSec && usec >= thanUsec);
}

double HitValue(const Sources& s, int code, const TAG_EV_DATA_OUT& hit, std::uint32_t channel)
{
    const IOnlineKernel& k = s.kernel;
    const std::int32_t gain = hit.gain;
    switch (code) {
    case 1: return Seconds(hit.sec, hit.usec, s.startTime);
    case 2: return channel + 1.0;
    case 4: return k.Calc_Amp_mkV(std::int16_t(hit.amplitude), channel, gain);
    case 5: return k.Calc_Exact_Amp_dB(hit.amplitude, channel, gain);
    case 8:
        return hit.counts == 0 ? 0.0 : double(k.Calc_Amp_mkV(std::int16_t(hit.amplitude), channel, gain)) / hit.counts;
    case 10: return s.data.Calc_Exact_Ener_J(k.ConvertEnergy(&hit), channel, gain);
    case 11: return k.Calc_Exact_Ener_dB(k.ConvertEnergy(&hit), channel, gain);
    case 12: return k.Calc_Exact_Ener_MARSE(k.ConvertEnergy(&hit), channel, gain);
    case 13: return hit.duration;
    case 14: return hit.riseTime;
    case 15: return hit.counts;
    case 16: return hit.duration == 0 ? 0.0 : hit.counts * 1000.0 / hit.duration;
    // X has two readings: with a pack kind this code gives 0 and code 63 returns X, otherwise the
    // other way round.
    case 20: return Located(hit.x) && !PackKind(s.data.LocationKind()) ? hit.x : 0.0;
    case 21: return Located(hit.y) ? hit.y : 0.0;
    case 22: return Located(hit.z) ? hit.z : 0.0;
    case 23: return Located(hit.x) && (s.flags & kLocatedFlag) != 0 ? double(hit.flags >> 4) : 0.0;
    case 62: return hit.riseTime == 0 ? 0.0 : double(hit.duration) / hit.riseTime;
    case 63: return Located(hit.x) && PackKind(s.data.LocationKind()) ? hit.x : 0.0;
    case 81: {
        const std::uint32_t threshold = k.H_GetChannelThresh(std::int32_t(channel));
        // A zero amplitude has no logarithm: it counts as no value, like a zero threshold.
        if (hit.counts == 0 || threshold == 0 || hit.amplitude == 0)
            return 0.0;
        // An amplitude of 1000 over a threshold of 10 with 5 counts gives ln(100) / 5, about 0.92;
        // an amplitude below the threshold gives a negative value.
        return std::log(double(hit.amplitude) / threshold) / hit.counts;
    }
    default: return 0.0;
    }
}

std::optional<double> NoiseLevel(const Sources& s, const TAG_EV_AVG_OUT& record)
{
    const std::uint32_t din = s.data.H_GetDin();
    if (record.noiseSamples == 0 || din == 0)
        return std::nullopt;
    const double level =
        s.data.H_GetChannelDadc(record.channel) * (double(record.noiseLevel) * 1000 / record.noiseSamples) / din;
    // The negated test also rejects a NaN and keeps zero and negative levels away from the
    // logarithm. A level of 100 with gain 34 gives 40 - 34 = 6 dB.
    if (!(level > 0))
        return std::nullopt;
    return 20 * std::log10(level) - std::int16_t(record.gain);
}

std::optional<double> NoiseAt(const Sources& s, std::uint32_t channel, std::uint32_t sec, std::uint32_t usec)
{
    // The first match in stored order wins, so it is the next one in time only if the records are
    // sorted by time. If that record yields no level, the search does not go on.
    for (const TAG_EV_AVG_OUT& r : s.data.AveragedRecords())
        if (r.channel == channel && r.noiseSamples != 0 && r.noiseLevel != 0 && NotEarlier(r.sec, r.usec, sec, usec))
            return NoiseLevel(s, r);
    return std::nullopt;
}

double RawParametric(const IPost3DData& data, const TAG_COUNTERS_OUT& record, std::uint32_t k)
{
    // A record without samples has no mean: only the offset is known.
    const double mean = record.sampleCount == 0 ? 0.0 : double(record.inputSum[k]) / record.sampleCount;
    // A sum of 300 over 4 samples has the mean 75; with K1 = 2 and K2 = 5 the result is 155. k is
    // not checked here, ParametricAt limits it to 0 to 3.
    return data.H_GetParChanK1(record.channel, k) * mean + data.H_GetParChanK2(record.channel, k);
}

std::optional<double> ParametricAt(const IPost3DData& data, std::uint32_t channel, std::uint32_t k,
                                   std::uint32_t sec, std::uint32_t usec)
{
    if (k > 3)
        return std::nullopt;
    const auto converted = data.ConvertedParametric();
    // Once there are converted records they decide alone: without a match there is no fallback to
    // the raw ones. Their inputs count from 1, k from 0.
    if (!converted.empty()) {
        for (const TAG_PAR_VALUE_OUT& r : converted)
            if (r.channel == channel && r.input == k + 1 && NotEarlier(r.sec, r.usec, sec, usec))
                return double(r.value);
        return std::nullopt;
    }
    if (!data.H_GetParEnabled(channel, k))
        return std::nullopt;
    for (const TAG_COUNTERS_OUT& r : data.ParametricRecords())
        if (r.channel == channel && NotEarlier(r.sec, r.usec, sec, usec))
            return RawParametric(data, r, k);
    return std::nullopt;
}

double IntervalSince(HitTime& previous, const TAG_EV_DATA_OUT& hit)
{
    // A zero time stands for no previous hit, so a channel's entry must start zeroed.
    if (previous.sec == 0 && previous.usec == 0) {
        previous = {hit.sec, hit.usec};
        return 0;
    }
    // Signed 64-bit arithmetic lets the microseconds borrow from the seconds: from 5 s 900000 us
    // to 6 s 100000 us is 1000000 - 800000 = 200000.
    const std::int64_t gap = (std::int64_t{hit.sec} - previous.sec) * 1000000 + std::int64_t{hit.usec} - previous.usec;
    if (gap <= 0)
        return 0;
    previous = {hit.sec, hit.usec};
    return double(std::min(gap, kLongestInterval));
}

bool InThousandths(int code)
{
    return code == 5 || code == 8 || code == 11 || code == 81;
}

double HistogramValue(const Sources& s, int code, const TAG_EV_DATA_OUT& hit, std::uint32_t channel,
                      HitTime& previous)
{
    // This test comes first, so these codes never reach the switch: 45.2 dB is counted as 45200.
    if (InThousandths(code))
        return HitValue(s, code, hit, channel) * 1000;
    switch (code) {
    case 12: return RoundToInt(HitValue(s, code, hit, channel));
    case 13: case 14: case 15: case 16: case 23: return HitValue(s, code, hit, channel);
    case kInterval: return IntervalSince(previous, hit);
    default: return 0;
    }
}

} // namespace post3d
