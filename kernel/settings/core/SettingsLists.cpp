/*
 * Computes the values offered for channel settings and the results of edits to them, in functions
 * that keep no state. The two filter functions mirror each other: each leaves its value alone when
 * the low-pass is at least twice the high-pass, and otherwise picks the closest offered value that
 * restores this ratio, or a fixed fallback.
 */
#include "kernel/settings/core/SettingsLists.h"

#include <algorithm>
#include <cmath>

namespace SettingsLists {

namespace {

// A list of the decades of values at most 0xFFFFFFFF holds at most 30 entries; the bound
// keeps a corrupt range from running long.
constexpr std::size_t kMaxPoints = 1000;

} // namespace

std::vector<std::uint32_t> DecadeList(std::uint32_t largest, std::uint32_t smallest)
{
    std::vector<std::uint32_t> out;
    if (largest < smallest)
        return out;
    // From 1000 down to 30 this gives 1000, 500, 250, 100, 50; then 25 is too small and ends the
    // list.
    for (std::uint32_t d = largest; d != 0; d /= 10) {
        for (std::uint32_t v : {d, d / 2, d / 4}) {
            if (v < smallest || v == 0)
                return out;
            out.push_back(v);
        }
    }
    return out;
}

std::vector<std::uint32_t> PointsList(std::uint32_t smallest, std::uint32_t largest)
{
    std::vector<std::uint32_t> out{smallest};
    // The 64-bit counter cannot wrap when largest is near 0xFFFFFFFF. The smallest value is in the
    // list even when it exceeds largest.
    for (std::uint64_t v = std::uint64_t{smallest} + 1000; v <= largest && out.size() < kMaxPoints; v += 1000)
        out.push_back(static_cast<std::uint32_t>(v));
    return out;
}

std::uint32_t OscDuration(std::uint32_t points, std::uint32_t frequencyKHz)
{
    if (frequencyKHz == 0)
        return 0;
    // The product is formed in 64 bits, since points * 1000 can pass 32 bits before the division.
    return static_cast<std::uint32_t>(std::uint64_t{points} * 1000 / frequencyKHz);
}

std::int32_t LowPassAfterHighPass(std::int32_t highPass, std::int32_t lowPass, const CHardModule::Limits& limits)
{
    const std::int64_t twice = 2 * std::int64_t{highPass};
    if (lowPass >= twice)
        return lowPass;
    std::int32_t result = 1000;
    const std::uint32_t n = std::min<std::uint32_t>(limits.lowPassCount, 10);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::int32_t v = limits.lowPass[i];
        // With a high-pass of 60 and 100, 200 and 400 offered, 200 is chosen; the list need not be
        // sorted.
        if (v >= twice && v < result)
            result = v;
    }
    return result;
}

std::int32_t HighPassAfterLowPass(std::int32_t highPass, std::int32_t lowPass, const CHardModule::Limits& limits)
{
    if (lowPass >= 2 * std::int64_t{highPass})
        return highPass;
    std::int32_t result = 0;
    const std::uint32_t n = std::min<std::uint32_t>(limits.highPassCount, 10);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::int32_t v = limits.highPass[i];
        // With a low-pass of 100 and 20, 50 and 60 offered, 50 is chosen.
        if (2 * std::int64_t{v} <= lowPass && v > result)
            result = v;
    }
    return result;
}

std::vector<std::size_t> FilterBankChoices(const std::vector<FilterBankEntry>& table, std::uint16_t systemType,
                                           std::uint32_t samplingKHz)
{
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const FilterBankEntry& e = table[i];
        // The codes 3 and 8 are tested on type, while kind is compared with the system type. The
        // test for 0 matters when samplingKHz is itself 0.
        if (e.kind == systemType && e.type != 8 && e.type != 3 && e.adcFrequency != 0 && e.adcFrequency == samplingKHz)
            out.push_back(i);
    }
    return out;
}

std::uint32_t CalibratorCode(std::int32_t amplitude, std::uint32_t scale, float voltsPerCode)
{
    constexpr double kLowest = 63;
    constexpr double kHighest = 875;
    const double step = static_cast<double>(scale) * static_cast<double>(voltsPerCode);
    double code = step == 0 ? kHighest : amplitude / step + 0.5;
    if (std::isnan(code))
        code = kHighest;
    // Clamping comes before the conversion, because converting a double outside the target's range
    // is undefined. Amplitude 100 with a step of 0.5 gives 200.5, then 200.
    code = std::clamp(code, kLowest, kHighest);
    return static_cast<std::uint32_t>(code);
}

std::int64_t StepValue(std::int64_t smallest, std::int64_t largest, int step, std::int64_t low, std::int64_t high)
{
    std::int64_t v = (step > 0 ? smallest : largest) + step;
    v = std::max(v, low);
    // high is applied last, so it wins if low lies above it.
    v = std::min(v, high);
    return v;
}

} // namespace SettingsLists
