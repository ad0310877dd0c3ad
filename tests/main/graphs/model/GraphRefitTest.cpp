/*
 * Checks how the model turns its stores into axis ranges, and how it handles an additional line,
 * picture areas and cluster levels. The fixture tests mostly set the graph kind, fill a store or a
 * setting, call the model and read what the fake frame recorded. The cluster level test needs no
 * model, since it calls a static function.
 */
#include "GraphFixture.h"

#include "main/graphs/model/AreaList.h"
#include "main/graphs/model/ClusterMap.h"

#include <cstdio>

namespace {

class GraphRefitTest : public GraphFixture {};

TEST_F(GraphRefitTest, RefitAlongYByKind)
{
    struct Case {
        std::int32_t kind, unit;
        bool oscAutoScale, logY;
        FakeGraphFrame::Range want;
    };
    // The peak is the 500 given to SetBufferStats below: 500 x 2.0 = 1000 for unit 1 and 500 / 10
    // = 50 for unit 2. Kind 12 starts at 0 instead of mirroring the peak. Kinds 7 and 6 end at 10,
    // untouched by the buffer's peak.
    const Case cases[] = {
        {0, 0, true, false, {0, 500, 60, -500, true}},    // peak in ADC units
        {0, 1, true, false, {0, 1000, 60, -1000, true}},  // x 2 microvolts per unit
        {0, 2, true, false, {0, 50, 60, -50, true}},      // the kernel's decibels
        {0, 0, false, false, {0, 2048, 60, -2048, true}}, // the converter's full scale
        {12, 0, true, false, {0, 500, 60, 0, true}},
        {7, 0, true, true, {0, 10, 60, 1, true}},         // a log axis starts at 1
        {6, 0, true, true, {0, 10, 60, 1, true}},
    };
    // One model runs through all rows, so each row sets the rectangle, the log flag and the kernel
    // switch again; the previous Refit has overwritten the rectangle. The recorded ranges pile up,
    // hence the look at back().
    for (const Case& c : cases) {
        frame.rect = GraphDataRect{0, 10, 60, 0};
        frame.y.log = c.logY;
        kernel.oscAutoScale = c.oscAutoScale;
        model.SetGraphType(c.kind, 0);
        model.SetOscValueUnit(c.unit);
        ASSERT_TRUE(model.CreateBuffers(1));
        ASSERT_TRUE(model.FillBuffer(0, 4, 1, 0, 0, 0, 1));
        model.SetBufferStats(0, 500, 0, 0);
        model.Refit(true, false);
        ASSERT_FALSE(frame.ranges.empty());
        EXPECT_EQ(frame.ranges.back(), c.want) << "kind " << c.kind << " unit " << c.unit;
    }
}

TEST_F(GraphRefitTest, ShownChannelsAreReadAgainWhenRefittingWithoutAnAxis)
{
    model.SetGraphType(2, 0);
    ASSERT_TRUE(model.CreateBars(2, true));
    model.Bars()[1].rangeTop = 250;
    kernel.showChannels = false;
    model.Refit(false, false);
    EXPECT_EQ(model.Bars()[1].shown, 0);
    EXPECT_EQ(model.Words().yTop, 10);  // no bar shown
    kernel.showChannels = true;
    // The bar's own top of 250 survives being hidden: showing the channels again brings it back
    // without setting it anew.
    model.Refit(false, false);
    EXPECT_EQ(model.Words().yTop, 250);
    EXPECT_EQ(frame.ranges.back().yMax, 250);
}

TEST_F(GraphRefitTest, TheAdditionalLineTakesAParametricWindowsLine)
{
    // The source has a frame of its own, so the second axis calls checked below can only come from
    // the model under test.
    FakeGraphFrame sourceFrame;
    GraphModel source{GraphModel::Services{sourceFrame, kernel, host, nullptr, nullptr,
                                           sorvikStringsForTests()}};
    source.SetGraphType(1, 0);
    ASSERT_TRUE(source.CreateLines(1, 100, 0, false));
    source.SetAvgParams(10, 60);
    source.Lines()[0].numValues = 4;
    const std::int32_t values[] = {5, -3, 8, 2};
    std::copy(std::begin(values), std::end(values), source.Lines()[0].values.begin());
    // The model reaches the source through the host's FindGraphByType, so it is registered before
    // SetAdditionalLine runs.
    host.graphs[203] = &source;

    model.SetGraphType(1, 0);
    AdditionalLineSettings settings{};
    settings.shown = 1;
    settings.source = 1;
    settings.paramIndex = 3;
    std::snprintf(settings.lineName, sizeof settings.lineName, "Pressure");
    model.SetAdditionalLine(settings, 0, nullptr, 0, 0);

    const AdditionalLineModel& line = model.Additional();
    ASSERT_TRUE(line.Exists());
    ASSERT_EQ(line.Line().numPoints, 4);
    // x steps by the source's interval of 10. The line opens at 0, 0 and point i takes value i -
    // 1, so the fourth value, 2, does not appear.
    const std::vector<std::pair<int, int>> want = {{0, 0}, {10, 5}, {20, -3}, {30, 8}};
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ((std::pair{line.Points()[i].x, line.Points()[i].y}), want[i]) << i;
    // Values -3..8: the bottom rounds to -4 (of 3..4), the top to 10 (of 8..10).
    EXPECT_EQ(frame.secondRanges.back(), (std::pair<std::int32_t, std::int32_t>{10, -4}));
    EXPECT_EQ(frame.secondAxis.name, "Pressure");
    EXPECT_TRUE(frame.second.autoRange);
}

TEST_F(GraphRefitTest, ALineThatCannotGetItsAxisIsNotShown)
{
    // With the axis refused, the shown flag passed in as 1 must come back as 0 and no line may
    // remain.
    frame.canAddSecondAxis = false;
    AdditionalLineSettings settings{};
    settings.shown = 1;
    const PointI points[] = {{0, 0}};
    model.SetAdditionalLine(settings, 1, points, 0, 1);
    EXPECT_EQ(model.Additional().Settings().shown, 0);
    EXPECT_FALSE(model.Additional().Exists());
}

// StateByte hands out a reference, so what the model does to the marks can be read from the object
// afterwards.
class Area : public IGraphArea {
public:
    explicit Area(std::uint8_t state) : state_(state) {}
    std::uint8_t& StateByte() override { return state_; }

private:
    std::uint8_t state_;
};

TEST_F(GraphRefitTest, PictureAreasLoseTheirMarksAndAreRemovedWhole)
{
    model.SetGraphType(13, 0);
    // Clearing the marks drops the low bits and keeps 0x30: 0x35 becomes 0x30 and 0x01 becomes
    // 0x00.
    Area a(0x35), b(0x30), c(0x01);
    // The casts give the braces a single element type. Area a is added twice, yet after
    // RemoveArea(&a) only b and c may remain.
    for (IGraphArea* area : {static_cast<IGraphArea*>(&a), static_cast<IGraphArea*>(&b),
                             static_cast<IGraphArea*>(&c), static_cast<IGraphArea*>(&a)})
        model.AddArea(area);
    model.ClearAreaMarks();
    EXPECT_EQ(a.StateByte(), 0x30);
    EXPECT_EQ(c.StateByte(), 0x00);
    model.RemoveArea(&a);
    EXPECT_EQ(model.Areas().Count(), 2u);
    const int repaints = frame.repaints;
    // Null removes all areas: the state byte of b goes from 0x30 to 0, and the frame is repainted
    // once, not once per area.
    model.RemoveArea(nullptr);
    EXPECT_EQ(model.Areas().Count(), 0u);
    EXPECT_EQ(b.StateByte(), 0);
    EXPECT_EQ(frame.repaints, repaints + 1);
}

TEST(ClusterMapLevel, CountsTheThresholdsPassedInOrder)
{
    const std::uint32_t thresholds[4] = {2, 10, 25, 100};
    // A threshold is passed only by a larger value: 2 against 2 gives level 0, 3 gives 1, and 101
    // passes all four.
    const std::pair<std::uint32_t, int> cases[] = {{0, 0}, {2, 0}, {3, 1}, {11, 2}, {26, 3}, {101, 4}};
    for (const auto& [value, level] : cases)
        EXPECT_EQ(ClusterMap::Level(value, thresholds), level) << value;
    // Thresholds out of order stop at the first one not passed.
    const std::uint32_t unordered[4] = {2, 50, 10, 1};
    // 20 passes 2 but not 50, so the count ends at 1 although 10 and 1 would be passed too.
    EXPECT_EQ(ClusterMap::Level(20, unordered), 1);
}

} // namespace
