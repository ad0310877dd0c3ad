/*
 * Lines up the visible minimised subwindows in creation order, from the bottom left corner
 * rightwards, starting a new row above when one is full.
 */
#include "common/ui/MdiIcons.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

void mdi_icons::Arrange(QMdiArea& area)
{
    const int width = area.viewport()->width();
    int x = 0;
    int bottom = area.viewport()->height();
    int rowHeight = 0;
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isVisible() || !window->isMinimized())
            continue;
        const QSize size = window->size();
        // A window wider than the area stays in its row when it comes first, so no empty row
        // arises.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, size.height());
        window->move(x, bottom - size.height());
        x += size.width();
    }
}
