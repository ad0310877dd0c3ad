/*
 * Checks how a filter page keeps its threshold, its filtered samples and its shown flag in step. A
 * changed threshold zeroes the samples and clears the flag, while a calculation fills the samples
 * and a refused one leaves them alone. The tests read the page's members directly after each call.
 */
#include "wave/analysis/FilterPage.h"

#include "TfTestSignals.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

bool AllZero(const FilterPage& page)
{
    return std::all_of(page.m_pFilteredSamples.begin(), page.m_pFilteredSamples.end(),
                       [](std::int16_t v) { return v == 0; });
}

struct ThresholdCase {
    std::int32_t stored;
    std::int32_t typed;
    std::int32_t expected;
    bool changed;
};

class FilterThreshold : public ::testing::TestWithParam<ThresholdCase> {};

// A typed value other than the stored one is clamped to 0..100 and invalidates the shown
// filtered signal; typing the stored value again changes nothing.
TEST_P(FilterThreshold, ClampsAndInvalidates)
{
    const ThresholdCase c = GetParam();
    FilterPage page;
    page.m_nFilterPercent = c.stored;
    // The signal has to be calculated before the threshold is typed: without non-zero samples the
    // unchanged cases could not show that the signal survives.
    const auto x = tftest::Tone(2048, 3000, 100, 2000);
    ASSERT_EQ(page.Calculate(x.data(), 2048), "");
    page.m_bShowFiltered = true;

    EXPECT_EQ(page.SetThresholdPercent(c.typed), c.changed);
    EXPECT_EQ(page.m_nFilterPercent, c.expected);
    EXPECT_EQ(page.m_bShowFiltered, !c.changed);
    EXPECT_EQ(AllZero(page), c.changed);
}

// The comparison uses the typed value before clamping: -5 on a stored 0 ends at 0 again, yet it
// counts as a change and drops the signal.
INSTANTIATE_TEST_SUITE_P(Values, FilterThreshold,
                         ::testing::Values(ThresholdCase{0, 150, 100, true}, ThresholdCase{0, -5, 0, true},
                                           ThresholdCase{30, 30, 30, false}, ThresholdCase{30, 45, 45, true},
                                           ThresholdCase{90, 90, 90, false}));

TEST(FilterPage, InvalidateReportsWhetherTheFilteredSignalWasShown)
{
    FilterPage page;
    EXPECT_EQ(page.m_pFilteredSamples.size(), FilterPage::FilteredCapacity);
    EXPECT_FALSE(page.Invalidate());
    EXPECT_TRUE(page.ToggleShowFiltered());
    EXPECT_TRUE(page.Invalidate());
    EXPECT_FALSE(page.m_bShowFiltered);
    EXPECT_TRUE(page.ToggleShowFiltered());
    EXPECT_FALSE(page.ToggleShowFiltered());
}

TEST(FilterPage, CalculateFillsTheFilteredSignal)
{
    FilterPage page;
    const auto x = tftest::Tone(65536, 3000, 100, 2000);
    ASSERT_EQ(page.Calculate(x.data(), 65536), "");
    EXPECT_FALSE(AllZero(page));
    // A refused calculation leaves the previous signal.
    const auto before = page.m_pFilteredSamples;
    // A count of 2 is refused, and the refusal is reported as a non-empty text; an empty text
    // means success.
    EXPECT_NE(page.Calculate(x.data(), 2), "");
    EXPECT_EQ(page.m_pFilteredSamples, before);
}

} // namespace
