/*
 * Paints one colour band per list row, asking the callback for the colour at paint time. It does
 * not watch the list, so its owner must call update after scrolling or a colour change.
 */
#include "kernel/settings/system/ServiceColourStrip.h"

#include <QHeaderView>
#include <QPainter>
#include <QTreeWidget>

ServiceColourStrip::ServiceColourStrip(QTreeWidget* list, ColourOf colourOf, QWidget* parent)
    : QFrame(parent), list_(list), colourOf_(std::move(colourOf))
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFixedWidth(14);
}

void ServiceColourStrip::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    // Row rectangles are in the list's viewport; the strip lies beside the whole list.
    const int offset = list_->viewport()->mapTo(list_, QPoint(0, 0)).y() + list_->y() - y();
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        const QRect r = list_->visualItemRect(list_->topLevelItem(row));
        if (!r.isValid())
            continue;
        QRect band(inner.left() + 1, r.top() + offset + 1, inner.width() - 2, r.height() - 1);
        // Rows scrolled partly or wholly out of view are cut to the frame's inside, and empty
        // remains are skipped.
        band = band.intersected(inner);
        if (!band.isEmpty())
            painter.fillRect(band, colourOf_(row));
    }
}
