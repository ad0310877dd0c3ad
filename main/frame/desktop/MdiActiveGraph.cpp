/*
 * Passes the zoom and refresh commands on to the active graph window, which it looks up anew on
 * every call, so no pointer to a closed window is kept.
 */
#include "main/frame/desktop/MdiActiveGraph.h"

#include "main/graphs/CMyWnd.h"

#include <QMdiArea>

namespace {

CMyWnd* ActiveWindow(QMdiArea& area)
{
    // Null also when the active window is not a CMyWnd.
    return qobject_cast<CMyWnd*>(area.activeSubWindow());
}

} // namespace

IActiveGraph* MdiActiveGraph::Current()
{
    return ActiveWindow(m_area) != nullptr ? this : nullptr;
}

void MdiActiveGraph::ZoomIn(bool x, bool y)
{
    if (CMyWnd* window = ActiveWindow(m_area))
        window->ZoomIn(x, y);
}

void MdiActiveGraph::ZoomOut()
{
    if (CMyWnd* window = ActiveWindow(m_area))
        window->ZoomOut();
}

void MdiActiveGraph::InitialScale()
{
    if (CMyWnd* window = ActiveWindow(m_area))
        window->ResetZoom();
}

void MdiActiveGraph::Refresh()
{
    if (CMyWnd* window = ActiveWindow(m_area))
        window->update();
}
