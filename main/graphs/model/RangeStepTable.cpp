/*
 * Supplies the fixed steps by which automatic ranges widen. A caller passes a data value through
 * Stretch for 5 % of headroom, then lets RaiseTop or LowerBottom walk the table until the bound
 * takes it in or the table ends. The bound and its index belong to the caller and must be kept
 * together between calls.
 */
#include "main/graphs/model/RangeStepTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::int32_t TOPS[RangeStepTable::LAST + 1] = {
    10,       25,       50,        100,       150,       250,       500,
    1000,     2500,     5000,      10000,     25000,     50000,     100000,
    250000,   500000,   1000000,   2500000,   5000000,   10000000,  25000000,
    50000000, 100000000, 250000000, 500000000, 1000000000};

constexpr std::int32_t BOTTOMS[RangeStepTable::LAST + 1] = {
    -2,       -5,       -10,       -20,       -30,        -50,        -100,
    -200,     -500,     -1000,     -2000,     -5000,      -10000,     -20000,
    -50000,   -100000,  -200000,   -500000,   -1000000,   -2000000,   -5000000,
    -10000000, -20000000, -50000000, -100000000, -200000000};

int Clamp(int index)
{
    return std::clamp(index, 0, RangeStepTable::LAST);
}

} // namespace

std::int32_t RangeStepTable::Top(int index)
{
    return TOPS[Clamp(index)];
}

std::int32_t RangeStepTable::Bottom(int index)
{
    return BOTTOMS[Clamp(index)];
}

std::int64_t RangeStepTable::Stretch(double value)
{
    const double v = std::trunc(value * 1.05);
    // NaN passes through a clamp unchanged, and converting it to an integer is undefined, so it is
    // caught first.
    if (std::isnan(v))
        return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int64_t>(std::clamp(v, lo, hi));
}

bool RangeStepTable::RaiseTop(std::int32_t& top, std::int32_t& index, std::int64_t v)
{
    const std::int32_t old = top;
    // The test looks at the current top, which need not be a table entry: top 10000 with index 0
    // and v = 20000 walks from 25 up to 25000.
    while (top < v && index < LAST) {
        ++index;
        top = TOPS[index];
    }
    return top != old;
}

bool RangeStepTable::LowerBottom(std::int32_t& bottom, std::int32_t& index, std::int64_t v)
{
    const std::int32_t old = bottom;
    while (bottom > v && index < LAST) {
        ++index;
        bottom = -TOPS[index];
    }
    return bottom != old;
}
