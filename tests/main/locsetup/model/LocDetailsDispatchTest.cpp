/*
 * Checks which details editor opens for the current group's scheme, what that editor is handed and
 * what returns to the group. Each test adds a group to the model, sets an editor's change or
 * answer, runs the dispatch and then compares the recorded copies, the group and its entry's
 * flags. Refusals show up as questions in the scripted prompt, with no editor opened. Recordings
 * and questions pile up over a test, so a test with several runs counts them or looks at the
 * latest.
 */
#include "LocSetupFakes.h"

#include "main/locsetup/model/LocDetailsDispatch.h"
#include "main/locsetup/model/LocSetupModel.h"
#include "main/locsetup/model/LocSetupPrompt.h"

#include "main/datafiles/SorvikStrings.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// An editor that records what it was given and answers with what the test wants.
template <typename Interface, typename Details>
class Recording : public Interface {
public:
    // Copies the details before the change runs, so given holds what the dispatch handed in and
    // not the test's own edits. The change runs even when answer is false, which lets a test prove
    // that the edits of a cancelled dialog are dropped.
    bool Edit(Details& d) override
    {
        given.push_back(d);
        if (change)
            change(d);
        return answer;
    }
    // One entry per opening, oldest first; an empty list means the editor was not opened.
    std::vector<Details> given;
    // When unset, the details go back as they came. Once set, it stays for later runs until the
    // test replaces it.
    std::function<void(Details&)> change;
    // True plays OK and false plays Cancel.
    bool answer = true;
};

using LinearEditor = Recording<ILinearDetailsEditor, LinearDetails>;
using PlaneEditor = Recording<IPlaneDetailsEditor, PlaneDetails>;
using VolumeEditor = Recording<IVolumeDetailsEditor, VolumeDetails>;
using SphereEditor = Recording<ISphereDetailsEditor, SphereDetails>;
using Editor3D = Recording<IDetails3DEditor, Details3D>;
using ZoneEditor = Recording<IZoneDetailsEditor, ZoneDetails>;
using PictureEditor = Recording<IPictureDetailsEditor, PictureDetails>;

// Members are built in the order they are declared, so the recorders stand before the table that
// takes their addresses, and the dispatch stands after everything it is wired to. Keep that order
// when adding a member.
struct Dispatch : testing::Test {
    plat::ScriptedPrompt prompt;
    FakeLocSetupKernel kernel{16};
    FakeAttenTable atten;
    LocSetupPrompt messages{sorvikStrings(), prompt};
    LinearEditor linear;
    PlaneEditor plane, bottom;
    VolumeEditor cylinder, cone;
    SphereEditor lonLat, plot;
    Editor3D volume;
    ZoneEditor zone;
    PictureEditor picture;
    // The slots are filled by position. Plane and bottom share an interface, as do cylinder and
    // cone, and lonLat and plot, so a swapped pair would still compile and only the tests would
    // notice.
    LocDetailsEditors editors{&linear, &plane, &cylinder, &cone, &lonLat, &plot, &bottom, &volume, &zone, &picture};
    LocDetailsDispatch dispatch{editors, kernel, &atten, messages};
    LocSetupModel model{sorvikStrings(), 2, 0, {}, ClusterMapSettings{}};

    Dispatch() { model.SetChannelCount(16); }

    // A current group of the type with n sensors on channels 0, 1, … at x = 100·i.
    TAG_LOC_GROUP& Current(std::int32_t type, std::uint32_t n, std::int32_t l = 10000, std::int32_t w = 2000)
    {
        // The tests use the reference from the latest call and fetch older groups through the
        // model again, so nothing here depends on a reference surviving AddGroup.
        model.AddGroup();
        model.SetCurrent(int(model.GroupCount()) - 1);
        TAG_LOC_GROUP& g = model.Group(model.GroupCount() - 1);
        g.SchemeType = type;
        g.LengthMm = l;
        g.WidthMm = w;
        g.HeightMm = 1000;
        g.SensorCount = n;
        // Both lists are filled, so the helper serves schemes with flat sensors as well as those
        // with spatial ones.
        for (std::uint32_t i = 0; i < n; ++i) {
            g.Sensors.push_back({std::int32_t(i), 0, std::int32_t(100 * i), 0, 0});
            g.Sensors3D.push_back({std::int32_t(i), 0, std::int32_t(100 * i), 0, 0, 0});
        }
        // Starts from 0, so a 1 found after the run was set by the run, and a 0 shows that it left
        // the flag alone.
        model.Entry(model.GroupCount() - 1).detailsValid = 0;
        return g;
    }
    // Needs a current group, since it dereferences the entry without a check.
    const LocSetupGroup& Entry() { return *model.CurrentEntry(); }
};

// The conversion is its own inverse: a stored 200 is shown as 10000 / 200 = 50, and the edited 40
// is stored as 10000 / 40 = 250.
TEST_F(Dispatch, TheLinearScaleIsShownByTheModeAndTakenBack)
{
    TAG_LOC_GROUP& g = Current(LOC_LINEAR, 3);
    g.TypeScale = 200;
    g.OriginShiftXMm = 50;
    model.SetLinearScaleMode(2);
    linear.change = [](LinearDetails& d) {
        d.shownScale = 40;
        d.sensors[1].x = 450;
        d.velocityMs = 5100;
    };
    dispatch.Run(model);
    // An assertion that ends the test, because the next line indexes the first recording.
    ASSERT_EQ(linear.given.size(), 1u);
    const LinearDetails& in = linear.given[0];
    EXPECT_FLOAT_EQ(in.shownScale, 50.0f);
    EXPECT_EQ(in.firstSensorOriginMm, 50);
    EXPECT_EQ(in.sensors.size(), 3u);
    // The helper stored colour 0, so the colour is filled in on the way to the editor: 0x10000
    // plus 2 for this sensor. The group ends up with such colours too, 0x10001 for sensor 1.
    EXPECT_EQ(in.sensors[2].colour, 0x10002u);
    EXPECT_EQ(in.common.filter.axisMode, 1);
    EXPECT_EQ(g.TypeScale, 250);
    EXPECT_EQ(g.Sensors[1].x, 450);
    EXPECT_EQ(g.Sensors[1].colour, 0x10001u);
    EXPECT_EQ(g.VelocityMs, 5100);
    EXPECT_EQ(Entry().detailsValid, 1);
    EXPECT_EQ(Entry().setupChanged, 1);
}

// The least number of sensors depends on the scheme and, for a plane, on the kind of its cells.
TEST_F(Dispatch, TooFewSensorsOpenNothing)
{
    Current(LOC_LINEAR, 1);
    dispatch.Run(model);
    EXPECT_TRUE(linear.given.empty());
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Too few sensors selected!");
    EXPECT_EQ(prompt.questions()[0].caption, "Input Error");
    TAG_LOC_GROUP& quads = Current(LOC_PLANE, 3);
    quads.CellKind = 0;
    dispatch.Run(model);
    EXPECT_TRUE(plane.given.empty());
    // Three sensors make a triangle but no quadrangle, so the same group opens once its kind
    // changes from 0 to 1.
    quads.CellKind = 1;
    dispatch.Run(model);
    EXPECT_EQ(plane.given.size(), 1u);
}

// One zero side is enough to refuse: the length of 1000 and the three sensors would do for a
// plane.
TEST_F(Dispatch, AnInvalidGeometryOpensNothing)
{
    Current(LOC_PLANE, 3, 1000, 0);
    dispatch.Run(model);
    EXPECT_TRUE(plane.given.empty());
    EXPECT_EQ(prompt.questions().at(0).text, "Invalid geometry parameter specified!");
}

// The wall borrows the plane's editor, which can tell it apart by schemeType. Its first extent is
// more than the stored length of 3000, and its second equals the height of 1000, not the width of
// 2000.
TEST_F(Dispatch, ARvsWallIsShownClosedOnItself)
{
    Current(LOC_RVS_WALL, 5, 3000);
    dispatch.Run(model);
    ASSERT_EQ(plane.given.size(), 1u);
    EXPECT_EQ(plane.given[0].extent1Mm, 4000);
    EXPECT_EQ(plane.given[0].extent2Mm, 1000);
    EXPECT_EQ(plane.given[0].schemeType, LOC_RVS_WALL);
}

TEST_F(Dispatch, PlaneCellsComeBackOfTheNewKind)
{
    TAG_LOC_GROUP& g = Current(LOC_PLANE, 4);
    g.Triangles = {{{0, 1, 2}, {0, 1, 2}}};
    g.CellCount = 1;
    // Leaves the triangle in d.cells while switching the kind to 0. The group's empty triangle
    // list afterwards therefore shows that cellKind decides which list is taken back.
    plane.change = [](PlaneDetails& d) {
        d.cellKind = 0;
        d.cells.quadrangles = {{{0, 1, 2, 3}, {0, 1, 2, 3}, -1}};
        d.cells.cellCount = 1;
        d.surface.residualToleranceMm = 77;
    };
    dispatch.Run(model);
    EXPECT_EQ(plane.given.at(0).cells.triangles.size(), 1u);
    EXPECT_EQ(g.CellKind, 0);
    EXPECT_TRUE(g.Triangles.empty());
    EXPECT_EQ(g.Quadrangles.size(), 1u);
    EXPECT_EQ(g.ResidualToleranceMm, 77);
}

TEST_F(Dispatch, AFreeLayoutCylinderGoesToTheSpatialDetailsWithItsDevelopedLength)
{
    TAG_LOC_GROUP& g = Current(LOC_CYLINDER, 3, 3000, 2000);
    // Kind 2 is what leads to the spatial editor; a cylinder of kind 1 opens its own, as
    // EachSchemeReachesItsEditor shows.
    g.CellKind = 2;
    g.EndCap1On = 1;
    g.EndCap1HeightMm = 500;
    g.EndCap2On = 1;
    g.EndCap2HeightMm = 250;
    g.Orientation = 1;
    dispatch.Run(model);
    ASSERT_EQ(volume.given.size(), 1u);
    const Details3D& in = volume.given[0];
    EXPECT_EQ(in.kind, 2);
    EXPECT_EQ(in.variant, 1);
    // A quarter ellipse of semi-axes R and h: R·E(√(1 − (h/R)²)).
    const auto arc = [](double h, double r) { return std::lround(r * std::comp_ellint_2(std::sqrt(1 - (h / r) * (h / r)))); };
    // Ties the formula to fixed numbers before it serves as the expected value, with R = 1000 as
    // half the width of 2000.
    EXPECT_EQ(arc(500, 1000), 1211);
    EXPECT_EQ(arc(250, 1000), 1072);
    EXPECT_EQ(in.cover1LengthMm, arc(500, 1000));
    EXPECT_EQ(in.cover2LengthMm, arc(250, 1000));
    // The length plus both arcs of each end cap: 3000 + 2·1211 + 2·1072 = 7566.
    EXPECT_EQ(in.lengthMm, 7566);
    EXPECT_EQ(in.heightMm, 1000);
    EXPECT_EQ(in.common.filter.axisMode, 3);
    EXPECT_EQ(g.Show3DWindow, 1);
}

// Both runs end with OK and make the same edit, so filterEdited alone decides whether the filter
// reaches the group.
TEST_F(Dispatch, TheFilterComesBackOnlyWhenItsDialogEndedWithOk)
{
    TAG_LOC_GROUP& g = Current(LOC_PLANE, 3);
    g.FilterXOn = 1;
    plane.change = [](PlaneDetails& d) {
        d.common.filter.xOn = 0;
        d.common.filter.outputFile = "edited.qrd";
    };
    dispatch.Run(model);
    EXPECT_EQ(g.FilterXOn, 1);
    plane.change = [](PlaneDetails& d) {
        d.common.filter.xOn = 0;
        d.common.filter.outputFile = "edited.qrd";
        d.common.filterEdited = true;
    };
    dispatch.Run(model);
    EXPECT_EQ(g.FilterXOn, 0);
    EXPECT_EQ(g.OutputFile, "edited.qrd");
}

// The table is loaded from the group before the editor opens and read back after it closes. The
// points lie flat as pairs, so six floats count as three points.
TEST_F(Dispatch, AttenuationPointsTravelThroughTheProgramsTable)
{
    TAG_LOC_GROUP& g = Current(LOC_PLANE, 3);
    g.AttenPoints = {1, 80, 3, 60};
    // Leftovers that the run has to replace; if it didn't, seen would hold 9, 9.
    atten.pairs = {9, 9};
    std::vector<float> seen;
    // Runs while the editor is open, the one moment when the loaded table can be seen before the
    // edit overwrites it.
    plane.change = [this, &seen](PlaneDetails&) {
        seen = atten.pairs;
        atten.pairs = {1, 80, 2, 70, 5, 50};
    };
    dispatch.Run(model);
    EXPECT_EQ(seen, (std::vector<float>{1, 80, 3, 60}));
    EXPECT_EQ(g.AttenPoints, (std::vector<float>{1, 80, 2, 70, 5, 50}));
    EXPECT_EQ(g.AttenPointCount(), 3u);
}

TEST_F(Dispatch, CancelLeavesTheGroupAndItsFlags)
{
    TAG_LOC_GROUP& g = Current(LOC_BOTTOM, 3);
    // A full copy, since g refers to the very group that the run might alter.
    const TAG_LOC_GROUP before = g;
    bottom.answer = false;
    // Damages the details on purpose: if a cancelled run stored anything, the velocity and the
    // sensor list would show it.
    bottom.change = [](PlaneDetails& d) {
        d.velocityMs = 1;
        d.sensors.clear();
    };
    dispatch.Run(model);
    ASSERT_EQ(bottom.given.size(), 1u);
    EXPECT_EQ(bottom.given[0].extent1Mm, 1000); // H, then W
    EXPECT_EQ(bottom.given[0].extent2Mm, 2000);
    EXPECT_EQ(g.VelocityMs, before.VelocityMs);
    EXPECT_EQ(g.Sensors.size(), before.Sensors.size());
    EXPECT_EQ(Entry().detailsValid, 0);
    EXPECT_EQ(Entry().setupChanged, 0);
}

// A file name counts as default only if it carries the group's own number; it is then replaced by
// the group's name plus ".qrd". The editor answers Cancel in both runs, so the renaming does not
// wait for an OK.
TEST_F(Dispatch, ADefaultOutputFileTakesTheGroupsNameEvenWhenDetailsAreCancelled)
{
    // Added only so that the group under test becomes number 2.
    Current(LOC_PLANE, 3);
    TAG_LOC_GROUP& g = Current(LOC_PLANE, 3); // group 2 writes "Group N2.qrd"
    g.Name = "Tank";
    plane.answer = false;
    dispatch.Run(model);
    EXPECT_EQ(g.OutputFile, "Tank.qrd");
    model.Group(0).OutputFile = "Group N2.qrd"; // the first group's file is not its default
    model.SetCurrent(0);
    dispatch.Run(model);
    EXPECT_EQ(model.Group(0).OutputFile, "Group N2.qrd");
}

TEST_F(Dispatch, EachSchemeReachesItsEditor)
{
    struct Case {
        std::int32_t type, cellKind, orientation;
        // A function rather than a number, because the count is read once before the run and once
        // after it.
        std::function<std::size_t()> calls;
    };
    const Case cases[] = {
        {LOC_CYLINDER, 1, 0, [this] { return cylinder.given.size(); }},
        {LOC_CONE, 1, 0, [this] { return cone.given.size(); }},
        {LOC_SPHERE, 1, 1, [this] { return lonLat.given.size(); }},
        {LOC_SPHERE, 1, 0, [this] { return plot.given.size(); }},
        {LOC_SPHERE, 2, 0, [this] { return volume.given.size(); }},
        {LOC_3DIM, 1, 0, [this] { return volume.given.size(); }},
        {LOC_PICTURE, 0, 0, [this] { return volume.given.size(); }},
        {LOC_PICTURE, 1, 0, [this] { return picture.given.size(); }},
        {LOC_ZONARY, 1, 0, [this] { return zone.given.size(); }},
    };
    // The volume editor serves three of the cases, so each case expects one call more than before
    // instead of exactly one. For spheres, kind 2 goes to the volume editor, and otherwise the
    // orientation picks between lonLat and plot.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TAG_LOC_GROUP& g = Current(c.type, 6, 1000, 1000);
        g.CellKind = c.cellKind;
        g.Orientation = c.orientation;
        g.HeightMm = 500;
        const std::size_t before = c.calls();
        dispatch.Run(model);
        EXPECT_EQ(c.calls(), before + 1);
        EXPECT_EQ(Entry().detailsValid, 1);
    }
    // The volume editor was last opened by the picture of kind 0 and first by the sphere of kind
    // 2.
    EXPECT_EQ(volume.given.back().variant, 7);
    EXPECT_EQ(volume.given[0].lengthMm, 500); // the sphere's radius
}

// The sensor list of a sphere may be longer than SensorCount, and the tail of added points has to
// reach the editor along with the real sensors. The length of 0 does not stop a sphere.
TEST_F(Dispatch, ASphereHandsItsGorePointsOrItsCubeNetCopies)
{
    TAG_LOC_GROUP& belts = Current(LOC_SPHERE, 14, 0, 3000);
    belts.BeltCount = 3;
    // The size fits 14 sensors on 3 belts: (14 - 2) / 3 = 4 per belt gives two fans of 4 - 1 = 3
    // points and 3·4 = 12 belt points, so 14 + 6 + 12 = 32.
    belts.Sensors.resize(32, {0, 0, 0, 0, 0});
    // Adds a 33rd sensor, which must not come back into the group.
    plot.change = [](SphereDetails& d) { d.sensors.push_back({1, 1, 1, 1, 1}); };
    dispatch.Run(model);
    ASSERT_EQ(plot.given.size(), 1u);
    EXPECT_TRUE(plot.given[0].beltMode);
    EXPECT_EQ(plot.given[0].sensors.size(), 32u);
    EXPECT_EQ(belts.Sensors.size(), 32u); // as many come back as went in

    TAG_LOC_GROUP& net = Current(LOC_SPHERE, 8, 0, 3000);
    net.Orientation = 1;
    // The number of copies is worked out from the list: 14 entries less 8 sensors leave 6.
    net.Sensors.resize(14, {0, 6, 0, 0, 0});
    dispatch.Run(model);
    ASSERT_EQ(lonLat.given.size(), 1u);
    EXPECT_EQ(lonLat.given[0].extraSensors, 6);
    EXPECT_EQ(net.ExtraSensors, 6);
    EXPECT_EQ(lonLat.given[0].sensors.size(), 14u);
}

TEST_F(Dispatch, TheZonalDetailsExchangeTheirOwnFields)
{
    TAG_LOC_GROUP& g = Current(LOC_ZONARY, 4);
    // This field holds the zonal minimum of events. The 7 goes in as min(4, 7) = 4, and the edited
    // 3 is stored here again.
    g.SensorImageSize = 7;
    g.TypeScale = 900;
    g.SpreadCheckOn = 1;
    g.WriteFile = 1;
    g.FilterKeep = 0;
    zone.change = [](ZoneDetails& d) {
        d.minEvents = 3;
        d.filter.writeFile = 0;
        d.filter.keep = 1;
        // Lets writeFile come back; without it the filter's edits would be dropped, as with the
        // plane's details.
        d.filterEdited = true;
    };
    dispatch.Run(model);
    ASSERT_EQ(zone.given.size(), 1u);
    const ZoneDetails& in = zone.given[0];
    EXPECT_EQ(in.minEvents, 4); // the smaller of the sensors and the stored minimum
    EXPECT_EQ(in.filter.axisMode, 0);
    EXPECT_EQ(in.filter.spreadCheckOn, 0); // not among the zonal filter's fields
    EXPECT_EQ(in.filter.keep, 0);
    EXPECT_TRUE(atten.pairs.empty()); // the zonal details have no attenuation
    EXPECT_EQ(g.SensorImageSize, 3);
    EXPECT_EQ(g.WriteFile, 0);
    EXPECT_EQ(g.FilterKeep, 0); // the action does not come back
    // The editor was shown 0 for this field, and that 0 must not overwrite the group's 1 although
    // the filter was edited.
    EXPECT_EQ(g.SpreadCheckOn, 1);
}

// The same plane of three sensors opens in other tests, so only the missing editor stops it here.
// No message is shown, and the details stay unconfirmed.
TEST_F(Dispatch, AnEmptySlotOpensNothing)
{
    LocDetailsEditors none;
    LocDetailsDispatch bare(none, kernel, &atten, messages);
    Current(LOC_PLANE, 3);
    bare.Run(model);
    EXPECT_EQ(Entry().detailsValid, 0);
    EXPECT_EQ(prompt.count(), 0u);
}

} // namespace

namespace {

// Vessels read from a file past the channel dialogs: their layouts would divide by zero, so
// Details refuses them and opens nothing.
TEST_F(Dispatch, VesselsWhoseLayoutCannotBeComputedOpenNothing)
{
    // The radii are half the width and half the height. Since 3 and 4 differ, comparing the stored
    // sizes would not be enough; the rounded radii have to be compared.
    Current(LOC_CONE, 12, 1000, 3).HeightMm = 4; // radii 1.5 and 2 both round to 2
    dispatch.Run(model);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions().back().text, "Invalid geometry parameter specified!");
    EXPECT_EQ(prompt.questions().back().caption, "Input Error");

    // Zero belts get a message of their own instead of the one for invalid geometry.
    Current(LOC_CYLINDER, 12, 3000, 1000).BeltCount = 0;
    dispatch.Run(model);
    ASSERT_EQ(prompt.count(), 2u);
    EXPECT_EQ(prompt.questions().back().text, "0 belts can not be selected!\n");

    // It is a whole-number division, so a fifth sensor would already give (5 - 2) / 3 = 1 per
    // belt.
    Current(LOC_SPHERE, 4, 0, 2000).BeltCount = 3; // (4 - 2) / 3 is 0
    dispatch.Run(model);
    ASSERT_EQ(prompt.count(), 3u);
    EXPECT_EQ(prompt.questions().back().text, "Not enough channels selected to fill 3 belts!\n");

    EXPECT_TRUE(cone.given.empty());
    EXPECT_TRUE(cylinder.given.empty());
    EXPECT_TRUE(plot.given.empty());
    EXPECT_EQ(Entry().detailsValid, 0);

    // One belt more and the cylinder's details open.
    model.SetCurrent(1);
    // Index 1 is the cylinder, the second group added. Nothing but its belt count changes, so that
    // count alone was the reason for the refusal.
    model.Group(1).BeltCount = 1;
    dispatch.Run(model);
    EXPECT_EQ(cylinder.given.size(), 1u);
}

} // namespace
