#include "main/view3d/model/LocatedEvents.h"
#include "main/view3d/model/ModelKind.h"

#include <gtest/gtest.h>

namespace {

class LocatedEventsTest : public ::testing::Test {
protected:
    void Prepare(int mode)
    {
        geometry.Prepare(model_kind::BOTTOM, 0, 1, {.L = 3000, .H = 1500});
        ClusterMapSettings s;
        s.cellWidth = s.cellHeight = 100;
        s.relativeMode = mode;
        events.Reset(1);
        ASSERT_TRUE(events.SetupCells(geometry, s));
    }
    // n events spread over cells other than the one at (0, 0).
    void AddElsewhere(int n)
    {
        for (int i = 0; i < n; ++i)
            events.AddSchemePoint(-1000 + (i % 10) * 100 + 50, 500 + (i / 10 % 5) * 100 + 50, true, geometry);
    }
    std::uint32_t ShownAt(std::int32_t x, std::int32_t y) const
    {
        return events.Cells()[*events.CellAt(x, y, 0)].shown;
    }

    ModelGeometry geometry;
    LocatedEvents events;
};

TEST_F(LocatedEventsTest, OneHitOfAThousandShowsOnePercentAndClearRestoreChangeTheBase)
{
    Prepare(1);
    AddElsewhere(999);
    events.AddSchemePoint(50, 50, true, geometry);
    EXPECT_EQ(events.Counted(), 1000u);
    // 0.1 % is shown as 1 %, never as 0.
    EXPECT_EQ(ShownAt(50, 50), 1u);

    events.Clear();
    EXPECT_EQ(events.FirstShown(), 1000u);
    EXPECT_EQ(ShownAt(50, 50), 0u);
    // Four events since the clear, one of them in the cell: 25 %.
    AddElsewhere(3);
    events.AddSchemePoint(50, 50, true, geometry);
    EXPECT_EQ(ShownAt(50, 50), 25u);

    // Restored: 2 hits of all 1004 events, again at least 1 %.
    ASSERT_TRUE(events.Restore());
    EXPECT_EQ(events.FirstShown(), 0u);
    EXPECT_EQ(events.Cells()[*events.CellAt(50, 50, 0)].raw, 2u);
    EXPECT_EQ(ShownAt(50, 50), 1u);
    EXPECT_FALSE(events.Restore());
}

TEST_F(LocatedEventsTest, SecondClearKeepsTheFirstSavedCopy)
{
    Prepare(0);
    for (int i = 0; i < 5; ++i)
        events.AddSchemePoint(50, 50, true, geometry);
    events.Clear();
    events.AddSchemePoint(50, 50, true, geometry);
    events.Clear();
    events.AddSchemePoint(50, 50, true, geometry);
    EXPECT_EQ(ShownAt(50, 50), 1u);
    ASSERT_TRUE(events.Restore());
    // The copy of the first clear went on counting through the second.
    EXPECT_EQ(ShownAt(50, 50), 7u);
    EXPECT_EQ(events.Largest(), 7u);
}

TEST_F(LocatedEventsTest, CountsColourTheirEventsByLevel)
{
    Prepare(0);
    // Thresholds 2, 10, 25, 100: three hits reach the second level.
    for (int i = 0; i < 3; ++i)
        events.AddSchemePoint(50, 50, true, geometry);
    EXPECT_TRUE(events.TakeRedraw());
    EXPECT_EQ(events.EventLevel(0), 1);
    EXPECT_EQ(events.EventColour(0), events.Settings().countPalette[1]);
    // An event outside the cells is ignored.
    EXPECT_FALSE(events.AddSchemePoint(100000, 0, true, geometry));
    EXPECT_EQ(events.Count(), 3u);
}

TEST_F(LocatedEventsTest, UniquePointsCountRepeatsInTheirOwnCell)
{
    geometry.Prepare(model_kind::BOTTOM, 0, 2, {.L = 3000, .H = 1500});
    ClusterMapSettings s;
    events.Reset(2);
    ASSERT_TRUE(events.SetupCells(geometry, s));
    events.AddSchemePoint(10, 10, true, geometry);
    events.AddSchemePoint(10, 10, false, geometry);
    events.AddSchemePoint(20, 10, true, geometry);
    EXPECT_EQ(events.Count(), 2u);
    EXPECT_EQ(events.Counted(), 2u);
    ASSERT_EQ(events.Cells().size(), 2u);
    EXPECT_EQ(events.Cells()[0].shown, 2u);
}

} // namespace
