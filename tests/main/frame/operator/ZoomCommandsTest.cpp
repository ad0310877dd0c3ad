// The View menu's zoom commands on the active graph window, as the operator uses them: a band
// drawn with the mouse, Zoom In to it, Zoom Back to the initial scaling of both axes.
#include "OperatorTest.h"

#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"

#include <QMdiArea>
#include <QMouseEvent>

namespace {

constexpr int kActivity = 6;

class ZoomCommandsTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4641)); }

    // A band dragged with the left button from one point of the graph to another.
    static void DragBand(QWidget& graph, QPoint from, QPoint to)
    {
        const auto send = [&graph](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(at), graph.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
            QApplication::sendEvent(&graph, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
};

TEST_F(ZoomCommandsTest, ZoomBackReturnsBothAxesToTheirInitialScaling)
{
    frame->ToggleGraphWindow(kActivity, 1);
    auto* window = qobject_cast<CGraphFrameWnd*>(frame->FindWindowByType(kActivity));
    ASSERT_NE(window, nullptr);
    frame->MdiArea().setActiveSubWindow(window);
    QApplication::processEvents();
    const AxisState x = window->XAxis()->State();
    const AxisState y = window->YAxis()->State();
    ASSERT_TRUE(x.autoRange && y.autoRange);

    CGraphWnd& graph = *window->Graph();
    DragBand(graph, {graph.width() / 4, graph.height() / 4}, {graph.width() / 2, graph.height() * 3 / 4});
    Trigger(main_cmd::ZoomIn);
    const AxisState zoomedX = window->XAxis()->State();
    const AxisState zoomedY = window->YAxis()->State();
    ASSERT_LT(zoomedX.maximum - zoomedX.minimum, x.maximum - x.minimum) << "zoomed in along X";
    ASSERT_LT(zoomedY.maximum - zoomedY.minimum, y.maximum - y.minimum) << "zoomed in along Y";

    Trigger(main_cmd::ZoomBack);
    const AxisState backX = window->XAxis()->State();
    const AxisState backY = window->YAxis()->State();
    EXPECT_EQ(backX.minimum, x.minimum);
    EXPECT_EQ(backX.maximum, x.maximum);
    EXPECT_TRUE(backX.autoRange);
    EXPECT_EQ(backY.minimum, y.minimum);
    EXPECT_EQ(backY.maximum, y.maximum);
    EXPECT_TRUE(backY.autoRange);
}

} // namespace
