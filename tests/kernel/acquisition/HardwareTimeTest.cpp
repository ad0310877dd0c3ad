#include "kernel/acquisition/HardwareTime.h"

#include <gtest/gtest.h>

namespace {

struct ConversionCase {
    const char* name;
    std::uint32_t boardType;
    std::uint32_t boardVersion;
    std::uint32_t quant;
    std::int16_t correction;
    TAG_AETIME start;
    std::uint32_t ticks;
    std::uint16_t fraction;
    TAG_AETIME expected;
};

class HardwareTimeConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(HardwareTimeConversion, GivesTheStampWithMicrosecondCarry)
{
    const ConversionCase& c = GetParam();
    HardwareTime::Basis basis;
    basis.start = c.start;
    basis.quant = c.quant;
    basis.boardType = c.boardType;
    basis.boardVersion = c.boardVersion;
    basis.correction = c.correction;
    const TAG_AETIME t = HardwareTime::Convert(basis, c.ticks, c.fraction);
    // Packed fields are copied before gtest binds references to them.
    EXPECT_EQ(+t.sec, +c.expected.sec);
    EXPECT_EQ(+t.usec, +c.expected.usec);
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, HardwareTimeConversion,
    ::testing::Values(
        // Plain: X = S µs + F + Tr × q, W = Ts × q (q = 148 until set).
        ConversionCase{"plain_carry", 0, 0, 148, 0, {1000, 999900}, 1, 2, {1001, 50}},
        ConversionCase{"plain_seconds", 0, 0, 148, 0, {1000, 999900}, 3000001, 0, {1445, 48}},
        ConversionCase{"plain_correction_added", 0, 0, 148, 7, {1000, 0}, 0, 3, {1000, 10}},
        ConversionCase{"plain_correction_wraps_16_bits", 0, 0, 148, -3, {1000, 0}, 0, 1, {1000, 65534}},
        ConversionCase{"plain_new_board_counts_65536", 0, 20030, 148, 0, {10, 0}, 2, 0, {10, 131072}},
        // Board type 0xAF51 with a fraction: X = (Tr × q + F) / 10 + S µs, W = Ts × q / 10.
        ConversionCase{"scaled_fraction_carry", 0xAF51, 0, 148, 0, {1000, 999999}, 1000002, 5, {7554, 13106}},
        // Board type 0xAF51 without a fraction: X = Tr × q / 810 + S µs, W = Ts × q / 810.
        ConversionCase{"scaled_no_fraction_carry", 0xAF51, 0, 148, 0, {1000, 990000}, 2000810, 0, {1162, 55536}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HardwareTime, TickLengthFollowsBoardVersionAndType)
{
    HardwareTime::Basis basis;
    basis.quant = 200;
    EXPECT_EQ(HardwareTime::Quant(basis), 200u);
    basis.boardVersion = 20029;
    EXPECT_EQ(HardwareTime::Quant(basis), 200u);
    basis.boardVersion = 20030;
    EXPECT_EQ(HardwareTime::Quant(basis), 65536u);
    basis.boardVersion = 0;
    basis.boardType = 0xAF51;
    EXPECT_EQ(HardwareTime::Quant(basis), 65536u);
}

TEST(HardwareTime, IntervalWindowIsTwoIntervalsEitherSide)
{
    const TAG_AETIME start{1000, 500000};
    const std::uint32_t l = 1000000;
    EXPECT_TRUE(HardwareTime::InIntervalWindow({1002, 500000}, start, l));
    EXPECT_FALSE(HardwareTime::InIntervalWindow({1002, 500001}, start, l));
    EXPECT_TRUE(HardwareTime::InIntervalWindow({998, 500000}, start, l));
    EXPECT_FALSE(HardwareTime::InIntervalWindow({998, 499999}, start, l));
    EXPECT_FALSE(HardwareTime::InIntervalWindow({0, 0}, {0, 0}, l)); // no time at all
}

TEST(HardwareTime, AWildTimeCannotWrapIntoTheWindow)
{
    // 2^32 + 5 µs after the start: a 32-bit difference would wrap to 5 µs.
    const TAG_AETIME start{1000, 0};
    const TAG_AETIME wild{1000 + 4294, 967301};
    EXPECT_FALSE(HardwareTime::InIntervalWindow(wild, start, 1000000));
    // 2^32 + 10 µs before the start.
    const TAG_AETIME wildBefore{10000 - 4294 - 1, 1000000 - 967301};
    EXPECT_FALSE(HardwareTime::InIntervalWindow(wildBefore, {10000, 5}, 1000000));
}

} // namespace
