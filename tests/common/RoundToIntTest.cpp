/*
 * Checks the rounding of a double to a 32-bit integer, first on a table of chosen inputs and then
 * against a plain reference over values crowded around halves and the range limits, plus random
 * ones. Input beyond the range is held at the nearer limit, and NaN gives 0.
 */
#include "common/RoundToInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

struct RoundCase {
    double in;
    std::int32_t out;
};

TEST(RoundToInt, RoundsHalfAwayFromZeroAndSaturates)
{
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    const RoundCase cases[] = {
        {2.5, 3},         {-2.5, -3},       {-2.4, -2},   {2.4, 2},
        {0.0, 0},         {-0.5, -1},       {0.49999, 0}, {1e12, kMax},
        {-1e12, kMin},    {2147483647.0, kMax},           {-2147483648.0, kMin},
        {2147483646.6, kMax},               {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), kMax},
        {-std::numeric_limits<double>::infinity(), kMin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToInt(c.in), c.out) << "input " << c.in;
}

// The rounding written the long way: shift by a half, truncate, then saturate.
std::int32_t RoundByTruncating(double x)
{
    // NaN has to be caught first: it fails both limit checks below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(x))
        return 0;
    const double t = std::trunc(x >= 0.0 ? x + 0.5 : x - 0.5);
    // The limits are compared as doubles, before the cast, because casting a value outside the
    // 32-bit range is undefined.
    if (t >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (t <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(t);
}

TEST(RoundToInt, AgreesWithTruncationNearHalvesAndBounds)
{
    std::vector<double> values;
    for (double base : {0.0, 1.0, -1.0, 2147483646.0, 2147483647.0, -2147483647.0, -2147483648.0, -2147483649.0})
        for (double off : {-0.5, -0.25, 0.0, 0.25, 0.5, 0.75}) {
            const double v = base + off;
            values.push_back(v);
            // The nearest doubles on both sides of v. Just below 0.5, adding 0.5 already rounds to
            // 1.0, so both functions must give 1 there, although std::round gives 0.
            values.push_back(std::nextafter(v, 1e300));
            values.push_back(std::nextafter(v, -1e300));
        }
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> wide(-3e9, 3e9), narrow(-1000, 1000);
    for (int i = 0; i < 100000; ++i) {
        values.push_back(wide(rng));
        // Lands exactly on a half, which a plain random draw would hardly ever hit: 12.3 becomes
        // 12.5.
        values.push_back(std::round(narrow(rng)) + 0.5);
    }
    for (double v : values)
        ASSERT_EQ(RoundToInt(v), RoundByTruncating(v)) << "input " << v;
}

} // namespace
