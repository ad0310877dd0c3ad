/*
 * Checks the pictures the 3-D view makes for the clipboard and for a printer, both rendered apart
 * from the window at a size of their own. Copying rounds the width up to a multiple of four, while
 * drawing to a large destination is limited to twice the view's width and keeps the destination's
 * proportions. Background pixels must be white, and the model must show in the middle.
 */
#include "View3DFixture.h"

#include "PdfFile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

namespace {

using namespace model_kind;

class ImagesTest : public View3DFixture {};

TEST_F(ImagesTest, CopyRendersTheViewOnWhiteRoundedUpToFourPixels)
{
    C3DGraphWnd& v = Make(VESSEL, 0, {101, 240});
    PrepareVessel(v, {{0, 0, 3000, 1571, RGB(255, 0, 0)}});
    ASSERT_EQ(v.width(), 101);
    QGuiApplication::clipboard()->clear();
    ChooseFromMenu(C3DGraphWnd::ID_COPY);
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(image.isNull());
    Keep(image, "copy-101");
    // 101 is not a multiple of four, and the next one is 104; the height stays as it is.
    EXPECT_EQ(image.width(), 104);
    EXPECT_EQ(image.height(), 240);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    // The shell is drawn in the middle, where the window shows it.
    EXPECT_NE(image.pixelColor(v.View().GlWidth() / 2, (240 - v.View().Bar()) / 2), QColor(Qt::white));
}

TEST_F(ImagesTest, DrawingIntoALargeDestinationRendersTwiceTheViewsWidth)
{
    C3DGraphWnd& v = Make(CONE, 0, {500, 300});
    v.ResetLocatedPoints(1);
    std::int32_t origin[2] = {};
    ASSERT_TRUE(v.PreparePixel(4000, 0, 1000, 0, nullptr, nullptr, 10, origin, 0, 0, 1200, 600, 0));
    QPrinter printer;
    ToPdf(printer, dir / "large.pdf");
    QPainter painter(&printer);
    ASSERT_TRUE(v.DrawToDC(painter, QRect(0, 0, 6000, 8000)));
    painter.end();
    // Twice the view's width of 500 is 1000, less than the 6000 asked for. The height follows the
    // destination: 1000 * 8000 / 6000 = 1333.
    EXPECT_EQ(v.LastImageSize(), QSize(1000, 1333));
}

TEST_F(ImagesTest, PrintGivesOnePageWithThePicture)
{
    C3DGraphWnd& v = Make(SPHERE, 0, {400, 300});
    v.ResetLocatedPoints(1);
    std::int32_t origin[2] = {};
    const std::vector<TAG_LOC_SENSOR> sensors{{0, 0, 500, 300, RGB(255, 0, 0)}};
    ASSERT_TRUE(v.PreparePixel(6283, 0, 1000, 1, sensors.data(), nullptr, 15, origin, -1571, 0, 8, 0, 0));
    QPrinter printer;
    ToPdf(printer, dir / "print.pdf");
    QPainter painter(&printer);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    ASSERT_TRUE(v.DrawToDC(painter, QRect(0, 40, page.width(), page.height() / 2)));
    // The PDF is complete only after the painter has ended, so this comes before the page count.
    painter.end();
    EXPECT_EQ(PdfPages(dir / "print.pdf"), 1);
    EXPECT_EQ(v.LastImageSize().width(), 800);
    // The sheet's image is the off-screen drawing, white round the sphere.
    const QImage image = v.RenderImage(v.LastImageSize().width(), v.LastImageSize().height(), C3DGraphWnd::kDrawingEdge);
    Keep(image, "print-sphere");
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(image.width() / 2, (image.height() - C3DGraphWnd::kDrawingEdge) / 2), QColor(Qt::white));
}

} // namespace
