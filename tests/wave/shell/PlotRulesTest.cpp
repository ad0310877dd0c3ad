/*
 * Checks the arithmetic behind the plots against tables of inputs and expected results, without
 * opening a window. The tests call the functions of AxisTickBuilder, PlotRules and MapPalette
 * directly and share no state, so they can run in any order. AxisTickBuilder::Build takes the
 * number of divisions by reference and may change it, which is why each call gets its own
 * variable. In the palette test one set of options is changed step by step, so each expected
 * colour depends on the lines above it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "wave/shell/base/AxisTickBuilder.h"
#include "wave/shell/datawnd/MapPalette.h"
#include "wave/shell/datawnd/panes/PlotRules.h"

namespace {

// One axis: its range, the divisions asked for, the divisions Build leaves in the variable, and
// the tick values from the minimum upwards.
struct TickCase {
    std::int32_t minimum, maximum;
    std::uint32_t divisions;
    std::uint32_t expectedDivisions;
    std::vector<std::int32_t> values;
};

TEST(AxisTickBuilderTest, TickValuesAndGrownDivisions)
{
    // The step is the span divided by the divisions in whole numbers, and the count is then worked
    // out again. For 0 to 10 in 4, the step is 2, which fits 5 times, so the divisions grow to 5.
    // For 0 to 1000 in 3, the step is 333 and the last tick stands at 999, short of the maximum.
    const TickCase cases[] = {
        {-32768, 32768, 4, 4, {-32768, -16384, 0, 16384, 32768}},
        {0, 1000, 3, 3, {0, 333, 666, 999}},
        {0, 10, 4, 5, {0, 2, 4, 6, 8, 10}},
        {-5, 5, 3, 3, {-5, -2, 1, 4}},
        {-10, 10, 4, 4, {-10, -5, 0, 5, 10}},
    };
    for (const TickCase& c : cases) {
        // A copy, because Build writes the new count back and the table is constant.
        std::uint32_t divisions = c.divisions;
        const auto ticks = AxisTickBuilder::Build(c.minimum, c.maximum, divisions, 1.0, 1.0, 0);
        std::vector<std::int32_t> values;
        for (const auto& t : ticks)
            values.push_back(t.value);
        EXPECT_EQ(values, c.values) << c.minimum << ".." << c.maximum << " / " << c.divisions;
        EXPECT_EQ(divisions, c.expectedDivisions);
    }
    // No divisions give no ticks, and no division by zero.
    std::uint32_t none = 0;
    EXPECT_TRUE(AxisTickBuilder::Build(0, 10, none, 1.0, 1.0, 0).empty());
}

TEST(AxisTickBuilderTest, LabelsOfATimeScaleAndMillions)
{
    std::uint32_t divisions = 4;
    // The fourth argument scales positions, the fifth labels, and the last is the decimals. The
    // tick at 250 thus stands at 250 · 2 = 500 and reads 250 · 0.2 = 50.0.
    const auto ticks = AxisTickBuilder::Build(0, 1000, divisions, 2.0, 0.2, 1);
    std::vector<std::string> labels;
    std::vector<std::int32_t> positions;
    for (const auto& t : ticks) {
        labels.push_back(t.label);
        positions.push_back(t.position);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"0.0", "50.0", "100.0", "150.0", "200.0"}));
    EXPECT_EQ(positions, (std::vector<std::int32_t>{0, 500, 1000, 1500, 2000}));
    // From a million the label turns to exponent form; just below, it is written out in full.
    EXPECT_EQ(AxisTickBuilder::Label(1500000.0, 0), "1.5E6");
    EXPECT_EQ(AxisTickBuilder::Label(999999.0, 0), "999999");
    // -2.25 is exact in binary, so this is a true tie, and it goes to the even digit.
    EXPECT_EQ(AxisTickBuilder::Label(-2.25, 1), "-2.2");
}

// Labels of a scale in units of an uneven internal step: a spectrum's bins of 2000/16384 kHz
// and a time scale of 0.5 µs samples.
TEST(AxisTickBuilderTest, LabelsReadRoundStepsWhereTheTicksStandWithinAUnitOfThem)
{
    // The factor is what one internal unit is worth on the label: a bin of 2000 / 16384 is 0.122
    // kHz. A step of 100 kHz is 819.2 bins, 0.2 from the 819 used, so it is rounded. A step of
    // 2000 bins is 244.14 kHz; 240 and 250 are 34 and 48 bins away, so it stays.
    struct Case {
        std::int32_t minimum, maximum;
        std::uint32_t divisions;
        double factor;
        int decimals;
        std::vector<std::string> labels;
    } cases[] = {
        // 819 bins a step are 99.98 kHz: the labels count hundreds.
        {0, 4096, 5, 2000.0 / 16384, 1, {"0.0", "100.0", "200.0", "300.0", "400.0", "500.0"}},
        {0, 8192, 5, 2000.0 / 16384, 1, {"0.0", "200.0", "400.0", "600.0", "800.0", "1000.0"}},
        {-3276, 3276, 4, 2000.0 / 16384, 1, {"-400.0", "-200.0", "0.0", "200.0", "400.0"}},
        // A start off the steps keeps its own value when rounding would move it by a unit.
        {1, 4097, 5, 2000.0 / 16384, 1, {"0.1", "100.1", "200.1", "300.1", "400.1", "500.1"}},
        {1, 4097, 5, 2000.0 / 163840, 2, {"0.01", "10.01", "20.01", "30.01", "40.01", "50.01"}},
        // No round figure within a unit: the values as they are.
        {-4000, 4000, 4, 2000.0 / 16384, 1, {"-488.3", "-244.1", "0.0", "244.1", "488.3"}},
        // A step that no coarser figure meets within a unit keeps its own value.
        {0, 1000, 3, 1.0, 0, {"0", "333", "666", "999"}},
        {0, 1000, 4, 0.5, 1, {"0.0", "125.0", "250.0", "375.0", "500.0"}},
        {0, 2997, 3, 1.0, 0, {"0", "999", "1998", "2997"}},
    };
    for (const Case& c : cases) {
        std::uint32_t divisions = c.divisions;
        std::vector<std::string> labels;
        for (const auto& t : AxisTickBuilder::Build(c.minimum, c.maximum, divisions, 1.0, c.factor, c.decimals))
            labels.push_back(t.label);
        EXPECT_EQ(labels, c.labels) << c.minimum << ".." << c.maximum << " x " << c.factor;
    }
}

TEST(PlotRulesTest, AutomaticAmplitudeRange)
{
    // The top is the next step of the leading digit above the peak, so 500 gives 600 and not 500.
    // It is at least 10, even for silence, and at most 65536, where 60001 would otherwise give
    // 70000.
    const std::pair<std::uint32_t, std::int32_t> cases[] = {
        {500, 600}, {40000, 50000}, {32768, 40000}, {3, 10}, {60001, 65536}, {0, 10}, {7, 10}, {12, 20}, {99, 100}};
    for (const auto& [peak, top] : cases)
        EXPECT_EQ(PlotRules::AmplitudeTop(peak), top) << "peak " << peak;
}

TEST(PlotRulesTest, SmoothingWindowFromTypedWidth)
{
    // The window is twice the half width plus 1 and therefore odd. The sign is dropped and the
    // half rounded down: 10 gives 5 and 11, 7.9 gives 3 and 7. Half widths stay between 1 and
    // 32767, hence windows from 3 to 65535.
    const std::pair<double, std::int32_t> cases[] = {{0, 3},  {1, 3},         {2, 3},         {3, 3},   {10, 11},
                                                     {100000, 65535}, {-7, 7}, {65535, 65535}, {7.9, 7}};
    for (const auto& [typed, window] : cases)
        EXPECT_EQ(PlotRules::SmoothingWindow(PlotRules::SmoothingHalfWidth(typed)), window) << "typed " << typed;
    EXPECT_EQ(PlotRules::SpinHalfWidth(1, -1), 1) << "the spin never goes below a window of 3";
    // 33000 is cut to 32767, the half width of the widest window.
    EXPECT_EQ(PlotRules::SpinHalfWidth(32000, 1000), 32767);
}

TEST(PlotRulesTest, SpectrumReadoutDecimalsGrowAsTheSpanShrinks)
{
    // The first argument is the least number of decimals. A span of 0.05 asks for 3, but a scale
    // that already has 4 keeps them.
    EXPECT_EQ(PlotRules::SpectrumDecimals(0, 0.05), 3);
    EXPECT_EQ(PlotRules::SpectrumDecimals(1, 0.5), 2);
    EXPECT_EQ(PlotRules::SpectrumDecimals(1, 50.0), 1);
    EXPECT_EQ(PlotRules::SpectrumDecimals(4, 0.05), 4);
}

TEST(PlotRulesTest, MapReadoutRowBelowOneKilohertz)
{
    // A whole-kHz step stays as the read-out always took it.
    EXPECT_EQ(PlotRules::MapRow(100.0, 5.0), 20);
    // 4.6 is rounded to 5 before dividing; the plain quotient would be 21.
    EXPECT_EQ(PlotRules::MapRow(100.0, 4.6), 20);
    // A fine Wigner step rounds to 0 kHz: the row comes from the step as it is.
    EXPECT_EQ(PlotRules::MapRow(100.0, 0.25), 400);
    EXPECT_EQ(PlotRules::MapRow(1.0, 0.49), 2);
}

TEST(PlotRulesTest, DragRectIsNeverEmpty)
{
    struct Case {
        GdiRect band;
        GdiRect expected;
    };
    // Pixels of a 100 by 100 plot become units of a range of 0 to 100, with the vertical axis
    // flipped: pixel row 0 is 100 and row 99 is 1. Corners given in reverse are put in order. A
    // band of a single point is widened by one unit each way, even at the edge, where the right
    // side becomes 101.
    const Case cases[] = {
        {{0, 0, 99, 99}, {0, 100, 99, 1}},
        {{99, 99, 0, 0}, {0, 100, 99, 1}},
        {{50, 50, 50, 50}, {50, 51, 51, 50}},
        {{100, 100, 100, 100}, {100, 1, 101, 0}},
    };
    for (const Case& c : cases) {
        const GdiRect r = PlotRules::DragRect(c.band, 100, 100, 0, 100, 0, 100);
        EXPECT_EQ(r, c.expected);
        // Strict order on both axes, since a plot divides by the width and height of its range.
        EXPECT_LT(r.left, r.right);
        EXPECT_GT(r.top, r.bottom);
    }
}

TEST(PlotRulesTest, CopiedRowsArePaddedToFourPixels)
{
    // Rounds up to a multiple of 4. Four pixels of any whole number of bytes fill complete 32-bit
    // words, the row alignment of Windows bitmaps.
    EXPECT_EQ(PlotRules::CopyWidth(101), 104);
    EXPECT_EQ(PlotRules::CopyWidth(104), 104);
    EXPECT_EQ(PlotRules::CopyWidth(1), 4);
}

TEST(MapPaletteTest, ColoursOfTheWheelAndTheGreyScale)
{
    MapPalette::Options o;
    o.maximum = 1000.0f;
    o.factor = 1.0f;
    EXPECT_EQ(MapPalette::Colour(1000.0f, o), RGB(238, 128, 17));
    o.logarithmic = true;
    o.factor = 0.85f;
    // The logarithmic scale ends at e^-10 of the maximum: the weaker value e^-12 gets the same
    // last colour.
    EXPECT_EQ(MapPalette::Colour(1000.0f * static_cast<float>(std::exp(-10.0)), o), RGB(141, 11, 231));
    EXPECT_EQ(MapPalette::Colour(1000.0f * static_cast<float>(std::exp(-12.0)), o), RGB(141, 11, 231));
    // Each mode is switched off again before the next is tried, as the options carry over. The
    // factor of 0.85 stays, and the grey of the maximum matches 255 · 0.15 = 38.
    o.logarithmic = false;
    o.greyscale = true;
    EXPECT_EQ(MapPalette::Colour(1000.0f, o), RGB(38, 38, 38));
    o.greyscale = false;
    // 400 of 1000 is 40 per cent, under the threshold of 50, so the cell takes the background
    // colour.
    o.thresholdPercent = 50;
    o.background = RGB(1, 2, 3);
    EXPECT_EQ(MapPalette::Colour(400.0f, o), RGB(1, 2, 3));
    EXPECT_EQ(MapPalette::Percent(400.0f, 1000.0f), 40);
    // A map whose maximum is 0 reads 0 per cent instead of dividing by zero.
    EXPECT_EQ(MapPalette::Percent(1.0f, 0.0f), 0);
}

} // namespace
