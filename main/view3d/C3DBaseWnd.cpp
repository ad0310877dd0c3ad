/*
 * Turns left-button presses, moves and releases into two gestures: a drag of the model or a rubber
 * band. The press decides between them with the shift tool and HitTest, the moves feed DragTo or
 * the band's corner, and the release ends the drag or zooms. A band released while the zoom tool
 * is off stays until EndZoom applies it, or until DrawRubberBand or a new left press drops it.
 */
#include "main/view3d/C3DBaseWnd.h"

#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IGraphFrameServices.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

C3DBaseWnd::C3DBaseWnd(GraphEnvironment& env, QWidget* parent) : QOpenGLWidget(parent), m_env(env)
{
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
}

void C3DBaseWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QOpenGLWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_bandActive = false;
    const QPoint point = event->position().toPoint();
    if (m_env.services.IsToolOn(IGraphFrameServices::Tool::Shift)) {
        // The shift tool has the mouse: a press on the model grabs it, one beside it grabs
        // nothing. A band there would be the zoom's, and with the zoom off it would stay drawn
        // over the view with nothing to apply it.
        m_dragging = HitTest(point);
        m_pressed = m_dragging;
        if (m_dragging)
            setCursor(Qt::SizeAllCursor);
    }
    RequestRepaint();
}

void C3DBaseWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    if (m_dragging) {
        DragTo(point);
    } else if (!m_bandActive) {
        // The band begins at the first move, not at the press, so a plain click leaves none.
        m_bandActive = true;
        m_anchor = point;
        m_moving = point + QPoint(1, 1);
    } else {
        m_moving = point;
    }
    RequestRepaint();
}

void C3DBaseWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (m_dragging) {
        m_dragging = false;
        setCursor(Qt::CrossCursor);
        return;
    }
    if (!m_bandActive)
        return;
    // A band of 200 by 9 pixels is dropped, one of 10 by 10 is kept.
    if (std::abs(m_moving.y() - m_anchor.y()) < kSmallestBand || std::abs(m_moving.x() - m_anchor.x()) < kSmallestBand) {
        m_bandActive = false;
        RequestRepaint();
        return;
    }
    if (m_env.services.IsToolOn(IGraphFrameServices::Tool::Zoom))
        EndZoom();
}

void C3DBaseWnd::EndZoom()
{
    if (!m_bandActive)
        return;
    // The flag goes first, yet ZoomToSelection can still read the corners through BandRect, as
    // they are not cleared.
    m_bandActive = false;
    ZoomToSelection(false);
}

void C3DBaseWnd::DrawRubberBand()
{
    if (!m_bandActive)
        return;
    m_bandActive = false;
    RequestRepaint();
}

void C3DBaseWnd::PaintBand(QPainter& painter) const
{
    if (!m_bandActive)
        return;
    painter.setPen(QPen(Qt::white, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(BandRect().normalized());
}

void C3DBaseWnd::ScaleBand(double ratio, QPointF oldCentre)
{
    if (!m_bandActive || !(ratio > 0))
        return;
    const QPointF centre(width() / 2.0, height() / 2.0);
    // With a side of 200 pixels grown to 400 the ratio is 2, and a point at 50 goes to 200 + (50 -
    // 100) * 2 = 100.
    const auto scale = [&](QPoint p) { return (centre + (QPointF(p) - oldCentre) * ratio).toPoint(); };
    m_anchor = scale(m_anchor);
    m_moving = scale(m_moving);
}
