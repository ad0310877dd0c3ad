#include "kernel/settings/system/RadioBar.h"

#include <QPainter>

#include <algorithm>

RadioBar::RadioBar(QColor colour, std::function<int()> top, QWidget* parent)
    : QFrame(parent), colour_(colour), top_(std::move(top))
{
    setFixedSize(kWidth, kHeight);
}

void RadioBar::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // A value beyond full draws above the static and is clipped to it.
    const int top = std::max(top_(), 0);
    if (top >= kHeight)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(0, top, kWidth, kHeight - top), colour_);
}
