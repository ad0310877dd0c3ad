/*
 * Turns mouse and resize events into signals. Presses and releases are reported for the left
 * button only, moves for any button or none, so a listener must remember itself whether a drag is
 * under way.
 */
#include "main/locsetup/SchemePlot.h"

#include <QMouseEvent>

SchemePlot::SchemePlot(QWidget* parent, COLORREF background) : CanvasWidget(parent, background)
{
    // Without tracking Qt sends moves only while a button is held.
    setMouseTracking(true);
}

void SchemePlot::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit pressed(event->position().toPoint().x(), event->position().toPoint().y());
}

void SchemePlot::mouseMoveEvent(QMouseEvent* event)
{
    emit moved(event->position().toPoint().x(), event->position().toPoint().y());
}

void SchemePlot::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit released(event->position().toPoint().x(), event->position().toPoint().y());
}

void SchemePlot::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so that a slot drawing on resized() finds the canvas already
    // adjusted.
    CanvasWidget::resizeEvent(event);
    emit resized();
}
