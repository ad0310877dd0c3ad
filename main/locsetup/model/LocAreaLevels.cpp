/*
 * Steps and switches the three thresholds of one criterion: Step computes in 64-bit copies and
 * writes them back only when the whole result fits, while SwitchOff clears the flags from one
 * level upwards.
 */
#include "main/locsetup/model/LocAreaLevels.h"

#include <limits>

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::uint32_t>::max();

} // namespace

bool LocAreaLevels::Step(Thresholds& t, int level, int step)
{
    if (level < 0 || level > 2 || !t[std::size_t(level)])
        return false;
    std::array<std::optional<std::int64_t>, 3> v;
    for (std::size_t k = 0; k < 3; ++k)
        if (t[k])
            v[k] = *t[k];
    // Raising level 0 of {5, 6, 7} by 1 gives 6, which pushes the others to 7 and 8.
    const std::int64_t next = *v[std::size_t(level)] + step;
    if (next < level || next > kLargest)
        return false;
    v[std::size_t(level)] = next;
    // Upwards from a raised level, downwards from a lowered one; level 2 looks both ways.
    if (level < 2)
        for (std::size_t k = std::size_t(level); k < 2; ++k)
            if (v[k] && v[k + 1] && *v[k] >= *v[k + 1])
                v[k + 1] = *v[k] + 1;
    if (level > 0)
        for (std::size_t k = std::size_t(level); k > 0; --k)
            if (v[k] && v[k - 1] && *v[k - 1] >= *v[k])
                v[k - 1] = *v[k] - 1;
    // A push can carry a higher level past the largest count; returning here leaves the caller's
    // thresholds untouched.
    for (std::size_t k = 0; k < 3; ++k)
        if (v[k] && (*v[k] < 0 || *v[k] > kLargest))
            return false;
    for (std::size_t k = 0; k < 3; ++k)
        if (v[k])
            t[k] = std::uint32_t(*v[k]);
    return true;
}

void LocAreaLevels::SwitchOff(std::array<int, 3>& on, int level)
{
    for (int k = level; k >= 0 && k < 3; ++k)
        on[std::size_t(k)] = 0;
}
