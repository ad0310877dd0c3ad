/*
 * Draws each primitive into a QImage through one shared QPainter and records the device pixels it
 * may have changed. draw() sets mix mode, pen and brush, maps the points to pixels, paints the
 * shape and passes its bounds to touch(), which gathers them in dirty_ until takeDirty() empties
 * it. The painter opens at the first drawing call and stays open between primitives. Whatever
 * reads, refills or replaces the image has to call finish() first, as image(), clear() and
 * resize() do.
 */
#include "common/ui/ImageCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

constexpr int kDeviceLimit = 1 << 29;

// A style without a case of its own is drawn solid.
Qt::PenStyle penStyle(int style)
{
    switch (style) {
    case PS_DASH: return Qt::DashLine;
    case PS_DOT: return Qt::DotLine;
    case PS_DASHDOT: return Qt::DashDotLine;
    case PS_NULL: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// Mixes without a case of their own, R2_COPYPEN among them, paint plainly over what is there.
QPainter::CompositionMode mixMode(int rop2)
{
    switch (rop2) {
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

} // namespace

ImageCanvas::ImageCanvas(QSize size, COLORREF background) : background_(background)
{
    resize(size);
}

ImageCanvas::ImageCanvas(QSize size, Transparent) : background_(RGB(255, 255, 255)), transparent_(true)
{
    // resize() picks the pixel format and the fill from transparent_, so the flag has to be set
    // before this call. The white background is not used for the fill then.
    resize(size);
}

ImageCanvas::~ImageCanvas()
{
    finish();
}

const QImage& ImageCanvas::image() const
{
    finish();
    return image_;
}

void ImageCanvas::drawImage(QPoint at, const QImage& picture)
{
    // The shared painter may still hold the mix mode of the last primitive, so the mode is set
    // here before the picture is copied.
    QPainter& p = painter();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(at, picture);
    touch(QRect(at, picture.size()));
}

void ImageCanvas::finish() const
{
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

QPainter& ImageCanvas::painter()
{
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
    }
    return *painter_;
}

void ImageCanvas::resize(QSize size)
{
    finish();
    // At least one pixel each way: a QPainter cannot open on an empty image, which a window of
    // zero size would otherwise give.
    image_ = QImage(size.expandedTo({1, 1}), transparent_ ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image_.fill(transparent_ ? QColor(Qt::transparent) : toQColor(background_));
    // The new image counts as touched throughout, so the next takeDirty() covers all of it.
    dirty_ = image_.rect();
}

void ImageCanvas::clear(COLORREF color)
{
    finish();
    // Kept for resize(), which fills a new image with this colour unless the canvas is
    // transparent.
    background_ = color;
    image_.fill(toQColor(color));
    dirty_ = image_.rect();
}

QRect ImageCanvas::takeDirty()
{
    return std::exchange(dirty_, QRect());
}

QColor ImageCanvas::toQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// Device points are held within ±2^29 pixels: far beyond any image, and far enough inside
// 32 bits that the rectangle and margin arithmetic below cannot wrap round.
QPoint ImageCanvas::device(GdiPoint logical) const
{
    const GdiPoint p = LPtoDP(logical);
    return {std::clamp(p.x, -kDeviceLimit, kDeviceLimit), std::clamp(p.y, -kDeviceLimit, kDeviceLimit)};
}

// The two mapped corners, ordered; right and bottom are exclusive.
QRect ImageCanvas::deviceRect(const Primitive& primitive) const
{
    return deviceRect(primitive.points[0], primitive.points[1]);
}

QRect ImageCanvas::deviceRect(GdiPoint first, GdiPoint second) const
{
    const QPoint a = device(first);
    const QPoint b = device(second);
    // Negative extents can swap the corners, so they are ordered first. QRect's own right and
    // bottom are inclusive, hence the - 1: corners at x 10 and 20 cover 10 to 19, and equal
    // corners give an empty rectangle.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}

void ImageCanvas::preparePen(QPainter& painter, const Primitive& primitive) const
{
    if (primitive.pen.isNull()) {
        painter.setPen(Qt::NoPen);
        return;
    }
    // Width 0 stays 0, Qt's one-pixel line. Other widths are scaled along X for both directions
    // and held to at least 1, so a thin pen does not fall to 0 by rounding.
    const int width = primitive.pen.width == 0 ? 0 : std::max(1, LengthToDevice(primitive.pen.width, false));
    QPen pen(toQColor(primitive.pen.color), width, penStyle(primitive.pen.style), Qt::FlatCap,
             Qt::MiterJoin);
    // The width is in device pixels already and must not be scaled again by the painter.
    pen.setCosmetic(true);
    painter.setPen(pen);
}

void ImageCanvas::prepareBrush(QPainter& painter, const Primitive& primitive) const
{
    if (primitive.brush.isNull())
        painter.setBrush(Qt::NoBrush);
    else
        painter.setBrush(toQColor(primitive.brush.color));
}

void ImageCanvas::touch(QRect rect)
{
    // Cut to the image, so shapes drawn wholly or partly outside never widen the area beyond it.
    dirty_ = dirty_.united(rect.intersected(image_.rect()));
}

void ImageCanvas::draw(const Primitive& primitive)
{
    // Mode, pen and brush are set afresh for each primitive, so the cases below may change them on
    // the shared painter without affecting the next one.
    QPainter& painter = this->painter();
    painter.setCompositionMode(mixMode(primitive.rop2));
    preparePen(painter, primitive);
    prepareBrush(painter, primitive);

    // Rectangles map their corners themselves; only the other shapes need every point mapped.
    QPolygon polygon;
    if (primitive.shape != Shape::FillRect)
        for (const GdiPoint& p : primitive.points)
            polygon << device(p);
    // Outlines reach beyond their points by up to the pen's width. A pen of width 0 still paints a
    // pixel, so the margin is at least 1.
    const int margin = std::clamp(painter.pen().width(), 1, kDeviceLimit);

    switch (primitive.shape) {
    case Shape::Line:
    case Shape::Polyline:
        painter.drawPolyline(polygon);
        touch(polygon.boundingRect().adjusted(-margin, -margin, margin, margin));
        break;
    case Shape::Polygon:
        painter.drawPolygon(polygon, Qt::OddEvenFill);
        touch(polygon.boundingRect().adjusted(-margin, -margin, margin, margin));
        break;
    case Shape::Rectangle:
    case Shape::Ellipse: {
        const QRect rect = deviceRect(primitive);
        if (rect.isEmpty())
            break;
        // The outline runs on the rectangle's last pixels, as the fill does.
        const QRect outline = rect.adjusted(0, 0, -1, -1);
        if (primitive.shape == Shape::Rectangle) {
            // Filled separately, then the brush is switched off so that drawRect() paints the
            // outline alone. A second fill would undo the first in an XOR mix.
            if (!primitive.brush.isNull())
                painter.fillRect(rect, painter.brush());
            painter.setBrush(Qt::NoBrush);
            // Qt's one-pixel outline ends one pixel past the rectangle's width: for pixels 10 to
            // 19 the outline is 9 wide and still reaches 19.
            painter.drawRect(outline);
        } else {
            painter.drawEllipse(outline);
        }
        touch(rect.adjusted(-margin, -margin, margin, margin));
        break;
    }
    case Shape::FillRect:
    {
        QRect bounds;
        // Takes the corners in pairs, as FillRects() packs them; the dirty area is the one
        // rectangle round them all, gaps included.
        for (std::size_t i = 0; i + 1 < primitive.points.size(); i += 2) {
            const QRect rect = deviceRect(primitive.points[i], primitive.points[i + 1]);
            painter.fillRect(rect, painter.brush());
            bounds |= rect;
        }
        touch(bounds);
        break;
    }
    case Shape::InvertRect:
        // Replaces the selected mix. The black below has no effect on the result, as this mode
        // only negates what is there.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(deviceRect(primitive), Qt::black);
        touch(deviceRect(primitive));
        break;
    case Shape::Region:
        // A region is filled without an outline, so its bounds need no margin.
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(polygon, Qt::OddEvenFill);
        touch(polygon.boundingRect());
        break;
    case Shape::Pixel:
        // The selected mix is set aside, and the colour comes from the pen, where SetPixel() puts
        // it.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.fillRect(QRect(polygon[0], QSize(1, 1)), toQColor(primitive.pen.color));
        touch(QRect(polygon[0], QSize(1, 1)));
        break;
    case Shape::Text:
        drawText(painter, primitive);
        break;
    }
}

// Text stays upright and unmirrored at its mapped reference point, whatever the extents' signs.
void ImageCanvas::drawText(QPainter& painter, const Primitive& primitive)
{
    QFont font(QString::fromStdString(primitive.font.faceName));
    const int pixels = LengthToDevice(primitive.font.height, true);
    // Height 0 means 12 pixels here; any other height gives at least 1, because Qt refuses a pixel
    // size of 0. LengthToDevice() drops the sign, so heights of -20 and 20 give the same size.
    font.setPixelSize(std::max(pixels, primitive.font.height == 0 ? 12 : 1));
    font.setWeight(primitive.font.weight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(primitive.font.italic);
    font.setUnderline(primitive.font.underline);
    font.setStrikeOut(primitive.font.strikeOut);
    painter.setFont(font);

    const QString text = QString::fromStdString(primitive.text);
    const QFontMetrics metrics(font);
    const QPoint at = device(primitive.points[0]);
    // The alignments are values of a bit field, not single flags: TA_CENTER includes the bit of
    // TA_RIGHT and so serves as the mask, as TA_BASELINE does for the vertical ones.
    const unsigned horizontal = primitive.textAlign & TA_CENTER;
    const unsigned vertical = primitive.textAlign & TA_BASELINE;
    const int width = metrics.horizontalAdvance(text);
    int left = at.x();
    if (horizontal == TA_CENTER)
        left -= width / 2;
    else if (horizontal == TA_RIGHT)
        left -= width;
    int top = at.y();
    if (vertical == TA_BASELINE)
        top -= metrics.ascent();
    else if (vertical == TA_BOTTOM)
        top -= metrics.height();
    const QRect box(left, top, width, metrics.height());
    if (primitive.bkMode == OPAQUE)
        painter.fillRect(box, toQColor(primitive.bkColor));
    painter.setPen(toQColor(primitive.textColor));
    // drawText() takes the baseline, not the top. With TA_BASELINE at y 100 and an ascent of 12,
    // top is 88 and the text is drawn at 100 again.
    painter.drawText(QPoint(left, top + metrics.ascent()), text);
    touch(box);
}
