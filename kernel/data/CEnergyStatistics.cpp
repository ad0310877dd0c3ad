#include "kernel/data/CEnergyStatistics.h"

#include <algorithm>
#include <iterator>

void CEnergyStatistics::Clear()
{
    std::fill(std::begin(history_), std::end(history_), 0.0);
    std::fill(std::begin(largest_), std::end(largest_), 0.0);
}

void CEnergyStatistics::Add(double energy)
{
    std::copy_backward(history_, history_ + kHistory - 1, history_ + kHistory);
    history_[0] = energy;
    if (energy > largest_[0]) {
        largest_[0] = energy;
        std::sort(std::begin(largest_), std::end(largest_));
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
    for (std::uint32_t i = 0; i < used; ++i)
        sum += history_[i];
    return sum / n;
}
