/*
 * A multi-row list whose owner can veto selection changes made by mouse or keyboard, and which can
 * report and restore its scroll position by row. The veto is asked again for each event, before
 * the base class sees it. Selections set by code don't pass through it.
 */
#include "kernel/settings/channels/ChannelList.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

ChannelList::ChannelList(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The selection stays as visible as with the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

int ChannelList::TopRow() const
{
    // A point just inside the viewport hits the first visible row. An empty list has no item there
    // and gives 0.
    const QModelIndex index = indexAt(QPoint(1, 1));
    return index.isValid() ? index.row() : 0;
}

void ChannelList::ScrollToRow(int row)
{
    if (topLevelItemCount() == 0)
        return;
    row = std::clamp(row, 0, topLevelItemCount() - 1);
    // With 50 rows and 10 per page, row 20 scrolls first to row 29 and then puts row 20 at the
    // top. For row 45 the last row is limited to 49. The second scroll decides the final position.
    const int last = std::min(row + RowsPerPage() - 1, topLevelItemCount() - 1);
    scrollToItem(topLevelItem(last));
    scrollToItem(topLevelItem(row), QAbstractItemView::PositionAtTop);
}

int ChannelList::RowsPerPage() const
{
    // Row 0 can stand for all rows because uniform heights are switched on. A viewport of 205 with
    // rows of 20 gives 10, and the result is never below 1.
    const int rowHeight = topLevelItemCount() > 0 ? visualItemRect(topLevelItem(0)).height() : 0;
    return rowHeight > 0 ? std::max(1, viewport()->height() / rowHeight) : 1;
}

void ChannelList::mousePressEvent(QMouseEvent* event)
{
    // The event is accepted so that it ends here and isn't passed on to the parent widget.
    if (refused()) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void ChannelList::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging with the button held would extend the selection, so moves are refused like presses.
    if (refused()) {
        event->accept();
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void ChannelList::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys and select-all shortcuts change the selection too, so keys are held back under
    // the same condition.
    if (refused()) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
