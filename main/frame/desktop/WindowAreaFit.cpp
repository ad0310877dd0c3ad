#include "main/frame/desktop/WindowAreaFit.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>

#include <vector>

namespace {

// The far edge an arrangement ending at `extent` takes in an area going from `before` to
// `after` long: the new edge when it reached the old one or passes the new one, else its own.
int EdgeAfterResize(int extent, int before, int after)
{
    if (extent >= before || extent > after)
        return after;
    return extent;
}

// A coordinate of the arrangement scaled from its old far edge to its new one.
int ScaledToEdge(int value, int extent, int target)
{
    return extent == target ? value : static_cast<int>(static_cast<long long>(value) * target / extent);
}

// Whether the windows cover their common rectangle from the area's corner, without a gap and
// none over another, as tiles do.
bool AreTiles(const std::vector<QMdiSubWindow*>& windows, const QRect& extent)
{
    if (extent.topLeft() != QPoint(0, 0))
        return false;
    long long covered = 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const QRect g = windows[i]->geometry();
        for (std::size_t j = 0; j < i; ++j)
            if (windows[j]->geometry().intersects(g))
                return false;
        covered += static_cast<long long>(g.width()) * g.height();
    }
    return covered == static_cast<long long>(extent.width()) * extent.height();
}

} // namespace

WindowAreaFit::WindowAreaFit(QMdiArea& area) : QObject(&area), m_area(area), m_viewport(area.viewport())
{
    m_viewport->installEventFilter(this);
}

bool WindowAreaFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->oldSize().isValid() && !resize->oldSize().isEmpty() && !resize->size().isEmpty())
            Follow(resize->oldSize(), resize->size());
    }
    return QObject::eventFilter(watched, event);
}

void WindowAreaFit::Follow(QSize before, QSize after)
{
    std::vector<QMdiSubWindow*> shown;
    QRect extent;
    for (QMdiSubWindow* window : m_area.subWindowList()) {
        if (!window->isVisible() || window->isMinimized() || window->isMaximized())
            continue;
        shown.push_back(window);
        extent |= window->geometry();
    }
    if (shown.empty() || extent.left() < 0 || extent.top() < 0)
        return;
    const int right = extent.right() + 1;
    const int bottom = extent.bottom() + 1;
    int width = EdgeAfterResize(right, before.width(), after.width());
    int height = EdgeAfterResize(bottom, before.height(), after.height());
    // Tiles laid for a smaller window (a configuration made elsewhere) fill a growing area as
    // Tile fills it, though they never reached the edges of the area they were first shown in.
    if (after.width() > before.width() && after.height() > before.height() && AreTiles(shown, extent)) {
        width = after.width();
        height = after.height();
    }
    if (width == right && height == bottom)
        return;
    for (QMdiSubWindow* window : shown) {
        const QRect g = window->geometry();
        const QPoint topLeft(ScaledToEdge(g.left(), right, width), ScaledToEdge(g.top(), bottom, height));
        const QPoint bottomRight(ScaledToEdge(g.right() + 1, right, width), ScaledToEdge(g.bottom() + 1, bottom, height));
        window->setGeometry(QRect(topLeft, bottomRight - QPoint(1, 1)));
    }
}
