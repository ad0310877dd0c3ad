/*
 * Checks how an axis turns its range into tick labels and positions, and how an axis state is
 * refused or corrected. The window tests put a whole state on the X axis, which must accept it,
 * and then read the ticks it built. The state tests need no window: they pass a local AxisState to
 * the checking functions, which may change it in place, so the state is examined after the call as
 * well as the result.
 */
#include "GraphViewFixture.h"

#include "main/graphs/AxisState.h"

#include <QMouseEvent>

#include <vector>

namespace {

// Collects the labels in tick order and leaves out ticks without text, so minor ticks do not
// appear in the comparisons.
std::vector<std::string> Labels(const CAxisWnd& axis)
{
    std::vector<std::string> labels;
    for (const AxisTick& t : axis.Ticks())
        if (!t.label.empty())
            labels.push_back(t.label);
    return labels;
}

class AxisWndTest : public GraphViewFixture {
protected:
    void SetUp() override { MakeFrame(); }

    // Applies a range with a requested division count to the X axis.
    void XRange(std::int32_t lo, std::int32_t hi, int divisions, int unit = 0, bool log = false)
    {
        // Starts from the axis's current state, so fields not named here keep their values between
        // calls.
        AxisState s = X().State();
        s.minimum = lo;
        s.maximum = hi;
        s.divisions = divisions;
        s.unit = unit;
        s.log = log;
        s.autoRange = 0;
        ASSERT_EQ(X().SetState(&s, false), 1);
    }
};

TEST_F(AxisWndTest, LinearTicksPutZeroOnATickWhenTheRangeIsSymmetric)
{
    // Five divisions of a span of 200 give steps of 40 from end to end, and zero falls between -20
    // and 20.
    XRange(-100, 100, 5);
    EXPECT_EQ(Labels(X()), (std::vector<std::string>{"-100", "-60", "-20", "20", "60", "100"}));
    EXPECT_EQ(X().State().divisions, 5);
    EXPECT_EQ(X().Ticks().front().position, 0);
    EXPECT_EQ(X().Ticks().back().position, 2047);

    // Six divisions would need steps of 33.3. The step becomes 33 and the ticks sit on its
    // multiples, so zero is labelled and the outer ticks stop at 99, short of the ends.
    XRange(-100, 100, 6);
    EXPECT_EQ(Labels(X()), (std::vector<std::string>{"-99", "-66", "-33", "0", "33", "66", "99"}));
    EXPECT_EQ(X().Ticks()[3].position, X().ToLogicalX(0, true));
}

TEST_F(AxisWndTest, LogTicksLabelDecadesOnlyOverWideRanges)
{
    XRange(1, 1000, 5, 0, true);
    EXPECT_EQ(Labels(X()), (std::vector<std::string>{"1", "10", "100", "1000"}));
    EXPECT_GT(X().Ticks().size(), 20u);  // minor ticks between the decades
    // This range lies within one decade, where decade labels alone would leave it bare; each whole
    // number is labelled instead.
    XRange(2, 9, 5, 0, true);
    EXPECT_EQ(Labels(X()), (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST_F(AxisWndTest, LargeValuesAreLabelledInExponentForm)
{
    XRange(0, 3000000, 1);
    EXPECT_EQ(Labels(X()), (std::vector<std::string>{"0", "3.E6"}));
    // The exponent stays at 6 and the mantissa grows to 25; it is not shifted to 2.5.
    XRange(0, 25000000, 1);
    EXPECT_EQ(Labels(X()), (std::vector<std::string>{"0", "25.E6"}));
}

TEST_F(AxisWndTest, MinutesAxisShowsSecondsOnlyUnderAnHour)
{
    // 3000 seconds are 50 minutes in steps of 10, with the seconds shown. 7200 seconds pass the
    // hour, so the steps of 24 minutes drop them.
    XRange(0, 3000, 5, axis_unit::MINUTES);
    EXPECT_EQ(Labels(X()), (std::vector<std::string>{"0'00\"", "10'00\"", "20'00\"", "30'00\"", "40'00\"", "50'00\""}));
    XRange(0, 7200, 5, axis_unit::MINUTES);
    EXPECT_EQ(Labels(X()), (std::vector<std::string>{"0'", "24'", "48'", "72'", "96'", "120'"}));
}

TEST_F(AxisWndTest, MenuOffersTheOtherScaleOnlyWhileItIsHidden)
{
    // Built without a parent, so the pointer owns the menu and the later reset deletes it.
    std::unique_ptr<QMenu> menu(X().BuildMenu(nullptr));
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text().toStdString(), "Properties");
    EXPECT_FALSE(menu->actions()[2]->isEnabled());
    Y().ToggleScale();
    menu.reset(X().BuildMenu(nullptr));
    EXPECT_TRUE(menu->actions()[2]->isEnabled());
    EXPECT_FALSE(Y().isVisible());
}

TEST(AxisStateTest, CheckRefusesBadRangesAndScrollSizes)
{
    plat::ScriptedPrompt prompt;
    struct Case {
        std::int32_t lo, hi, divisions, scrolling, scrollSize;
        int result;
        std::int32_t divisionsAfter;
        std::uint32_t message;  // 0: none
    };
    // Result 1 means accepted, even if corrected: five divisions over 0..3 are cut to 3 and zero
    // divisions raised to 1, both without a question. Only equal limits and scroll sizes below 2
    // are refused with a message.
    const Case cases[] = {
        {10, 10, 5, 0, 60, 0, 5, axis_text::kRangeRefused},
        {0, 3, 5, 0, 60, 1, 3, 0},
        {0, 100, 0, 0, 60, 1, 1, 0},
        {0, 100, 5, 1, 1, 0, 5, axis_text::kScrollSizeRefused},
        {0, 100, 5, 1, -5, 0, 5, axis_text::kScrollSizeRefused},
        {0, 100, 5, 1, 2, 1, 5, 0},
    };
    for (const Case& c : cases) {
        AxisState s;
        s.minimum = c.lo;
        s.maximum = c.hi;
        s.divisions = c.divisions;
        s.scrolling = c.scrolling;
        s.scrollSize = c.scrollSize;
        // The prompt is shared by all the cases, so questions are counted from here.
        const std::size_t before = prompt.count();
        EXPECT_EQ(CheckAxisState(s, prompt, graphsTestStrings()), c.result) << c.lo << ".." << c.hi;
        EXPECT_EQ(s.divisions, c.divisionsAfter);
        if (c.message) {
            ASSERT_EQ(prompt.count(), before + 1);
            EXPECT_EQ(prompt.questions().back().text, graphsTestStrings().get(c.message));
        } else {
            EXPECT_EQ(prompt.count(), before);
        }
    }
}

TEST(AxisStateTest, LogStateRaisesItsMinimumToOne)
{
    AxisState s;
    s.minimum = 0;
    s.maximum = 1000;
    // The coefficients map the ends of the range onto themselves. For 1..1000 the logarithm runs
    // from 0 to 3, so b is 1 and a is 333. Zero has no logarithm, hence the raised minimum.
    const LogCoefficients c = ComputeLogCoefficients(s);
    EXPECT_EQ(s.minimum, 1);
    EXPECT_NEAR(c.a * std::log10(1.0) + c.b, 1.0, 1e-9);
    EXPECT_NEAR(c.a * std::log10(1000.0) + c.b, 1000.0, 1e-9);
}

} // namespace
