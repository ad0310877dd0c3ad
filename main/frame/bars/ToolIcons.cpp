/*
 * Paints the tool bar pictures in code, so no image files are loaded. Main picks a picture by
 * image number, Reading and Calibration by command id; these two borrow some of Main's pictures,
 * so a change there shows in them too. The shapes are passed as lambdas to Draw, which runs them
 * on a fresh 16 by 16 pixmap; coordinates are pixels with y growing downwards. An unknown number
 * or id gives an empty icon.
 */
#include "main/frame/bars/ToolIcons.h"

#include "main/frame/menu/MainCommands.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

QIcon Draw(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return QIcon(pixmap);
}

void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, QColor fill)
{
    QPainterPath path(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    // fillPath uses neither the pen nor the brush set on the painter, so a triangle's colour does
    // not depend on the calls made before it.
    p.fillPath(path, fill);
}

void Wave(QPainter& p, QColor colour, double top, double height)
{
    // The control points lie height above and below the centre line at top + height / 2, but the
    // curve itself swings only about 0.29 of height to either side. For top 5 and height 6 the
    // centre is 8, the control points are at 2 and 14, and the line stays between about 6.3 and
    // 9.7.
    QPainterPath path(QPointF(1, top + height / 2));
    path.cubicTo(QPointF(4, top - height / 2), QPointF(5, top + 1.5 * height), QPointF(8, top + height / 2));
    path.cubicTo(QPointF(11, top - height / 2), QPointF(12, top + 1.5 * height), QPointF(15, top + height / 2));
    p.setPen(QPen(colour, 1.5));
    // drawPath also fills with the current brush; a fresh painter has none, so the wave is just a
    // line.
    p.drawPath(path);
}

void Magnifier(QPainter& p, bool plus)
{
    p.setPen(QPen(Qt::black, 1.5));
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    p.setPen(QPen(Qt::black, 2.5));
    // The handle starts just outside the lens: (10, 10) is about 4.95 from the centre (6.5, 6.5),
    // and the radius is 4.5.
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    p.setPen(QPen(Qt::darkBlue, 1.5));
    p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
    if (plus)
        p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
}

void Letter(QPainter& p, const QString& text, QColor colour)
{
    QFont font = p.font();
    // A size in pixels, unlike one in points, does not grow with the screen's resolution.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
}

void Bars(QPainter& p, QColor colour)
{
    p.fillRect(QRectF(4, 3, 3, 10), colour);
    p.fillRect(QRectF(9, 3, 3, 10), colour);
}

} // namespace

QIcon ToolIcons::Main(int image)
{
    switch (image) {
    case 0: // open a data file
        return Draw([](QPainter& p) {
            p.fillRect(QRectF(1, 4, 13, 10), QColor(230, 190, 60));
            p.fillRect(QRectF(1, 3, 6, 2), QColor(200, 160, 40));
        });
    case 1: // filter the current file
        return Draw([](QPainter& p) {
            Triangle(p, {1, 2}, {15, 2}, {8, 9}, QColor(40, 110, 200));
            p.fillRect(QRectF(7, 9, 2, 6), QColor(40, 110, 200));
        });
    case 2: // new measurement
        return Draw([](QPainter& p) {
            p.fillRect(QRectF(3, 1, 10, 14), Qt::white);
            p.setPen(Qt::black);
            p.drawRect(QRectF(3, 1, 10, 14));
            Letter(p, QStringLiteral("N"), Qt::darkGreen);
        });
    case 3: return Draw([](QPainter& p) { Triangle(p, {4, 2}, {14, 8}, {4, 14}, QColor(0, 160, 0)); });
    case 4: return Draw([](QPainter& p) { p.fillRect(QRectF(3, 3, 10, 10), QColor(200, 0, 0)); });
    case 5: return Draw([](QPainter& p) { Bars(p, QColor(0, 0, 160)); });
    case 7: // channel parameters
        return Draw([](QPainter& p) {
            // The bars start at y 2, 7 and 12, and their blue rises from 60 over 120 to 180.
            for (int i = 0; i < 3; ++i)
                p.fillRect(QRectF(2, 2 + 5 * i, 12, 3), QColor(60, 60, 60 + 60 * i));
        });
    case 8: return Draw([](QPainter& p) { Wave(p, Qt::darkGreen, 5, 6); });
    case 9: return Draw([](QPainter& p) { Letter(p, QStringLiteral("A"), QColor(160, 0, 160)); });
    case 10: // sound
        return Draw([](QPainter& p) {
            p.fillRect(QRectF(2, 6, 4, 4), Qt::black);
            Triangle(p, {4, 8}, {10, 2}, {10, 14}, Qt::black);
            p.setPen(QPen(Qt::black, 1));
            // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock: from
            // -60 over 120 degrees, an arc that bulges to the right.
            p.drawArc(QRectF(8, 4, 6, 8), -60 * 16, 120 * 16);
        });
    case 11:
        return Draw([](QPainter& p) {
            // The wave keeps to about y 4 to 7, which leaves the lower half for the mark.
            Wave(p, Qt::darkGreen, 3, 5);
            Triangle(p, {5, 9}, {11, 12}, {5, 15}, QColor(0, 160, 0));
        });
    case 12:
        return Draw([](QPainter& p) {
            Wave(p, Qt::darkGreen, 3, 5);
            p.fillRect(QRectF(5, 10, 6, 5), QColor(200, 0, 0));
        });
    case 13:
        return Draw([](QPainter& p) {
            Wave(p, Qt::darkGreen, 3, 5);
            // Set after Wave, since its path would otherwise be filled with this brush.
            p.setBrush(QColor(220, 0, 0));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(8, 12), 3, 3);
        });
    case 14: return Draw([](QPainter& p) { Triangle(p, {12, 2}, {3, 8}, {12, 14}, QColor(0, 100, 180)); });
    case 15: return Draw([](QPainter& p) { Triangle(p, {4, 2}, {13, 8}, {4, 14}, QColor(0, 100, 180)); });
    case 16: return Draw([](QPainter& p) { Magnifier(p, true); });
    case 17: return Draw([](QPainter& p) { Magnifier(p, false); });
    case 18: // region / polygon
        return Draw([](QPainter& p) {
            p.setPen(QPen(QColor(160, 0, 0), 1.5));
            p.drawPolygon(QPolygonF({QPointF(2, 12), QPointF(5, 2), QPointF(14, 5), QPointF(11, 14)}));
        });
    case 19: // shift the visible area
        return Draw([](QPainter& p) {
            p.setPen(QPen(Qt::black, 1.5));
            p.drawLine(QPointF(2, 8), QPointF(14, 8));
            p.drawLine(QPointF(8, 2), QPointF(8, 14));
            Triangle(p, {1, 8}, {4, 5}, {4, 11}, Qt::black);
            Triangle(p, {15, 8}, {12, 5}, {12, 11}, Qt::black);
        });
    case 20: // clear the location windows
        return Draw([](QPainter& p) {
            p.setPen(QPen(QColor(200, 0, 0), 2));
            p.drawLine(QPointF(3, 3), QPointF(13, 13));
            p.drawLine(QPointF(13, 3), QPointF(3, 13));
        });
    case 21: // restore them
        return Draw([](QPainter& p) {
            p.setPen(QPen(QColor(0, 130, 0), 2));
            // Starts at 30 degrees and turns 300, leaving a gap on the right; the arrow head
            // covers the start near (12, 5.5).
            p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 300 * 16);
            Triangle(p, {10, 1}, {15, 5}, {10, 7}, QColor(0, 130, 0));
        });
    case 22: return Draw([](QPainter& p) { Letter(p, QStringLiteral("?"), QColor(0, 0, 160)); });
    // Numbers without a picture, 6 among them, end here.
    default: return {};
    }
}

QIcon ToolIcons::Reading(int id)
{
    switch (id) {
    case main_cmd::ReadFaster:
        return Draw([](QPainter& p) {
            Triangle(p, {1, 3}, {8, 8}, {1, 13}, QColor(0, 100, 180));
            Triangle(p, {8, 3}, {15, 8}, {8, 13}, QColor(0, 100, 180));
        });
    case main_cmd::ReadSlower:
        return Draw([](QPainter& p) {
            // Mirror images of the faster pair about x = 8: the tip at 15 becomes 1.
            Triangle(p, {15, 3}, {8, 8}, {15, 13}, QColor(0, 100, 180));
            Triangle(p, {8, 3}, {1, 8}, {8, 13}, QColor(0, 100, 180));
        });
    case main_cmd::ReadCancel: return Main(20);
    case main_cmd::ReadPause: return Draw([](QPainter& p) { Bars(p, QColor(0, 0, 160)); });
    case main_cmd::ReadContinue: return Main(3);
    default: return {};
    }
}

QIcon ToolIcons::Calibration(int id)
{
    switch (id) {
    case main_cmd::CalibrNoiseTest: // the noise floor
        return Draw([](QPainter& p) {
            p.fillRect(QRectF(1, 13, 14, 1), Qt::gray);
            Wave(p, QColor(120, 120, 120), 9, 3);
        });
    case main_cmd::CalibrPrelim: // one pulse of a calibrator
        return Draw([](QPainter& p) {
            p.fillRect(QRectF(1, 13, 14, 1), Qt::gray);
            p.setPen(QPen(QColor(0, 110, 190), 1.5));
            // With y growing downwards, 12 is the base line and 2 the tip.
            p.drawPolyline(
                QPolygonF({QPointF(1, 12), QPointF(6, 12), QPointF(8, 2), QPointF(10, 12), QPointF(15, 12)}));
        });
    case main_cmd::CalibrCalibration: // pulses on every sensor
        return Draw([](QPainter& p) {
            p.fillRect(QRectF(1, 13, 14, 1), Qt::gray);
            p.setPen(QPen(QColor(0, 110, 190), 1.5));
            // The tips at y 3, 5 and 7 stand 9, 7 and 5 above the base at 12, so the pulses get
            // lower from left to right.
            p.drawPolyline(QPolygonF({QPointF(1, 12), QPointF(3, 3), QPointF(5, 12), QPointF(7, 12), QPointF(9, 5),
                                      QPointF(11, 12), QPointF(12, 12), QPointF(14, 7), QPointF(15, 12)}));
        });
    case main_cmd::CalibrStart: return Main(3);
    case main_cmd::CalibrStop: return Main(4);
    case main_cmd::CalibrPause: return Main(5);
    case main_cmd::CalibrContinue:
        return Draw([](QPainter& p) {
            p.fillRect(QRectF(2, 3, 3, 10), QColor(0, 0, 160));
            Triangle(p, {7, 2}, {15, 8}, {7, 14}, QColor(0, 160, 0));
        });
    default: return {};
    }
}
