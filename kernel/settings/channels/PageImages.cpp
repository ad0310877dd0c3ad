/*
 * Draws the small row pictures of the channel pages in code and converts packed colours to and
 * from QColor. The image functions start from a transparent pixmap made by blank() and put each
 * part at a fixed place, so the parts line up from row to row whichever flags are set. Nothing is
 * cached: each call builds a new pixmap, which needs a running QGuiApplication.
 */
#include "kernel/settings/channels/PageImages.h"

#include <QPainter>
#include <QPainterPath>

namespace PageImages {

namespace {

QPixmap blank(int width)
{
    QPixmap p(width, 13);
    // A new QPixmap holds undefined pixels, so it must be filled before anything is drawn on it.
    p.fill(Qt::transparent);
    return p;
}

void drawLamp(QPainter& p, int x, bool on)
{
    p.setPen(Qt::black);
    p.setBrush(on ? QColor(0, 200, 0) : QColor(160, 160, 160));
    p.drawRoundedRect(QRect(x, 1, 22, 10), 3, 3);
    p.setBrush(Qt::white);
    // The white knob sits right for on and left for off: with x = 14 it starts at 27 or at 16.
    p.drawRect(on ? QRect(x + 13, 3, 7, 6) : QRect(x + 2, 3, 7, 6));
}

} // namespace

QPixmap ChannelSwitch(bool on, bool shown)
{
    QPixmap pixmap = blank(72);
    QPainter p(&pixmap);
    // Under the heading " On   Show ": the switch first, the graph symbol after it.
    drawLamp(p, 14, on);
    if (shown) {
        p.setPen(QPen(QColor(0, 0, 200), 1.5));
        const QPointF graph[] = {{48, 11}, {52, 4}, {56, 9}, {60, 2}, {64, 8}};
        p.drawPolyline(graph, 5);
    }
    return pixmap;
}

QPixmap OscSwitch(int input, bool on, bool saved)
{
    QPixmap pixmap = blank(72);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(2, 0, 12, 13), Qt::AlignCenter, input == 0 ? "A" : "B");
    if (on) {
        p.setPen(QPen(QColor(200, 0, 0), 1.2));
        QPainterPath wave;
        wave.moveTo(18, 6);
        // A decaying sine around y 6.5. Since y grows downwards, the first swing dips: at x = 20
        // the curve is near 10.7.
        for (int x = 18; x <= 40; ++x)
            wave.lineTo(x, 6.5 + 5 * std::sin((x - 18) * 0.9) * std::exp(-(x - 18) * 0.08));
        p.drawPath(wave);
    }
    if (saved) {
        p.setPen(Qt::black);
        p.setBrush(QColor(40, 40, 160));
        p.drawRect(52, 1, 11, 11);
        p.setBrush(Qt::white);
        p.drawRect(55, 1, 5, 4);
    }
    return pixmap;
}

QPixmap Dial(bool on)
{
    QPixmap pixmap = blank(37);
    if (!on)
        return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(QColor(240, 220, 120));
    p.drawEllipse(QRectF(12, 0.5, 12, 12));
    p.drawLine(QPointF(18, 6.5), QPointF(22, 2.5));
    return pixmap;
}

QPixmap Pulse(bool on)
{
    QPixmap pixmap = blank(37);
    if (!on)
        return pixmap;
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(200, 0, 0), 1.5));
    const QPointF pulse[] = {{6, 11}, {14, 11}, {14, 2}, {23, 2}, {23, 11}, {31, 11}};
    p.drawPolyline(pulse, 6);
    return pixmap;
}

QColor ToQColor(std::uint32_t c)
{
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is
    // ignored.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

std::uint32_t FromQColor(const QColor& colour)
{
    // Alpha is dropped and the top byte stays 0, so a round trip through both functions keeps just
    // the three colour bytes.
    return static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}

} // namespace PageImages
