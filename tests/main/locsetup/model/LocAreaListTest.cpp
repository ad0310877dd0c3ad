/*
 * Tests how the area list of a location group is edited, and how the three threshold levels of an
 * area keep their order. The list side follows an edit through its path: Gather merges the
 * selected areas into one set of fields, leaving undetermined what they disagree on, the test
 * changes some fields, and Apply writes back what is determined. NewAreaFields and Append do the
 * same for a new area, and ColumnTexts shows the result as text. LocAreaLevels works on bare
 * arrays and needs no list. Selections are zero-based indexes into the list as it stands before
 * the call.
 */
#include "main/locsetup/model/LocAreaLevels.h"
#include "main/locsetup/model/LocAreaList.h"

#include "common/CfgText.h"

#include <gtest/gtest.h>

namespace {

using F = LocAreaFields;

// Everything but the name and xMin keeps the value of MakeDefaultLocArea, and the tests below
// count on those defaults, such as 1, 10 and 100 for the thresholds.
TAG_LOC_AREA Named(const std::string& name, std::int32_t xMin = 0)
{
    TAG_LOC_AREA area = MakeDefaultLocArea();
    WriteCfgUtf8(name, area.name, int(sizeof area.name));
    area.xMin = xMin;
    return area;
}

LocAreaList FiveAreas()
{
    std::vector<TAG_LOC_AREA> areas;
    // The names count from 1 and the indexes from 0, so selecting 1 and 3 means A2 and A4.
    for (int i = 1; i <= 5; ++i)
        areas.push_back(Named("A" + std::to_string(i), i));
    return LocAreaList(areas);
}

std::vector<std::string> Names(const LocAreaList& list)
{
    std::vector<std::string> names;
    for (const auto& a : list.Areas())
        names.push_back(AreaDisplayName(a));
    return names;
}

TEST(LocAreaList, CopiesOfTheSelectionAreAppendedInListOrder)
{
    LocAreaList list = FiveAreas();
    list.Copy({1, 3});
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A1", "A2", "A3", "A4", "A5", "A2", "A4"}));
}

TEST(LocAreaList, RemovingTakesEverySelectedArea)
{
    LocAreaList list = FiveAreas();
    // All three indexes refer to the list before the removal. Taking them one after another from
    // the front without adjusting would hit the wrong areas.
    list.Remove({0, 2, 4});
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A2", "A4"}));
}

TEST(LocAreaList, RunsOfSelectedAreasMoveOnePlaceAndTheSelectionFollows)
{
    // In the first case A2 and A3 pass A1 as one run and A5 passes A4, so the selection 1, 2, 4
    // becomes 0, 1, 3. The returned indexes must point at the same areas as before, or a second
    // press would move others.
    const struct {
        std::vector<int> selected;
        bool up;
        std::vector<std::string> names;
        std::vector<int> selection;
    } cases[] = {
        {{1, 2, 4}, true, {"A2", "A3", "A1", "A5", "A4"}, {0, 1, 3}},
        {{0, 1, 3}, true, {"A1", "A2", "A4", "A3", "A5"}, {0, 1, 2}},  // a run at the top stays
        {{0, 2, 3}, false, {"A2", "A1", "A5", "A3", "A4"}, {1, 3, 4}},
        {{3, 4}, false, {"A1", "A2", "A3", "A4", "A5"}, {3, 4}},       // a run at the bottom stays
        {{0}, true, {"A1", "A2", "A3", "A4", "A5"}, {0}},
    };
    for (const auto& c : cases) {
        LocAreaList list = FiveAreas();
        const std::vector<int> selection = c.up ? list.MoveUp(c.selected) : list.MoveDown(c.selected);
        EXPECT_EQ(Names(list), c.names);
        EXPECT_EQ(selection, c.selection);
    }
}

TEST(LocAreaList, FieldsOnWhichTheSelectionDisagreesAreUndetermined)
{
    TAG_LOC_AREA a = Named("one", 10), b = Named("two", 10);
    a.nameDisplay = 1 | 2;
    b.nameDisplay = 1;
    a.xMax = 50;
    b.xMax = 60;
    b.integralThreshold[2] = 200;
    b.integralColour[0] = 0x123456;
    b.differentialPeriod = 3;
    a.visualGroup = b.visualGroup = 7;
    LocAreaList list({a, b});
    // The second argument lists the ids of the view's picture groups. The gathered group is an
    // index into it, so id 7 gives 1.
    const F f = list.Gather({0, 1}, {3, 7});
    EXPECT_EQ(f.name, "");
    // Bit 1 of nameDisplay is set in both areas, bit 2 in only one and bit 4 in neither, which
    // gives checked, mixed and unchecked.
    EXPECT_EQ(f.showName, 1);
    EXPECT_EQ(f.nameShowsValue, F::kMixed);
    EXPECT_EQ(f.nameShowsLevel, 0);
    EXPECT_EQ(f.coordinates[F::kXMin], 10);
    EXPECT_FALSE(f.coordinates[F::kXMax].has_value());
    // Each level is compared on its own: level 2 has the default 10 in both areas, while level 3
    // differs with 100 against 200.
    EXPECT_EQ(f.integralThreshold[1], 10u);
    EXPECT_FALSE(f.integralThreshold[2].has_value());
    EXPECT_FALSE(f.integralColour[0].has_value());
    EXPECT_EQ(f.period, -1);
    EXPECT_EQ(f.group, 1);
}

TEST(LocAreaList, AMultiAreaChangeWritesOnlyWhatWasSetOrAgreed)
{
    TAG_LOC_AREA a = Named("one", 10), b = Named("two", 20);
    a.nameDisplay = 1 | 2;
    // Bit 0x80 belongs to none of the check boxes and has to survive the change.
    b.nameDisplay = 1 | 0x80;
    a.xMax = 50;
    b.xMax = 60;
    a.pointY[2] = 5;
    LocAreaList list({a, b});
    F f = list.Gather({0, 1}, {});
    f.showName = 0;                      // set by the operator
    f.coordinates[F::kXMin] = 15;        // typed into a mixed field
    // Shifts are added after the fields are written. The typed xMin 15 becomes 16 in both areas,
    // while the undetermined xMax keeps its own value in each and moves from 50 to 51 and from 60
    // to 61.
    f.pointsShift = {0, 100, 0};
    f.boundsShift = {1, 0, 0};
    list.Apply(f, {0, 1}, {});
    const auto& r = list.Areas();
    // An empty name changes neither name; a mixed check box changes no bit of its own.
    EXPECT_EQ(AreaDisplayName(r[0]), "one");
    EXPECT_EQ(AreaDisplayName(r[1]), "two");
    EXPECT_EQ(r[0].nameDisplay, 2);
    EXPECT_EQ(r[1].nameDisplay, 0x80);
    EXPECT_EQ(r[0].xMin, 16);
    EXPECT_EQ(r[1].xMin, 16);
    EXPECT_EQ(r[0].xMax, 51);
    EXPECT_EQ(r[1].xMax, 61);
    EXPECT_EQ(r[0].pointY[2], 105);
    EXPECT_EQ(r[1].pointY[0], 100);

    // One area: its name is taken even when emptied.
    F one = list.Gather({1}, {});
    // With a single area selected an empty name cannot mean disagreement, so it is written.
    one.name = "";
    list.Apply(one, {1}, {});
    EXPECT_EQ(AreaDisplayName(list.Areas()[1]), "");
}

TEST(LocAreaList, AWrittenThresholdPullsTheLevelBelowItDown)
{
    TAG_LOC_AREA a = Named("a"), b = Named("b");
    a.integralThreshold[0] = 40;
    b.integralThreshold[0] = 40;
    b.differentialThreshold[1] = 50;
    LocAreaList list({a, b});
    F f = list.Gather({0, 1}, {});
    // Level 1 is 40 in both areas and must stay below level 2, so writing 30 there brings it down
    // to 29.
    f.integralThreshold[1] = 30;
    // Differential level 1 shows a value but level 2 above it is undetermined: not written.
    f.differentialThreshold[0] = 5;
    list.Apply(f, {0, 1}, {});
    EXPECT_EQ(list.Areas()[0].integralThreshold[0], 29u);
    EXPECT_EQ(list.Areas()[0].integralThreshold[1], 30u);
    EXPECT_EQ(list.Areas()[0].differentialThreshold[0], 1u);
    EXPECT_EQ(list.Areas()[1].differentialThreshold[1], 50u);
}

TEST(LocAreaList, ANewAreaStartsFromTheDefaultsInTheFirstPictureGroup)
{
    const F f = LocAreaList::NewAreaFields({4, 9});
    EXPECT_EQ(f.group, 0);
    EXPECT_EQ(f.integralThreshold[0], 1u);
    EXPECT_EQ(f.integralThreshold[2], 100u);
    EXPECT_EQ(f.integralColour[0], 0x00FF00u);
    EXPECT_EQ(f.integralColour[1], 0x00FFFFu);
    EXPECT_EQ(f.differentialColour[2], 0x0000FFu);
    EXPECT_EQ(f.coordinates[F::kThickness], 10);
    // Each of the five check boxes starts checked, so they add up to 5.
    EXPECT_EQ(f.showName + f.nameShowsValue + f.nameShowsLevel + f.valueAtPoint3 + f.differentialValue, 5);
    LocAreaList list;
    F chosen = f;
    // No group chosen falls back to the first id of the view, 4; with no ids at all the second
    // area below gets 0.
    chosen.group = -1;
    chosen.pointsShift = {0, 0, 3};
    list.Append(chosen, {4, 9});
    list.Append(f, {});
    const TAG_LOC_AREA& made = list.Areas()[0];
    EXPECT_EQ(made.visualGroup, 4);
    EXPECT_EQ(list.Areas()[1].visualGroup, 0);
    EXPECT_EQ(made.namePosition, 9);
    // Three name boxes give the bits 1, 2 and 4, and the two value boxes give 0x01 and 0x10.
    EXPECT_EQ(made.nameDisplay, 7);
    EXPECT_EQ(made.valueDisplay, 0x11);
    EXPECT_EQ(made.pointZ[3], 3);
    EXPECT_EQ(made.integralValue, 0u);
    // Append leaves the layer faces uncomputed. Faces taken from the shifted points would lie at
    // 3.
    EXPECT_EQ(made.faceAZ[0], 0);
}

TEST(LocAreaList, TheColumnsShowBoundsLevelsPointsAndTheViewGroup)
{
    TAG_LOC_AREA a = Named(" North\r\nwall ", -5);
    a.yMin = 2;
    a.zMax = 9;
    a.integralOn[0] = a.integralOn[2] = 1;
    a.differentialOn[1] = 1;
    a.pointX[3] = 7;
    a.visualGroup = 9;
    LocAreaList list({a});
    // Line breaks and outer blanks leave the name, a level that is off shows as X, and the group
    // is its place counted from 1 with the view's name: id 9 is second, hence 2.Tank.
    EXPECT_EQ(list.ColumnTexts(0, {"Map", "Tank"}, {4, 9}),
              (std::vector<std::string>{"1", "North wall", "{-5,2,0}", "{0,0,9}", "1-X-100", "X-10-X", "{0,0,0}",
                                        "{0,0,0}", "{0,0,0}", "{7,0,0}", "2.Tank"}));
    // Id 9 is not among the view's groups here, so the column stays empty.
    EXPECT_EQ(list.ColumnTexts(0, {"Map"}, {4}).back(), "");
}

TEST(LocAreaLevels, RaisingLevelOnePushesTheLevelsAboveIt)
{
    // Level 1 climbs from 1 to 11. From the step that reaches 10 on it pushes level 2 ahead of it
    // to 12, and level 3 at 100 is never touched.
    LocAreaLevels::Thresholds t{1u, 10u, 100u};
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(LocAreaLevels::Step(t, 0, 1));
    EXPECT_EQ(t, (LocAreaLevels::Thresholds{11u, 12u, 100u}));
}

TEST(LocAreaLevels, StepsKeepTheOrderAndTheFloors)
{
    // A refused step must change nothing. In the case near the top of 32 bits level 2 could still
    // rise by one, but level 3 would have to become 4294967296, so the whole step is refused. An
    // undetermined level cannot be stepped.
    const struct {
        LocAreaLevels::Thresholds before;
        int level;
        int step;
        bool taken;
        LocAreaLevels::Thresholds after;
    } cases[] = {
        {{0u, 5u, 9u}, 0, -1, false, {0u, 5u, 9u}},     // level 1 not below 0
        {{0u, 1u, 9u}, 1, -1, false, {0u, 1u, 9u}},     // level 2 not below 1
        {{0u, 1u, 2u}, 2, -1, false, {0u, 1u, 2u}},     // level 3 not below 2
        {{3u, 5u, 6u}, 1, 1, true, {3u, 6u, 7u}},       // level 2 pushes level 3
        {{3u, 5u, 9u}, 1, -2, true, {2u, 3u, 9u}},      // and pulls level 1
        {{3u, 5u, 6u}, 2, -1, true, {3u, 4u, 5u}},      // level 3 pulls level 2
        {{3u, 4u, 5u}, 2, -2, true, {1u, 2u, 3u}},      // and through it level 1
        {{0u, 4294967294u, 4294967295u}, 1, 1, false, {0u, 4294967294u, 4294967295u}},
        {{std::nullopt, 4u, 5u}, 0, 1, false, {std::nullopt, 4u, 5u}},
    };
    for (const auto& c : cases) {
        LocAreaLevels::Thresholds t = c.before;
        EXPECT_EQ(LocAreaLevels::Step(t, c.level, c.step), c.taken);
        EXPECT_EQ(t, c.after);
    }
}

TEST(LocAreaLevels, SwitchingALevelOffSwitchesOffThoseAboveIt)
{
    std::array<int, 3> on{1, 1, 1};
    // The level is an index, so 1 switches off the second and third and leaves the first on.
    LocAreaLevels::SwitchOff(on, 1);
    EXPECT_EQ(on, (std::array<int, 3>{1, 0, 0}));
    on = {1, 1, 1};
    LocAreaLevels::SwitchOff(on, 0);
    EXPECT_EQ(on, (std::array<int, 3>{0, 0, 0}));
}

} // namespace
