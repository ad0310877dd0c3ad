/*
 * Works out a channel's next threshold from the noise history when its mark is set, otherwise from
 * the current threshold. The result is then limited to the channel's range and dropped if it moved
 * too little.
 */
#include "kernel/data/CAutoThreshold.h"

#include "common/RoundToInt.h"
#include "kernel/data/CNoiseHistory.h"

#include <algorithm>
#include <cmath>

std::optional<std::uint32_t> CAutoThreshold::Compute(const AutoThresholdSettings& settings,
                                                     const Channel& channel,
                                                     CNoiseHistory& history)
{
    std::uint32_t low = channel.low;
    if (low <= settings.minimum)
        low = settings.minimum;
    std::uint32_t threshold = 0;
    if (history.NoisePresent()) {
        // A channel without a scale would divide by zero: leave its threshold alone.
        if (!(channel.microVoltsPerAdc > 0) || !std::isfinite(channel.microVoltsPerAdc))
            return std::nullopt;
        // The history holds 32 entries, whatever the settings ask for.
        const std::uint32_t packs = std::clamp<std::uint32_t>(settings.packs, 1, CNoiseHistory::kEntries);
        // Dividing by the scale brings the mean to ADC units; packs is at least 1, so it cannot
        // make the divisor zero.
        const double mean = history.Sum(packs) / (channel.microVoltsPerAdc * packs);
        // A margin of 6 dB is a factor of about 1.995, so a mean of 100 gives 200.
        threshold = static_cast<std::uint32_t>(
            RoundToInt(std::pow(10.0, settings.marginDb / 20.0) * mean));
        history.SetNoisePresent(false);
    } else {
        threshold = static_cast<std::uint32_t>(
            RoundToInt(double(channel.current) * std::pow(10.0, settings.stepDb / 20.0)));
        history.SetNewest(0.0f);
    }
    if (threshold < low)
        threshold = low;
    // The upper limit comes last, so it wins over a settings minimum above it.
    if (threshold > channel.high)
        threshold = channel.high;
    const std::uint32_t change =
        threshold > channel.current ? threshold - channel.current : channel.current - threshold;
    if (change < settings.hysteresis)
        return std::nullopt;
    return threshold;
}
