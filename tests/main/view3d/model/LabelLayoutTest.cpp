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

namespace {

// A sensor's name stays where its place is when that is inside the view and off its mark; a
// name on its mark or beyond the view's edge is written beside the mark, on the first side with
// room, inside the view.
TEST(LabelLayout, ASensorsNameStandsBesideItsMarkInsideTheView)
{
    const Box view{0, 0, 200, 100, -1};
    const int name = LabelLayout::kName;
    const struct {
        const char* what;
        Box at;
        LabelLayout::Mark mark;
        Box placed;
    } cases[] = {
        {"off its mark, inside", At(60, 40, name), {50, 45, 5}, At(60, 40, name)},
        {"on its mark: to its right", At(100, 50, name), {100, 55, 4}, At(107, 50, name)},
        {"on its mark at the right edge: to its left", At(190, 50, name), {190, 55, 4}, At(153, 50, name)},
        {"beyond the top edge, its mark at it: below the mark", At(100, -12, name), {100, 3, 4}, At(85, 10, name)},
        // No side has the room: the left one moved inside leaves the mark uncovered.
        {"beyond the bottom right corner", At(185, 95, name), {195, 96, 3}, At(159, 90, name)},
    };
    for (const auto& c : cases) {
        const Box b = LabelLayout::PlaceName(c.at, c.mark, view, {});
        EXPECT_DOUBLE_EQ(b.left, c.placed.left) << c.what;
        EXPECT_DOUBLE_EQ(b.top, c.placed.top) << c.what;
        EXPECT_DOUBLE_EQ(b.right - b.left, 30) << c.what;
        EXPECT_EQ(b.axis, name) << c.what;
    }
}

// A name moved off its mark takes the first side clear of the other texts; when every side
// with room touches one, the first side with room.
TEST(LabelLayout, ANameMovedOffItsMarkTakesASideClearOfOtherTexts)
{
    const Box view{0, 0, 200, 100, -1};
    const int name = LabelLayout::kName;
    const LabelLayout::Mark mark{100, 55, 4};
    // A scale value right of the mark: the name goes left.
    Box b = LabelLayout::PlaceName(At(100, 50, name), mark, view, {At(120, 48, 1)});
    EXPECT_DOUBLE_EQ(b.left, 63);
    EXPECT_DOUBLE_EQ(b.top, 50);
    // Texts on every side: the right one.
    b = LabelLayout::PlaceName(At(100, 50, name), mark, view,
                               {At(120, 48, 1), At(50, 48, 1), At(90, 30, -1), At(90, 62, -1)});
    EXPECT_DOUBLE_EQ(b.left, 107);
    EXPECT_DOUBLE_EQ(b.top, 50);
    // Its own place, off the mark and inside, stays whatever stands near.
    b = LabelLayout::PlaceName(At(110, 30, name), mark, view, {At(112, 32, 1)});
    EXPECT_DOUBLE_EQ(b.left, 110);
}

} // namespace
