/*
 * Backs a widget with an off-screen image: a resize resizes the canvas, and painting only copies
 * the exposed rectangle from it.
 */
#include "common/ui/CanvasWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

CanvasWidget::CanvasWidget(QWidget* parent, COLORREF background)
    : QWidget(parent), canvas_(QSize(1, 1), background)
{
    // Qt then skips erasing the background, so paintEvent has to cover the exposed pixels itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasWidget::drawNow()
{
    const QRect dirty = canvas_.takeDirty();
    if (!dirty.isEmpty())
        update(dirty);
}

void CanvasWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), canvas_.image(), event->rect());
}

void CanvasWidget::resizeEvent(QResizeEvent* event)
{
    canvas_.resize(event->size());
    QWidget::resizeEvent(event);
}
