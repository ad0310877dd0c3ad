/*
 * Shows one colour kept as a number with red in its lowest byte; SetColour stores it and schedules
 * the repaint that converts it through ToQColor.
 */
#include "main/locsetup/ColourSwatch.h"

#include <QPainter>

ColourSwatch::ColourSwatch(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(32, 16);
}

QColor ColourSwatch::ToQColor(std::uint32_t c)
{
    // 0x00FF8000 gives red 0, green 128 and blue 255; the top byte is dropped.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

std::uint32_t ColourSwatch::FromQColor(const QColor& c)
{
    return std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 | std::uint32_t(c.blue()) << 16;
}

void ColourSwatch::SetColour(std::uint32_t colour)
{
    colour_ = colour;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(colour_));
    painter.drawRect(0, 0, width() - 3, height() - 3);
}
