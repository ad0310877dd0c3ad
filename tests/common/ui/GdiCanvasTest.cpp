/*
 * Checks the GDI-style canvas at three levels: the arithmetic between logical and device points,
 * the pixels an ImageCanvas ends up with, and the log a RecordingCanvas keeps. The plot tests
 * first set up a shared mapping and then draw in logical units, while the plain shape tests draw
 * without setting one. One test also goes through a shown CanvasWidget, to see that drawing on its
 * canvas reaches the window.
 */
#include "common/ui/CanvasWidget.h"
#include "common/ui/ImageCanvas.h"
#include "common/ui/RecordingCanvas.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "SaveRendering.h"

namespace {

constexpr int kExtent = 2047;

// The mapping of a plotting window: 2047 x 2047 logical units over the client area, an axis
// turned round when its data range runs backwards.
void setPlotMapping(GdiCanvas& canvas, int width, int height, bool xReversed, bool yUp)
{
    // The mode comes first, as GDI takes free extents only in a mode that allows them.
    canvas.SetMapMode(MM_ANISOTROPIC);
    canvas.SetWindowExt(kExtent, kExtent);
    canvas.SetWindowOrg(0, 0);
    // A negative extent turns the axis round while the origin stays at 0, so the visible logical
    // values on that axis are negative: with a height of 300, y = -2047 lands on device row 300.
    canvas.SetViewportExt(xReversed ? -width : width, yUp ? -height : height);
    canvas.SetViewportOrg(0, 0);
}

// Data value to logical unit along an axis whose range runs from `from` to `to`.
int logical(double value, double from, double to)
{
    // The divisor has no sign, so a backward range gives negative units, which the turned axis
    // expects. For 25 on 0 to 100 this is 511.75, rounded to 512; on 100 to 0 it is -1535.25,
    // rounded to -1535. The two ends must differ, since their distance is the divisor.
    return static_cast<int>(std::lround((value - from) * kExtent / std::fabs(to - from)));
}

// Gives the leftmost column whose pixel matches exactly, or -1 when the row has none.
int firstColumnWithColour(const QImage& image, int row, QRgb colour)
{
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, row) == colour)
            return x;
    return -1;
}

TEST(GdiCanvasMappingTest, PlotSpaceCoversTheClientAreaWithYUp)
{
    RecordingCanvas canvas;
    setPlotMapping(canvas, 400, 300, false, true);
    EXPECT_EQ(canvas.LPtoDP({0, 0}), (GdiPoint{0, 0}));
    // The far corner maps to 400, 300, one past the last pixel of the client area.
    EXPECT_EQ(canvas.LPtoDP({kExtent, -kExtent}), (GdiPoint{400, 300}));
    // Top greater than bottom: larger values lie higher up.
    EXPECT_LT(canvas.LPtoDP({0, -200}).y, canvas.LPtoDP({0, -1800}).y);
    // Rounded to the nearest pixel: 1023.5 / 2047 of 400 is 200, 5.117 units one pixel.
    EXPECT_EQ(canvas.LPtoDP({1023, 0}).x, 200);
    // 3 units are 0.59 pixel and round up to 1; 2 units are 0.39 and round down to 0.
    EXPECT_EQ(canvas.LPtoDP({3, 0}).x, 1);
    EXPECT_EQ(canvas.LPtoDP({2, 0}).x, 0);
    EXPECT_EQ(canvas.DPtoLP({400, 300}), (GdiPoint{kExtent, -kExtent}));
}

TEST(GdiCanvasMappingTest, ReversedXMirrors)
{
    RecordingCanvas normal;
    RecordingCanvas reversed;
    setPlotMapping(normal, 400, 300, false, false);
    setPlotMapping(reversed, 400, 300, true, false);
    for (double value : {0.0, 25.0, 50.0, 80.0, 100.0}) {
        const int a = normal.LPtoDP({logical(value, 0, 100), 0}).x;
        const int b = reversed.LPtoDP({logical(value, 100, 0), 0}).x;
        // Mirrored positions add up to the width: 25 gives 100 one way and 300 the other.
        EXPECT_EQ(a + b, 400) << value;
    }

    // The same data drawn both ways lands on mirrored columns.
    ImageCanvas left(QSize(400, 300));
    ImageCanvas right(QSize(400, 300));
    for (auto [canvas, reversedX] : {std::pair{&left, false}, {&right, true}}) {
        setPlotMapping(*canvas, 400, 300, reversedX, false);
        // A GDI pen of width 0 is one pixel wide whatever the mapping, so the line fills a single
        // column.
        canvas->SelectPen({PS_SOLID, 0, RGB(0, 0, 255)});
        const int x = reversedX ? logical(25, 100, 0) : logical(25, 0, 100);
        canvas->MoveTo(x, 0);
        canvas->LineTo(x, kExtent);
    }
    const QRgb blue = qRgb(0, 0, 255);
    EXPECT_EQ(firstColumnWithColour(left.image(), 150, blue), 100);
    EXPECT_EQ(firstColumnWithColour(right.image(), 150, blue), 300);
}

TEST(GdiCanvasTest, XorTwiceLeavesTheImageByteIdenticalOnAShownWindow)
{
    CanvasWidget widget;
    widget.resize(320, 240);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    ImageCanvas& canvas = widget.canvas();
    setPlotMapping(canvas, 320, 240, false, true);
    canvas.FillRect({0, 0, kExtent, -kExtent}, {BS_SOLID, RGB(255, 255, 225)});
    canvas.SelectPen({PS_SOLID, 0, RGB(0, 128, 0)});
    canvas.SelectBrush({BS_SOLID, RGB(200, 0, 0)});
    canvas.Rectangle(300, -300, 900, -900);
    // A separate copy, so the drawing that follows cannot change the reference.
    const QImage before = canvas.image().copy();

    // A rubber band drawn outside the paint handler, then taken away the same way.
    auto band = [&] {
        // XOR undoes itself when the same shapes are drawn again with the same pen and mode, so
        // each call must draw exactly the same. The empty brush keeps the rectangle's inside
        // untouched.
        canvas.SetROP2(R2_XORPEN);
        canvas.SelectPen({PS_DOT, 0, RGB(255, 255, 255)});
        canvas.SelectBrush({BS_NULL, 0});
        canvas.Rectangle(100, -100, 1500, -1200);
        const GdiPoint zigzag[] = {{0, 0}, {700, -1500}, {1400, -200}, {2047, -2047}};
        canvas.Polyline(zigzag);
        canvas.InvertRect({1600, -1600, 2000, -2000});
        // Back to plain copying, so later drawing is not XORed by accident.
        canvas.SetROP2(R2_COPYPEN);
        widget.drawNow();
    };
    band();
    EXPECT_NE(canvas.image(), before);
    // This point lies inside the inverted square and away from the band's lines, so only the
    // inversion touches it: the background 255, 255, 225 becomes 0, 0, 30.
    const GdiPoint inverted = canvas.LPtoDP({1800, -1800});
    EXPECT_EQ(canvas.image().pixel(inverted.x, inverted.y), qRgb(0, 0, 30));
    // Gives the event loop time to paint before the window is grabbed.
    QTest::qWait(20);
    const QImage shown = widget.grab().toImage();
    EXPECT_EQ(shown.pixel(inverted.x, inverted.y), qRgb(0, 0, 30));
    shown.save(RenderPath("uicore-canvas-xor.png"));

    band();
    // Checked first, because the comparison below reads that many bytes from both images.
    ASSERT_EQ(canvas.image().sizeInBytes(), before.sizeInBytes());
    EXPECT_EQ(std::memcmp(canvas.image().constBits(), before.constBits(), before.sizeInBytes()), 0);
}

TEST(GdiCanvasTest, AlternateFillStarKeepsItsCentreEmpty)
{
    ImageCanvas canvas(QSize(200, 200));
    // A five-pointed star drawn in one stroke: its pentagon centre is enclosed twice.
    std::vector<GdiPoint> star;
    for (int k = 0; k < 5; ++k) {
        // Steps of 144 degrees visit every second corner, starting at the top, which is what makes
        // the outline cross itself.
        const double angle = -M_PI / 2 + k * 4 * M_PI / 5;
        star.push_back({static_cast<int>(std::lround(100 + 90 * std::cos(angle))),
                        static_cast<int>(std::lround(100 + 90 * std::sin(angle)))});
    }
    canvas.FillPolygonRegion(star, {BS_SOLID, RGB(255, 0, 0)});
    canvas.image().save(RenderPath("uicore-canvas-star.png"));
    // Enclosed twice is an even count, so alternate filling leaves the centre white; the tip at
    // row 25 is enclosed once and filled.
    EXPECT_EQ(canvas.image().pixel(100, 100), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.image().pixel(100, 25), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.image().pixel(5, 5), qRgb(255, 255, 255));
}

TEST(GdiCanvasTest, RectangleLeavesOutItsRightAndBottomEdges)
{
    ImageCanvas canvas(QSize(40, 40));
    canvas.SelectPen({PS_SOLID, 0, RGB(0, 0, 0)});
    canvas.SelectBrush({BS_SOLID, RGB(0, 0, 255)});
    canvas.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(canvas.image().pixel(10, 10), qRgb(0, 0, 0));
    // The corner at 20 is left out, so column and row 19 carry the last of the outline.
    EXPECT_EQ(canvas.image().pixel(19, 19), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.image().pixel(15, 15), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.image().pixel(20, 20), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.image().pixel(20, 15), qRgb(255, 255, 255));
}

// Shapes at the very ends of the 32-bit range, with a pen as wide as the range, stay off the
// image without the rectangle and margin arithmetic wrapping round onto it.
TEST(GdiCanvasTest, ShapesAtTheEndsOfTheRangeStayOffTheImage)
{
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    ImageCanvas canvas(QSize(40, 40));
    // Half of this width is about 1.07 billion. Even widened by that much, a shape at either end
    // stays about as far from the image, but taking it from the lowest int no longer fits 32 bits.
    canvas.SelectPen({PS_SOLID, hi, RGB(0, 0, 0)});
    canvas.SelectBrush({BS_SOLID, RGB(0, 0, 255)});
    canvas.Rectangle(lo, lo, lo, lo);
    canvas.Ellipse(hi, hi, hi, hi);
    const GdiPoint far[] = {{lo, lo}, {lo + 1, lo}, {lo, lo + 1}};
    canvas.Polygon(far);
    canvas.MoveTo(hi, hi);
    canvas.LineTo(hi, hi - 1);
    canvas.InvertRect({lo, lo, lo, lo});
    const QImage& image = canvas.image();
    // Samples columns and rows 0, 13, 26 and 39, which include all four corners.
    for (int y = 0; y < 40; y += 13)
        for (int x = 0; x < 40; x += 13)
            EXPECT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

TEST(RecordingCanvasTest, LogsPrimitivesInLogicalUnitsWithTheirState)
{
    RecordingCanvas canvas;
    setPlotMapping(canvas, 400, 300, false, true);
    const GdiPen pen{PS_DOT, 2, RGB(1, 2, 3)};
    canvas.SelectPen(pen);
    canvas.SetROP2(R2_XORPEN);
    canvas.MoveTo(10, -20);
    canvas.LineTo(2047, -2047);
    // Changed after the line was drawn: the line must still report the XOR mode, so each primitive
    // has to keep the state of its own moment.
    canvas.SetROP2(R2_COPYPEN);
    canvas.SetTextAlign(TA_CENTER | TA_BASELINE);
    canvas.TextOut(1000, -5, "12.5");

    // MoveTo only sets the position and logs nothing; the line and the text make two.
    ASSERT_EQ(canvas.primitives().size(), 2u);
    const auto& line = canvas.primitives()[0];
    EXPECT_EQ(line.shape, GdiCanvas::Shape::Line);
    EXPECT_EQ(line.points, (std::vector<GdiPoint>{{10, -20}, {2047, -2047}}));
    EXPECT_EQ(line.pen, pen);
    EXPECT_EQ(line.rop2, R2_XORPEN);
    const auto texts = canvas.primitives(GdiCanvas::Shape::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "12.5");
    EXPECT_EQ(texts[0].points[0], (GdiPoint{1000, -5}));
    EXPECT_EQ(texts[0].textAlign, TA_CENTER | TA_BASELINE);
    // The position is the end of the line; the text has not moved it.
    EXPECT_EQ(canvas.GetCurrentPosition(), (GdiPoint{2047, -2047}));
}

} // namespace
