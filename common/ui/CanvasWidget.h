#pragma once

#include "common/ui/ImageCanvas.h"

#include <QWidget>

// A widget that shows its canvas: the canvas follows the widget's size (blank after a
// resize), the paint handler copies it to the screen, and drawNow() shows at once what was
// drawn outside the paint handler.
class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    explicit CanvasWidget(QWidget* parent = nullptr, COLORREF background = RGB(255, 255, 255));

    ImageCanvas& canvas() { return canvas_; }
    // Repaints the pixels drawn since the last call.
    void drawNow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ImageCanvas canvas_;
};
