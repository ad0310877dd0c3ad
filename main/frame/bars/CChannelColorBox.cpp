/*
 * Paints a channel's square with its optional marks, from a look fetched once per paint so that
 * colour and marks agree, and turns a double click into a signal.
 */
#include "main/frame/bars/CChannelColorBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Joins neighbouring points: n points give n - 1 lines.
void DrawPolyline(QPainter& p, std::initializer_list<QPoint> points)
{
    const QPoint* prev = nullptr;
    for (const QPoint& pt : points) {
        if (prev != nullptr)
            p.drawLine(*prev, pt);
        prev = &pt;
    }
}

// The white strokes go first and the black ones over them, mostly one pixel up and left, so the
// letter stands out on light and dark colours alike.
void DrawRadioMark(QPainter& p)
{
    p.setPen(QPen(Qt::white, 1));
    DrawPolyline(p, {{4, 11}, {4, 2}, {8, 2}, {9, 3}, {9, 6}, {8, 7}, {4, 7}});
    DrawPolyline(p, {{9, 8}, {9, 12}});
    p.setPen(QPen(Qt::black, 1));
    DrawPolyline(p, {{3, 11}, {3, 1}, {7, 1}});
    DrawPolyline(p, {{8, 3}, {8, 5}, {7, 6}, {5, 6}});
    DrawPolyline(p, {{7, 9}, {8, 12}});
}

void DrawPulseSign(QPainter& p, const QColor& color)
{
    // Flat caps end each stroke at its end points, which keeps the gaps between strokes open.
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(2, 9, 4, 9);
    p.drawLine(4, 7, 4, 5);
    p.drawLine(4, 3, 9, 3);
    p.drawLine(9, 5, 9, 7);
    p.drawLine(9, 9, 11, 9);
}

} // namespace

CChannelColorBox::CChannelColorBox(QWidget* parent, LookSource look)
    : QWidget(parent)
    , m_look(std::move(look))
{
    setMouseTracking(true);
}

void CChannelColorBox::paintEvent(QPaintEvent*)
{
    const Look look = m_look();
    QPainter p(this);
    // The square covers (0, 0) to (13, 13) with its outline, as a rectangle drawn with the
    // default pen does.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(look.color);
    p.drawRect(0, 0, 12, 12);
    p.setBrush(Qt::NoBrush);
    if (look.radio)
        DrawRadioMark(p);
    if (look.calibrated)
        DrawPulseSign(p, look.signColor);
}

void CChannelColorBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit doubleClicked();
    event->accept();
}
