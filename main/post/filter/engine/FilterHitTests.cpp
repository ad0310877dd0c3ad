/*
 * Decides whether a single hit passes a condition, a formula band or a drawn region. Each test
 * first turns a parameter key into a number, and the three kinds of test do this differently:
 * conditions compare doubles, formulas use whole numbers, and region axes use whole numbers that
 * may first be divided by an axis divisor. The conversions come from the shared channel state, so
 * a gain change made there affects the next hit tested. Energies and thresholds are asked of the
 * services.
 */
#include "main/post/filter/engine/FilterHitTests.h"

#include "common/RoundToInt.h"
#include "kernel/acquisition/ConditionTest.h"
#include "main/datafiles/HitWaveMatcher.h"
#include "main/post/filter/engine/ClusterGrid.h"
#include "main/post/filter/engine/FilterChannels.h"
#include "main/post/filter/engine/FilterKeys.h"
#include "main/post/filter/engine/FilterRegion.h"
#include "main/post/filter/engine/IFilterServices.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

using namespace filter_key;

std::int32_t TruncToInt(double value)
{
    // NaN passes through clamp unchanged, and casting it to an integer is undefined, so it is
    // answered first.
    if (std::isnan(value))
        return 0;
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    // The limits are applied while the value is still a double, because casting an out-of-range
    // value is undefined. So 3e9 becomes 2147483647 and -2.7 becomes -2.
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), kMin, kMax));
}

std::int32_t HitCoordinate(float field)
{
    // The float field carries the bits of an integer, so they are reinterpreted; a numeric
    // conversion would give a different number.
    return std::bit_cast<std::int32_t>(field);
}

// The channel count is taken once, here, so the channels must already be assigned when the tests
// are built. Gains are read through the reference and may change later.
FilterHitTests::FilterHitTests(const FilterChannels& channels, IFilterServices& services)
    : channels_(channels), services_(services), channelCount_(channels.Count())
{
}

std::int64_t FilterHitTests::SecondsSinceStart(const TAG_EV_DATA_OUT& hit) const
{
    // Widened to 64 bits before subtracting, so a hit stamped before the start gives a negative
    // number of seconds.
    return static_cast<std::int64_t>(hit.sec) - channels_.StartTime();
}

double FilterHitTests::LnAmplitudePerCounts(const TAG_EV_DATA_OUT& hit) const
{
    const std::uint32_t threshold = services_.ChannelThreshold(hit.channel);
    // Either zero would mean a division by zero, so the value is 0 instead.
    if (hit.counts == 0 || threshold == 0)
        return 0.0;
    // Amplitude 1000 over threshold 100 with 10 counts gives ln(10) / 10, about 0.23.
    return std::log(static_cast<double>(hit.amplitude) / threshold) / hit.counts;
}

double FilterHitTests::ConditionValue(std::int32_t key, const TAG_EV_DATA_OUT& hit, std::uint64_t index) const
{
    switch (key) {
    // Conditions number hits and channels from 1, while the index and the record count from 0.
    case kNumber: return static_cast<double>(index + 1);
    case kTime: return static_cast<double>(SecondsSinceStart(hit));
    case kChannel: return hit.channel + 1.0;
    case kAmplitudeAdc: return hit.amplitude;
    case kAmplitudeMcv: return channels_.AmplitudeMcv(hit);
    case kAmplitudeDb: return channels_.AmplitudeDb(hit);
    case kAmplitudeRms: return channels_.AmplitudeRms(hit, services_.ConvertEnergy(hit));
    case kAmaxArms: {
        const double rms = channels_.AmplitudeRms(hit, services_.ConvertEnergy(hit));
        // A hit without energy has an RMS of 1.0 from AmplitudeRms, so the ratio is then simply
        // its amplitude in microvolts.
        return rms == 0.0 ? 0.0 : channels_.AmplitudeMcv(hit) / rms;
    }
    case kAmplitudePerCounts: return hit.counts == 0 ? 0.0 : channels_.AmplitudeMcv(hit) / hit.counts;
    case kLnAmplitudePerCounts: return LnAmplitudePerCounts(hit);
    case kEnergyAdc: return services_.ConvertEnergy(hit);
    case kEnergyJoules: return channels_.EnergyJoules(hit, services_.ConvertEnergy(hit));
    case kEnergyDb: return channels_.EnergyDb(hit, services_.ConvertEnergy(hit));
    case kEnergyMarse: return channels_.EnergyMarse(hit, services_.ConvertEnergy(hit));
    case kDuration: return hit.duration;
    case kRiseTime: return hit.riseTime;
    case kCounts: return hit.counts;
    // The factor 1000 scales the rate: 50 counts over a duration of 2000 give 25.
    case kCountRate: return hit.duration == 0 ? 0.0 : hit.counts * 1000.0 / hit.duration;
    case kLocX: return HitCoordinate(hit.x);
    case kLocY: return HitCoordinate(hit.y);
    case kLocZ: return HitCoordinate(hit.z);
    // The value is held in the flag bits above the lowest four.
    case kLocAmplitude: return hit.flags >> 4;
    case kTad: return hit.reserved2;
    case kClusterCount: return grid_ != nullptr ? grid_->CountOf(hit) : 0.0;
    default: return 0.0;
    }
}

bool FilterHitTests::TestCondition(const TAG_FILTER_COND& condition, const TAG_EV_DATA_OUT& hit,
                                   std::uint64_t index) const
{
    // Comes before the check for a disabled condition, so a hit of an unknown channel fails even
    // that one. It also protects the unchecked channel indexing in the conversions.
    if (!KnownChannel(hit))
        return false;
    // A condition that is switched off, or whose key is not a condition key, lets the hit through.
    if (condition.enabled == 0 || !FilterKeys::IsConditionKey(condition.key))
        return true;
    switch (condition.key) {
    case kFlagA: return (hit.flags & HIT_FLAG_A) != 0;
    case kFlagD: return (hit.flags & HIT_FLAG_D) != 0;
    case kFlagO:
        // Without a bound waveform file no hit has this flag, so the condition fails for each of
        // them.
        return waves_ != nullptr && waves_->Find(hit) >= 0;
    // The mark for an unlocated hit is compared as an integer bit pattern, the same form in which
    // HitCoordinate returns X.
    case kNotLocated: return HitCoordinate(hit.x) == kNotLocatedBits;
    default: return ConditionTest::InRanges(condition, ConditionValue(condition.key, hit, index));
    }
}

std::int32_t FilterHitTests::PlainValue(std::int32_t key, const TAG_EV_DATA_OUT& hit)
{
    switch (key) {
    case kDuration: return static_cast<std::int32_t>(hit.duration);
    case kRiseTime: return static_cast<std::int32_t>(hit.riseTime);
    case kCounts: return hit.counts;
    case kCountRate: return hit.duration == 0 ? 0 : RoundToInt(hit.counts * 1000.0 / hit.duration);
    case kLocX: return HitCoordinate(hit.x);
    case kLocY: return HitCoordinate(hit.y);
    case kLocZ: return HitCoordinate(hit.z);
    case kLocAmplitude: return hit.flags >> 4;
    default: return 0;
    }
}

std::int32_t FilterHitTests::FormulaValueByKey(std::int32_t key, const TAG_EV_DATA_OUT& hit, std::uint64_t index) const
{
    // The result is a whole number, so fractions are lost before a formula sees them. Keys without
    // a case, such as the channel and the flags, give 0.
    if (!KnownChannel(hit))
        return 0;
    const auto roundedMcv = [&] { return RoundToInt(channels_.AmplitudeMcv(hit)); };
    switch (key) {
    case kNumber: return static_cast<std::int32_t>(index + 1);
    case kTime: return static_cast<std::int32_t>(SecondsSinceStart(hit));
    case kAmplitudeAdc: return hit.amplitude;
    case kAmplitudeMcv: return roundedMcv();
    case kAmplitudeDb: return channels_.AmplitudeDbRounded(hit);
    case kAmplitudeRms: return TruncToInt(channels_.AmplitudeRms(hit, services_.ConvertEnergy(hit)));
    case kAmaxArms: {
        const std::int32_t rms = TruncToInt(channels_.AmplitudeRms(hit, services_.ConvertEnergy(hit)));
        // Both parts are already whole and the division truncates: 1000 over an RMS of 3.9 is 1000
        // / 3 = 333.
        return rms == 0 ? 0 : roundedMcv() / rms;
    }
    case kAmplitudePerCounts:
        return hit.counts == 0 ? 0 : RoundToInt(static_cast<double>(roundedMcv()) / hit.counts);
    case kLnAmplitudePerCounts: return RoundToInt(LnAmplitudePerCounts(hit));
    case kEnergyAdc: return TruncToInt(services_.ConvertEnergy(hit));
    case kEnergyJoules: return TruncToInt(channels_.EnergyJoules(hit, services_.ConvertEnergy(hit)));
    case kEnergyDb: {
        const double energy = services_.ConvertEnergy(hit);
        return energy <= 0.0 ? 0 : RoundToInt(channels_.EnergyDb(hit, energy));
    }
    case kEnergyMarse: return TruncToInt(channels_.EnergyMarse(hit, services_.ConvertEnergy(hit)));
    case kDuration:
    case kRiseTime:
    case kCounts:
    case kCountRate:
    case kLocX:
    case kLocY:
    case kLocZ:
    case kLocAmplitude: return PlainValue(key, hit);
    case kTad: return hit.reserved2;
    default: return 0;
    }
}

bool FilterHitTests::TestFormulaBand(const TAG_FILTER_FORMULA& f, const TAG_EV_DATA_OUT& hit,
                                     std::uint64_t index) const
{
    // A float holds whole numbers exactly only up to 16777216; larger values are compared with
    // reduced precision.
    const float a = static_cast<float>(FormulaValueByKey(f.keyA, hit, index));
    const float b = static_cast<float>(FormulaValueByKey(f.keyB, hit, index));
    float lo = 0.0f;
    float hi = 0.0f;
    // The limits start as a band around g times the coefficient. With g = 10, a = 2 and da = 0.5
    // they are 15 and 25. An unknown function leaves both at 0, so only the offset below counts.
    bool band = true;
    float g = 0.0f;
    switch (f.function) {
    case formula_code::kItself: g = b; break;
    case formula_code::kInverse:
        // Where the function is undefined for b the hit fails, whatever the relation is.
        if (b == 0.0f)
            return false;
        g = 1.0f / b;
        break;
    case formula_code::kLog10:
        if (b <= 0.0f)
            return false;
        g = std::log10(b);
        break;
    case formula_code::kLn:
        if (b <= 0.0f)
            return false;
        g = std::log(b);
        break;
    case formula_code::kExp: g = std::exp(b); break;
    default: band = false; break;
    }
    if (band) {
        // Both products are compared because g can be negative, as the logarithm of a value below
        // 1 would be, and that swaps the limits.
        lo = std::min(g * (f.a - f.da), g * (f.a + f.da));
        hi = std::max(g * (f.a - f.da), g * (f.a + f.da));
    }
    const float t1 = f.b - f.db;
    const float t2 = f.b + f.db;
    if (f.op == formula_code::kPlus) {
        // The offset widens the band by its own tolerance. With b = 3 and db = 1, the band 15 to
        // 25 becomes 17 to 29.
        lo += std::min(t1, t2);
        hi += std::max(t1, t2);
    } else if (f.op == formula_code::kMinus) {
        // Subtracting takes the larger offset from the lower limit and the smaller from the upper
        // one, so the band still widens: 15 to 25 becomes 11 to 23.
        lo -= std::max(t1, t2);
        hi -= std::min(t1, t2);
    }
    switch (f.relation) {
    // The strict relations lie wholly outside the band, above hi or below lo. The other two
    // include the band itself: kNotBelow starts at lo and kNotAbove ends at hi.
    case formula_code::kInside: return lo <= a && a <= hi;
    case formula_code::kAbove: return a > hi;
    case formula_code::kNotBelow: return a >= lo;
    case formula_code::kBelow: return a < lo;
    case formula_code::kNotAbove: return a <= hi;
    default: return false;
    }
}

std::int32_t FilterHitTests::AxisValueByKey(std::int32_t code, double divisor, const TAG_EV_DATA_OUT& hit) const
{
    if (!KnownChannel(hit))
        return 0;
    const auto roundedMcv = [&] { return RoundToInt(channels_.AmplitudeMcv(hit)); };
    switch (code) {
    case kTime: {
        const auto seconds = static_cast<std::uint32_t>(hit.sec - static_cast<std::uint32_t>(channels_.StartTime()));
        // The microseconds are added before dividing, so 90 s with a divisor of 60 is rounded from
        // 1.5 and not from a value already cut to whole units.
        return RoundToInt((seconds + hit.usec * 1e-6) / divisor);
    }
    // Axes count channels from 0, unlike the condition value, which counts from 1.
    case kChannel: return hit.channel;
    case kAmplitudeMcv: return roundedMcv();
    case kAmplitudeDb: return RoundToInt(channels_.AmplitudeDb(hit) / divisor);
    // Divides whole numbers and truncates, where the formula value rounds: 500 microvolts over 3
    // counts give 166 here.
    case kAmplitudePerCounts: return hit.counts == 0 ? 0 : roundedMcv() / hit.counts;
    case kLnAmplitudePerCounts: return RoundToInt(LnAmplitudePerCounts(hit));
    case kEnergyJoules: return RoundToInt(channels_.EnergyJoules(hit, services_.ConvertEnergy(hit)) / divisor);
    case kEnergyDb: return RoundToInt(channels_.EnergyDb(hit, services_.ConvertEnergy(hit)) / divisor);
    case kEnergyMarse: return RoundToInt(channels_.EnergyMarse(hit, services_.ConvertEnergy(hit)));
    case kDuration:
    case kRiseTime:
    case kCounts:
    case kCountRate:
    case kLocX:
    case kLocY:
    case kLocZ:
    case kLocAmplitude: return PlainValue(code, hit);
    case kDurationPerRise:
        return hit.riseTime == 0 ? 0 : RoundToInt(static_cast<double>(hit.duration) / hit.riseTime);
    default: return 0;
    }
}

bool FilterHitTests::TestRegion(const FilterRegion& region, const TAG_EV_DATA_OUT& hit) const
{
    const RegionAxisMap& m = region.map;
    // A scale of 0 would put every hit on the same device coordinate, so such a map matches
    // nothing.
    if (!region.Usable() || m.scaleX == 0.0 || m.scaleY == 0.0)
        return false;
    const std::int32_t vx = AxisValueByKey(m.codeX, m.divisorX, hit);
    const std::int32_t vy = AxisValueByKey(m.codeY, m.divisorY, hit);
    // Hits beyond the axis limits are dropped before mapping, so the shape is tested only with
    // values the axes can show.
    if (vx < m.minX || vy < m.minY || vx > m.maxX || vy > m.maxY)
        return false;
    // A logarithmic axis has no place for a value of 0 or less: such a hit lies outside.
    if ((m.logX != 0 && vx <= 0) || (m.logY != 0 && vy <= 0))
        return false;
    const auto device = [](std::int32_t v, bool log, double factor, double offset, std::int32_t origin,
                           double scale) {
        // The origin is subtracted after the logarithm, so it is in mapped units. With value 100,
        // factor 50, offset 0, origin 10 and scale 2, the axis value is 100 and the result is (100
        // - 10) * 2 = 180.
        const double axis = log ? std::log10(static_cast<double>(v)) * factor + offset : static_cast<double>(v);
        return RoundToInt((axis - origin) * scale);
    };
    const std::int32_t px = device(vx, m.logX != 0, m.logFactorX, m.logOffsetX, m.originX, m.scaleX);
    const std::int32_t py = device(vy, m.logY != 0, m.logFactorY, m.logOffsetY, m.originY, m.scaleY);
    return region.Contains(px, py);
}
