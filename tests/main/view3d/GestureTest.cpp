/*
 * Simulates mouse gestures on the 3-D view and checks the zoom, rotation and readout that follow.
 * The zoom tests draw a band over a vessel: with the zoom tool on, the release zooms at once,
 * while with it off the band stays until EndZoom. A zoom of 1.0 is the whole model, and a smaller
 * value is a closer view. The tool switches in services have to be set before the gesture that
 * depends on them.
 */
#include "View3DFixture.h"

#include "main/view3d/model/ModelPicking.h"

namespace {

using namespace model_kind;

class GestureTest : public View3DFixture {
protected:
    void Band(QPoint from, QPoint to)
    {
        // A band starts where the first move goes, a pixel from the press.
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, from);
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }
};

TEST_F(GestureTest, BandLowerThanTenPixelsIsDroppedHoweverWide)
{
    C3DGraphWnd& v = Make(VESSEL, 0);
    PrepareVessel(v, {});
    // From 100 to 109 is nine pixels, one too few, although the band is 300 wide. The next band is
    // ten high and does zoom.
    Band({50, 100}, {350, 109});
    EXPECT_FALSE(v.BandActive());
    EXPECT_EQ(v.View().zoom, 1.0);
    // Ten pixels each way zoom.
    Band({150, 100}, {250, 110});
    EXPECT_FALSE(v.BandActive());
    EXPECT_LT(v.View().zoom, 1.0);
}

TEST_F(GestureTest, WithTheZoomModeOffTheBandWaitsForTheZoomCommand)
{
    services.tools[IGraphFrameServices::Tool::Zoom] = false;
    C3DGraphWnd& v = Make(VESSEL, 0);
    PrepareVessel(v, {});
    Band({160, 110}, {240, 170});
    ASSERT_TRUE(v.BandActive());
    EXPECT_EQ(v.View().zoom, 1.0);
    const QImage image = Grab();
    Keep(image, "vessel-band");
    // The band is drawn over the view in white.
    EXPECT_EQ(image.pixelColor(200, 110), QColor(Qt::white));
    v.EndZoom();
    EXPECT_FALSE(v.BandActive());
    EXPECT_LT(v.View().zoom, 1.0);
    // Back to the whole model.
    v.ZoomToSelection(true);
    EXPECT_EQ(v.View().zoom, 1.0);
}

TEST_F(GestureTest, ResizingKeepsABandOverTheSamePartOfTheModel)
{
    services.tools[IGraphFrameServices::Tool::Zoom] = false;
    C3DGraphWnd& v = Make(VESSEL, 0);
    PrepareVessel(v, {});
    Band({180, 120}, {240, 170});
    ASSERT_TRUE(v.BandActive());
    const QRect before = v.BandRect().normalized();
    // The model point under the centre of the band is remembered, because the pixels themselves
    // change with the size of the view.
    const auto under = ModelPicking::Pick(v.View(), v.Geometry(), before.center().x(), before.center().y());
    ASSERT_TRUE(under);
    // The 3-D window lays its view out again when it is resized.
    window->resize(630, 480);
    // The view stands alone here, so the test asks for the new layout itself.
    v.UpdateLayout();
    QCoreApplication::processEvents();
    ASSERT_EQ(v.width(), 630);
    const QRect after = v.BandRect().normalized();
    EXPECT_GT(after.width(), before.width() * 1.4);
    const auto now = ModelPicking::Pick(v.View(), v.Geometry(), after.center().x(), after.center().y());
    ASSERT_TRUE(now);
    // The band is kept in whole pixels, so the point is compared with a margin of 40 units.
    EXPECT_NEAR(now->x, under->x, 40);
    EXPECT_NEAR(now->y, under->y, 40);
}

TEST_F(GestureTest, BoxDragByHalfTheWidthTurnsItHalfRound)
{
    services.tools[IGraphFrameServices::Tool::Shift] = true;
    C3DGraphWnd& v = Make(BOX, 0, {420, 420});
    v.ResetLocatedPoints(0);
    ASSERT_TRUE(v.CreateLinesDiff(1, 10));
    const double x0 = v.View().Current().x, z0 = v.View().Current().z;
    // The strip given by Bar is not part of the picture, so half a turn is measured on the width
    // without it.
    const int half = (v.width() - v.View().Bar()) / 2;
    QTest::mousePress(&v, Qt::LeftButton, {}, {200, 20});
    EXPECT_TRUE(v.Dragging());
    QTest::mouseMove(&v, {200, 20 + half / 2});
    QTest::mouseMove(&v, {200, 20 + half});
    QTest::mouseRelease(&v, Qt::LeftButton, {}, {200, 20 + half});
    EXPECT_FALSE(v.Dragging());
    // A vertical drag adds 180 degrees to x and leaves z alone; Wrap brings the sum into the range
    // in which the view keeps its angles.
    EXPECT_DOUBLE_EQ(v.View().Current().x, SceneView::Wrap(x0 + 180));
    EXPECT_DOUBLE_EQ(v.View().Current().z, z0);
    EXPECT_FALSE(v.BandActive());
}

TEST_F(GestureTest, ReadoutShowsTheSchemePointUnderTheCursorAndItsCell)
{
    host.cluster.cellWidth = host.cluster.cellHeight = 200;
    C3DGraphWnd& v = Make(BOTTOM, 1);
    v.ResetLocatedPoints(1);
    std::int32_t origin[2] = {};
    ASSERT_TRUE(v.PreparePixel(3000, 0, 1500, 0, nullptr, nullptr, 10, origin, 0, 0, 0, 0, 0));
    v.AddSchemePoint(100, 100, true);
    v.AddSchemePoint(120, 150, true);
    // Map turns scheme coordinates into a model position, and ClientPoint turns that into a pixel.
    // With cells of 200, both (100, 100) and (120, 150) fall into the cell from 0 to 200 each way,
    // hence N = 2.
    const QPoint at = ClientPoint(v.Geometry().Map(110, 120));
    Hover(at);
    EXPECT_EQ(services.panes[1].rfind("x = ", 0), 0u) << services.panes[1];
    EXPECT_NE(services.panes[1].find("[mm]"), std::string::npos) << services.panes[1];
    EXPECT_EQ(services.panes[3], "N = 2 (0-200) x (0-200) [mm]");
    // Far from every event the cell text says nothing was counted.
    Hover(ClientPoint(v.Geometry().Map(-1000, -1000)));
    EXPECT_EQ(services.panes[3], "N = 0");
}

} // namespace
