/*
 * Tests the small list models behind the selection windows: moving channels and zones between an
 * available and a selected side, counting sensors per channel, checking cluster bounds, and
 * completing an output file name. The lists are plain public data, so a test fills them directly,
 * calls a move and reads both sides. A boolean names the side: true stands for the selected or
 * presented list, false for the available one. Where names or controller facts are needed, a fake
 * kernel supplies them.
 */
#include "LocSetupFakes.h"

#include "main/locsetup/model/ChannelLists.h"
#include "main/locsetup/model/ClusterBounds.h"
#include "main/locsetup/model/OutputFileName.h"
#include "main/locsetup/model/SensorCountTable.h"
#include "main/locsetup/model/ZoneLists.h"

#include <gtest/gtest.h>

namespace {

TEST(ChannelLists, HighlightedItemsMoveInTheShownOrderAndTheRestKeepIt)
{
    ChannelLists<TAG_LOC_SENSOR> lists;
    lists.available = {{5, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {3, 0, 0, 0, 0}};
    lists.selected = {{9, 0, 0, 0, 0}};
    // Shown sorted by name: 1, 3, 5; the first and the last are highlighted.
    lists.MoveHighlighted(false, {{1, true}, {2, false}, {0, true}});
    // Each pair passed is an index into the source list and its highlight, in shown order. Index 1
    // is channel 1 and index 0 is channel 5, so they are appended behind 9 in that order, not in
    // the order of the source list.
    EXPECT_EQ(lists.Channels(true), (std::vector<std::int32_t>{9, 1, 5}));
    EXPECT_EQ(lists.Channels(false), (std::vector<std::int32_t>{3}));
    lists.MoveHighlighted(false, {{0, false}});
    EXPECT_EQ(lists.Channels(false), (std::vector<std::int32_t>{3}));
    lists.MoveAll(true);
    EXPECT_TRUE(lists.selected.empty());
    EXPECT_EQ(lists.Channels(false), (std::vector<std::int32_t>{3, 9, 1, 5}));
}

TEST(ChannelLists, SortingByChannelIsStableAndUnsigned)
{
    // The last field numbers the records 1 to 5, so the result shows where each came from. The two
    // records of channel 2 must stay as 2 then 4, and -1 read as unsigned is the largest value and
    // sorts last.
    std::vector<TAG_LOC_SENSOR3D> records = {{7, 0, 0, 0, 0, 1}, {2, 0, 0, 0, 0, 2}, {5, 0, 0, 0, 0, 3},
                                             {2, 0, 0, 0, 0, 4}, {-1, 0, 0, 0, 0, 5}};
    ChannelLists<TAG_LOC_SENSOR3D>::SortByChannel(records);
    std::vector<std::uint32_t> order;
    for (const auto& r : records)
        order.push_back(r.colour);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 4, 3, 1, 5}));
}

TEST(ChannelLists, LinesMixOnlyFromTheControllerThatAllowsIt)
{
    FakeLocSetupKernel kernel;
    kernel.lineSize = 8;
    const std::vector<TAG_LOC_SENSOR> records = {{1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {9, 0, 0, 0, 0}};
    kernel.controllerVersion = 0x01006201;
    const auto pair = ChannelLists<TAG_LOC_SENSOR>::MixedLines(records, kernel);
    ASSERT_TRUE(pair.has_value());
    // The pair holds record indices, not channels. With eight channels to a line, 1 and 2 share
    // the first line and 9 is on the next, so records 0 and 2 are the first to differ.
    EXPECT_EQ(pair->first, 0u);
    EXPECT_EQ(pair->second, 2u);
    kernel.controllerVersion = 0x01006202;
    EXPECT_FALSE(ChannelLists<TAG_LOC_SENSOR>::MixedLines(records, kernel).has_value());
}

TEST(SensorCountTable, CountsPerChannelAndKeepsThePositionsThatRemain)
{
    const std::vector<TAG_LOC_SENSOR> old = {{3, 0, 10, 11, 0}, {3, 1, 20, 21, 0}, {5, 0, 30, 31, 0}};
    SensorCountTable table(16, 3);
    table.CountSensors(old, old.size());
    EXPECT_EQ(table.Count(3), 2);
    EXPECT_EQ(table.Count(5), 1);
    auto colour = [](std::uint32_t c) { return 0x100 + c; };
    // A sensor is recognised by its channel and its ordinal on that channel, which becomes its
    // kind. Those found in the old list keep their position; the colour is taken anew from the
    // callback.
    std::vector<TAG_LOC_SENSOR> kept = table.Rebuild(old, old.size(), colour);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1].x, 20);
    EXPECT_EQ(kept[2].y, 31);
    EXPECT_EQ(kept[2].colour, 0x105u);
    table.Remove(3);
    kept = table.Rebuild(old, old.size(), colour);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].x, 10); // ordinal 0 stays, ordinal 1 goes
    table.Add(0);
    table.Add(0);
    kept = table.Rebuild(old, old.size(), colour);
    // Channel 0 had no old sensors, so its second one gets kind 1 and starts at position 0.
    EXPECT_EQ(kept[1].kind, 1);
    EXPECT_EQ(kept[1].x, 0);
}

TEST(SensorCountTable, ASensorBeyondTheTableIsNotCountedAndOneBeyondTheSystemIsDropped)
{
    const std::vector<TAG_LOC_SENSOR> old = {{1, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, {40, 0, 0, 0, 0}, {-3, 0, 0, 0, 0}};
    SensorCountTable table(4, 6); // four channels, six sensors: the table spans six
    table.CountSensors(old, old.size());
    EXPECT_EQ(table.Size(), 6u);
    EXPECT_EQ(table.Count(5), 1); // shown
    EXPECT_EQ(table.Count(40), 0);
    const std::vector<TAG_LOC_SENSOR> kept = table.Rebuild(old, old.size(), [](std::uint32_t) { return 0u; });
    // Channel 5 fits the table of six but not the four channels, and 40 and -3 were not counted at
    // all, so only channel 1 comes back.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].channel, 1);
}

// All four triangles that sensors 0 to 3 can form, two on each side. Each entry holds its sensor
// indices and then its channels, which are the index plus 10.
ZoneLists Zones()
{
    ZoneLists z;
    z.triangles = true;
    z.presentedTriangles = {{{0, 1, 2}, {10, 11, 12}}, {{1, 2, 3}, {11, 12, 13}}};
    z.availableTriangles = {{{0, 2, 3}, {10, 12, 13}}, {{0, 1, 3}, {10, 11, 13}}};
    return z;
}

TEST(ZoneLists, AddAllThenRemoveAllPutsTheFormerlyPresentedFirst)
{
    ZoneLists z = Zones();
    z.MoveAll(false);
    EXPECT_EQ(z.PresentedCount(), 4u);
    EXPECT_EQ(z.availableSelection, -1);
    z.MoveAll(true);
    EXPECT_EQ(z.PresentedCount(), 0u);
    ASSERT_EQ(z.AvailableCount(), 4u);
    // Adding appended the two available zones behind the two presented ones, and removing kept
    // that order, so the list starts with channels 10 and 11 of the former presented zones.
    EXPECT_EQ(z.availableTriangles[0].channel[0], 10);
    EXPECT_EQ(z.availableTriangles[1].channel[0], 11);
    EXPECT_EQ(z.availableTriangles[2].channel[1], 12);
    EXPECT_EQ(z.presentedSelection, -1);
}

TEST(ZoneLists, MovingOneSelectsItsNeighbourOrNothing)
{
    ZoneLists z = Zones();
    z.MoveOne(false, 1);
    // The last of the two available zones was moved, so the selection falls back to the one before
    // it.
    EXPECT_EQ(z.availableSelection, 0);
    EXPECT_EQ(z.PresentedCount(), 3u);
    EXPECT_EQ(z.presentedTriangles[2].channel[2], 13);
    z.MoveOne(false, 0);
    EXPECT_EQ(z.AvailableCount(), 0u);
    EXPECT_EQ(z.availableSelection, -1);
    z.MoveOne(false, 0); // nothing left
    EXPECT_EQ(z.PresentedCount(), 4u);
}

TEST(ZoneLists, EntriesNameTheCornersWithTheirSuffix)
{
    FakeLocSetupKernel kernel;
    ZoneLists z = Zones();
    z.sensors = {{10, 0, 0, 0, 0}, {11, 1, 0, 0, 0}, {12, 0, 0, 0, 0}, {13, 0, 0, 0, 0}};
    // Names count channels from 1, so channel 10 shows as 11. In this default naming the suffix is
    // the sensor's kind, left out when it is 0.
    EXPECT_EQ(z.Entries(true, kernel).at(0), "11 + 12(1) + 13");
    z.naming = ZoneLists::kVessel;
    z.firstCount = 2;
    z.secondCount = 0;
    // Here the suffix comes from the place in the sensor list, not the kind: index 1 is within the
    // first two and has none, while 2 and 3 get (1).
    EXPECT_EQ(z.Entries(true, kernel).at(1), "12 + 13(1) + 14(1)");
    z.naming = ZoneLists::kVolume;
    z.oneSided = [](const std::vector<std::int32_t>&) { return true; };
    EXPECT_EQ(z.Entries(true, kernel).at(0), "11(2) + 12(2) + 13(2)");
}

TEST(ClusterBounds, ABoundStaysStrictlyBetweenItsNeighboursAndAboveZero)
{
    const std::uint32_t b[4] = {2, 10, 25, 100};
    EXPECT_TRUE(ClusterBounds::Accepts(b, 0, 9));
    EXPECT_FALSE(ClusterBounds::Accepts(b, 0, 10));
    EXPECT_FALSE(ClusterBounds::Accepts(b, 0, 0));
    EXPECT_TRUE(ClusterBounds::Accepts(b, 0, 1));
    EXPECT_FALSE(ClusterBounds::Accepts(b, 2, 10));
    // The last bound has no upper neighbour, so typing accepts even 5000000, while its spin
    // control stops at 1000000.
    EXPECT_TRUE(ClusterBounds::Accepts(b, 3, 5000000));
    EXPECT_EQ(ClusterBounds::SpinRange(b, 0), (std::array<std::uint32_t, 2>{1, 9}));
    EXPECT_EQ(ClusterBounds::SpinRange(b, 3), (std::array<std::uint32_t, 2>{26, 1000000}));
    const ClusterBounds::Shown shown = ClusterBounds::ShownValues(b);
    // Each class starts one above the previous bound, here 2 + 1, and the open class follows the
    // last bound.
    EXPECT_EQ(shown.from[1], 3u);
    EXPECT_EQ(shown.to[3], 100u);
    EXPECT_EQ(shown.moreThan, 100u);
}

TEST(OutputFileName, ANameWithoutAnExtensionGetsTheDataFilesOne)
{
    // A lone trailing dot is completed and not doubled, and a dot in a directory name does not
    // count as an extension.
    EXPECT_EQ(WithDefaultExtension("", "qrd"), ".qrd");
    EXPECT_EQ(WithDefaultExtension("run", "qrd"), "run.qrd");
    EXPECT_EQ(WithDefaultExtension("run.", "qrd"), "run.qrd");
    EXPECT_EQ(WithDefaultExtension("run.dat", "qrd"), "run.dat");
    EXPECT_EQ(WithDefaultExtension("a.dir/run", "qrd"), "a.dir/run.qrd");
}

} // namespace
