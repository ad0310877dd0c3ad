/*
 * Checks the filters that clean typed text, and the parsers and range checks that read it. Digits
 * and Number drop characters that do not fit and report how many went; Digits is also checked for
 * moving the selection along. The filters let half-typed numbers through, so the parsers must cope
 * with them.
 */
#include "kernel/settings/core/TextFilters.h"

#include <gtest/gtest.h>

using namespace TextFilters;

namespace {

TEST(TextFiltersTest, DigitsKeepTheCaretWithTheRemainingCharacters)
{
    struct Case {
        std::string text;
        int caret;
        bool minus;
        std::string out;
        int removed;
        int outCaret;
    } cases[] = {
        {"12a", 3, false, "12", 1, 2},
        {"12a3", 3, false, "123", 1, 2},
        {"1x2y3", 5, false, "123", 2, 3},
        {"-12", 1, false, "12", 1, 0},
        {"-12", 1, true, "-12", 0, 1},
        {"1-2", 2, true, "12", 1, 1},
        {"", 0, true, "", 0, 0},
    };
    for (const Case& c : cases) {
        const Filtered f = Digits(c.text, c.caret, c.caret, c.minus);
        EXPECT_EQ(f.text, c.out) << c.text;
        EXPECT_EQ(f.removed, c.removed) << c.text;
        // The caret moves back by the characters removed before it: in 12a3 with the caret at 3,
        // the a goes and the caret lands at 2, still ahead of the 3.
        EXPECT_EQ(f.selStart, c.outCaret) << c.text;
        EXPECT_EQ(f.selEnd, c.outCaret) << c.text;
    }
}

TEST(TextFiltersTest, NumbersAsCoefficientsAreTyped)
{
    // An exponent needs a digit right before it, so 1.e5 loses its e, and no point may follow it.
    // A minus is kept at the start or directly after the e.
    struct Case {
        std::string text;
        std::string out;
        int removed;
    } cases[] = {
        {"1.5e-3x", "1.5e-3", 1}, {"1.5.2", "1.52", 1}, {"1e5e2", "1e52", 1}, {"e5", "5", 1},
        {"-2.5", "-2.5", 0},      {"2-5", "25", 1},     {"1.e5", "1.5", 1},  {"1e.5", "1e5", 1},
    };
    for (const Case& c : cases) {
        const Filtered f = Number(c.text, 0, 0);
        EXPECT_EQ(f.text, c.out) << c.text;
        EXPECT_EQ(f.removed, c.removed) << c.text;
    }
    EXPECT_DOUBLE_EQ(CoefficientValue("1.5e-3"), 1.5e-3);
    // An unfinished exponent is ignored, and a lone minus counts as 0.
    EXPECT_DOUBLE_EQ(CoefficientValue("2.5e"), 2.5);
    EXPECT_DOUBLE_EQ(CoefficientValue("-"), 0.0);
}

TEST(TextFiltersTest, ValidityOfTimesGpreAndShift)
{
    EXPECT_TRUE(IsValidTime(""));
    EXPECT_TRUE(IsValidTime("1"));
    EXPECT_TRUE(IsValidTime("65535"));
    EXPECT_FALSE(IsValidTime("0"));
    EXPECT_FALSE(IsValidTime("70000"));
    // A number too long for an integer type must fail the check, not wrap into the valid range.
    EXPECT_FALSE(IsValidTime("99999999999999999999999"));
    EXPECT_TRUE(IsValidGpre("0"));
    EXPECT_TRUE(IsValidGpre("65535"));
    EXPECT_FALSE(IsValidGpre("70000"));
    EXPECT_TRUE(IsValidShift("-32767"));
    // The range is symmetric, so the lowest 16-bit value is refused.
    EXPECT_FALSE(IsValidShift("-32768"));
    EXPECT_TRUE(IsValidShift("32767"));
    EXPECT_FALSE(IsValidShift("32768"));
    EXPECT_EQ(DecimalValue("70000"), 70000);
    EXPECT_EQ(DecimalValue(""), 0);
}

} // namespace
