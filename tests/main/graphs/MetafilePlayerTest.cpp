#include "common/ui/ImageCanvas.h"
#include "common/ui/RecordingCanvas.h"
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

TEST(MetafilePlayerTest, PenWidthsAndFontHeightsScaleWithThePicture)
{
    MetafilePicture picture;
    picture.bounds = {0, 0, 100, 100};
    MetafileCommand pen;
    pen.op = MetafileCommand::Op::Pen;
    pen.pen = GdiPen{PS_SOLID, 3, RGB(0, 0, 255)};
    MetafileCommand font;
    font.op = MetafileCommand::Op::Font;
    font.font.height = -10;
    MetafileCommand line;
    line.op = MetafileCommand::Op::Polyline;
    line.points = {{0, 0}, {50, 100}};
    MetafileCommand text;
    text.op = MetafileCommand::Op::Text;
    text.points = {{10, 10}};
    text.text = "Tank";
    MetafileCommand broken;
    broken.op = MetafileCommand::Op::Rectangle;  // without its corners: left out
    picture.commands = {pen, font, line, text, broken};

    RecordingCanvas canvas;
    MetafilePlayer::Play(canvas, picture, {0, 0, 200, 400});
    ASSERT_EQ(canvas.primitives().size(), 2u);
    const auto& drawn = canvas.primitives()[0];
    EXPECT_EQ(drawn.points, (std::vector<GdiPoint>{{0, 0}, {100, 400}}));
    EXPECT_EQ(drawn.pen, (GdiPen{PS_SOLID, 6, RGB(0, 0, 255)}));
    EXPECT_EQ(canvas.primitives()[1].font.height, -40);
    EXPECT_EQ(canvas.primitives()[1].points[0], (GdiPoint{20, 40}));
    EXPECT_EQ(canvas.primitives()[1].text, "Tank");
}

} // namespace
