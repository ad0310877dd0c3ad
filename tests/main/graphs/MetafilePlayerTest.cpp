#include "common/ui/ImageCanvas.h"
#include "common/ui/RecordingCanvas.h"
#include "main/graphs/MetafileLayer.h"
#include "main/graphs/MetafilePlayer.h"
#include "main/graphs/files/MetafileReader.h"

#include "TestMetafiles.h"

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

MetafilePicture redSquareOnGreen()
{
    const std::string bytes = TestEmf(100, 100)
                                  .createPen(1, 5, 0, 0)  // the null pen
                                  .createBrush(2, RGB(255, 0, 0))
                                  .select(1)
                                  .select(2)
                                  .polygon({{20, 20}, {60, 20}, {60, 60}, {20, 60}})
                                  .bytes();
    return *MetafileReader::Parse(bytes);
}

TEST(MetafilePlayerTest, AnEnhancedMetafilesPolygonLandsAtItsPixels)
{
    ImageCanvas canvas(QSize(100, 100), RGB(255, 255, 255));
    MetafilePlayer::Play(canvas, redSquareOnGreen(), {0, 0, 100, 100});
    const QImage& image = canvas.image();
    image.save(RenderPath("graphdlg-metafile.png"));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(40, 40), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(59, 59), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(19, 40), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(61, 40), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(40, 61), QColor(255, 255, 255));
}

TEST(MetafilePlayerTest, ThePictureStretchesOverTheTargetAndTheCanvasGetsItsStateBack)
{
    ImageCanvas canvas(QSize(300, 200), RGB(255, 255, 255));
    const GdiPen pen{PS_DASH, 2, RGB(1, 2, 3)};
    canvas.SelectPen(pen);
    canvas.SetTextColor(RGB(9, 9, 9));
    MetafilePlayer::Play(canvas, redSquareOnGreen(), {100, 50, 300, 150});
    const QImage& image = canvas.image();
    // (20..60) of 100 becomes 140..220 across and 70..110 down.
    EXPECT_EQ(image.pixelColor(141, 71), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(218, 108), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(137, 90), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(180, 112), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(180, 67), QColor(255, 255, 255));
    EXPECT_EQ(canvas.pen(), pen);
    EXPECT_EQ(canvas.SetTextColor(0), RGB(9, 9, 9));
}

// A graph's canvas: the 2047 x 2047 logical space over 300 x 200 pixels, Y up.
void GraphMapping(GdiCanvas& canvas)
{
    canvas.SetMapMode(MM_ANISOTROPIC);
    canvas.SetWindowExt(2047, 2047);
    canvas.SetViewportOrg(0, 200);
    canvas.SetViewportExt(300, -200);
}

// Laid from its layer, the picture gives the pixels playing it gives, at every placement and
// after the picture changed; canvases that are not images are played onto.
TEST(MetafileLayerTest, TheLayerHoldsWhatPlayingThePictureDraws)
{
    MetafilePicture picture = redSquareOnGreen();
    MetafileLayer layer;
    ImageCanvas layered(QSize(300, 200), RGB(0, 128, 0));
    GraphMapping(layered);
    const auto expect = [&](const GdiRect& target, const char* what) {
        ImageCanvas played(QSize(300, 200), RGB(0, 128, 0));
        GraphMapping(played);
        MetafilePlayer::Play(played, picture, target);
        layered.clear(RGB(0, 128, 0));
        layer.Draw(layered, picture, target);
        EXPECT_EQ(layered.image(), played.image()) << what;
    };
    expect({100, 1900, 1500, 300}, "drawn");
    expect({100, 1900, 1500, 300}, "laid again");
    expect({500, 1000, 2000, 0}, "moved");
    picture.brushes[0].color = RGB(0, 0, 255);
    layer.Forget();
    expect({500, 1000, 2000, 0}, "changed");

    RecordingCanvas recording;
    layer.Draw(recording, picture, {0, 0, 100, 100});
    EXPECT_EQ(recording.primitives(GdiCanvas::Shape::Polygon).size(), 1u);
}

// A hand-made picture over 0..100 each way: a blue pen 3 wide, a font, a polyline, a text and
// a rectangle without its corners.
MetafilePicture handMade()
{
    using Op = MetafileStep::Op;
    MetafilePicture picture;
    picture.bounds = {0, 0, 100, 100};
    picture.pens = {GdiPen{PS_SOLID, 3, RGB(0, 0, 255)}};
    picture.fonts = {GdiFont{}};
    picture.fonts[0].height = -10;
    picture.points = {{0, 0}, {50, 100}, {10, 10}};
    picture.text = "Tank";
    picture.steps = {{Op::Pen, 0, 0, 0},
                     {Op::Font, 0, 0, 0},
                     {Op::Polyline, 0, 0, 2},
                     {Op::Text, 0, 2, 4},
                     {Op::Rectangle, 0, 2, 1},   // one corner only: left out
                     {Op::Polygon, 0, 2, 7},     // beyond the points: left out
                     {Op::Pen, 5, 0, 0}};        // no such pen: left out
    return picture;
}

TEST(MetafilePlayerTest, PenWidthsAndFontHeightsScaleWithThePicture)
{
    RecordingCanvas canvas;
    MetafilePlayer::Play(canvas, handMade(), {0, 0, 200, 400});
    ASSERT_EQ(canvas.primitives().size(), 2u);
    const auto& drawn = canvas.primitives()[0];
    EXPECT_EQ(drawn.points, (std::vector<GdiPoint>{{0, 0}, {100, 400}}));
    EXPECT_EQ(drawn.pen, (GdiPen{PS_SOLID, 6, RGB(0, 0, 255)}));
    EXPECT_EQ(canvas.primitives()[1].font.height, -40);
    EXPECT_EQ(canvas.primitives()[1].points[0], (GdiPoint{20, 40}));
    EXPECT_EQ(canvas.primitives()[1].text, "Tank");
}

// A shape far off the picture's one-unit bounds maps far off the target; it once wrapped round
// the 32-bit range onto the canvas.
TEST(MetafilePlayerTest, FarOffShapesStayOffTheCanvas)
{
    using Op = MetafileStep::Op;
    MetafilePicture picture;
    picture.bounds = {0, 0, 1, 1};
    picture.brushes = {GdiBrush{BS_SOLID, RGB(255, 0, 0)}};
    // 42,949,673 x 100 is 2^32 + 4.
    picture.points = {{42949673, 0}, {42949674, 0}, {42949674, 1}, {42949673, 1}};
    picture.steps = {{Op::Brush, 0, 0, 0}, {Op::Polygon, 0, 0, 4}};
    ImageCanvas canvas(QSize(100, 100), RGB(255, 255, 255));
    MetafilePlayer::Play(canvas, picture, {0, 0, 100, 100});
    const QImage& image = canvas.image();
    for (const QPoint p : {QPoint(10, 50), QPoint(50, 50), QPoint(99, 99)})
        EXPECT_EQ(image.pixelColor(p), QColor(255, 255, 255)) << p.x() << "," << p.y();
}

} // namespace
