// The 3-D details dialog's rules: the automatic layouts of a cylinder and a sphere, the
// coordinates each scheme accepts, the span of a volume's sensors and the filter's ranges.
#include "main/location/ILocFilterEditor.h"
#include "main/view3d/model/Details3DRules.h"

#include <gtest/gtest.h>

namespace {

// Numbers the channels from 0 in the order of the kinds and leaves all coordinates at 0, so any
// other position comes from the layout under test.
std::vector<TAG_LOC_SENSOR3D> Unplaced(std::initializer_list<std::int32_t> kinds)
{
    std::vector<TAG_LOC_SENSOR3D> out;
    std::int32_t channel = 0;
    for (const std::int32_t kind : kinds)
        out.push_back({channel++, kind, 0, 0, 0, 0});
    return out;
}

// Y runs along the circumference, 6283 for a radius of 1000, and the first sensor stands at half
// of it, 3142. Three sensors on the belt are 6283 / 3 = 2094 apart, each one lower than the last.
TEST(Details3DRulesTest, ASingleEndBeltStandsAtTheShellsStart)
{
    auto sensors = Unplaced({0, 0, 0});
    details3d::CylinderLayout c;
    c.radius = 1000, c.shellLength = 4000, c.belts = 1, c.endBelts = true;
    details3d::LayOutCylinder(sensors, c);
    for (const auto& s : sensors)
        EXPECT_EQ(s.x, 0);
    EXPECT_EQ(sensors[0].y, 3142);
    EXPECT_EQ(sensors[1].y, 3142 - 2094);
    EXPECT_EQ(sensors[2].y, 3142 - 2 * 2094);
}

TEST(Details3DRulesTest, ABeltWithoutSensorsIsSkipped)
{
    // Three belts for two shell sensors: one each in the first two, the third stays empty.
    auto sensors = Unplaced({0, 0});
    // Each belt is 3000 / 3 = 1000 wide and its sensors stand at its middle, hence 500 and 1500.
    // Mirroring turns 500 into 3000 - 500 = 2500.
    details3d::CylinderLayout c;
    c.radius = 1000, c.shellLength = 3000, c.belts = 3;
    details3d::LayOutCylinder(sensors, c);
    EXPECT_EQ(sensors[0].x, 500);
    EXPECT_EQ(sensors[1].x, 1500);
    EXPECT_EQ(sensors[0].y, 3142);
    EXPECT_EQ(sensors[1].y, 3142 - 6283 / 2) << "half a step less on an odd belt";
    // Mirrored, X counts from the far end.
    auto mirrored = Unplaced({0, 0});
    c.mirror = true;
    details3d::LayOutCylinder(mirrored, c);
    EXPECT_EQ(mirrored[0].x, 2500);
}

// The kinds decide the place. Kinds 1 and 2 stand at 1000 and 3000, the middles of the two 2000
// wide belts; kind 3 lies g before the shell's start, and kind 4 lies h beyond its end, at 4000 +
// 200.
TEST(Details3DRulesTest, RimAndHeadSensorsOfACylinderWithHeads)
{
    auto sensors = Unplaced({1, 1, 2, 3, 4});
    details3d::CylinderLayout c;
    c.radius = 1000, c.shellLength = 4000, c.g = 300, c.h = 200, c.belts = 2;
    details3d::LayOutCylinder(sensors, c);
    EXPECT_EQ(sensors[0].x, 1000);
    EXPECT_EQ(sensors[0].y, 3142);
    // Two sensors share this circumference, so a step is 6283 / 2, rounded to 3142, which puts the
    // second at 0. The half step on the other belt is cut to 3141 and leaves 1.
    EXPECT_EQ(sensors[1].y, 3142 - 3142);
    EXPECT_EQ(sensors[2].x, 3000);
    EXPECT_EQ(sensors[2].y, 3142 - 6283 / 2);
    EXPECT_EQ(sensors[3].x, -300);
    EXPECT_EQ(sensors[4].x, 4200);
}

// X is measured along the equator and Y along the meridian. With a circumference of 6283, 785 and
// 2356 are one and three eighths of the way round and 1571 is a quarter; a Y of 615 is about 35
// degrees of latitude.
TEST(Details3DRulesTest, TenSensorsOnASphere)
{
    auto sensors = Unplaced({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    std::uint32_t maxVelocity = 0;
    details3d::LayOutSphere(sensors, 1000, 3000, maxVelocity);
    // Written by the call: 3000 raised by a fifth.
    EXPECT_EQ(maxVelocity, 3600u);
    EXPECT_EQ(sensors[0].y, -615);
    EXPECT_EQ(sensors[3].x, 1571);
    EXPECT_EQ(sensors[3].y, 615);
    EXPECT_EQ(sensors[8].x, 785);
    EXPECT_EQ(sensors[9].x, 2356);
    EXPECT_EQ(sensors[8].y, 0);
}

// The cases stand on each limit and one unit past it. A sphere takes x up to 2 * pi * 1000 and y
// up to a quarter circumference either way. The cylinder's shell is 5000 - 2 * 300 - 2 * 200 =
// 4000 long, so with its heads x runs from -300 to 4200.
TEST(Details3DRulesTest, CoordinatesEachSchemeAccepts)
{
    struct Case {
        int scheme;
        std::int32_t x, y, z;
        bool valid;
    };
    const details3d::Extents volume{1000, 800, 600, 0, 0};
    const details3d::Extents sphere{1000, 1000, 1000, 0, 0};
    const details3d::Extents cylinder{5000, 1000, 1000, 300, 200};
    for (const Case c : {Case{5, 1000, 800, 600, true}, Case{5, 1001, 0, 0, false}, Case{5, 0, -1, 0, false},
                         Case{5, 0, 0, -1, false}, Case{3, 6283, 1570, 0, true}, Case{3, 6284, 0, 0, false},
                         Case{3, 0, -1571, 0, false}, Case{3, 0, 0, -1, false}, Case{2, -300, 3141, 0, true},
                         Case{2, -301, 0, 0, false}, Case{2, 4200, 0, 0, true}, Case{2, 4201, 0, 0, false},
                         Case{2, 0, 3142, 0, false}}) {
        const details3d::Extents& e = c.scheme == 5 ? volume : c.scheme == 3 ? sphere : cylinder;
        EXPECT_EQ(details3d::CoordinatesValid(c.scheme, e, c.x, c.y, c.z), c.valid)
            << c.scheme << ": " << c.x << ", " << c.y << ", " << c.z;
    }
}

TEST(Details3DRulesTest, SpanOfTheSensorsAndTheFiltersStartingRanges)
{
    // The first two sensors are farthest apart: the square root of 3 * 1000 * 1000 is 1732.05, cut
    // to 1732. A single sensor has no pair and gives 0.
    EXPECT_EQ(details3d::LargestDistance({{0, 0, 0, 0, 0, 0}, {1, 0, 1000, 1000, 1000, 0}, {2, 0, 10, 0, 0, 0}}), 1732);
    EXPECT_EQ(details3d::LargestDistance({{0, 0, 5, 5, 5, 0}}), 0);

    LocFilterOptions f;
    // The ranges cover the whole scheme, with the multiples of pi rounded to the nearest unit:
    // 3141.59 becomes 3142 here, and 1570.8 becomes 1571 for the sphere.
    details3d::PrefillFilterRanges(details3d::kCylinder, {5000, 1000, 1000, 300, 200}, f);
    EXPECT_EQ((std::array{f.xMin, f.xMax, f.yMin, f.yMax, f.zMax}), (std::array{-300, 4200, -3142, 3142, 1000}));
    LocFilterOptions sphere;
    details3d::PrefillFilterRanges(details3d::kSphere, {1000, 1000, 1000, 0, 0}, sphere);
    EXPECT_EQ((std::array{sphere.xMax, sphere.yMin, sphere.yMax}), (std::array{6283, -1571, 1571}));
    LocFilterOptions set;
    // Only xOn is switched on, yet the yMax of 5 stays as well. The untouched zMax is filled with
    // the volume's 600.
    set.xOn = 1, set.xMax = 77, set.yMax = 5;
    details3d::PrefillFilterRanges(details3d::kVolume, {1000, 800, 600, 0, 0}, set);
    EXPECT_EQ((std::array{set.xMax, set.yMax, set.zMax}), (std::array{77, 5, 600})) << "ranges already set stay";
}

} // namespace
