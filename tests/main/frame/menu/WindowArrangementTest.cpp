// The Qt-free parts of the window commands: the cells of tiled windows and what the general
// settings' change mask asks of each kind of window.
#include "main/frame/menu/GeneralSettingsChanges.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/menu/MenuCommandTable.h"
#include "main/frame/menu/MenuRules.h"
#include "main/frame/menu/TileGrid.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Uses strict comparisons, so cells that only share an edge do not overlap: with x 0 and width 500
// next to x 500, 500 < 500 is false.
bool Overlap(const TileGrid::Cell& a, const TileGrid::Cell& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

struct TileCase {
    int count;
    bool vertical;
    // Distinct x positions and y positions of the cells; -1: not checked.
    int columns;
    int rows;
};

class TileGridTest : public ::testing::TestWithParam<TileCase> {};

// Cells that stay inside the area, do not overlap pairwise and add up to its full size must cover
// it without gaps. The width 1001 leaves a remainder when split into two, three or four columns:
// three columns of 333 would reach only 999, and the area check would catch the lost pixels.
TEST_P(TileGridTest, CellsCoverTheAreaWithoutOverlapInTheirLines)
{
    const TileCase c = GetParam();
    const int width = 1001, height = 700;
    const auto cells = TileGrid::Cells(c.count, width, height, c.vertical);
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(c.count));
    long area = 0;
    std::set<int> xs, ys;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_GT(cells[i].width, 0);
        EXPECT_GT(cells[i].height, 0);
        EXPECT_LE(cells[i].x + cells[i].width, width);
        EXPECT_LE(cells[i].y + cells[i].height, height);
        area += static_cast<long>(cells[i].width) * cells[i].height;
        // The sets keep one entry per start position, so their sizes count columns and rows rather
        // than cells.
        xs.insert(cells[i].x);
        ys.insert(cells[i].y);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(Overlap(cells[i], cells[j])) << i << " and " << j;
    }
    EXPECT_EQ(area, static_cast<long>(width) * height) << "the cells cover the area";
    if (c.columns >= 0) {
        EXPECT_EQ(static_cast<int>(xs.size()), c.columns);
    }
    if (c.rows >= 0) {
        EXPECT_EQ(static_cast<int>(ys.size()), c.rows);
    }
}

// Five cells cannot be shared out equally between two columns, so rows need not start at the same
// heights in both and their number is left unchecked; the vertical case skips the columns for the
// same reason.
INSTANTIATE_TEST_SUITE_P(Tiles, TileGridTest,
                         ::testing::Values(TileCase{1, false, 1, 1}, TileCase{3, false, 1, 3},
                                           TileCase{3, true, 3, 1}, TileCase{4, false, 2, 2},
                                           TileCase{5, false, 2, -1}, TileCase{5, true, -1, 2},
                                           TileCase{10, true, 4, 3}));

// The parameterized suite runs as Tiles/TileGridTest, so this plain test can use the fixture's
// name without a clash.
TEST(TileGridTest, NothingToTileGivesNoCells)
{
    EXPECT_TRUE(TileGrid::Cells(0, 800, 600, false).empty());
    EXPECT_TRUE(TileGrid::Cells(3, 0, 600, false).empty());
}

struct MaskCase {
    std::uint32_t mask;
    int windowType;
    GeneralSettingsChanges::WindowSteps expected;
};

class ChangeMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(ChangeMaskTest, EachWindowKindTakesItsBits)
{
    const MaskCase c = GetParam();
    const auto steps = GeneralSettingsChanges(c.mask).ForWindow(c.windowType);
    EXPECT_EQ(steps.colours, c.expected.colours);
    EXPECT_EQ(steps.shownChannels, c.expected.shownChannels);
    EXPECT_EQ(steps.rebuildSpectrum, c.expected.rebuildSpectrum);
    EXPECT_EQ(steps.spectrumChannels, c.expected.spectrumChannels);
    EXPECT_EQ(steps.oscChannels, c.expected.oscChannels);
    EXPECT_EQ(steps.oscColours, c.expected.oscColours);
    EXPECT_EQ(steps.lengthUnit, c.expected.lengthUnit);
}

using S = GeneralSettingsChanges::WindowSteps;
// The last mask, 0x119, combines 0x100, 0x10, 0x8 and 0x1. Window type 120 then takes the
// oscilloscope channels, as type 150 does for 0x10, but not the spectrum channels that 0x8 gives
// type 199.
INSTANTIATE_TEST_SUITE_P(
    Masks, ChangeMaskTest,
    ::testing::Values(
        // The total colour: every graph takes its colours and channels again.
        MaskCase{0x1, 6, S{true, true, false, false, false, false, false}},
        // Spectrum bits reach spectra only, oscilloscope bits oscilloscopes only.
        MaskCase{0x20, 151, S{false, false, true, false, false, false, false}},
        MaskCase{0x20, 101, S{}},
        MaskCase{0x8, 199, S{false, true, false, true, false, false, false}},
        MaskCase{0x8, 150, S{false, true, false, false, false, false, false}},
        MaskCase{0x10, 150, S{false, true, false, false, true, false, false}},
        MaskCase{0x40, 101, S{false, false, false, false, false, true, false}},
        MaskCase{0x40, 6, S{}},
        // The length unit reaches every window; the numbering none of them.
        MaskCase{0x80, 200, S{false, false, false, false, false, false, true}},
        MaskCase{0x4, 6, S{}},
        // A line thickness change redraws what colour, spectrum and scaling changes do.
        MaskCase{0x119, 120, S{true, true, false, false, true, false, false}}));

// Mask 0 must answer no everywhere, so a query that is constantly true fails here; each query is
// then tried with one bit alone. ForWindow reads the same mask: 0x80 asks for the length unit in a
// window and for SyncLocationColumns in the frame.
TEST(ChangeMaskTest, FrameStepsFollowTheirBits)
{
    const GeneralSettingsChanges none(0);
    EXPECT_FALSE(none.TotalPen() || none.ChannelPens() || none.PagesAndPanel() || none.SyncLocationColumns() ||
                 none.FilterViews() || none.SyncColumns());
    EXPECT_TRUE(GeneralSettingsChanges(0x1).TotalPen());
    EXPECT_TRUE(GeneralSettingsChanges(0x100).ChannelPens());
    EXPECT_TRUE(GeneralSettingsChanges(0x4).PagesAndPanel());
    EXPECT_TRUE(GeneralSettingsChanges(0x80).SyncLocationColumns());
    EXPECT_TRUE(GeneralSettingsChanges(0x200).FilterViews());
    EXPECT_TRUE(GeneralSettingsChanges(0x400).SyncColumns());
}

// The commands left without effect on purpose stay disabled whatever the state.
TEST(WithoutEffectTest, TheListedCommandsAreNeverEnabled)
{
    // An empty list would let the loops below pass without checking anything.
    ASSERT_EQ(MenuCommandTable::WithoutEffect().size(), 5u);
    MenuConditions anything;
    anything.loginEnabled = anything.reloginEnabled = anything.prepared = true;
    // 0 is stopped, 1 acquiring and 3 paused. The overload without handlers is used, so the result
    // comes from the rule and not from a handler that nobody set.
    for (int state : {0, 1, 3}) {
        anything.state = state;
        for (int id : MenuCommandTable::WithoutEffect()) {
            const MenuCommand* command = MenuCommandTable::Find(id);
            ASSERT_NE(command, nullptr) << id;
            EXPECT_FALSE(MenuRules::Evaluate(*command, anything).enabled) << id;
        }
    }
    // A command outside the list shows that the query does not simply answer true.
    EXPECT_FALSE(MenuCommandTable::IsWithoutEffect(main_cmd::ChannelsParams));
    EXPECT_TRUE(MenuCommandTable::IsWithoutEffect(main_cmd::Display));
}

} // namespace
