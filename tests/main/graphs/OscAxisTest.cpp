/*
 * Checks how the value axis of an oscillogram answers a new unit or a request for an automatic
 * range. Each test puts a state through Apply, then looks at what the axis stored and, where it
 * matters, at the graph model's unit or the frame's title. The fixture kernel's oscAutoScale flag
 * decides where the automatic limits come from.
 */
#include "GraphViewFixture.h"

namespace {

class OscAxisTest : public GraphViewFixture {
protected:
    void SetUp() override
    {
        MakeFrame();
        Graph().Model().SetGraphType(graph_kind::OSCILLOGRAM, 0);
        Y().SetValueKind(1);
        Y().SetValueFactor(0.5);
    }
    AxisState Apply(int unit, bool autoRange)
    {
        // Starting from the current state leaves the fields not set here as they were. The state
        // returned is read back after SetState and can differ from the request: MINUTES comes back
        // as 0.
        AxisState s = Y().State();
        s.unit = unit;
        s.autoRange = autoRange ? 1 : 0;
        s.minimum = 0;
        s.maximum = 100;
        EXPECT_EQ(Y().SetState(&s, true), 1);
        return Y().State();
    }
};

TEST_F(OscAxisTest, TheUnitChoiceSetsHowTheGraphDrawsItsValues)
{
    const struct {
        int unit;
        int stored;
        std::int32_t oscUnit;
    } cases[] = {{axis_unit::ADC, axis_unit::ADC, 0},
                 {axis_unit::MICROVOLTS, axis_unit::MICROVOLTS, 1},
                 {axis_unit::DECIBELS, axis_unit::DECIBELS, 2},
                 {axis_unit::MINUTES, 0, 0}};
    for (const auto& c : cases) {
        // Each round ends with a factor of 1.0, so it is set to 0.5 again to show that this
        // round's choice resets it.
        Y().SetValueFactor(0.5);
        const AxisState s = Apply(c.unit, false);
        EXPECT_EQ(s.unit, c.stored) << c.unit;
        EXPECT_EQ(Graph().Model().OscValueUnit(), c.oscUnit) << c.unit;
        EXPECT_EQ(Y().ValueFactor(), 1.0) << c.unit;
        EXPECT_EQ(s.minimum, 0) << "a fixed range stays as given";
        EXPECT_EQ(s.maximum, 100);
    }
}

TEST_F(OscAxisTest, TheTitleKeepsTheGroupNumberAndNamesTheUnit)
{
    frame->SetTitleText("3. Digital Oscilloscope:  ADC Scale / Time, [mcs]");
    const struct {
        int unit;
        const char* title;
    } cases[] = {{axis_unit::MICROVOLTS, "3. Digital Oscilloscope:  [mcV] / Time, [mcs]"},
                 {axis_unit::DECIBELS, "3. Digital Oscilloscope:  [dB] / Time, [mcs]"},
                 {axis_unit::DECIBELS, "3. Digital Oscilloscope:  [dB] / Time, [mcs]"},
                 {axis_unit::ADC, "3. Digital Oscilloscope:  ADC Scale / Time, [mcs]"},
                 {axis_unit::MICROVOLTS, "3. Digital Oscilloscope:  [mcV] / Time, [mcs]"},
                 {axis_unit::HOURS, "3. Digital Oscilloscope:  ADC Scale / Time, [mcs]"}};
    // The rows run in order on one frame, so each title is made from the one before; the repeated
    // DECIBELS row must change nothing.
    for (const auto& c : cases) {
        Apply(c.unit, false);
        EXPECT_EQ(frame->TitleText(), c.title) << c.unit;
        EXPECT_EQ(frame->windowTitle().toStdString(), c.title) << c.unit;
    }
}

TEST_F(OscAxisTest, TheAutomaticRangeIsSymmetricRoundZero)
{
    kernel.oscAutoScale = false;
    AxisState s = Apply(axis_unit::ADC, true);
    EXPECT_EQ(s.minimum, -2048);
    EXPECT_EQ(s.maximum, 2048);

    kernel.oscAutoScale = true;
    GraphModel& m = Graph().Model();
    ASSERT_TRUE(m.CreateBuffers(1));
    ASSERT_TRUE(m.FillBuffer(0, 3, 0, 0, 0, 0, 1));
    *m.GetBufferPoints(0) = {{1, 10}, {2, -700}, {3, 300}};
    // The 700 is the largest magnitude, that of the point at -700, so the range becomes -700 to
    // 700 although the highest point is 300.
    m.SetBufferStats(0, 700, 0, 0);
    s = Apply(axis_unit::ADC, true);
    EXPECT_EQ(s.minimum, -700);
    EXPECT_EQ(s.maximum, 700);
}

TEST_F(OscAxisTest, OtherAxesKeepTheirUnitAndFactor)
{
    // Kind 0 replaces the 1 from SetUp; with it the unit is stored as asked and the factor stays
    // 0.5.
    Y().SetValueKind(0);
    Y().SetValueFactor(0.5);
    const AxisState s = Apply(axis_unit::DECIBELS, true);
    EXPECT_EQ(s.unit, axis_unit::DECIBELS);
    EXPECT_EQ(Y().ValueFactor(), 0.5);
}

} // namespace
