/*
 * Keeps a channel's noise values in a plain array that Push shifts, so index 0 is the newest and
 * the first packs entries are the latest ones. Sum and Compute read that front part; Compute
 * passes over it twice, first for the means and then for the deviations from them.
 */
#include "kernel/data/CNoiseHistory.h"

#include <algorithm>
#include <iterator>
#include <cmath>

void CNoiseHistory::Clear()
{
    std::fill(std::begin(entries_), std::end(entries_), 0.0f);
    noisePresent_ = false;
}

void CNoiseHistory::Push(float value)
{
    // Copies from the back because the ranges overlap; the oldest value drops out.
    std::copy_backward(entries_, entries_ + kEntries - 1, entries_ + kEntries);
    entries_[0] = value;
    // After the shift this is the former newest value, so 0 here means an empty history.
    if (entries_[1] == 0.0f)
        std::fill(std::begin(entries_), std::end(entries_), value);
}

double CNoiseHistory::Sum(std::uint32_t packs) const
{
    packs = std::clamp<std::uint32_t>(packs, 1, kEntries);
    double sum = 0;
    for (std::uint32_t i = 0; i < packs; ++i)
        sum += entries_[i];
    return sum;
}

CNoiseHistory::Statistics CNoiseHistory::Compute(std::uint32_t packs) const
{
    packs = std::min(packs, kEntries);
    double sum = 0;
    double sumDb = 0;
    std::uint32_t used = 0;
    for (std::uint32_t i = 0; i < packs; ++i) {
        // Zero entries have no logarithm and must not pull the mean down.
        if (entries_[i] > 0) {
            sum += entries_[i];
            sumDb += 20.0 * std::log10(double(entries_[i]));
            ++used;
        }
    }
    Statistics result;
    if (used == 0)
        return result;
    const double mean = sum / used;
    const double meanDb = sumDb / used;
    double spread = 0;
    double spreadDb = 0;
    for (std::uint32_t i = 0; i < packs; ++i) {
        if (entries_[i] > 0) {
            const double v = entries_[i];
            spread += (mean - v) * (mean - v);
            const double d = meanDb - 20.0 * std::log10(v);
            spreadDb += d * d;
        }
    }
    result.mean = float(mean);
    result.meanDb = float(meanDb);
    // Divides by the number of used entries, so a single one gives 0. Values 1 and 10 give mean
    // 5.5 and deviation 4.5, and 10 for both in dB.
    result.deviation = float(std::sqrt(spread / used));
    result.deviationDb = float(std::sqrt(spreadDb / used));
    return result;
}
