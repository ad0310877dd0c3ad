/*
 * Derives the legend's shown ranges and the values a bound may take from the neighbouring bounds,
 * keeping no state.
 */
#include "main/locsetup/model/ClusterBounds.h"

ClusterBounds::Shown ClusterBounds::ShownValues(const std::uint32_t (&b)[4])
{
    Shown shown{};
    shown.from[0] = 1;
    for (int k = 0; k < 4; ++k) {
        shown.to[std::size_t(k)] = b[k];
        if (k > 0)
            shown.from[std::size_t(k)] = b[k - 1] + 1;
    }
    shown.moreThan = b[3];
    return shown;
}

bool ClusterBounds::Accepts(const std::uint32_t (&b)[4], int k, std::int64_t value)
{
    if (value <= 0 || k < 0 || k > 3)
        return false;
    // Compared in 64 bits, so a large bound cannot turn negative.
    if (k > 0 && value <= std::int64_t(b[k - 1]))
        return false;
    if (k < 3 && value >= std::int64_t(b[k + 1]))
        return false;
    return true;
}

std::array<std::uint32_t, 2> ClusterBounds::SpinRange(const std::uint32_t (&b)[4], int k)
{
    // Bounds 5, 10, 20, 50 with k = 1 give 6 to 19.
    const std::uint32_t low = k == 0 ? 1 : b[k - 1] + 1;
    const std::uint32_t high = k == 3 ? kMaxBound : b[k + 1] - 1;
    return {low, high};
}
