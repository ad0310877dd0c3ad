/*
 * Checks how ModelGeometry turns the flat coordinates of a scheme into points on a 3-D body, and
 * how LocatedEvents divides the scheme into cells and counts events in them. Prepare has to come
 * first, because it derives the model's sizes, which both Map and SetupCells work from.
 * LocatedEvents is then reset, given its cells with SetupCells and only after that filled with
 * points.
 */
#include "main/view3d/model/LocatedEvents.h"
#include "main/view3d/model/ModelGeometry.h"
#include "main/view3d/model/ModelKind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

ModelGeometry Bottom(double L = 3000, double H = 1500)
{
    ModelGeometry m;
    m.Prepare(model_kind::BOTTOM, 0, 1, {.L = L, .H = H});
    return m;
}

// A depth left at 0 does not stand for a depth of its own: for a box it falls back to the Y size.
ClusterMapSettings Cells(std::int32_t x, std::int32_t y, std::int32_t z = 0, int mode = 0)
{
    ClusterMapSettings s;
    s.cellWidth = x;
    s.cellHeight = y;
    s.cellDepth = z;
    s.relativeMode = mode;
    return s;
}

TEST(ModelGeometryTest, VesselSizesFollowTheSchemeAndItsHeads)
{
    ModelGeometry m;
    // L 6000 with heads of developed radius 1300 and 1000 round a 1000 mm radius.
    m.Prepare(model_kind::VESSEL, 0, 1, {.L = 6000, .H = 1000, .g = 1300, .h = 1000});
    // Each developed head takes twice its radius from the length, which leaves 1400 of shell. P is
    // that over the diameter, 1400 / 2000 = 0.7, and the model's length and radius both follow
    // from it.
    const double P = (6000 - 2600 - 2000) / 1000.0 / 2;
    EXPECT_NEAR(m.size, std::fabs(9.5 - 1 / (P * P * P)) * 0.2, 1e-12);
    EXPECT_NEAR(m.radius, m.size / P / 2, 1e-12);
    // The first head is domed: depth sqrt(1300^2 - 1000^2); the second (g = H) is flat.
    EXPECT_NEAR(m.head1.height, std::sqrt(1300.0 * 1300 - 1000.0 * 1000) * m.radius / 1000, 1e-12);
    // The radius of the sphere that passes through the head's rim and its pole.
    EXPECT_NEAR(m.head1.radius, (m.radius * m.radius + m.head1.height * m.head1.height) / (2 * m.head1.height), 1e-9);
    EXPECT_EQ(m.head2.height, 0);
    EXPECT_NEAR(m.halfExtent, std::max(m.size / 2 + m.head1.height + 0.3, 2 * m.radius), 1e-12);
    EXPECT_EQ(m.schemeRange.xMin, 0);
    EXPECT_EQ(m.schemeRange.xMax, 6000);
    EXPECT_EQ(m.schemeRange.yMax, static_cast<int>(std::ceil(1000 * std::numbers::pi)));
}

// Along x the scheme holds the first head from 0 to 2600, the shell to 4000 and the second head to
// 6000. The first head's pole is therefore at 1300 and the middle of the shell at 2600 + 700.
TEST(ModelGeometryTest, VesselMappingPlacesShellAndHeadsContinuously)
{
    ModelGeometry m;
    m.Prepare(model_kind::VESSEL, 0, 1, {.L = 6000, .H = 1000, .g = 1300, .h = 1000});
    // The middle of the shell at circumferential 0 lies on +X, a quarter round on -Y.
    const Vec3 middle = m.Map(2600 + 700, 0);
    EXPECT_NEAR(middle.x, m.radius, 1e-12);
    EXPECT_NEAR(middle.z, 0, 1e-12);
    const Vec3 quarter = m.Map(3300, 1000 * std::numbers::pi / 2);
    EXPECT_NEAR(quarter.y, -m.radius, 1e-12);
    // The first head's pole lies at its full depth; its rim meets the shell.
    const Vec3 pole = m.Map(1300, 0);
    EXPECT_NEAR(pole.z, -m.size / 2 - m.head1.height, 1e-12);
    // Just short of 2600 the point still belongs to the head, so this checks that the head's
    // mapping meets the shell's without a gap.
    const Vec3 rim = m.Map(2600 - 1e-9, 0);
    EXPECT_NEAR(rim.x, m.radius, 1e-6);
    EXPECT_NEAR(rim.z, -m.size / 2, 1e-6);
}

// By default, the part beyond the rim is folded down the wall: 0.2 of the radius becomes depth
// below the disc's plane, and the point stands at 1.005 of the radius, just off the wall's
// surface. Passing true as the third argument turns the folding off.
TEST(ModelGeometryTest, BottomPointBeyondTheRimLiesOnTheWall)
{
    const ModelGeometry m = Bottom();
    bool outside = false;
    // 20 % beyond the rim: the scheme radius is H.
    const Vec3 p = m.Map(-1.2 * 1500, 0, false, &outside);
    EXPECT_TRUE(outside);
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.005 * m.radius, 1e-12);
    EXPECT_NEAR(p.z, m.size / 2 - 0.2 * m.radius, 1e-12);
    // Without clamping it stays in the disc's plane, beyond the rim.
    const Vec3 free = m.Map(-1.2 * 1500, 0, true, &outside);
    EXPECT_NEAR(std::hypot(free.x, free.y), 1.2 * m.radius, 1e-12);
    EXPECT_NEAR(free.z, m.size / 2, 1e-12);
}

TEST(ModelGeometryTest, SpherePointAtTheQuarterMeridianIsThePole)
{
    ModelGeometry m;
    m.Prepare(model_kind::SPHERE, 0, 1, {.L = 6283, .H = 1000, .g = 0});
    // At the pole every longitude meets in one point, so the x of 1234 must not matter.
    const Vec3 p = m.Map(1234, 1000 * std::numbers::pi / 2);
    EXPECT_NEAR(p.z, 1, 1e-12);
    EXPECT_NEAR(std::hypot(p.x, p.y), 0, 1e-6);
    // On the equator the longitude is x / R.
    const Vec3 q = m.Map(1000 * std::numbers::pi / 2, 0);
    EXPECT_NEAR(q.y, 1, 1e-12);
}

TEST(ModelGeometryTest, CellRangeStartsAtTheCellBelowAnUnalignedMinimum)
{
    ModelGeometry m;
    m.Prepare(model_kind::SPHERE, 0, 1, {.L = 100, .H = 100, .schemeXMin = 5, .schemeYMin = 0});
    LocatedEvents events;
    events.Reset(1);
    ASSERT_TRUE(events.SetupCells(m, Cells(10, 10)));
    // 5 is no multiple of 10, so the range starts a whole cell lower than 0, at -10. It ends past
    // 5 + 100 = 105: 115 / 10 + 1 = 12 cells reach 110. The aligned Y minimum of 0 stays where it
    // is.
    EXPECT_EQ(events.Range().xMin, -10);
    EXPECT_EQ(events.Range().nx, (105 - -10) / 10 + 1u);
    EXPECT_EQ(events.Range().xMax, -10 + 10 * int(events.Range().nx));
    EXPECT_EQ(events.Range().yMin, 0);
}

// A size of 0 cannot serve as a divisor, so it stands for one cell over the whole range, and
// points must still be counted in it. With a size of 100 there are 3 * 3000 / 100 + 1 = 91 cells.
TEST(ModelGeometryTest, CellSizeZeroMakesOneCellAcross)
{
    const ModelGeometry m = Bottom();
    const struct {
        std::int32_t x, y;
        std::uint32_t nx, ny;
    } cases[] = {{0, 100, 1, 91}, {100, 0, 91, 1}, {0, 0, 1, 1}};
    for (const auto& c : cases) {
        LocatedEvents events;
        events.Reset(1);
        ASSERT_TRUE(events.SetupCells(m, Cells(c.x, c.y)));
        EXPECT_EQ(events.Range().nx, c.nx);
        EXPECT_EQ(events.Range().ny, c.ny);
        EXPECT_TRUE(events.AddSchemePoint(100, 200, true, m));
        EXPECT_EQ(events.Counted(), 1u);
    }
    // A box whose Z falls back to a zero Y size is one cell high.
    ModelGeometry box;
    box.Prepare(model_kind::BOX, 0, 1, {.L = 1000, .W = 1000, .H = 1000});
    LocatedEvents volume;
    volume.Reset(1);
    ASSERT_TRUE(volume.SetupCells(box, Cells(100, 0, 0)));
    EXPECT_EQ(volume.Range().nz, 1u);
    EXPECT_TRUE(volume.AddVolumePoint(10, 10, 10));
}

// The box alone would need 100000 cubed, or 1e15, cells of size 1. SetupCells has to report this
// by returning false.
TEST(ModelGeometryTest, TinyCellsOnAHugeSchemeAreRefusedNotAllocated)
{
    ModelGeometry box;
    box.Prepare(model_kind::BOX, 0, 1, {.L = 100000, .W = 100000, .H = 100000});
    LocatedEvents events;
    events.Reset(1);
    EXPECT_FALSE(events.SetupCells(box, Cells(1, 1, 1)));
}

TEST(ModelGeometryTest, BottomCellsKnowWhetherTheyTouchTheDisc)
{
    const ModelGeometry m = Bottom();
    LocatedEvents events;
    events.Reset(1);
    ASSERT_TRUE(events.SetupCells(m, Cells(500, 500)));
    // The range is a rectangle round the disc, so its corner cell lies wholly off the disc and is
    // marked not visible, while the cell at the centre is visible.
    const auto corner = events.CellAt(events.Range().xMin, events.Range().yMin, 0);
    const auto middle = events.CellAt(0, 0, 0);
    // CellAt can return no cell, so both results are checked before they are used as indices.
    ASSERT_TRUE(corner && middle);
    EXPECT_EQ(events.Cells()[*corner].visible, 0u);
    EXPECT_EQ(events.Cells()[*middle].visible, 1u);
}

} // namespace
