/*
 * Checks how an axis accepts, adjusts, refuses and undoes its states. A test takes a copy of the
 * current state, changes some fields and hands it to SetState, whose result is 1 for accepted and
 * 0 for refused or nothing to undo. What the axis passes on to its view is caught by a recording
 * owner, and error messages by the scripted prompt, so a refusal can be checked on both sides.
 */
#include "View3DFixture.h"

namespace {

// The view an axis tells its ranges to, recorded.
class RecordingOwner : public I3DAxisOwner {
public:
    void SetAxisRange(int axis, bool recompute, std::int32_t minimum, std::int32_t maximum) override
    {
        ranges.push_back({axis, recompute, minimum, maximum});
    }
    void RepaintView() override { ++repaints; }
    QWidget* DialogParent() override { return nullptr; }

    struct Range {
        int axis;
        bool recompute;
        std::int32_t minimum, maximum;
    };
    std::vector<Range> ranges;
    int repaints = 0;
};

class AxisTest : public View3DFixture {
protected:
    void SetUp() override
    {
        View3DFixture::SetUp();
        // Connects the recorder before any test sets a state; the ranges and repaints are counted
        // through it.
        axis.SetGraph(&owner);
    }
    AxisState With(std::int32_t lo, std::int32_t hi, std::int32_t divisions = 6)
    {
        // Starts from the axis's current state, so fields a test does not name keep their values.
        AxisState s = axis.State();
        s.minimum = lo;
        s.maximum = hi;
        s.divisions = divisions;
        return s;
    }

    // Declared before the axis, so it is destroyed after it and the axis's link to its owner stays
    // valid.
    RecordingOwner owner;
    C3DAxis axis{2, env};
};

TEST_F(AxisTest, StartsAsTheThreeDWindowsAxesDo)
{
    const AxisState& s = axis.State();
    EXPECT_EQ(s.maximum, 20);
    EXPECT_EQ(s.divisions, 6);
    EXPECT_EQ(s.side, 1);
    EXPECT_EQ(s.textColor, 0x808080u);
    EXPECT_EQ(s.scrollSize, 60);
    EXPECT_EQ(s.Name(), "Unknown Label");
    EXPECT_EQ(s.word30, 1);
}

TEST_F(AxisTest, RefusedStatesLeaveTheAxisAsItWas)
{
    // A copy, to compare with once both refusals are through.
    const AxisState before = axis.State();
    AxisState equal = With(10, 10);
    EXPECT_EQ(axis.SetState(&equal), 0);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Minimum value could not be more or equal than maximum.\nPlease correct.");
    AxisState scroll = With(0, 100);
    scroll.scrolling = 1;
    scroll.scrollSize = 1;
    EXPECT_EQ(axis.SetState(&scroll), 0);
    EXPECT_EQ(prompt.questions()[1].text, "Invalid scroll size value!");
    EXPECT_EQ(axis.State(), before);
    EXPECT_TRUE(owner.ranges.empty());
    // A scroll size of 2 is accepted where 1 was refused, which fixes the lower limit while
    // scrolling is on.
    scroll.scrollSize = 2;
    EXPECT_EQ(axis.SetState(&scroll), 1);
    EXPECT_EQ(axis.State().scrollSize, 2);
}

TEST_F(AxisTest, DivisionsAreCutToTheSpanAndTheViewLearnsTheRange)
{
    // Six divisions do not fit a span of 3 in whole steps, so they are cut to 3.
    AxisState s = With(0, 3, 6);
    s.autoRange = 0;
    EXPECT_EQ(axis.SetState(&s), 1);
    EXPECT_EQ(axis.State().divisions, 3);
    ASSERT_EQ(owner.ranges.size(), 1u);
    EXPECT_EQ(owner.ranges[0].axis, 2);
    EXPECT_FALSE(owner.ranges[0].recompute);
    EXPECT_EQ(owner.ranges[0].maximum, 3);
    EXPECT_EQ(owner.repaints, 1);
    // The same state again changes and repaints nothing.
    AxisState same = axis.State();
    EXPECT_EQ(axis.SetState(&same), 1);
    EXPECT_EQ(owner.repaints, 1);
    EXPECT_EQ(owner.ranges.size(), 1u);
}

TEST_F(AxisTest, LogarithmicStateStartsAtOneWithItsCoefficients)
{
    AxisState s = With(0, 1000);
    s.log = 1;
    EXPECT_EQ(axis.SetState(&s), 1);
    EXPECT_EQ(axis.State().minimum, 1);
    // With a = 999 / lg 1000 = 333 and b = 1, a x lg v + b gives 1 at v = 1 and 1000 at v = 1000,
    // so both ends stay in place.
    EXPECT_DOUBLE_EQ(axis.Log().a, 333.0);
    EXPECT_DOUBLE_EQ(axis.Log().b, 1.0);
    EXPECT_TRUE(axis.Reading().log);
}

TEST_F(AxisTest, UndoGivesStatesBackNewestFirst)
{
    // A null state means undo; with nothing stored it gives 0.
    EXPECT_EQ(axis.SetState(nullptr), 0);
    AxisState first = With(0, 100);
    ASSERT_EQ(axis.SetState(&first), 1);
    // With true, GetState stores the current state for undo. The stored maxima are 100 and then
    // 200, so undoing from 300 gives 200, then 100, then 0 for an empty list.
    axis.GetState(nullptr, true);
    AxisState second = With(0, 200);
    ASSERT_EQ(axis.SetState(&second), 1);
    axis.GetState(nullptr, true);
    AxisState third = With(0, 300);
    ASSERT_EQ(axis.SetState(&third), 1);
    EXPECT_EQ(axis.SetState(nullptr), 1);
    EXPECT_EQ(axis.State().maximum, 200);
    EXPECT_EQ(axis.SetState(nullptr), 1);
    EXPECT_EQ(axis.State().maximum, 100);
    EXPECT_EQ(axis.SetState(nullptr), 0);
    // Switching the automatic range forgets the list.
    axis.GetState(nullptr, true);
    axis.SetAutoRange(true);
    EXPECT_EQ(axis.UndoCount(), 0u);
}

TEST_F(AxisTest, InactiveAxisTakesNoNewStateButRefusesNone)
{
    AxisState off = With(0, 50);
    // Side 0 makes the axis inactive. The next state is answered with 1 but not taken, so the
    // maximum stays 50.
    off.side = 0;
    ASSERT_EQ(axis.SetState(&off), 1);
    EXPECT_EQ(axis.State().side, 0);
    AxisState later = With(0, 70);
    EXPECT_EQ(axis.SetState(&later), 1);
    EXPECT_EQ(axis.State().maximum, 50);
}

TEST_F(AxisTest, ScrollSizeAndColoursFollowTheirSources)
{
    axis.SetScrollFactor(0.001);
    // The size is divided by the factor: 60 / 0.001 = 60000.
    EXPECT_EQ(axis.SetScrollSize(60), 60000);
    axis.UpdateColours();
    EXPECT_EQ(axis.State().background, RGB(255, 255, 225));
    EXPECT_EQ(axis.State().textColor, RGB(0, 0, 0));
    // The scale is shown at the start, so one toggle hides it, and the reading has to agree with
    // the state.
    axis.ToggleScale();
    EXPECT_EQ(axis.State().shown, 0);
    EXPECT_FALSE(axis.Reading().scaleShown);
}

} // namespace
