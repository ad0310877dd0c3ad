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

TEST(LabelLayout, ALetterOnANameStepsAsideToTheNearestFreePlace)
{
    const struct {
        const char* what;
        std::vector<Box> boxes;
        Box letter; // where the letter ends
    } cases[] = {
        {"free where it stands", {At(100, 100, LabelLayout::kLetter), At(0, 0, -1)}, At(100, 100, LabelLayout::kLetter)},
        {"on a name: one step right", {At(100, 100, LabelLayout::kLetter), At(95, 98, -1)},
         At(133, 100, LabelLayout::kLetter)},
        {"right and up taken too: one step down",
         {At(100, 100, LabelLayout::kLetter), At(95, 98, -1), At(130, 100, -1)},
         At(100, 113, LabelLayout::kLetter)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Box> boxes = c.boxes;
        LabelLayout::MoveLetters(boxes);
        EXPECT_DOUBLE_EQ(boxes[0].left, c.letter.left);
        EXPECT_DOUBLE_EQ(boxes[0].top, c.letter.top);
        for (std::size_t i = 1; i < boxes.size(); ++i)
            EXPECT_FALSE(LabelLayout::Touch(boxes[0], boxes[i])) << i;
        EXPECT_EQ(LabelLayout::Shown(boxes)[0], true) << "a letter is always written";
    }
}

} // namespace
