/*
 * Draws one coloured rectangle beside each visible row of the list, finding the colour through
 * channelOf and colours. PaintChannelStrip only decides whether a repaint is due; paintEvent then
 * reads the rows from the list afresh. The strip and the list must share the strip's parent widget
 * as an ancestor, because their positions are mapped through it.
 */
#include "main/post/filter/ChannelStrip.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>

ChannelStrip::ChannelStrip(QTableView& list, QWidget* parent) : QWidget(parent), list_(list)
{
    setFixedWidth(16);
}

int ChannelStrip::PaintChannelStrip(bool force)
{
    const int top = list_.rowAt(0);
    // An unchanged top row requests no repaint, so new colours or changed rows further down need
    // force.
    if (!force && top == top_)
        return top_;
    top_ = top;
    update();
    return top_;
}

void ChannelStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int headerHeight = list_.horizontalHeader()->isVisible() ? list_.horizontalHeader()->height() : 17;
    QStyleOptionHeader header;
    header.initFrom(this);
    header.rect = QRect(0, 0, width(), headerHeight);
    painter.save();
    style()->drawControl(QStyle::CE_Header, &header, &painter, this);
    painter.restore();
    // The rows line up with the list's viewport below its header.
    const int offset = list_.viewport()->mapTo(&list_, QPoint(0, 0)).y() + list_.mapTo(parentWidget(), QPoint(0, 0)).y() -
                       mapTo(parentWidget(), QPoint(0, 0)).y();
    painter.setPen(Qt::black);
    for (int row = list_.rowAt(0); row >= 0; ++row) {
        const QRect cell = list_.visualRect(list_.model()->index(row, 0));
        // Past the last row the rectangle is invalid, which ends the loop when the continue below
        // has skipped the row-count check.
        if (!cell.isValid() || cell.top() + offset >= height())
            break;
        const std::int64_t channel = channelOf ? channelOf(row) : -1;
        if (channel < 0 || channel >= static_cast<std::int64_t>(colours.size()))
            continue;
        const std::uint32_t c = colours[static_cast<std::size_t>(channel)];
        painter.setBrush(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        // A partly scrolled row is cut at the header: with offset and header both 25, a cell top
        // of -5 gives max(21, 25) = 25.
        const int top = std::max(cell.top() + offset + 1, headerHeight);
        const int bottom = std::min(cell.bottom() + offset, height() - 1);
        if (bottom > top)
            painter.drawRect(QRect(QPoint(1, top), QPoint(width() - 2, bottom)));
        if (row + 1 >= list_.model()->rowCount())
            break;
    }
}
