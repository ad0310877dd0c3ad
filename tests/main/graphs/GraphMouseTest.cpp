/*
 * Plays mouse gestures on the graph and checks zooming, shifting, dragging of thresholds and
 * trigger markers, and marking and selecting scatter points. Events are sent directly, so each one
 * is handled before the next is made and the result can be read at once. Pixel positions are
 * worked out from the graph's real size or its own conversions, and values read back from them are
 * mostly compared with a small tolerance for rounding to whole pixels.
 */
#include "GraphViewFixture.h"

#include <QMouseEvent>

namespace {

void Send(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers mods)
{
    QMouseEvent event(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, buttons, mods);
    QApplication::sendEvent(&w, &event);
}

// A left-button drag as the window system delivers it.
void Drag(QWidget& w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The press already counts its button as held and the release no longer does; the moves have
    // no button of their own.
    Send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
    // The band starts at this first move, so it runs from one pixel beside the press to `to`.
    Send(w, QEvent::MouseMove, from + QPoint(1, 1), Qt::NoButton, Qt::LeftButton, mods);
    Send(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, mods);
    Send(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
    Send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
}

class GraphMouseTest : public GraphViewFixture {
protected:
    void SetUp() override
    {
        MakeFrame();
        FixRange(0, 1000, 0, 100);
    }
    std::pair<std::int32_t, std::int32_t> XRange() { return {X().State().minimum, X().State().maximum}; }
    std::pair<std::int32_t, std::int32_t> YRange() { return {Y().State().minimum, Y().State().maximum}; }
};

TEST_F(GraphMouseTest, BandUnderTenUnitsNeitherZoomsNorStays)
{
    // A drag whose band is 9 logical units wide (the band starts where the first move is); on
    // a narrow graph one pixel spans about 9 units.
    frame->resize(300, 300);
    // Lays the frame out anew, so the graph has its new width before pixels are converted.
    frame->Layout();
    const auto lx = [&](int px) { return Graph().canvas().DPtoLP({px, 0}).x; };
    int start = -1, dx = 0;
    // Rounding makes a pixel step cover a varying number of units, so a fitting start and width
    // are searched for. The extra 1 allows for the offset of the first move in Drag.
    for (int s = 10; s < 100 && start < 0; ++s)
        for (int d = 1; d < 6 && start < 0; ++d)
            if (lx(s + 1 + d) - lx(s + 1) == 9)
                start = s, dx = d;
    ASSERT_GE(start, 0) << "graph width " << Graph().width();
    const QImage before = GraphImage();
    // The band is 200 pixels high, so only its narrow width can keep it from zooming.
    Drag(Graph(), {start, 50}, {start + 1 + dx, 250});
    EXPECT_FALSE(Graph().IsBandShown());
    EXPECT_EQ(XRange(), std::make_pair(0, 1000));
    EXPECT_EQ(YRange(), std::make_pair(0, 100));
    EXPECT_EQ(Graph().ZoomHistorySize(), 0u);
    EXPECT_EQ(Graph().canvas().image(), before);  // the XOR band was erased
}

TEST_F(GraphMouseTest, CtrlDragZoomsXOnly)
{
    const int w = Graph().width(), h = Graph().height();
    // A quarter and a half of the width on 0..1000 are 250 and 500. The drag is just as tall in
    // proportion, yet Y must keep its range.
    Drag(Graph(), {w / 4, h / 4}, {w / 2, h / 2}, Qt::ControlModifier);
    EXPECT_NEAR(X().State().minimum, 250, 3);
    EXPECT_NEAR(X().State().maximum, 500, 3);
    EXPECT_EQ(YRange(), std::make_pair(0, 100));
    EXPECT_FALSE(X().State().autoRange);
}

TEST_F(GraphMouseTest, ZoomBackReturnsToThePreviousZoomThenToTheFullRange)
{
    const int w = Graph().width(), h = Graph().height();
    Drag(Graph(), {w / 4, h / 4}, {3 * w / 4, 3 * h / 4});
    const auto firstX = XRange(), firstY = YRange();
    EXPECT_NE(firstX, std::make_pair(0, 1000));
    Drag(Graph(), {w / 4, h / 4}, {w / 2, h / 2});
    EXPECT_NE(XRange(), firstX);
    Graph().ZoomBack();
    EXPECT_EQ(XRange(), firstX);
    EXPECT_EQ(YRange(), firstY);
    // With the history used up, this step turns automatic ranging on for both axes instead of
    // putting back the fixed 0..1000. The full range is therefore read here and compared with what
    // ResetZoom gives.
    Graph().ZoomBack();
    EXPECT_EQ(Graph().ZoomHistorySize(), 0u);
    EXPECT_TRUE(X().State().autoRange);
    EXPECT_TRUE(Y().State().autoRange);
    const auto fullX = XRange(), fullY = YRange();
    frame->ResetZoom();
    EXPECT_EQ(XRange(), fullX);
    EXPECT_EQ(YRange(), fullY);
}

TEST_F(GraphMouseTest, ShiftDragByTheViewsWidthMovesXByOneSpan)
{
    services.tools = {{IGraphFrameServices::Tool::Shift, true}};
    const int y = Graph().height() / 2;
    // The content follows the pointer, so a drag to the right by the full width lowers the range
    // by its span of 1000, from 0..1000 to -1000..0. The height stays the same, so Y does not
    // move.
    Drag(Graph(), {0, y}, {Graph().width(), y});
    EXPECT_EQ(XRange(), std::make_pair(-1000, 0));
    EXPECT_EQ(YRange(), std::make_pair(0, 100));
}

TEST_F(GraphMouseTest, ThresholdDroppedAtItsOldValueCallsNothing)
{
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::OSCILLOGRAM, 0);
    ASSERT_TRUE(m.CreateBuffers(1));
    // The fourth argument comes back as the input of the threshold call, and the fifth is the
    // threshold itself.
    ASSERT_TRUE(m.FillBuffer(0, 10, 0, 2, 50, 0, 1));
    FixRange(0, 10, -100, 100);
    // From value to logical to device units, so the press lands on the line drawn at 50.
    const int lineY = Graph().canvas().LPtoDP({0, Graph().ToLogicalY(50.0)}).y;
    const QPoint at(Graph().width() / 2, lineY);
    Send(Graph(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, {});
    Send(Graph(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, {});
    Send(Graph(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, {});
    // A press and release without a move between them must leave the owner uncalled, or every
    // click on the line would send it a threshold it already has.
    EXPECT_TRUE(viewKernel.thresholdCalls.empty());
    EXPECT_EQ(m.Buffers()[0].threshold, 50);

    const int newY = Graph().canvas().LPtoDP({0, Graph().ToLogicalY(70.0)}).y;
    Send(Graph(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, {});
    Send(Graph(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, {});
    Send(Graph(), QEvent::MouseMove, {at.x(), newY}, Qt::NoButton, Qt::LeftButton, {});
    Send(Graph(), QEvent::MouseButtonRelease, {at.x(), newY}, Qt::LeftButton, Qt::NoButton, {});
    ASSERT_EQ(viewKernel.thresholdCalls.size(), 1u);
    EXPECT_EQ(viewKernel.thresholdCalls[0].input, 2);
    EXPECT_NEAR(viewKernel.thresholdCalls[0].threshold, 70, 1);
    // The working value is back at 0 once the line is dropped; the new threshold is found in the
    // recorded call.
    EXPECT_EQ(m.Buffers()[0].workThreshold, 0);
}

TEST_F(GraphMouseTest, TriggerMarkerDragTellsTheOwnerTheShift)
{
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::OSCILLOGRAM, 0);
    ASSERT_TRUE(m.CreateBuffers(1));
    // Here the third argument is the channel the handler reports, and the sixth is the marker
    // position, 200.
    ASSERT_TRUE(m.FillBuffer(0, 10, 3, 0, 0, 200, 1));
    AxisState s = Y().State();
    s.showMarker = 1;
    Y().SetState(&s, false);
    FixRange(0, 1000, -100, 100);
    std::vector<std::pair<int, int>> moves;
    Graph().SetMarkerMovedHandler([&](std::int32_t channel, std::int32_t shift) { moves.emplace_back(channel, shift); });
    const int markerX = Graph().canvas().LPtoDP({Graph().ToLogicalX(200.0), 0}).x;
    const int y = Graph().height() / 2;
    Send(Graph(), QEvent::MouseMove, {markerX, y}, Qt::NoButton, Qt::NoButton, {});
    Send(Graph(), QEvent::MouseButtonPress, {markerX, y}, Qt::LeftButton, Qt::LeftButton, {});
    const int target = Graph().width() / 2;
    Send(Graph(), QEvent::MouseMove, {target, y}, Qt::NoButton, Qt::LeftButton, {});
    Send(Graph(), QEvent::MouseButtonRelease, {target, y}, Qt::LeftButton, Qt::NoButton, {});
    // The owner hears of the whole drag once. It gets the shift, not the new place: dropped at the
    // middle, 500, the marker has moved by 500 - 200 = 300.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].first, 3);
    EXPECT_NEAR(moves[0].second, 300, 3);
    EXPECT_NEAR(m.Buffers()[0].markerPos, 500, 3);
    EXPECT_FALSE(Graph().IsBandShown());
}

TEST_F(GraphMouseTest, ShowingImpulsesTwiceLeavesTheImageAsItWas)
{
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::SCATTER, 0);
    ASSERT_TRUE(m.CreateLinesDiff(1, 10, 0, true));
    FixRange(0, 1000, 0, 100);
    GraphSeries& s = m.Series()[0];
    // The series is filled directly, so its count and both flags must be set to match the vectors.
    s.points = {{100, 20}, {500, 50}, {800, 70}};
    s.extras = {11, 12, 13};
    s.count = 3;
    s.hasPoints = s.hasExtras = true;
    const QImage before = GraphImage();
    // 12 is the extra of the second point, (500, 50), so the mark must appear around that point.
    const std::uint32_t pairs[] = {12, 0};
    Graph().ShowImpulses(1, pairs);
    // Copied because the second ShowImpulses draws on the same canvas.
    const QImage marked = Graph().canvas().image().copy();
    EXPECT_NE(marked, before);
    const GdiPoint centre = Graph().canvas().LPtoDP({Graph().ToLogicalX(500.0), Graph().ToLogicalY(50.0)});
    // A square ring: inverted between the inner and the outer square, unchanged inside.
    const int inner = Graph().canvas().LengthToDevice(Graph().Pixels().innerW, false);
    const int outer = Graph().canvas().LengthToDevice(Graph().Pixels().outerW, false);
    // Leaves at least one pixel strictly between the two squares; with 4 and 6, for example, the
    // sample below is taken at 5.
    ASSERT_GT(outer, inner + 1);
    EXPECT_NE(marked.pixel(centre.x + (inner + outer) / 2, centre.y), before.pixel(centre.x + (inner + outer) / 2, centre.y));
    EXPECT_EQ(marked.pixel(centre.x, centre.y), before.pixel(centre.x, centre.y));
    // Inverting the same pixels again restores them, so a mark is removed by repeating the call
    // with the same arguments over an unchanged image.
    Graph().ShowImpulses(1, pairs);
    EXPECT_EQ(Graph().canvas().image(), before);
}

TEST_F(GraphMouseTest, PolygonSelectsScatterPointsInsideAndNeverExtraZero)
{
    GraphModel& m = Graph().Model();
    m.SetGraphType(graph_kind::SCATTER, 0);
    ASSERT_TRUE(m.CreateLinesDiff(1, 10, 0, true));
    FixRange(0, 1000, 0, 100);
    GraphSeries& s = m.Series()[0];
    s.points = {{100, 20}, {500, 50}, {510, 52}, {900, 90}};
    s.extras = {11, 12, 0, 14};
    s.count = 4;
    s.hasPoints = s.hasExtras = true;
    const auto at = [&](double x, double y) { return GdiPoint{Graph().ToLogicalX(x), Graph().ToLogicalY(y)}; };
    // The rectangle of 400..600 by 40..60 holds the points (500, 50) and (510, 52). The second has
    // extra 0 and is left out, so only 12 is selected.
    services.polygon = {at(400, 40), at(600, 40), at(600, 60), at(400, 60)};
    Graph().SelectImpulses();
    ASSERT_EQ(m.Selection().count, 1u);
    EXPECT_EQ(m.Selection().words[0], 12u);
}

} // namespace
