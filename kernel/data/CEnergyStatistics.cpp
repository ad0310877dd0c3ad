#include "kernel/data/CEnergyStatistics.h"

#include <algorithm>
#include <iterator>

void CEnergyStatistics::Clear()
{
    std::fill(std::begin(history_), std::end(history_), 0.0);
    std::fill(std::begin(largest_), std::end(largest_), 0.0);
    newest_ = 0;
}

void CEnergyStatistics::AddToLargest(double energy)
{
    if (energy > largest_[0]) {
        // The smallest of the ten goes; the new one slides up to its place in the order.
        std::uint32_t i = 0;
        while (i + 1 < kLargest && largest_[i + 1] < energy) {
            largest_[i] = largest_[i + 1];
            ++i;
        }
        largest_[i] = energy;
    }
}

double CEnergyStatistics::H_GetSValue(std::uint32_t n) const
{
    if (n == 0)
        return 0.0;
    double sum = 0;
    for (double e : largest_)
        sum += e;
    return sum / n;
}

double CEnergyStatistics::H_GetSkValue(std::uint32_t n) const
{
    if (n == 0)
        return 0.0;
    // The history holds 200 energies; more are never read.
    const std::uint32_t used = std::min(n, kHistory);
    double sum = 0;
    std::uint32_t at = newest_;
    for (std::uint32_t i = 0; i < used; ++i) {
        sum += history_[at];
        at = at == 0 ? kHistory - 1 : at - 1;
    }
    return sum / n;
}
