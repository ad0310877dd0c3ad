/*
 * Keeps one placement per page for an MDI child window and connects the window to kernel messages.
 * Move and resize events keep m_normal up to date, StorePlacement copies it with the show state
 * into a page's entry, and ApplyPlacement puts an entry back on screen, shrunk if the area is too
 * small. Switching pages stores the current page before it restores the next. Changing the page
 * count wipes the entries, so RemapPages saves them first.
 */
#include "main/graphs/CMyWnd.h"

#include "main/graphs/GraphPageConfig.h"
#include "main/graphs/IGraphFrameServices.h"
#include "main/graphs/IWindowHandlers.h"

#include "common/ui/RectFit.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace {

// GdiRect's right and bottom lie just past the window, while QRect::right() is the last pixel
// inside: left 10 and right 110 give a width of 100 and a QRect::right() of 109. TrackNormal adds
// the 1 back.
QRect PlacedRect(const GdiRect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Where the windows of a page stand together: the union of the normal rectangles that the
// area's windows keep for the page, of those the page shows.
QRect PageExtent(const QMdiArea& area, int page)
{
    QRect extent;
    for (QMdiSubWindow* child : area.subWindowList()) {
        const auto* window = qobject_cast<const CMyWnd*>(child);
        if (window == nullptr || page >= window->PageCount())
            continue;
        const CMyWnd::PagePlacement& p = window->Placement(page);
        if (p.showCmd != show_cmd::HIDE && p.normal.right > p.normal.left && p.normal.bottom > p.normal.top)
            extent |= PlacedRect(p.normal);
    }
    return extent;
}

// A window of a page that passes the area: the page's windows shrink together to the area,
// so that they keep their arrangement and none covers another; what still passes moves in.
QRect FitToArea(const QRect& stored, const QRect& page, const QRect& area)
{
    if (area.isEmpty() || page.isEmpty())
        return rect_fit::Inside(stored, area);
    // Extents count from the area's origin, and each direction shrinks only if the page overflows
    // it. For a page reaching 2000 in an area 1000 wide, a window from 1000 to 2000 lands on 500
    // to 1000. Scaling edges rather than sizes keeps adjoining windows adjoining; the product is
    // taken in 64 bits so that it cannot overflow.
    const auto scale = [](int value, int extent, int room) {
        return extent > room ? static_cast<int>(static_cast<long long>(value) * room / extent) : value;
    };
    const int right = page.right() + 1;
    const int bottom = page.bottom() + 1;
    const QPoint topLeft(scale(stored.left(), right, area.width()), scale(stored.top(), bottom, area.height()));
    const QPoint bottomRight(scale(stored.right() + 1, right, area.width()), scale(stored.bottom() + 1, bottom, area.height()));
    return rect_fit::Inside(QRect(topLeft, bottomRight - QPoint(1, 1)), area);
}

} // namespace

CMyWnd::CMyWnd(IGraphFrameServices& services, QWidget* parent) : QMdiSubWindow(parent), m_services(services)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

CMyWnd::~CMyWnd()
{
    // Off the lists first, so the data thread stops sending, then no message reaches the
    // target of a half-destroyed window.
    UnregisterHandlers();
    if (m_target != 0 && m_handlers)
        m_handlers->WindowMessenger().destroyTarget(m_target);
}

bool CMyWnd::RegisterHandler(std::uint32_t list, std::uint32_t message)
{
    if (!m_handlers)
        return false;
    // One target serves all registrations of the window and is made at the first. It stays if the
    // registration below fails, so a later attempt uses it again and the destructor destroys it.
    if (m_target == 0) {
        m_target = m_handlers->WindowMessenger().createTarget(
            [this](std::uint32_t msg, plat::Messenger::WParam w, plat::Messenger::LParam l) {
                return OnKernelMessage(msg, w, l);
            });
    }
    const std::uint32_t handle = m_handlers->RegisterHandler(list, m_target, message);
    if (handle == 0) {
        m_handlers->ReportRegisterFailed();
        return false;
    }
    m_registrations.push_back(handle);
    return true;
}

void CMyWnd::UnregisterHandlers()
{
    if (!m_handlers)
        return;
    for (std::uint32_t handle : m_registrations)
        m_handlers->UnRegisterHandler(handle);
    m_registrations.clear();
}

// A window that registered for no kernel message answers none.
plat::Messenger::LResult CMyWnd::OnKernelMessage(std::uint32_t, plat::Messenger::WParam, plat::Messenger::LParam)
{
    return 0;
}

bool CMyWnd::Create(const std::string& title, int windowType)
{
    m_windowType = windowType;
    SetTitleText(title.substr(0, 255));
    return true;
}

std::string CMyWnd::TitleText() const
{
    return windowTitle().toStdString();
}

void CMyWnd::SetTitleText(const std::string& title)
{
    setWindowTitle(QString::fromStdString(title));
}

// --- placement -------------------------------------------------------------------------------

void CMyWnd::TrackNormal()
{
    // A minimized or maximized geometry is not recorded, so m_normal keeps the rectangle the
    // window had before and StorePlacement can save it in either state.
    if (!isMinimized() && !isMaximized()) {
        const QRect g = geometry();
        m_normal = {g.left(), g.top(), g.right() + 1, g.bottom() + 1};
    }
}

void CMyWnd::moveEvent(QMoveEvent* event)
{
    QMdiSubWindow::moveEvent(event);
    TrackNormal();
}

void CMyWnd::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    TrackNormal();
}

bool CMyWnd::StorePlacement(int page)
{
    if (page < 0 || page >= PageCount())
        return false;
    PagePlacement& p = m_pages[page];
    p.normal = m_normal;
    const bool visible = isVisible();
    if (!visible)
        p.showCmd = show_cmd::HIDE;
    else if (isMaximized())
        p.showCmd = show_cmd::MAXIMIZED;
    else if (isMinimized())
        p.showCmd = show_cmd::MINIMIZED;
    else
        p.showCmd = show_cmd::NORMAL;
    return visible;
}

void CMyWnd::ApplyPlacement(int page)
{
    const PagePlacement& p = m_pages.at(page);
    if (p.showCmd == show_cmd::HIDE) {
        hide();
        return;
    }
    if (p.normal.right > p.normal.left && p.normal.bottom > p.normal.top) {
        // Back to normal first, because TrackNormal ignores geometry changes in the other two
        // states. The stored show state follows last, on top of the restored rectangle.
        if (isMaximized() || isMinimized())
            showNormal();
        const QRect stored = PlacedRect(p.normal);
        // A page made or stored while the window area was larger still shows the whole window;
        // an area not yet shown has no size of its own to fit into.
        const QMdiArea* area = mdiArea();
        const bool shown = area != nullptr && area->isVisible();
        setGeometry(shown ? FitToArea(stored, PageExtent(*area, page), area->viewport()->rect()) : stored);
    }
    switch (p.showCmd) {
    case show_cmd::MAXIMIZED: showMaximized(); break;
    case show_cmd::MINIMIZED:
    case show_cmd::MINIMIZE:
    case show_cmd::MIN_NOACTIVE: showMinimized(); break;
    default: showNormal(); break;
    }
}

// --- pages -----------------------------------------------------------------------------------

int CMyWnd::SetPageCount(int count)
{
    if (count <= 0)
        return 0;
    // A new count discards every placement and moves the current page into range: on going from 5
    // pages to 3, page 4 becomes 2.
    if (count != PageCount()) {
        m_pages.assign(static_cast<std::size_t>(count), {});
        ResizePageTables(count);
        m_currentPage = std::min(m_currentPage, count - 1);
    }
    // This runs even when the count is unchanged, so a caller that needs the old entries must copy
    // them beforehand.
    for (int page = 0; page < count; ++page)
        StorePage(page);
    return count;
}

bool CMyWnd::RemapPages(int newCount, const std::vector<std::pair<int, int>>& pairs)
{
    if (pairs.empty()) {
        SetPageCount(newCount);
        HideOnAllPages();
        return true;
    }
    // Both copies are taken before SetPageCount replaces the entries. With the pair {2, 0}, new
    // page 0 gets old page 2's rectangle; pairs out of range are skipped, and the last pair wins
    // for a repeated target.
    const std::vector<PagePlacement> saved = m_pages;
    SavePageTables();
    SetPageCount(newCount);
    for (const auto& [from, to] : pairs)
        if (from >= 0 && from < static_cast<int>(saved.size()) && to >= 0 && to < PageCount())
            m_pages[to] = saved[from];
    CopyPageTables(pairs);
    // Only the rectangles survive the mapping, since every show state is set to HIDE here; the
    // window must be shown on its pages again afterwards.
    HideOnAllPages();
    return true;
}

void CMyWnd::SetCurrentPage(int page)
{
    if (page < 0 || page >= PageCount())
        return;
    m_currentPage = page;
    RestorePage(page);
}

int CMyWnd::IsOnPage(int page) const
{
    return page >= 0 && page < PageCount() ? m_pages[page].showCmd : 0;
}

bool CMyWnd::ShowOnPage(int page, bool apply)
{
    if (page < 0 || page >= PageCount())
        return false;
    // Only a hidden entry changes, so a page stored as maximized stays so. Without apply just the
    // table is marked, and the false returned then is no failure.
    if (m_pages[page].showCmd == show_cmd::HIDE)
        m_pages[page].showCmd = show_cmd::NORMAL;
    if (!apply)
        return false;
    RestorePage(page);
    return true;
}

void CMyWnd::HideOnPage(int page)
{
    if (page >= 0 && page < PageCount())
        m_pages[page].showCmd = show_cmd::HIDE;
}

void CMyWnd::HideOnAllPages()
{
    for (PagePlacement& p : m_pages)
        p.showCmd = show_cmd::HIDE;
}

void CMyWnd::StoreCurrentPage()
{
    // Stored before the window goes back to normal, or the page would lose its maximized state.
    StorePage(m_currentPage);
    if (isMaximized())
        showNormal();
}

void CMyWnd::SwitchPage(int page, bool noStore)
{
    if (!noStore)
        StoreCurrentPage();
    SetCurrentPage(page);
}

std::vector<std::uint8_t> CMyWnd::PageBlock(int page)
{
    std::vector<std::uint8_t> block(GetPageConfigSize());
    if (block.empty() || !GetPageConfig(block.data(), block.size(), page))
        block.clear();
    return block;
}

bool CMyWnd::PlacePages(const std::vector<std::uint8_t>& block, std::uint32_t pageCount, std::int32_t page)
{
    SetPageCount(int(std::max(pageCount, 1u)));
    page = std::clamp(page, 0, PageCount() - 1);
    // The size must match this window's own block exactly; an empty or foreign block leaves the
    // pages as SetPageCount set them.
    bool applied = !block.empty() && block.size() == GetPageConfigSize();
    // The call stands before the && so that each page gets its configuration even after an earlier
    // one was refused; a single refusal still makes the result false.
    if (applied)
        for (int p = 0; p < PageCount(); ++p)
            applied = SetPageConfig(block.data(), block.size(), p, false) && applied;
    ShowOnlyOnPage(page, applied);
    return applied;
}

void CMyWnd::ShowOnlyOnPage(int page, bool restored)
{
    // A restored configuration must not be overwritten by the window's present state, so restored
    // is passed as noStore. It is on screen after this call, which is why ShowOnPage below applies
    // the page only when nothing was restored.
    SwitchPage(page, restored);
    HideOnAllPages();
    ShowOnPage(page, !restored);
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
}

// The title bar's Close only takes the window off the current page; its owner destroys it.
void CMyWnd::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (isMaximized())
        showNormal();
    hide();
    // The entry is marked before the services are called, so that IsOnPage already reports the
    // window as hidden there.
    HideOnPage(m_currentPage);
    m_services.ShowCurrentPage();
}
