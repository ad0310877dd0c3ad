/*
 * Paints the graph window into a canvas that records its drawing calls, then compares the strokes,
 * fills and texts with positions worked out from known data. A test picks the graph type, has the
 * model make its storage, writes values into it, fixes the axis ranges and only then paints.
 * Expected points go through the same data-to-logical conversion as the window's own, so they hold
 * for whatever ranges are in force at that moment. Where colour or exact coverage matters, the
 * window is rendered to an image and its pixels are compared instead.
 */
#include "GraphViewFixture.h"

#include "common/ui/ImageCanvas.h"
#include "common/ui/RecordingCanvas.h"
#include "main/graphs/AreaNameFormat.h"
#include "main/graphs/CLineLegend.h"
#include "main/graphs/IGraphAreaLook.h"
#include "SaveRendering.h"

namespace {

using Shape = GdiCanvas::Shape;

// A named area whose look is set once at construction. Look returns a copy, so painting cannot
// alter it, while StateByte hands out a reference to the area's own byte, which callers may write.
class TestArea : public IGraphAreaLook {
public:
    explicit TestArea(GraphAreaLook look) : look_(std::move(look)) {}
    std::uint8_t& StateByte() override { return state_; }
    GraphAreaLook Look() const override { return look_; }

private:
    GraphAreaLook look_;
    std::uint8_t state_ = 0;
};

class GraphPaintTest : public GraphViewFixture {
protected:
    void SetUp() override { MakeFrame(); }
    // Paints afresh into a new recorder on each call, so a test can change the range and record
    // again without seeing earlier strokes. The list is returned by value because the canvas ends
    // with the call.
    std::vector<GdiCanvas::Primitive> Record()
    {
        RecordingCanvas canvas;
        Graph().Paint(canvas, false);
        return canvas.primitives();
    }
    // Converts with the ranges in force now, so expected points have to be built after FixRange
    // and before the next change of range.
    GdiPoint L(double x, double y) { return {Graph().ToLogicalX(x), Graph().ToLogicalY(y)}; }
    // Keeps the order of drawing, so index 0 is the first primitive of that shape to be painted.
    static std::vector<GdiCanvas::Primitive> Only(const std::vector<GdiCanvas::Primitive>& all, Shape shape)
    {
        std::vector<GdiCanvas::Primitive> out;
        for (const auto& p : all)
            if (p.shape == shape)
                out.push_back(p);
        return out;
    }
};

TEST_F(GraphPaintTest, OscillogramStepTraceIsClippedAndNegativeDecibelsAreMirrored)
{
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::OSCILLOGRAM, 0);
    m.SetOscValueUnit(2);
    ASSERT_TRUE(m.CreateBuffers(1));
    // This has to come before the points are assigned: the next line replaces the whole buffer, so
    // the trace depends on the four chosen values alone.
    ASSERT_TRUE(m.FillBuffer(0, 4, 0, 0, 0, 0, 1));
    *m.GetBufferPoints(0) = {{1, 10}, {2, -200}, {3, 5000}, {4, -5000}};
    FixRange(0, 10, -60, 60);
    const auto lines = Only(Record(), Shape::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    // The fake kernel's decibels are a tenth of the value: 10 -> 1, -200 -> -20, 5000 -> 500
    // clipped to 61, -5000 -> -500 clipped to -60.
    const std::vector<GdiPoint> expected = {L(1, 1), L(2, 1), L(2, -20), L(3, -20), L(3, 61), L(4, 61), L(4, -60)};
    // Each value after the first adds two points at its own x, one at the old height and one at
    // the new: four values make 1 + 3 x 2 = 7 points.
    EXPECT_EQ(lines[0].points, expected);
}

TEST_F(GraphPaintTest, SmallBarIsRaisedToAVisibleHeight)
{
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::BARS, 0);
    ASSERT_TRUE(m.CreateBars(3, true));
    m.Bars()[0].value = 1;
    m.Bars()[1].value = 400;
    FixRange(0, 4, 0, 1000);
    const auto fills = Only(Record(), Shape::FillRect);
    // The third bar is never given a value and gets no rectangle, so three bars make two fills.
    ASSERT_EQ(fills.size(), 2u);
    // The value 1 is drawn up to 5, which is 0.5% of the 0 to 1000 range. The bar of 400 is well
    // above that and keeps its true height.
    EXPECT_EQ(fills[0].points[0].y, Graph().ToLogicalY(5.0));
    EXPECT_EQ(fills[0].points[1].y, Graph().ToLogicalY(0.0));
    EXPECT_EQ(fills[0].brush.color, objects.Colour(0));
    EXPECT_EQ(fills[1].points[0].y, Graph().ToLogicalY(400.0));
}

TEST_F(GraphPaintTest, TimeDependenceStartsOneIntervalBeforeTheMinimum)
{
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::TIME, 0);
    ASSERT_TRUE(m.CreateLines(1, 100, 0, false));
    // With an interval of 10 units, value i belongs to the stretch from 10 x i to 10 x (i + 1).
    m.SetAvgParams(10, 1000);
    GraphLine& line = m.Lines()[0];
    for (int i = 0; i < 50; ++i)
        line.values[i] = i % 7;
    // The values were written straight into the line, so the count of filled ones must be set by
    // hand; 50 of the 100 places are in use.
    line.numValues = 50;
    FixRange(100, 300, 0, 10);
    auto lines = Only(Record(), Shape::Polyline);
    ASSERT_FALSE(lines.empty());
    // The minimum of 100 is where interval 10 begins. The stroke opens one interval earlier, at 90
    // with value 9, which is 9 % 7 = 2, so the line already runs when it enters the window.
    EXPECT_EQ(lines[0].points.front(), L(90, 9 % 7));

    FixRange(0, 300, 0, 10);
    lines = Only(Record(), Shape::Polyline);
    ASSERT_FALSE(lines.empty());
    // There is no interval before 0, so here the stroke opens at the minimum itself.
    EXPECT_EQ(lines[0].points.front(), L(0, 0));
}

TEST_F(GraphPaintTest, TimeDependenceBreaksAtAGapAndGoesOnAfterIt)
{
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::TIME, 0);
    ASSERT_TRUE(m.CreateLines(1, 100, 0, false));
    m.SetAvgParams(10, 1000);
    // Intervals 0 to 4, a pause, intervals 10 to 14.
    for (std::uint32_t i : {0u, 1u, 2u, 3u, 4u, 10u, 11u, 12u, 13u, 14u}) {
        // Even intervals hold 3 and odd ones 4. Intervals 4, 10 and 14 are even, hence the 3 in
        // the expected ends below.
        const std::int32_t v = 3 + std::int32_t(i % 2);
        // The jump in the index from 4 to 10 is all that marks the pause; nothing is put for 5 to
        // 9.
        ASSERT_TRUE(m.PutInterval(i, &v, true));
    }
    FixRange(0, 300, 0, 10);
    const auto lines = Only(Record(), Shape::Polyline);
    ASSERT_EQ(lines.size(), 2u) << "one stroke before the pause, one after";
    // Interval 0 holds 3, yet the very first stroke rises from height 0. The stroke after the
    // pause does not.
    EXPECT_EQ(lines[0].points.front(), L(0, 0));
    EXPECT_EQ(lines[0].points.back(), L(50, 3));
    // After the pause the line starts at its first value, not from the one before the gap.
    EXPECT_EQ(lines[1].points.front(), L(100, 3));
    EXPECT_EQ(lines[1].points.back(), L(150, 3));
    // The pause lasts from the end of interval 4, at 50, to the start of interval 10, at 100. The
    // comparison relies on logical x growing with data x.
    for (const auto& stroke : lines)
        for (const GdiPoint& p : stroke.points)
            EXPECT_TRUE(p.x <= L(50, 0).x || p.x >= L(100, 0).x) << "nothing drawn in the gap";
}

TEST_F(GraphPaintTest, AreaNamesAreNeverFormatsOfTheirOwn)
{
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::PICTURE, 0);
    FixRange(0, 1000, 0, 1000);
    GraphAreaLook look;
    look.corners[0] = {100, 100};
    look.corners[1] = {400, 100};
    look.corners[2] = {400, 400};
    look.corners[3] = {100, 400};
    look.colours[0] = RGB(0, 200, 0);
    look.count = 7;
    look.showName = true;
    look.name = "Tank %u";
    // The area takes its own copy of the look, so the edits to `look` that follow change only the
    // second area.
    TestArea tank(look);
    look.name = "%s%n";
    look.corners[0] = {500, 500};
    TestArea odd(look);
    // The model is handed the addresses of these locals, which live on until after the painting.
    m.AddArea(&tank);
    m.AddArea(&odd);
    std::vector<std::string> texts;
    for (const auto& p : Only(Record(), Shape::Text))
        texts.push_back(p.text);
    // The first name has its %u replaced by the count of 7. The second holds conversions that
    // match no number on offer, so it is drawn letter for letter; a printf-style call would look
    // for arguments nobody passed.
    EXPECT_EQ(texts, (std::vector<std::string>{"Tank 7", "%s%n"}));
}

// The count, 7, and the threshold, 30, are used up in that order by plain integer conversions, and
// anything else in the name stays as typed.
TEST(AreaNameFormatTest, FillsOnlyCountsAndThresholds)
{
    struct Case {
        const char* name;
        const char* expected;
    };
    // A third %u finds no number left and remains. %% becomes one percent sign, a lone % at the
    // end is kept, and a conversion with a precision is not accepted, so it cannot blow the name
    // up to a thousand digits.
    const Case cases[] = {
        {"Tank %u", "Tank 7"},       {"%d of %d", "7 of 30"}, {"%i%%", "7%"},
        {"%s%n%x", "%s%n%x"},        {"%u %u %u", "7 30 %u"}, {"100%", "100%"},
        {"%", "%"},                  {"%.1000u", "%.1000u"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatAreaName(c.name, 7, 30), c.expected) << c.name;
}

TEST_F(GraphPaintTest, LegendTextContrastsWithTheChannelAndBoxesShareOneWidth)
{
    CLineLegend legend;
    legend.Add(0, true);
    legend.Add(1, true);
    legend.Add(2, false);
    legend.SetValues(1, 12.5, 40);
    // Channel 0 is painted yellow, as the scatter image test shows with 255, 255, 0, and blue is
    // the complement of that.
    EXPECT_EQ(legend.ContrastColor(0, objects), RGB(0, 0, 255));
    RecordingCanvas canvas;
    legend.Draw({0, 0, 600, 400}, canvas, false, {objects, viewKernel, graphsTestStrings()});
    const auto boxes = Only(canvas.primitives(), Shape::Rectangle);
    const auto texts = Only(canvas.primitives(), Shape::Text);
    // Channel 2 was added as hidden, so it has neither box nor text.
    ASSERT_EQ(boxes.size(), 2u);
    ASSERT_EQ(texts.size(), 2u);
    // The second text is much longer because it carries a value, yet both boxes are equally wide.
    EXPECT_EQ(boxes[0].points[1].x - boxes[0].points[0].x, boxes[1].points[1].x - boxes[1].points[0].x);
    // Two units are left between the boxes and the right edge at 600.
    EXPECT_EQ(boxes[0].points[1].x, 598);
    EXPECT_EQ(texts[0].textColor, RGB(0, 0, 255));
    EXPECT_EQ(texts[0].text, " Ch1 ");
    EXPECT_EQ(texts[1].text, " Ch2   40 dB:12.5 mcV");
    // Three lines were added, so the valid indices are 0 to 2 and 3 is the first one refused.
    EXPECT_THROW(legend.SetShown(3, true), std::out_of_range);
}

TEST_F(GraphPaintTest, PointsModeDrawsNothingForZeroValuesAndDarkGreyBackground)
{
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::TIME, 0);
    ASSERT_TRUE(m.CreateLines(1, 10, 0, false));
    m.SetAvgParams(10, 100);
    m.Lines()[0].values = {0, 5, 0, 5, 0, 0, 0, 0, 0, 0};
    // Only the first four values count: 0, 5, 0, 5. The zeros give no point, which leaves two
    // rectangles.
    m.Lines()[0].numValues = 4;
    FixRange(0, 100, 0, 10);
    Graph().SetPlotStyle(0, false);
    EXPECT_EQ(Only(Record(), Shape::FillRect).size(), 2u);
    const QImage image = GraphImage();
    // The data ends at 40 of 100 and reaches half the height, so the top right corner shows bare
    // background.
    EXPECT_EQ(image.pixelColor(image.width() - 2, 1), QColor(70, 70, 70));
}

TEST_F(GraphPaintTest, ScatterAndTimeWindowsRenderToImages)
{
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::SCATTER, 0);
    ASSERT_TRUE(m.CreateLinesDiff(2, 100, 0, true));
    FixRange(0, 1000, 0, 100);
    for (int i = 0; i < 60; ++i) {
        GraphSeries& s = m.Series()[i % 2];
        // x runs from 20 to 905 and y stays between 10 and 90, so the points all lie inside the
        // fixed ranges. Even i go to series 0 and odd i to series 1.
        s.points.push_back({i * 15.0 + 20, 50 + 40 * std::sin(i * 0.3 + (i % 2))});
        s.count = static_cast<std::uint32_t>(s.points.size());
        s.hasPoints = true;
    }
    Graph().SetPlotStyle(0, false);
    GraphImage();
    frame->grab().save(RenderPath("graphview-scatter-frame.png"));
    const QImage image = GraphImage();
    const PointXY p = m.Series()[0].points[3];
    // Images are read in device pixels, so the data point goes to logical units first and from
    // there to pixels.
    const GdiPoint at = Graph().canvas().LPtoDP({Graph().ToLogicalX(p.x), Graph().ToLogicalY(p.y)});
    EXPECT_EQ(image.pixelColor(at.x, at.y), QColor(255, 255, 0));
}

} // namespace

namespace {

// Compares two ways of drawing one cloud: the graph's own, which merges the blocks into
// rectangles, and a plain one here that fills block after block. The images must agree in each
// pixel.
TEST_F(GraphPaintTest, ManyScatterBlocksFillTheSamePixelsAsOneByOne)
{
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::SCATTER, 0);
    ASSERT_TRUE(m.CreateLinesDiff(1, 10, 0, true));
    FixRange(0, 1000, 0, 1000);
    Graph().SetPlotStyle(0, false);
    // The reference image holds nothing but background and blocks, so grid lines would make the
    // two differ.
    Graph().SetGrid(false, false, false);
    // A spread cloud, and a dense one whose blocks overlap and fill whole stretches of rows.
    const struct {
        int count;
        double spread;
        std::size_t maxRects;
    } clouds[] = {{6000, 1000.0, 12000}, {60000, 90.0, 3000}};
    for (const auto& cloud : clouds) {
        GraphSeries& s = m.Series()[0];
        // Both clouds share one series; without clearing, the second would also hold the first
        // one's points.
        s.points.clear();
        for (int i = 0; i < cloud.count; ++i)
            s.points.push_back({std::fmod(i * 7.31, cloud.spread) + (1000.0 - cloud.spread) / 3,
                                std::fmod(i * 3.77 + double(i) * i * 0.001, cloud.spread) + (1000.0 - cloud.spread) / 2});
        // The count and the flag are kept beside the vector and have to follow it after each
        // refill.
        s.count = static_cast<std::uint32_t>(s.points.size());
        s.hasPoints = true;
        const QSize size(Graph().width(), Graph().height());
        const GdiRect target{0, 0, size.width(), size.height()};
        ImageCanvas merged(size, RGB(70, 70, 70));
        Graph().Draw(merged, target, false);
        RecordingCanvas recorded;
        Graph().Draw(recorded, target, false);
        const auto fills = Only(recorded.primitives(), Shape::FillRect);
        ASSERT_FALSE(fills.empty());
        // Filled as the union's rectangles: a dense cloud needs far fewer than its blocks.
        std::size_t rects = 0;
        // One fill may carry many rectangles, each stored as two corner points, so half the points
        // is the number of rectangles. The dense cloud must stay under 3000 for its 60000 blocks.
        for (const auto& f : fills)
            rects += f.points.size() / 2;
        EXPECT_LT(rects, cloud.maxRects);

        ImageCanvas single(size, RGB(70, 70, 70));
        // Block sizes and centres are read between this call and Remap, so that they match the
        // mapping this canvas draws with. Keep that order.
        Graph().SetPrintMapping(single, Graph().GetDataRect(), target, false);
        const CGraphWnd::PixelSizes px = Graph().Pixels();
        for (const PointXY& p : s.points) {
            const GdiPoint c = L(p.x, p.y);
            // A block reaches innerW and innerH to either side of its centre, so it is twice as
            // wide and high as those sizes.
            single.FillRect({c.x - px.innerW, c.y - px.innerH, c.x + px.innerW, c.y + px.innerH},
                            objects.ChannelBrush(0));
        }
        Graph().Remap();
        EXPECT_EQ(merged.image(), single.image()) << cloud.count;
    }
}

} // namespace
