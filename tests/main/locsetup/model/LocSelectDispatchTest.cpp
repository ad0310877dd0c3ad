/*
 * Checks how the current group's sensors reach the channel editor of its scheme and how a
 * confirmed selection rebuilds the group. Run returns true on OK and false on Cancel. After an OK
 * the flat schemes lose their old cells and detailsValid is cleared, so the details have to be
 * gone through again. Spheres also get extra points or copies appended behind their real sensors,
 * which SensorCount does not include.
 */
#include "LocSetupFakes.h"

#include "main/locsetup/model/LocSelectDispatch.h"
#include "main/locsetup/model/LocSetupModel.h"

#include "main/datafiles/SorvikStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Plays a channel editor. The selection is copied before the change runs, so given shows what the
// dispatch passed in, one entry per run. A change stays set until the test replaces it.
template <typename Interface, typename Selection>
class Recording : public Interface {
public:
    bool Edit(Selection& s) override
    {
        given.push_back(s);
        if (change)
            change(s);
        return answer;
    }
    std::vector<Selection> given;
    std::function<void(Selection&)> change;
    bool answer = true;
};

// Sets the channel alone and leaves the other fields at 0.
std::vector<TAG_LOC_SENSOR> Channels(std::initializer_list<std::int32_t> channels)
{
    std::vector<TAG_LOC_SENSOR> list;
    for (std::int32_t c : channels)
        list.push_back({c, 0, 0, 0, 0});
    return list;
}

// Starts at from, so that real sensors at the front with the same kind are not counted. The list
// must hold at least from entries, which is why the caller asserts its size first.
std::size_t KindCount(const std::vector<TAG_LOC_SENSOR>& list, std::size_t from, std::int32_t kind)
{
    return std::size_t(std::count_if(list.begin() + std::ptrdiff_t(from), list.end(),
                                     [kind](const TAG_LOC_SENSOR& s) { return s.kind == kind; }));
}

// The recorders are declared before the table that takes their addresses, and the dispatch after
// both the table and the kernel, because members are built in that order.
struct Select : testing::Test {
    FakeLocSetupKernel kernel{32};
    Recording<ISensorSetupEditor, SensorSetupSelection> sensorSetup;
    Recording<IChannelSelectEditor, ChannelSelection> channels;
    Recording<ICylinderChannelEditor, CylinderChannelSelection> cylinder;
    Recording<ISphereChannelEditor, SphereChannelSelection> sphere;
    Recording<IBottomChannelEditor, BottomChannelSelection> bottom;
    Recording<IConeChannelEditor, ConeChannelSelection> cone;
    LocSelectEditors editors{&sensorSetup, &channels, &cylinder, &sphere, &bottom, &cone};
    LocSelectDispatch dispatch{editors, kernel};
    LocSetupModel model{sorvikStrings(), 1, 0, {}, ClusterMapSettings{}};

    Select() { model.SetChannelCount(32); }

    // Gives each group one leftover triangle, by which a test can tell whether the run dropped the
    // old cells or kept them.
    TAG_LOC_GROUP& Current(std::int32_t type)
    {
        model.AddGroup();
        model.SetCurrent(int(model.GroupCount()) - 1);
        TAG_LOC_GROUP& g = model.Group(model.GroupCount() - 1);
        g.SchemeType = type;
        g.Triangles = {{{0, 1, 2}, {0, 1, 2}}};
        g.CellCount = 1;
        return g;
    }
};

TEST_F(Select, ASectorialSphereGetsItsGorePlaceholders)
{
    TAG_LOC_GROUP& g = Current(LOC_SPHERE);
    sphere.change = [](SphereChannelSelection& s) {
        s.sensors.clear();
        // Channels 0 and 1 get kinds 6 and 7, the same kinds that the two added fans carry.
        for (int c = 0; c < 26; ++c)
            s.sensors.push_back({c, c < 2 ? 6 + c : 0, 0, 0, 0});
        s.sensorCount = 26;
        s.beltCount = 3;
        s.method = 0;
        s.mode = 0;
    };
    ASSERT_TRUE(dispatch.Run(model));
    // With 26 sensors on 3 belts there are (26 - 2) / 3 = 8 per belt. Each fan has 8 - 1 = 7
    // points and the belts have 3·8 = 24, so the list grows to 64.
    ASSERT_EQ(g.Sensors.size(), 26u + 7 + 7 + 24);
    EXPECT_EQ(g.Sensors[26].kind, 6);
    // The order matters as well as the counts: entries 26 to 32 are the first fan, 33 to 39 the
    // second, and the belt points follow from 40.
    EXPECT_EQ(g.Sensors[32].kind, 6);
    EXPECT_EQ(g.Sensors[33].kind, 7);
    EXPECT_EQ(KindCount(g.Sensors, 26, 6), 7u);
    EXPECT_EQ(KindCount(g.Sensors, 26, 7), 7u);
    EXPECT_EQ(KindCount(g.Sensors, 26, 0), 24u);
    EXPECT_EQ(g.SensorCount, 26u);
    EXPECT_EQ(g.CellKind, 1);
    EXPECT_EQ(g.Orientation, 0);
    EXPECT_EQ(g.CellCount, 0u);
    EXPECT_TRUE(g.Triangles.empty());

    sphere.change = [](SphereChannelSelection& s) {
        s.sensors = Channels({0, 1, 2, 3, 4});
        s.sensorCount = 5;
        s.beltCount = 3;
    };
    ASSERT_TRUE(dispatch.Run(model));
    // Here (5 - 2) / 3 = 1, so each fan has 1 - 1 = 0 points and the belts have 3·1 = 3.
    EXPECT_EQ(g.Sensors.size(), 5u + 3); // one gore point per belt, no pole fans

    // Without belts, or with a single sensor, there are no gores to hold points.
    for (const auto& [sensors, belts] : {std::pair{5u, 0u}, std::pair{1u, 3u}}) {
        // The captures are given new names because C++17 does not let a lambda capture a
        // structured binding directly.
        sphere.change = [sensorCount = sensors, beltCount = belts](SphereChannelSelection& s) {
            s.sensors = Channels({0, 1, 2, 3, 4});
            s.sensorCount = sensorCount;
            s.beltCount = beltCount;
        };
        ASSERT_TRUE(dispatch.Run(model));
        // The editor returns five channels in both cases, so the case with a count of 1 also shows
        // that the list is cut to sensorCount.
        EXPECT_EQ(g.Sensors.size(), sensors);
    }
}

TEST_F(Select, ACubeSphereGetsCopiesOfItsSeamSensors)
{
    TAG_LOC_GROUP& g = Current(LOC_SPHERE);
    sphere.change = [](SphereChannelSelection& s) {
        s.sensors.clear();
        for (int c = 0; c < 26; ++c)
            s.sensors.push_back({c, 0, 0, 0, 0});
        s.sensorCount = 26;
        s.method = 1;
        s.mode = 1;
    };
    ASSERT_TRUE(dispatch.Run(model));
    ASSERT_EQ(g.Sensors.size(), 26u + 13);
    EXPECT_EQ(g.ExtraSensors, 13);
    // Entry 28 is the third copy, 26 + 2. A copy repeats its sensor's channel, and its kind tells
    // it from the original, which had kind 0.
    EXPECT_EQ(g.Sensors[28].channel, 4);
    EXPECT_EQ(g.Sensors[28].kind, 7);
    EXPECT_EQ(g.Sensors[38].channel, 23);
    EXPECT_EQ(g.Sensors[38].kind, 6);
    EXPECT_EQ(g.CellKind, 0);
    EXPECT_EQ(g.Orientation, 1);
    // A net of fewer sensors copies only those it has.
    sphere.change = [](SphereChannelSelection& s) {
        s.sensors = Channels({0, 1, 2, 3, 4, 5});
        s.sensorCount = 6;
        s.method = 1;
    };
    ASSERT_TRUE(dispatch.Run(model));
    // Of the 13 copies a full net gets, 4 belong to sensors among the first six.
    EXPECT_EQ(g.ExtraSensors, 4);
}

// No change is set, so the selection returns as it went in. The positions survive, yet the cells
// are dropped and the details are marked as unconfirmed.
TEST_F(Select, ConfirmingWithoutChangeStillForcesDetails)
{
    TAG_LOC_GROUP& g = Current(LOC_PLANE);
    g.Sensors = {{3, 0, 10, 20, 0}, {4, 0, 30, 40, 0}, {5, 0, 50, 60, 0}};
    g.SensorCount = 3;
    ASSERT_TRUE(dispatch.Run(model));
    EXPECT_EQ(model.CurrentEntry()->detailsValid, 0);
    EXPECT_EQ(model.CurrentEntry()->setupChanged, 1);
    EXPECT_EQ(g.Sensors.size(), 3u);
    EXPECT_EQ(g.Sensors[2].x, 50);
    EXPECT_EQ(g.CellCount, 0u);
    EXPECT_EQ(sensorSetup.given.at(0).secondChoice, 0);

    sensorSetup.answer = false;
    // Set to 1 first, because the earlier run left 0 and a cancelled run that cleared the flag
    // would go unnoticed.
    model.CurrentEntry()->detailsValid = 1;
    EXPECT_FALSE(dispatch.Run(model));
    EXPECT_EQ(model.CurrentEntry()->detailsValid, 1);
}

TEST_F(Select, APictureSwitchedToThreeDimensionsKeepsSpatialSensors)
{
    TAG_LOC_GROUP& g = Current(LOC_PICTURE);
    g.Sensors = Channels({1, 2});
    g.SensorCount = 2;
    sensorSetup.change = [](SensorSetupSelection& s) {
        // The choice is the reverse of the stored kind: 1 ends as CellKind 0, and 0 as CellKind 1.
        // After each run only the list that fits the choice remains in the group.
        s.secondChoice = 1;
        s.sensors.clear();
        s.sensors3D = {{1, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}};
    };
    ASSERT_TRUE(dispatch.Run(model));
    EXPECT_TRUE(g.Sensors.empty());
    EXPECT_EQ(g.Sensors3D.size(), 2u);
    EXPECT_EQ(g.CellKind, 0);
    sensorSetup.change = [](SensorSetupSelection& s) {
        s.secondChoice = 0;
        s.sensors = Channels({1});
        s.sensorCount = 1;
    };
    ASSERT_TRUE(dispatch.Run(model));
    EXPECT_EQ(sensorSetup.given.back().sensors3D.size(), 2u); // the 3-D list went in
    EXPECT_TRUE(g.Sensors3D.empty());
    EXPECT_EQ(g.Sensors.size(), 1u);
    EXPECT_EQ(g.CellKind, 1);
}

TEST_F(Select, AVolumeOffersOnlyTheChannelsItDoesNotHold)
{
    TAG_LOC_GROUP& g = Current(LOC_3DIM);
    g.Sensors3D = {{3, 0, 1, 2, 3, 0}, {7, 0, 4, 5, 6, 0}};
    g.SensorCount = 2;
    // Leaves the picked channel in available as well; the group is built from selected alone.
    channels.change = [](ChannelSelection& s) { s.selected.push_back(s.available.front()); };
    ASSERT_TRUE(dispatch.Run(model));
    const ChannelSelection& in = channels.given.at(0);
    // The 32 channels less the two already held, 3 and 7.
    EXPECT_EQ(in.available.size(), 30u);
    EXPECT_TRUE(std::none_of(in.available.begin(), in.available.end(),
                             [](const TAG_LOC_SENSOR3D& s) { return s.channel == 3 || s.channel == 7; }));
    EXPECT_EQ(in.available[0].colour, 0x10000u);
    EXPECT_EQ(g.SensorCount, 3u);
    // Channel 0 was the first one free, and it lands behind the two sensors the group already had.
    EXPECT_EQ(g.Sensors3D[2].channel, 0);
    EXPECT_EQ(g.CellCount, 1u); // a volume keeps what it has besides its sensors
}

TEST_F(Select, AFreeLayoutCylinderStoresSpatialSensorsAtZFifty)
{
    TAG_LOC_GROUP& g = Current(LOC_CYLINDER);
    g.Sensors = {{2, 1, 900, 900, 0x77}};
    g.SensorCount = 1;
    cylinder.change = [](CylinderChannelSelection& s) {
        s.mode = 2;
        s.beltCount = 4;
        s.endCap1On = 1;
        s.sensors.push_back({5, 3, 0, 0, 0});
    };
    ASSERT_TRUE(dispatch.Run(model));
    const CylinderChannelSelection& in = cylinder.given.at(0);
    // The editor's modes are numbered differently from CellKind: triangles are mode 0 here but
    // kind 1 in a group. The free layout is 2 in both.
    EXPECT_EQ(in.mode, 0); // triangles
    ASSERT_EQ(in.sensors.size(), 1u);
    EXPECT_EQ(in.sensors[0].x, 0); // only channel and kind go in
    EXPECT_EQ(in.sensors[0].kind, 1);
    EXPECT_EQ(g.CellKind, 2);
    EXPECT_EQ(g.BeltCount, 4u);
    EXPECT_EQ(g.EndCap1On, 1);
    ASSERT_EQ(g.Sensors3D.size(), 2u);
    EXPECT_EQ(g.Sensors3D[1].z, 50);
    EXPECT_TRUE(g.Sensors.empty());
    // The count follows the returned list, one old sensor and one new.
    EXPECT_EQ(g.SensorCount, 2u);
}

// The cone's count comes from the length of its list, while the bottom's list of four is cut to
// its sensorCount of 3. Both choices are stored reversed: cone mode 1 becomes CellKind 0, and
// rectangular 0 becomes CellKind 1.
TEST_F(Select, ConeAndBottomTakeTheirChoices)
{
    TAG_LOC_GROUP& c = Current(LOC_CONE);
    cone.change = [](ConeChannelSelection& s) {
        s.beltCount = 2;
        s.mode = 1;
        s.sensors = Channels({0, 1, 2});
    };
    ASSERT_TRUE(dispatch.Run(model));
    EXPECT_EQ(c.CellKind, 0);
    EXPECT_EQ(c.SensorCount, 3u);
    EXPECT_EQ(c.BeltCount, 2u);
    TAG_LOC_GROUP& b = Current(LOC_BOTTOM);
    b.CellKind = 0;
    bottom.change = [](BottomChannelSelection& s) {
        s.rectangular = 0;
        s.sensors = Channels({4, 5, 6, 7});
        s.sensorCount = 3;
    };
    ASSERT_TRUE(dispatch.Run(model));
    EXPECT_EQ(bottom.given.at(0).rectangular, 1);
    EXPECT_EQ(b.Sensors.size(), 3u);
    EXPECT_EQ(b.CellKind, 1);
}

} // namespace
