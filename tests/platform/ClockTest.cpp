/*
 * Checks that a manual clock stands still until it is told to move, its steady and system times
 * advancing together, and that the real clock's steady time does not run backwards.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockTest, ManualClockMovesOnlyWhenAdvanced) {
    plat::ManualClock clock;
    const auto steady = clock.steadyNow();
    const auto system = clock.systemNow();
    EXPECT_EQ(clock.steadyNow(), steady);
    clock.advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(clock.steadyNow() - steady, std::chrono::milliseconds(1500));
    EXPECT_EQ(clock.systemNow() - system, std::chrono::milliseconds(1500));
    // Whole days convert to the clock's tick without rounding, so exact equality can be expected.
    const auto day = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 20000);
    clock.setSystemNow(day);
    EXPECT_EQ(clock.systemNow(), day);
}

TEST(ClockTest, SystemClockIsMonotonic) {
    const plat::IClock& clock = plat::SystemClock::instance();
    const auto a = clock.steadyNow();
    const auto b = clock.steadyNow();
    EXPECT_LE(a, b);
}

} // namespace
