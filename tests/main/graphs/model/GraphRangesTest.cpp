#include "GraphFixture.h"

#include "main/graphs/model/AdditionalLineModel.h"

namespace {

class GraphRangesTest : public GraphFixture {
protected:
    // A time dependence of one line holding n values of v.
    void TimeLine(std::uint32_t n, std::int32_t v = 1)
    {
        model.SetGraphType(1, 0);
        ASSERT_TRUE(model.CreateLines(1, 1000, 0, false));
        GraphLine& line = model.Lines()[0];
        line.numValues = n;
        std::fill(line.values.begin(), line.values.begin() + n, v);
    }

    // Where the scroll bar's thumb stands (-1 asks for the end of the range).
    static std::int32_t Thumb(const FakeGraphFrame::ScrollBar& bar)
    {
        return bar.position < 0 ? bar.range : bar.position;
    }
};

TEST_F(GraphRangesTest, FitTimeAxisDoublesTheXWordUntilTheValuesFitWithATenthToSpare)
{
    TimeLine(40);
    model.SetAvgParams(2, 60);
    model.FitTimeAxis();
    // 40 values need 44 (a tenth more); 60 / 2 = 30 is short, 120 / 2 = 60 is enough.
    EXPECT_EQ(model.Words().xWord, 120);
    ASSERT_FALSE(frame.ranges.empty());
    EXPECT_EQ(frame.ranges.back().xMin, 0);
    EXPECT_EQ(frame.ranges.back().xMax, 120);
}

TEST_F(GraphRangesTest, ScrollingTimeAxisShowsTheLastSpanWithTheThumbAtTheEnd)
{
    TimeLine(100);
    model.SetAutoScaleX(true, true);
    model.SetAvgParams(1, 60);
    model.Refit(false, true);
    // Half-span steps from 0 pass the 100 values at 120; the window is the last 60.
    EXPECT_EQ(model.Words().xWord, 120);
    ASSERT_FALSE(frame.scrollBars.empty());
    EXPECT_EQ(frame.scrollBars.back().range, 60);
    EXPECT_EQ(Thumb(frame.scrollBars.back()), 60);
    ASSERT_FALSE(frame.ranges.empty());
    EXPECT_EQ(frame.ranges.back().xMin, 60);
    EXPECT_EQ(frame.ranges.back().xMax, 120);
}

TEST_F(GraphRangesTest, ScrollingFitTimeAxisGrowsByHalfSpansAndScrollsToTheEnd)
{
    TimeLine(100);
    model.SetAutoScaleX(true, true);
    model.SetAvgParams(1, 60);
    model.FitTimeAxis();
    EXPECT_EQ(model.Words().xWord, 120);
    ASSERT_FALSE(frame.scrollBars.empty());
    EXPECT_EQ(Thumb(frame.scrollBars.back()), 60);
    EXPECT_EQ(frame.ranges.back().xMin, 60);
    EXPECT_EQ(frame.ranges.back().xMax, 120);
}

TEST_F(GraphRangesTest, ScrollingWithTheAxisMovedAwayKeepsItsPosition)
{
    TimeLine(100);
    model.SetAutoScaleX(true, true);
    model.SetAvgParams(1, 60);
    frame.x.minimum = 30;
    model.Refit(false, true);
    ASSERT_FALSE(frame.scrollBars.empty());
    EXPECT_EQ(frame.scrollBars.back(), (FakeGraphFrame::ScrollBar{60, 30, 60}));
    EXPECT_EQ(frame.ranges.back().xMin, 30);
    EXPECT_EQ(frame.ranges.back().xMax, 90);
}

TEST_F(GraphRangesTest, FitTimeAxisStepsOnlyLinesThatHaveNotSteppedBefore)
{
    model.SetGraphType(1, 0);
    ASSERT_TRUE(model.CreateLines(2, 100, 0, false));
    for (GraphLine& line : model.Lines()) {
        line.numValues = 1;
        line.values[0] = 11;
    }
    model.Lines()[1].stepIndex = 3;
    model.Lines()[1].rangeTop = 100;
    model.SetAvgParams(1, 60);
    model.FitTimeAxis();
    // trunc(11 x 1.05) = 11 is above 10: one step up the table.
    EXPECT_EQ(model.Lines()[0].rangeTop, 25);
    EXPECT_EQ(model.Lines()[1].rangeTop, 100);
    EXPECT_EQ(model.Words().yTop, 100);
}

TEST_F(GraphRangesTest, SecondAxisRangeTable)
{
    struct Case {
        double bottom, top, exponent;
        std::int32_t wantBottom, wantTop;
    };
    const Case cases[] = {
        {0, 37, 0, 0, 40},    // candidates 37..44: steps 5 and 10 and 20 give 40
        {-37, 0, 0, -40, 0},  // the same below zero
        {0, 0, 0, 0, 10},     // an empty range opens by 10
        {0, 37, 1, 0, 41},    // 37 rounds up to 40 in tens; a top equal to it moves on by 1
    };
    for (const Case& c : cases) {
        const auto [b, t] = AdditionalLineModel::SecondAxisRange(c.bottom, c.top, c.exponent);
        EXPECT_EQ(b, c.wantBottom) << c.bottom << ".." << c.top << " k=" << c.exponent;
        EXPECT_EQ(t, c.wantTop) << c.bottom << ".." << c.top << " k=" << c.exponent;
    }
}

TEST_F(GraphRangesTest, ScrollEndIsTheNextHalfSpanStepAboveTheLargestX)
{
    model.SetGraphType(6, 1);
    frame.scrollSize = 60;
    model.SetAutoScaleX(true, true);
    for (const double largest : {100.0, 90.0}) {
        ASSERT_TRUE(model.CreateLinesDiff(1, 10, 0, false));
        model.AddPointXY(0, largest, 1, 0);
        EXPECT_EQ(model.Words().xTop, 120) << largest;
    }
}

TEST_F(GraphRangesTest, FixedRangeWithEqualBoundsOpensByTen)
{
    model.SetFixedYRange(true, 5, 5);
    EXPECT_EQ(model.Words().yBottom, 5);
    EXPECT_EQ(model.Words().yTop, 15);
}

TEST_F(GraphRangesTest, CorruptIntervalXWordAndSpanNeitherDivideByZeroNorLoop)
{
    // Interval 0 counts as 1: 100 values need 110, so 60 doubles to 120.
    TimeLine(100);
    model.SetAvgParams(0, 60);
    model.FitTimeAxis();
    EXPECT_EQ(model.Words().xWord, 120);

    // An X word of 0 counts as the scroll span (60), which then doubles as above.
    TimeLine(100);
    model.SetAvgParams(1, 0);
    model.FitTimeAxis();
    EXPECT_EQ(model.Words().xWord, 120);

    // A scroll span of 1 counts as 2: from 2 the word grows by 1 up to n + 2 = 12.
    TimeLine(10);
    frame.scrollSize = 1;
    model.SetAvgParams(1, 0);
    model.SetAutoScaleX(true, true);
    model.FitTimeAxis();
    EXPECT_EQ(model.Words().xWord, 12);
    EXPECT_EQ(frame.ranges.back().xMin, 10);
}

TEST_F(GraphRangesTest, RefitAlongXOfALocationKindTakesTheSchemeEvenWithAFixedAxis)
{
    model.SetGraphType(4, 0);
    LocationLayout::Input in;
    in.width = 1000;
    in.height = 100;
    in.left = 500;
    in.originX = 200;
    model.Location().PreparePixel(in);
    frame.x.autoRange = false;
    model.Refit(false, true);
    EXPECT_EQ(frame.ranges.back().xMin, 300);
    EXPECT_EQ(frame.ranges.back().xMax, 1300);
}

} // namespace
