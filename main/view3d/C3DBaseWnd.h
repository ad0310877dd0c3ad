#pragma once

#include <QOpenGLWidget>
#include <QPoint>
#include <QRect>

struct GraphEnvironment;
class QPainter;

// The mouse gestures every 3-D view shares: a rubber band that zooms onto a part of the model
// (dropped when smaller than 10 pixels either way; kept for the zoom command while the zoom
// mode is off) and a grab that turns the model while the shift mode is on (which then draws no
// band: a drag begun beside the model does nothing). The geometry of
// zooming, turning and grabbing is the derived view's.
class C3DBaseWnd : public QOpenGLWidget {
    Q_OBJECT
public:
    static constexpr int kSmallestBand = 10;

    C3DBaseWnd(GraphEnvironment& env, QWidget* parent);

    // Zooms onto the rubber band (reset: back to the whole model).
    virtual void ZoomToSelection(bool reset) = 0;
    virtual void DragTo(QPoint point) = 0;
    // Whether a grab at the point holds the model; it keeps the grab's anchor.
    virtual bool HitTest(QPoint point) = 0;

    // Applies a pending rubber band.
    void EndZoom();
    // Takes a rubber band off the view.
    void DrawRubberBand();
    bool BandActive() const { return m_bandActive; }
    // The band's corners: the anchor, then the moving corner.
    QRect BandRect() const { return QRect(m_anchor, m_moving); }
    bool Dragging() const { return m_dragging; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Draws the band's outline over the view.
    void PaintBand(QPainter& painter) const;
    // Moves a pending band with the view when it is resized: about the centre, by the ratio
    // of the new to the old size.
    void ScaleBand(double ratio, QPointF oldCentre);
    // Asks for a full drawing of the view.
    virtual void RequestRepaint() = 0;

    GraphEnvironment& m_env;
    QRect m_controlRect;
    int m_gridStyle[3] = {1, 1, 1};
    bool m_cellGrid = false;

private:
    bool m_bandActive = false;
    QPoint m_anchor;
    QPoint m_moving;
    bool m_dragging = false;
    bool m_pressed = false;
};
