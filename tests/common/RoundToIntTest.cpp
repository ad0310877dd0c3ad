#include "common/RoundToInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

} // namespace
