/*
 * Checks how lengths are written on the axes and in the mouse read-out for each unit kind the
 * dialog host reports. The unit changes only the text, while the ranges stay in the same base
 * numbers. A new unit shows once the axis is recalculated or the mouse moves, so the tests do one
 * of these after setting it.
 */
#include "GraphDialogFakes.h"
#include "GraphViewFixture.h"

#include <QMouseEvent>

#include <algorithm>
#include "SaveRendering.h"

namespace {

class GraphLengthUnitsTest : public GraphViewFixture {
protected:
    FakeGraphDialogHost dialogHost;

    void SetUp() override
    {
        // Set before MakeFrame, so the host is in place while the frame is built.
        env.dialogHost = &dialogHost;
        MakeFrame({0, 100, 1000, 0}, 1000, 400);
        X().SetShowsLengths(true);
        Y().SetShowsLengths(true);
    }
    std::vector<std::string> XLabels()
    {
        // Recalculates first, since the ticks would otherwise still carry labels in the former
        // unit.
        X().Recalc();
        std::vector<std::string> labels;
        for (const AxisTick& t : X().Ticks())
            if (!t.label.empty())
                labels.push_back(t.label);
        return labels;
    }
    void MoveTo(QPoint at)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), Graph().mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&Graph(), &event);
    }
};

TEST_F(GraphLengthUnitsTest, AxisLabelsFollowTheUnitOfTheSettings)
{
    FixRange(0, 1000, 0, 100);
    // The label for 200 is divided by 1, 10, 100 or 1000 and gets 0 to 3 decimals.
    const struct {
        int unit;
        std::string at200;
    } cases[] = {{0, "200"}, {1, "20.0"}, {2, "2.00"}, {3, "0.200"}};
    for (const auto& c : cases) {
        dialogHost.unitKind = c.unit;
        const auto labels = XLabels();
        EXPECT_NE(std::find(labels.begin(), labels.end(), c.at200), labels.end()) << c.unit;
    }
    dialogHost.unitKind = 3;
    X().Recalc();
    X().RepaintNow();
    X().canvas().image().save(RenderPath("graphfinish-length-axis.png"));
}

TEST_F(GraphLengthUnitsTest, TheReadOutWritesLengthsWithTheirUnit)
{
    const int w = Graph().width(), h = Graph().height();
    // Ten base units per pixel: x at pixel 100 is 1000, written as 100.0 in unit 1 and 1.000 in
    // unit 3; y at 50 pixels above the bottom is 500, written as 50.0.
    FixRange(0, 10 * w, 0, 10 * h);
    dialogHost.unitKind = 1;
    MoveTo({100, h - 50});
    EXPECT_EQ(services.panes[1], "x = 100.0 [sm]");
    EXPECT_EQ(services.panes[2], "y = 50.0 [sm]");
    dialogHost.unitKind = 3;
    MoveTo({100, h - 50});
    EXPECT_EQ(services.panes[1], "x = 1.000 [m]");
}

TEST_F(GraphLengthUnitsTest, AxesWithoutLengthsKeepTheirNumbers)
{
    X().SetShowsLengths(false);
    FixRange(0, 1000, 0, 100);
    dialogHost.unitKind = 3;
    const auto labels = XLabels();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "200"), labels.end());
}

} // namespace
