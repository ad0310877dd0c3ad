/*
 * Paints a coloured cell beside the visible rows of a channel list. The strip stores no colours:
 * each paint asks the colourOf_ callback, from the list's TopRow() down to its lower edge, so a
 * changed colour shows at the next repaint. Scrolling the list triggers one, and a resize fits the
 * cap to the header's height.
 */
#include "kernel/settings/channels/ColorStrip.h"

#include "kernel/settings/channels/ChannelList.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kNoHeaderHeight = 17;
}

ColorStrip::ColorStrip(ChannelList* list, ColourOf colourOf, QWidget* parent)
    : QFrame(parent), list_(list), colourOf_(std::move(colourOf)), cap_(new QFrame(this))
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFixedWidth(14);
    cap_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Scrolling the list repaints the strip.
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
}

void ColorStrip::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const int headerHeight = list_->header()->isVisible() ? list_->header()->height() : kNoHeaderHeight;
    cap_->setGeometry(0, 0, width() + 1, headerHeight + list_->frameWidth());
}

void ColorStrip::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const int w = width() - 2;
    // Turns viewport coordinates into the strip's own, which holds only while strip and list share
    // a parent. With both at y 0 and the viewport 21 pixels down the list, a row at 0 to 12 is
    // painted from 22 to 33, its first pixel line left free.
    const int offset = list_->viewport()->mapTo(list_, QPoint(0, 0)).y() + list_->y() - y();
    // Rows end where the list's rows end (above a horizontal scroll bar).
    const int bottom = std::min(height() - 1, offset + list_->viewport()->height() - 1);
    for (int row = list_->TopRow(); row < list_->topLevelItemCount(); ++row) {
        const QRect r = list_->visualItemRect(list_->topLevelItem(row));
        const int top = std::min(r.top() + offset + 1, bottom);
        if (r.top() + offset >= bottom)
            break;
        const int rowBottom = std::min(r.bottom() + offset, bottom);
        const QRect cell(1, top, w, rowBottom - top + 1);
        const RowColour c = colourOf_(row);
        if (c.inset) {
            p.fillRect(cell, QColor(0xC0, 0xC0, 0xC0));
            p.fillRect(cell.adjusted(3, 3, -3, -3), c.colour);
        } else {
            p.fillRect(cell, c.colour);
        }
    }
}
