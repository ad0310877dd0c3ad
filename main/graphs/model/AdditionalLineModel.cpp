/*
 * Holds one extra line with its points and works out round limits for its axis. Create drops the
 * old line before anything else, so a failed call leaves no line; the settings survive both Create
 * and Release.
 */
#include "main/graphs/model/AdditionalLineModel.h"

#include "common/RoundToInt.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::int64_t Trunc(double v)
{
    // Clamping comes before the cast because converting a double outside the target's range is
    // undefined; NaN would pass through the clamp, so it is turned into 0 first.
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(v))
        return 0;
    return static_cast<std::int64_t>(std::trunc(std::clamp(v, lo, hi)));
}

// The round step multiple within [1.02 x |v|, 1.2 x |v|]; the last step that fits wins.
std::int64_t RoundBound(std::int64_t v, std::int64_t fallback)
{
    const double magnitude = static_cast<double>(std::llabs(v));
    const std::int64_t lo = Trunc(magnitude * 1.02);
    const std::int64_t hi = RoundToInt(magnitude * 1.2);
    std::int64_t bound = fallback;
    // For 730 the window is 744 to 876: step 2 gives 876, step 100 gives 800, step 200 also 800,
    // while 500 and 1000 miss it, so 800 is returned.
    for (std::int64_t s : {2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
        const std::int64_t a = s * (hi / s);
        if (a <= hi && a >= lo)
            bound = a;
    }
    return bound;
}

} // namespace

AdditionalLineModel::AdditionalLineModel()
{
    settings_.thickness = 1;
}

bool AdditionalLineModel::Create(std::uint32_t points)
{
    Release();
    if (points == 0)
        return false;
    try {
        points_.assign(points, PointI{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    line_ = AdditionalLine{};
    line_.penColour = settings_.colour;
    line_.penWidth = 4 * settings_.thickness;
    line_.shown = 1;
    line_.axisTop = 10;
    line_.axisBottom = 0;
    capacity_ = points;
    exists_ = true;
    return true;
}

void AdditionalLineModel::Release()
{
    points_.clear();
    line_ = AdditionalLine{};
    capacity_ = 0;
    exists_ = false;
}

std::pair<std::int32_t, std::int32_t> AdditionalLineModel::SecondAxisRange(double b, double t,
                                                                          double exponent)
{
    // With b = -3, t = 730 and exponent 1, f is 10, low becomes -10 and high 730; the result is
    // (-11, 800), as the rounded bottom equals low and is moved out by one.
    const double f = std::pow(10.0, std::clamp(exponent, -9.0, 9.0));
    const std::int64_t low = Trunc(std::floor(b / f) * f);
    const std::int64_t high = Trunc(std::ceil(t / f) * f);
    std::int64_t bottom = 0;
    std::int64_t top = 0;
    if (low < 0)
        bottom = -RoundBound(low, -Trunc(low * 1.05));
    if (high > 0)
        top = RoundBound(high, Trunc(high * 1.05));
    if (bottom == low)
        bottom = low - 1;
    if (top == high)
        top = high + 1;
    // These resets must follow the steps above: a low of 0 has just turned bottom into -1.
    if (low >= 0)
        bottom = 0;
    if (high <= 0)
        top = 0;
    if (top <= bottom)
        top += 10;
    return {static_cast<std::int32_t>(bottom), static_cast<std::int32_t>(top)};
}
