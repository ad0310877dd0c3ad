/*
 * Checks which sensor choices a cone, sphere, bottom or cylinder accepts, and how sensor kinds are
 * assigned. The checks return an optional refusal: empty means accepted, otherwise it holds a
 * message and, for belt messages, the belt count to show. For cylinders, Split spreads one flat
 * list over the left cover, shell and right cover, TakeChange and ChooseCentre edit those parts,
 * and Encode joins them into one list again. The tests write sensors as channel and kind pairs and
 * compare results in list order.
 */
#include "main/locsetup/model/CylinderChannelLists.h"
#include "main/locsetup/model/VesselChannelRules.h"
#include "main/location/TagLocGroup.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Rules = VesselChannelRules;
using Part = CylinderChannelLists::Part;

// Position and colour are derived from the channel, so a test can tell whether they travelled with
// it: channel 3 gets x 30, y 60 and colour 0x103.
std::vector<TAG_LOC_SENSOR> Sensors(std::initializer_list<std::pair<std::int32_t, std::int32_t>> channelKinds)
{
    std::vector<TAG_LOC_SENSOR> list;
    for (const auto& [channel, kind] : channelKinds)
        list.push_back({channel, kind, 10 * channel, 20 * channel, std::uint32_t(0x100 + channel)});
    return list;
}

std::vector<std::pair<std::int32_t, std::int32_t>> ChannelKinds(const std::vector<TAG_LOC_SENSOR>& list)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (const TAG_LOC_SENSOR& s : list)
        out.emplace_back(s.channel, s.kind);
    return out;
}

std::vector<std::int32_t> Channels(const std::vector<TAG_LOC_SENSOR>& list)
{
    std::vector<std::int32_t> out;
    for (const TAG_LOC_SENSOR& s : list)
        out.push_back(s.channel);
    return out;
}

TEST(ConeChannels, BeltsNeedTwoSensorsEachBeyondTwoBelts)
{
    struct Case {
        std::int32_t belts;
        std::size_t sensors;
        std::optional<ChannelRefusal> refusal;
    };
    // Three belts need 3 × 2 = 6 sensors, so 5 are refused. Two belts pass even without sensors,
    // and fewer than two are refused however many sensors there are.
    const Case cases[] = {
        {2, 1, std::nullopt},
        {2, 0, std::nullopt},
        {3, 5, ChannelRefusal{Rules::kBeltsNotFilled, 3}},
        {3, 6, std::nullopt},
        {1, 12, ChannelRefusal{Rules::kBeltsRefused, 1}},
        {0, 12, ChannelRefusal{Rules::kBeltsRefused, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.belts << " belts, " << c.sensors << " sensors");
        EXPECT_EQ(Rules::CheckCone(c.belts, c.sensors), c.refusal);
    }
}

TEST(ConeChannels, OnlyShellSensorsAreTaken)
{
    // Kinds 0, 1, 2 and 5 pass; 3, 4 and 6 do not. The channels differ from the kinds, so
    // filtering by the wrong field would show.
    const auto sensors = Sensors({{1, 0}, {2, 3}, {3, 1}, {4, 4}, {5, 2}, {6, 5}, {7, 6}});
    EXPECT_EQ(Channels(Rules::ConeSensors(sensors)), (std::vector<std::int32_t>{1, 3, 5, 6}));
}

TEST(SphereChannels, TheMethodDecidesWhatIsRefused)
{
    struct Case {
        std::int32_t method, top, bottom;
        std::size_t sensors;
        std::int32_t belts;
        std::optional<ChannelRefusal> refusal;
    };
    // Sectors need two different poles, both chosen, at least one belt and enough sensors: with
    // two belts 6 pass and 5 do not. The cube passes with no poles or belts but needs 8 sensors,
    // and the optional method accepts even an empty list.
    const Case cases[] = {
        {Rules::Sectorial, 0, 1, 6, 2, std::nullopt},
        {Rules::Sectorial, 0, 1, 5, 2, ChannelRefusal{Rules::kBeltsNotFilled, 2}},
        {Rules::Sectorial, 0, 1, 6, 0, ChannelRefusal{Rules::kBeltsRefused, 0}},
        {Rules::Sectorial, 0, -1, 6, 2, ChannelRefusal{Rules::kInputError, std::nullopt}},
        {Rules::Sectorial, 3, 3, 6, 2, ChannelRefusal{Rules::kInputError, std::nullopt}},
        {Rules::Cube, -1, -1, 7, 0, ChannelRefusal{Rules::kTooFewChannels, std::nullopt}},
        {Rules::Cube, -1, -1, 8, 0, std::nullopt},
        {Rules::Optional, -1, -1, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << ", " << c.sensors << " sensors");
        EXPECT_EQ(Rules::CheckSphere(c.method, c.top, c.bottom, c.sensors, c.belts), c.refusal);
    }
}

TEST(SphereChannels, PolesAreMarkedOnlyBySectors)
{
    auto sensors = Sensors({{4, 7}, {5, 6}, {6, 0}, {7, 6}});
    // Channels 5 and 7 both have kind 6, so the search direction decides the answer. The -1 is
    // what comes back when no sensor has the kind, as for kind 3 below.
    EXPECT_EQ(Rules::ChannelOfKind(sensors, 6, -1, true), 7); // the last pole wins
    EXPECT_EQ(Rules::ChannelOfKind(sensors, 6, -1), 5);        // the bottom's centre: the first
    EXPECT_EQ(Rules::ChannelOfKind(sensors, 3, -1), -1);
    // The first channel given gets kind 6 and the second kind 7. Other sensors fall back to 0,
    // which clears the old marks on 5 and 7.
    Rules::MarkPoles(sensors, Rules::Sectorial, 6, 4);
    EXPECT_EQ(ChannelKinds(sensors), (std::vector<std::pair<std::int32_t, std::int32_t>>{{4, 7}, {5, 0}, {6, 6}, {7, 0}}));
    EXPECT_EQ(sensors[2].x, 60); // only the kind changes
    // The same poles are passed again, but with the cube they are ignored and the earlier marks
    // are cleared.
    Rules::MarkPoles(sensors, Rules::Cube, 6, 4);
    for (const TAG_LOC_SENSOR& s : sensors)
        EXPECT_EQ(s.kind, 0);
}

TEST(BottomChannels, OnlyTheCentreHasKindSix)
{
    auto sensors = Sensors({{1, 6}, {2, 6}, {3, 0}});
    // Two sensors claim to be the centre; the first, channel 1, keeps the mark and channel 2 loses
    // it.
    Rules::MarkCentre(sensors, Rules::ChannelOfKind(sensors, 6, -1));
    EXPECT_EQ(ChannelKinds(sensors), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 6}, {2, 0}, {3, 0}}));
    // No sensor has channel -1, so this leaves the bottom without a centre.
    Rules::MarkCentre(sensors, -1);
    EXPECT_EQ(ChannelKinds(sensors), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 0}, {2, 0}, {3, 0}}));
}

TEST(ChangeOffer, EveryOtherChannelOnceInOrderButTheExcluded)
{
    // Of channels 0 to 5, the list already uses 3 and 1 and 4 is excluded, which leaves 0, 2 and
    // 5. The -1, a centre not chosen, excludes nothing. The callback supplies the colour for a
    // channel, while kind and position start at 0.
    const auto offered =
        Rules::Offered(Sensors({{3, 0}, {1, 0}}), 6, {4, -1}, [](std::uint32_t c) { return 0x200 + c; });
    EXPECT_EQ(Channels(offered), (std::vector<std::int32_t>{0, 2, 5}));
    EXPECT_EQ(offered[1].colour, 0x202u);
    EXPECT_EQ(offered[1].kind, 0);
    EXPECT_EQ(offered[1].x, 0);
    // Both channels of a two-channel configuration are in use, so there is nothing to offer.
    EXPECT_TRUE(Rules::Offered(Sensors({{0, 0}, {1, 0}}), 2, {}, [](std::uint32_t) { return 0u; }).empty());
}

TEST(CylinderChannels, KindsSplitIntoThePartsAndComeBackTheSame)
{
    CylinderChannelLists lists;
    // A rim sensor belongs to its cover and to the shell: kind 1 on the left, 2 on the right, 5 on
    // both sides. The centres, kinds 3 and 4, belong to their cover only, and kind 0 to the shell
    // only.
    lists.Split(Sensors({{0, 3}, {1, 1}, {2, 5}, {3, 2}, {4, 4}, {5, 0}, {6, 0}, {7, 6}}));
    EXPECT_EQ(Channels(lists.left), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(Channels(lists.shell), (std::vector<std::int32_t>{1, 2, 3, 5, 6}));
    EXPECT_EQ(Channels(lists.right), (std::vector<std::int32_t>{2, 3, 4}));
    EXPECT_EQ(lists.leftCentre, 0);
    EXPECT_EQ(lists.rightCentre, 4);
    // The shell may take neither centre, while a cover is barred only from the centre of the
    // opposite one.
    EXPECT_EQ(lists.Excluded(Part::Shell), (std::vector<std::int32_t>{0, 4}));
    EXPECT_EQ(lists.Excluded(Part::Left), (std::vector<std::int32_t>{4}));
    // Kind 6 belongs to no part and is not returned.
    const auto back = lists.Encode(true, true);
    EXPECT_EQ(ChannelKinds(back), (std::vector<std::pair<std::int32_t, std::int32_t>>{
                                      {0, 3}, {1, 1}, {2, 5}, {3, 2}, {4, 4}, {5, 0}, {6, 0}}));
    // Channel 3 still has its y of 20 × 3, so positions survive the split and the joining.
    EXPECT_EQ(back[3].y, 60);
}

TEST(CylinderChannels, AnExcludedCoverGivesItsRimsToTheShellAndLosesItsCentre)
{
    CylinderChannelLists lists;
    lists.Split(Sensors({{0, 3}, {1, 1}, {2, 5}, {3, 2}, {4, 4}, {5, 0}}));
    // Without the left cover its centre, channel 0, disappears and rim 1 becomes a plain shell
    // sensor. Channel 2, on both rims, keeps only the right one and goes from kind 5 to 2.
    EXPECT_EQ(ChannelKinds(lists.Encode(false, true)),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 0}, {2, 2}, {3, 2}, {4, 4}, {5, 0}}));
    EXPECT_EQ(ChannelKinds(lists.Encode(true, false)),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 3}, {1, 1}, {2, 1}, {3, 0}, {5, 0}}));
    EXPECT_EQ(ChannelKinds(lists.Encode(false, false)),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 0}, {2, 0}, {3, 0}, {5, 0}}));
}

TEST(CylinderChannels, CoverChangesJoinTheShellAndACentreLeavesTheOtherParts)
{
    CylinderChannelLists lists;
    // At the start the left cover holds only its centre 0, the shell holds 5 and 6, and the right
    // cover holds 6.
    lists.Split(Sensors({{0, 3}, {5, 0}, {6, 2}}));
    // Rim sensors new to the left cover join the shell; the shell keeps what a cover drops.
    lists.TakeChange(Part::Left, Sensors({{0, 0}, {1, 0}, {6, 0}}));
    // Channel 0 stays the centre and so does not join the shell. Channel 6 is there already, and
    // only 1 is appended.
    EXPECT_EQ(lists.leftCentre, 0);
    EXPECT_EQ(Channels(lists.shell), (std::vector<std::int32_t>{5, 6, 1}));
    lists.TakeChange(Part::Left, Sensors({{1, 0}}));
    EXPECT_EQ(lists.leftCentre, -1) << "the centre left the cover";
    EXPECT_EQ(Channels(lists.shell), (std::vector<std::int32_t>{5, 6, 1}));
    // The right cover's sensor chosen as the left centre leaves the right cover and the shell.
    lists.TakeChange(Part::Left, Sensors({{1, 0}, {6, 0}}));
    lists.ChooseCentre(Part::Left, 6);
    EXPECT_EQ(Channels(lists.right), std::vector<std::int32_t>{});
    EXPECT_EQ(Channels(lists.shell), (std::vector<std::int32_t>{5, 1}));
    // Channel 1 is on the left cover and the shell, which gives kind 1. Channel 6 is now the left
    // centre, kind 3, and 5 is left as a plain shell sensor.
    EXPECT_EQ(ChannelKinds(lists.Encode(true, true)),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}, {6, 3}, {5, 0}}));
}

TEST(CylinderChannels, OkChecksBeltsOnBoardAndCovers)
{
    // Two included covers of four sensors each, three or one shell-only sensors.
    CylinderChannelLists three;
    three.Split(Sensors({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 0}, {9, 0}, {10, 0}}));
    CylinderChannelLists one;
    // Here the covers hold three sensors each, channels 0 to 2 and 3 to 5, and only channel 8
    // belongs to the shell alone.
    one.Split(Sensors({{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {8, 0}}));
    using Choice = CylinderChannelLists::Choice;
    struct Case {
        const CylinderChannelLists* lists;
        Choice choice;
        std::optional<ChannelRefusal> refusal;
    };
    // With both covers included, three belts pass with three shell-only sensors and are refused
    // with one. Antenna 1 finds a cover of three sensors too small; the left cover is reported
    // first, and an excluded cover is not checked. Antenna 2 accepts the same covers.
    const Case cases[] = {
        {&three, {0, false, true, true, 0}, ChannelRefusal{Rules::kBeltsRefused, 0}},
        {&three, {1, true, true, true, 0}, ChannelRefusal{Rules::kBeltOnBoard, 1}},
        {&three, {3, false, true, true, 0}, std::nullopt},
        {&one, {3, false, true, true, 0}, ChannelRefusal{Rules::kBeltsNotFilled, 3}},
        {&one, {2, false, true, true, 0}, std::nullopt},
        {&one, {2, false, true, true, 1}, ChannelRefusal{Rules::kFewLeftCover, std::nullopt}},
        {&one, {2, false, false, true, 1}, ChannelRefusal{Rules::kFewRightCover, std::nullopt}},
        {&one, {2, false, false, false, 1}, std::nullopt},
        {&one, {2, false, true, true, 2}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice.belts << " belts, antenna " << c.choice.antenna);
        EXPECT_EQ(c.lists->Check(c.choice), c.refusal);
    }
}

TEST(VesselLayout, GroupsWhoseLayoutWouldDivideByZeroAreRefused)
{
    struct Case {
        std::int32_t type, width, height;
        std::uint32_t belts, sensors;
        std::int32_t cellKind, orientation;
        std::optional<ChannelRefusal> refusal;
    };
    // The least belt count depends on the shape: a cone is refused with one belt, a cylinder
    // passes with one, and a bottom passes with none. A sphere laid out by belts needs 5 sensors
    // for three belts, so 4 are refused.
    const Case cases[] = {
        {LOC_CONE, 3, 4, 3, 12, 1, 0, ChannelRefusal{Rules::kInvalidGeometry, std::nullopt}},
        {LOC_CONE, 1000, 2000, 3, 12, 1, 0, std::nullopt},
        {LOC_CONE, 1000, 2000, 1, 12, 1, 0, ChannelRefusal{Rules::kBeltsRefused, 1}},
        {LOC_CYLINDER, 1000, 0, 0, 12, 1, 0, ChannelRefusal{Rules::kBeltsRefused, 0}},
        {LOC_CYLINDER, 1000, 0, 1, 12, 1, 0, std::nullopt},
        {LOC_SPHERE, 2000, 0, 3, 4, 1, 0, ChannelRefusal{Rules::kBeltsNotFilled, 3}},
        {LOC_SPHERE, 2000, 0, 3, 5, 1, 0, std::nullopt},
        {LOC_SPHERE, 2000, 0, 3, 4, 1, 1, std::nullopt},  // the cube net has no belts
        {LOC_SPHERE, 2000, 0, 3, 4, 2, 0, std::nullopt},  // nor the free layout
        {LOC_SPHERE, 2000, 0, 0, 14, 1, 0, ChannelRefusal{Rules::kBeltsRefused, 0}},
        {LOC_BOTTOM, 2000, 0, 0, 4, 1, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.belts << " belts");
        // A new group for each case keeps values of the previous case from leaking in. The length
        // is 1000 throughout, so the two cones of three belts differ only in width and height.
        TAG_LOC_GROUP g;
        g.SchemeType = c.type;
        g.LengthMm = 1000;
        g.WidthMm = c.width;
        g.HeightMm = c.height;
        g.BeltCount = c.belts;
        g.SensorCount = c.sensors;
        g.CellKind = c.cellKind;
        g.Orientation = c.orientation;
        EXPECT_EQ(Rules::CheckLayout(g), c.refusal);
    }
}

} // namespace
