// Which texts of a 3-D view are written: fixed texts always, scale values thinned per axis
// until they stand apart, and a value that runs into a fixed text or another axis's value left
// out.
#include "main/view3d/model/LabelLayout.h"

#include <gtest/gtest.h>

namespace {

using Box = LabelLayout::Box;

// A text 30 pixels wide and 10 high at (x, y).
Box At(double x, double y, int axis)
{
    return {x, y, x + 30, y + 10, axis};
}

TEST(LabelLayout, ValuesApartAreAllWritten)
{
    const std::vector<Box> boxes{At(0, 0, 0), At(40, 0, 0), At(80, 0, 0), At(0, 50, 1), At(0, 100, 1)};
    EXPECT_EQ(LabelLayout::Shown(boxes), std::vector<bool>(5, true));
}

TEST(LabelLayout, CrowdedValuesAreThinnedToEveryNthFromTheFirst)
{
    const struct {
        double spacing;
        std::vector<bool> shown;
    } cases[] = {
        {20, {true, false, true, false, true, false, true}},  // every second stands 40 apart
        {12, {true, false, false, true, false, false, true}}, // every third
        {1, {true, false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        std::vector<Box> boxes;
        for (int i = 0; i < 7; ++i)
            boxes.push_back(At(i * c.spacing, 0, 2));
        EXPECT_EQ(LabelLayout::Shown(boxes), c.shown) << c.spacing;
    }
}

TEST(LabelLayout, AValueOnASensorNameOrAnotherAxisIsLeftOutAndFixedTextsStay)
{
    // "X" and a sensor's name stand where the X scale's second value would go; the Y scale
    // starts on the X scale's first value.
    const std::vector<Box> boxes{At(0, 0, 0),   At(40, 0, 0), At(80, 0, 0), At(42, 2, -1),
                                 At(44, 4, -1), At(5, 5, 1),  At(5, 60, 1)};
    EXPECT_EQ(LabelLayout::Shown(boxes), (std::vector<bool>{true, false, true, true, true, false, true}));
}

} // namespace
