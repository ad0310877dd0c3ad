#pragma once

#include "common/ui/GdiCanvas.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <memory>

class QPainter;

// The canvas of a window: draws into the window's backing image (32-bit RGB), at any time,
// inside or outside the paint handler. The window blits image() when it paints; after drawing
// outside the paint handler it repaints takeDirty() (the device pixels touched since the last
// call). XOR and inverting mixes work on the image's bytes, so drawing the same thing twice
// that way leaves the image as it was.
class ImageCanvas final : public GdiCanvas {
public:
    explicit ImageCanvas(QSize size = {1, 1}, COLORREF background = RGB(255, 255, 255));
    // A canvas over a transparent image (32 bits with alpha), starting clear: what is drawn
    // on it can be laid over another canvas with drawImage.
    struct Transparent {};
    ImageCanvas(QSize size, Transparent);

    ~ImageCanvas() override;

    // A new size starts a blank image in the background colour (clear when transparent).
    void resize(QSize size);
    void clear(COLORREF color);
    // Copies a picture onto the image, its top-left corner at a device point (a map's cells
    // are painted as a picture, not as millions of rectangles).
    void drawImage(QPoint at, const QImage& picture);
    // The image with everything drawn so far.
    const QImage& image() const;
    QRect takeDirty();

    static QColor toQColor(COLORREF color);

protected:
    void draw(const Primitive& primitive) override;

private:
    QPoint device(GdiPoint logical) const;
    QRect deviceRect(const Primitive& primitive) const;
    QRect deviceRect(GdiPoint first, GdiPoint second) const;
    void preparePen(QPainter& painter, const Primitive& primitive) const;
    void prepareBrush(QPainter& painter, const Primitive& primitive) const;
    void drawText(QPainter& painter, const Primitive& primitive);
    void touch(QRect rect);
    QPainter& painter();
    // Ends the painter that primitives share, so the image may be read or replaced.
    void finish() const;

    QImage image_;
    // One painter serves a run of primitives: opening one per primitive would cost more than
    // drawing most of them.
    mutable std::unique_ptr<QPainter> painter_;
    COLORREF background_;
    bool transparent_ = false;
    QRect dirty_;
};
