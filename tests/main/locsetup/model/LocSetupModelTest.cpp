/*
 * Tests the setup model through its public calls, with no window: groups are added, copied, edited
 * and removed, a type or size change is applied, and the checks made on accepting the setup are
 * read back. Each test builds its own model, so none depends on another. Edits are often written
 * straight into a group's record, and the model is then told to work out the consequences, so the
 * write has to come before ApplyTypeChange, ApplySizeChange or CheckForOk. ApplyTypeChange and
 * ApplySizeChange take no group index and work on the current group, so SetCurrent comes first.
 */
#include "main/locsetup/model/LocSetupModel.h"

#include "main/datafiles/SorvikStrings.h"

#include <gtest/gtest.h>

namespace {

// The argument becomes the legend's cell width, which serves both as a new group's residual
// tolerance and as the measure for the cluster size check. The other legend fields keep their
// defaults.
LocSetupModel MakeModel(std::int32_t clusterX = 200)
{
    ClusterMapSettings legend;
    legend.cellWidth = clusterX;
    return LocSetupModel(sorvikStrings(), 3, 2, {"Main", "Tank", "Pipe"}, legend);
}

TEST(LocSetupModel, AddedGroupsAreNumberedOnTheNewGroupPageWithValidDetails)
{
    LocSetupModel m = MakeModel(250);
    m.AddGroup();
    m.AddGroup();
    ASSERT_EQ(m.GroupCount(), 2u);
    EXPECT_EQ(m.Group(1).Name, "Group N2");
    EXPECT_EQ(m.Group(1).OutputFile, "Group N2.qrd");
    EXPECT_EQ(m.Group(1).Page, 2);
    // The tolerance comes from the legend's cell width. The test passes 250 instead of the default
    // 200, so a fixed value would not pass.
    EXPECT_EQ(m.Group(1).ResidualToleranceMm, 250);
    EXPECT_EQ(m.Entry(1).detailsValid, 1);
    EXPECT_EQ(m.Entry(1).setupChanged, 0);
    EXPECT_EQ(m.PageName(1), "Tank");
    // Only three pages have names. An index past them falls back to the page number counted from
    // 1, so 7 gives 8.
    EXPECT_EQ(m.PageName(7), "8");
}

TEST(LocSetupModel, CopyIsExactAndRemovalLeavesNoGroupCurrent)
{
    LocSetupModel m = MakeModel();
    m.AddGroup();
    m.Group(0).AttenPoints = {1, 80};
    m.Entry(0).setupChanged = 1;
    // The copy keeps the name and the output file, so two groups can share one file until
    // CheckForOk looks at them.
    m.CopyGroup(0);
    ASSERT_EQ(m.GroupCount(), 2u);
    EXPECT_EQ(m.Group(1).Name, "Group N1");
    EXPECT_EQ(m.Group(1).OutputFile, "Group N1.qrd");
    EXPECT_EQ(m.Group(1).AttenPoints, m.Group(0).AttenPoints);
    EXPECT_EQ(m.Entry(1).setupChanged, 0); // a copy starts unchanged
    // This group becomes N3 although AddGroup ran only twice: the copy counts towards the number.
    m.AddGroup();
    m.SetCurrent(2);
    // Group 2 survives as group 1, but the selection is cleared and does not follow it to its new
    // index.
    m.RemoveGroups({0});
    ASSERT_EQ(m.GroupCount(), 2u);
    EXPECT_EQ(m.Current(), -1);
    EXPECT_EQ(m.Group(1).Name, "Group N3");
    m.RemoveGroups({0, 1});
    EXPECT_EQ(m.GroupCount(), 0u);
}

TEST(LocSetupModel, FieldsMoveBetweenTheControlsAndTheCurrentGroup)
{
    LocSetupModel m = MakeModel();
    m.AddGroup();
    LocGroupFields f;
    f.name = "x";
    m.SyncCurrentGroup(f, true); // no current group: nothing
    EXPECT_EQ(m.Group(0).Name, "Group N1");
    m.SetCurrent(0);
    // 0x10001 is 65537, whose low 16 bits are 1, so the group stores page 1 and the same 1 is read
    // back below.
    f = {"Tank", 2, 5, 0x10001, 3000, 2000, 100};
    m.SyncCurrentGroup(f, true);
    EXPECT_EQ(m.Group(0).SchemeType, 2);
    EXPECT_EQ(m.Group(0).Page, 1); // 16 bits kept
    LocGroupFields back;
    // The flag sets the direction: true writes the fields into the current group, false fills them
    // from it.
    m.SyncCurrentGroup(back, false);
    EXPECT_EQ(back.name, "Tank");
    EXPECT_EQ(back.lengthMm, 3000u);
    EXPECT_EQ(back.page, 1);
}

// The argument of ApplyTypeChange is the type shown before the change; the group's SchemeType must
// already hold the new one. The model compares the two to decide how much to reset.
TEST(LocSetupModel, ANewTypeResetsTheSchemeAndTheSameTypeOnlyItsScale)
{
    LocSetupModel m = MakeModel();
    m.AddGroup();
    m.SetCurrent(0);
    TAG_LOC_GROUP& g = m.Group(0);
    g.SensorCount = 2;
    g.Sensors = {{0, 0, 0, 0, 0}, {1, 0, 500, 0, 0}};
    g.WriteFile = 1;
    g.AttenPoints = {1, 80};
    g.VelocityMs = 4000;
    g.LengthMm = 900;
    g.TypeScale = 7;
    m.ApplyTypeChange(LOC_LINEAR); // the type already shown
    // With the type unchanged only the scale goes back to 100. The sensors and the valid details
    // stay, yet the group still counts as changed in both setup and layout.
    EXPECT_EQ(g.TypeScale, 100);
    EXPECT_EQ(g.Sensors.size(), 2u);
    EXPECT_EQ(m.Entry(0).setupChanged, 1);
    EXPECT_EQ(m.Entry(0).layoutChanged, 1);
    EXPECT_EQ(m.Entry(0).detailsValid, 1);

    g.SchemeType = LOC_PICTURE;
    m.ApplyTypeChange(LOC_LINEAR);
    // The reset value of the scale depends on the new type: 100 for linear, 0xBEBEBE for a picture
    // and 10000 for a sphere.
    EXPECT_EQ(g.TypeScale, 0xBEBEBE);
    EXPECT_EQ(g.SensorCount, 0u);
    EXPECT_TRUE(g.Sensors.empty());
    EXPECT_EQ(g.WriteFile, 0);
    EXPECT_TRUE(g.AttenPoints.empty());
    // Velocity, length and output file outlive the new type, while sensors, attenuation points and
    // the write flag are cleared. The details become invalid, which CheckForOk reports as
    // DetailsNeeded.
    EXPECT_EQ(g.VelocityMs, 4000);
    EXPECT_EQ(g.LengthMm, 900);
    EXPECT_EQ(g.OutputFile, "Group N1.qrd");
    EXPECT_EQ(m.Entry(0).detailsValid, 0);

    // A value that no reset produces, so finding it again shows that a change to LOC_RVS_WALL
    // leaves the scale alone.
    g.TypeScale = 55;
    g.SchemeType = LOC_RVS_WALL;
    m.ApplyTypeChange(LOC_PICTURE);
    EXPECT_EQ(g.TypeScale, 55);
    g.SchemeType = LOC_SPHERE;
    m.ApplyTypeChange(LOC_RVS_WALL);
    EXPECT_EQ(g.TypeScale, 10000);
}

TEST(LocSetupModel, ANewSizeDropsTheCellsAndMovesSensorsIntoTheBox)
{
    LocSetupModel m = MakeModel();
    m.AddGroup();
    m.SetCurrent(0);
    TAG_LOC_GROUP& g = m.Group(0);
    g.SchemeType = LOC_3DIM;
    g.LengthMm = 500;
    g.WidthMm = 400;
    g.HeightMm = 300;
    // In a box of 500 × 400 × 300 the first sensor has x and z too large, and the second has y too
    // large and z below zero.
    g.Sensors3D = {{0, 0, 900, 100, 900, 0}, {1, 0, 100, 800, -5, 0}};
    g.Sensors = {{0, 0, 700, -20, 0}};
    g.Triangles = {{{0, 0, 0}, {0, 0, 0}}};
    g.CellCount = 1;
    m.ApplySizeChange();
    EXPECT_EQ(g.Sensors3D[0].x, 500);
    EXPECT_EQ(g.Sensors3D[0].z, 300);
    EXPECT_EQ(g.Sensors3D[1].y, 400);
    // Only the upper limits are applied: a coordinate below zero stays as it is, here -5 and, for
    // the flat sensor, -20.
    EXPECT_EQ(g.Sensors3D[1].z, -5);
    EXPECT_EQ(g.Sensors[0].x, 500);
    EXPECT_EQ(g.Sensors[0].y, -20);
    EXPECT_EQ(g.CellCount, 0u);
    EXPECT_TRUE(g.Triangles.empty());
    EXPECT_EQ(m.Entry(0).detailsValid, 0);
    EXPECT_EQ(m.Entry(0).layoutChanged, 1);
    g.SchemeType = LOC_CONE;
    g.Sensors3D[0].z = 900;
    m.ApplySizeChange();
    EXPECT_EQ(g.Sensors3D[0].z, 900); // only a volume or a picture has a height to keep to
}

// One row of the geometry table: a scheme type, its length, width and height in millimetres, and
// whether the model accepts them.
struct GeometryCase {
    std::int32_t type;
    std::int32_t l, w, h;
    bool valid;
};

class Geometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(Geometry, FollowsTheDimensionsTheTypeUses)
{
    const GeometryCase c = GetParam();
    LocSetupModel m = MakeModel();
    m.AddGroup();
    TAG_LOC_GROUP& g = m.Group(0);
    g.SchemeType = c.type;
    g.LengthMm = c.l;
    g.WidthMm = c.w;
    g.HeightMm = c.h;
    EXPECT_EQ(m.CheckGroupGeometry(0), c.valid);
}

// The rows vary one dimension at a time. A line needs its length, a plane or bottom also its
// width, a sphere only its width, a volume all three, a wall length and height, and a zonary group
// none. A cone's height is bounded on both sides: with length 100 and width 50, 50 is too little,
// 300 too much and 250 fits.
INSTANTIATE_TEST_SUITE_P(LocSetupModel, Geometry,
                         testing::Values(GeometryCase{LOC_LINEAR, 0, 5, 5, false}, GeometryCase{LOC_LINEAR, 1, 0, 0, true},
                                         GeometryCase{LOC_PLANE, 5, 0, 5, false}, GeometryCase{LOC_PICTURE, 5, 5, 0, true},
                                         GeometryCase{LOC_SPHERE, 0, 5, 0, true}, GeometryCase{LOC_BOTTOM, 5, 0, 5, false},
                                         GeometryCase{LOC_3DIM, 5, 5, 0, false}, GeometryCase{LOC_ZONARY, 0, 0, 0, true},
                                         GeometryCase{LOC_CONE, 100, 50, 50, false},
                                         GeometryCase{LOC_CONE, 100, 50, 300, false},
                                         GeometryCase{LOC_CONE, 100, 50, 250, true},
                                         GeometryCase{LOC_CONE, 100, 0, 200, true},
                                         GeometryCase{LOC_RVS_WALL, 5, 0, 5, true}, GeometryCase{LOC_RVS_WALL, 5, 5, 0, false}));

// Each step repairs what the previous check refused, so that the next check in the order is
// reached.
TEST(LocSetupModel, OkChecksComeInTheirOrder)
{
    LocSetupModel m = MakeModel();
    EXPECT_EQ(m.CheckForOk().check, LocSetupModel::OkCheck::NoGroups);
    m.AddGroup();
    EXPECT_EQ(m.CheckForOk().check, LocSetupModel::OkCheck::InvalidParameters); // a linear group of L 0
    m.Group(0).LengthMm = 1000;
    EXPECT_EQ(m.CheckForOk().check, LocSetupModel::OkCheck::Ok);
    m.CopyGroup(0);
    m.Group(0).WriteFile = 1;
    // The copy shares its output file with the original, but that is a clash only once both groups
    // write a file; here just one does.
    EXPECT_EQ(m.CheckForOk().check, LocSetupModel::OkCheck::Ok);
    m.Group(1).WriteFile = 1;
    EXPECT_EQ(m.CheckForOk().check, LocSetupModel::OkCheck::SameOutputFile);
    m.Group(1).OutputFile = "other.qrd";
    m.Entry(1).detailsValid = 0;
    const LocSetupModel::OkResult r = m.CheckForOk();
    EXPECT_EQ(r.check, LocSetupModel::OkCheck::DetailsNeeded);
    EXPECT_EQ(r.group, 1u);
}

TEST(LocSetupModel, OkRefusesAGroupTheLocationCannotBuild)
{
    LocSetupModel m = MakeModel();
    m.AddGroup();
    m.Group(0).LengthMm = 1000;
    m.AddGroup();
    TAG_LOC_GROUP& sphere = m.Group(1);
    sphere.SchemeType = LOC_SPHERE;
    sphere.CellKind = 2;
    sphere.WidthMm = 10000;
    // Accepted at 10 mm. The step to 1 mm below makes the grid ten times finer in each direction,
    // about a hundred times as many cells on a surface.
    sphere.MinCellSizeMm = 10;
    ASSERT_EQ(m.CheckForOk().check, LocSetupModel::OkCheck::Ok);
    // Its grid of cells: far beyond what a sphere is located on.
    sphere.MinCellSizeMm = 1;
    LocSetupModel::OkResult r = m.CheckForOk();
    EXPECT_EQ(r.check, LocSetupModel::OkCheck::InvalidParameters);
    EXPECT_EQ(r.group, 1u);
    // Restored so that the next refusal can only come from the linear group, which the returned
    // index 0 then confirms.
    sphere.MinCellSizeMm = 10;
    // A sensor of the linear group beyond the location's reach.
    m.Group(0).Sensors.push_back({0, 0, 2147483647, 0, 0});
    r = m.CheckForOk();
    EXPECT_EQ(r.check, LocSetupModel::OkCheck::InvalidParameters);
    EXPECT_EQ(r.group, 0u);
}

TEST(LocSetupModel, ARenameSinceTheSnapshotMarksTheGroupChanged)
{
    LocSetupModel m = MakeModel();
    m.AddGroup();
    m.AddGroup();
    m.Group(0).LengthMm = m.Group(1).LengthMm = 10;
    // The snapshot covers the two groups present now. The one added afterwards has no earlier name
    // to differ from, so it stays unmarked.
    m.TakeNameSnapshot();
    m.Group(1).Name = "Renamed";
    m.AddGroup();
    m.Group(2).LengthMm = 10;
    // The new name was written straight into the record, which marks nothing by itself; the flags
    // are read only after CheckForOk has run.
    ASSERT_EQ(m.CheckForOk().check, LocSetupModel::OkCheck::Ok);
    EXPECT_EQ(m.Entry(0).setupChanged, 0);
    EXPECT_EQ(m.Entry(1).setupChanged, 1);
    EXPECT_EQ(m.Entry(1).layoutChanged, 0);
    EXPECT_EQ(m.Entry(2).setupChanged, 0);
}

TEST(LocSetupModel, ClusterSizeAgainstTheSmallestExtents)
{
    LocSetupModel m = MakeModel();
    m.AddGroup();
    TAG_LOC_GROUP& g = m.Group(0);
    g.SchemeType = LOC_PLANE;
    g.LengthMm = 800;
    g.WidthMm = 800;
    EXPECT_TRUE(m.ClusterSizeTooLarge()); // 800 < 5 × 200
    g.LengthMm = g.WidthMm = 1000;
    // The limit itself passes: 1000 is exactly 5 × 200.
    EXPECT_FALSE(m.ClusterSizeTooLarge());
    g.SchemeType = LOC_SPHERE;
    g.WidthMm = 600; // W·π/2 = 942
    EXPECT_TRUE(m.ClusterSizeTooLarge());
    g.SchemeType = LOC_3DIM;
    g.LengthMm = g.WidthMm = 5000;
    g.HeightMm = 999;
    EXPECT_TRUE(m.ClusterSizeTooLarge());
    // A volume's height is measured against the cell depth, not the width: 5 × 150 = 750, so a
    // height of 999 is now enough.
    m.Legend().cellDepth = 150;
    EXPECT_FALSE(m.ClusterSizeTooLarge());
    // Linear, zonal and picture groups have no cluster map, however small.
    for (std::int32_t type : {LOC_LINEAR, LOC_ZONARY, LOC_PICTURE}) {
        g.SchemeType = type;
        g.LengthMm = g.WidthMm = g.HeightMm = 1;
        EXPECT_FALSE(m.ClusterSizeTooLarge());
    }
    // The group is still a picture, which the extents do not concern, so this refusal comes from
    // the cell width alone.
    m.Legend().cellWidth = 400001;
    EXPECT_TRUE(m.ClusterSizeTooLarge());
}

} // namespace
