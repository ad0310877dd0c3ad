/*
 * Checks a parser that skips leading blanks, reads the longest number the text starts with and
 * ignores the rest, giving 0 when there is none.
 */
#include "common/ReadDecimal.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ReadDecimalTest, ReadsTheLeadingNumber)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.36", 12.36}, {"  -4.5e2x", -450.0}, {"1,5", 1.0}, {"", 0.0}, {"abc", 0.0},
        {".5", 0.5},      {"7.", 7.0},           {"+3", 3.0}, {"2e", 2.0}, {"\t0.0009", 0.0009},
        {"-", 0.0},       {".", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ReadDecimal(c.text), c.value) << c.text;
    // Too large for a double gives infinity, so it differs from unreadable text.
    EXPECT_TRUE(std::isinf(ReadDecimal("1e999")));
}
