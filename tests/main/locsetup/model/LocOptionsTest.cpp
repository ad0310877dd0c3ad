/*
 * Checks how location options travel between a group and LocOptions, and which controls and limits
 * follow from them. Loading, editing the plain fields and storing form a round trip in which one
 * flag is inverted and a count is clamped. The rules are asked anew after each change of a field,
 * so their answers reflect the options as they stand at that moment.
 */
#include "main/locsetup/model/LocOptions.h"
#include "main/locsetup/model/LocOptionsRules.h"

#include "main/location/TagLocGroup.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(LocOptions, TheGroupsOptionsGoOutAndComeBack)
{
    TAG_LOC_GROUP group;
    // Stored the other way round: averaged 1 loads as ampAggregate 0, and ampAggregate 1 is stored
    // as averaged 0.
    group.AmpWindowAveraged = 1;
    group.PackParams.processing = 1;
    group.PackParams.objectSizeMm = 700;
    group.VelocityMaxMs = 5000;
    group.MinPackHits = 4;
    group.Areas = {MakeDefaultLocArea()};
    LocOptions options;
    options.LoadFromGroup(group);
    EXPECT_EQ(options.ampAggregate, 0);
    EXPECT_EQ(options.packFilteringOn, 1);
    EXPECT_EQ(options.velocityToMs, 5000u);
    EXPECT_EQ(options.minPackHits, 4);
    EXPECT_EQ(options.areas.size(), 1u);

    options.ampAggregate = 1;
    options.packFilteringOn = 0;
    options.minPackHits = 100000; // typed: the group's 16-bit count keeps its largest value
    options.areas.clear();
    options.StoreToGroup(group);
    EXPECT_EQ(group.AmpWindowAveraged, 0);
    EXPECT_EQ(group.PackParams.processing, 0u);
    // Switching the filtering off keeps the object size, so it is still there when filtering is
    // switched on again.
    EXPECT_EQ(group.PackParams.objectSizeMm, 700u);
    EXPECT_EQ(group.MinPackHits, 32767);
    EXPECT_TRUE(group.Areas.empty());
}

// Both values are turned on while their offer flags are 0: this opener fixes them and leaves no
// choice.
TEST(LocOptions, TheThreeDimensionalDetailsForceTheirWindowAndPacks)
{
    LocOptions options;
    options.Offer(LocOptionsOpener::ThreeD, false, true);
    EXPECT_EQ(options.window3DOn, 1);
    EXPECT_EQ(options.packFilteringOn, 1);
    EXPECT_EQ(options.offersPackFiltering, 0);
    EXPECT_EQ(options.offersOptional, 1);
    EXPECT_EQ(options.offers3DWindow, 0);
}

TEST(LocOptionsRules, LaterRulesOverrideEarlierOnesAndTheFixedValueFollowsItsMode)
{
    LocOptions options;
    // Replays the rules in order. An id may occur more than once, and the later entry overwrites
    // the earlier one in the map. An id without a rule reads as false.
    const auto state = [&options] {
        std::map<int, bool> enabled;
        for (const auto& [id, on] : LocOptionsRules::Enabling(options))
            enabled[id] = on;
        return enabled;
    };
    // Mode 0 enables the fixed value, mode 2 the table and mode 1 neither.
    for (int mode = 0; mode < 3; ++mode) {
        options.attenuationMode = mode;
        EXPECT_EQ(state()[LocOptionsRules::IDC_ATTENUATION], mode == 0) << mode;
        EXPECT_EQ(state()[LocOptionsRules::IDC_ATTEN_TABLE], mode == 2) << mode;
    }
    options.attenuationMode = 0;
    // Mode 0 by itself would enable the fixed value, so the false below comes from the calibration
    // rule winning.
    options.calibrationMode = 1;
    EXPECT_FALSE(state()[LocOptionsRules::IDC_ATTENUATION]);
    EXPECT_TRUE(state()[LocOptionsRules::IDC_MIN_PACK_HITS]);
    EXPECT_FALSE(state()[LocOptionsRules::IDC_SMALLEST_CELL]);
}

TEST(LocOptionsRules, SpunCountsStopAtTheirFloors)
{
    LocOptions options;
    EXPECT_EQ(LocOptionsRules::MinPackHitsFloor(options), 3);
    options.calibrationMode = 1;
    EXPECT_EQ(LocOptionsRules::MinPackHitsFloor(options), 1);
    options.calibrationVariant = 1;
    EXPECT_EQ(LocOptionsRules::MinPackHitsFloor(options), 2);
    // The arguments are value, step and floor. Here 3 - 1 = 2 is lifted back to 3, and below 0 + 1
    // = 1 is lifted to 3 as well.
    EXPECT_EQ(LocOptionsRules::Stepped(3, -1, 3), 3);
    EXPECT_EQ(LocOptionsRules::Stepped(0, 1, 3), 3);
    EXPECT_EQ(LocOptionsRules::Stepped(7, -1, 3), 6);
    // Adding 1 to the largest int would overflow, which is undefined for signed numbers, so the
    // value has to stay where it is.
    EXPECT_EQ(LocOptionsRules::Stepped(2147483647, 1, 0), 2147483647);
}

} // namespace
