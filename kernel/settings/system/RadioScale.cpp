/*
 * Draws eleven marks over a bar's height, longer at both ends and the middle.
 */
#include "kernel/settings/system/RadioScale.h"

#include "kernel/settings/system/RadioBar.h"

#include <QPainter>

RadioScale::RadioScale(QWidget* parent) : QWidget(parent)
{
    setFixedSize(8, RadioBar::kHeight);
}

void RadioScale::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i <= 10; ++i) {
        // The last mark would fall at 130, just outside, so it stays at 129.
        const int y = std::min(i * RadioBar::kHeight / 10, RadioBar::kHeight - 1);
        painter.drawLine(i % 5 == 0 ? 0 : 3, y, width() - 1, y);
    }
}
