#pragma once

#include "common/ui/CanvasWidget.h"

// The picture of a scheme's details dialog: a canvas the dialog draws its sensors on, which
// reports the left button and the mouse in its own pixels, and its new sizes, so that the
// dialog can drag sensors and draw again.
class SchemePlot : public CanvasWidget {
    Q_OBJECT
public:
    explicit SchemePlot(QWidget* parent, COLORREF background);

signals:
    void pressed(int x, int y);
    void moved(int x, int y);
    void released(int x, int y);
    // The canvas has taken the new size and is blank.
    void resized();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
