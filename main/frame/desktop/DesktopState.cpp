/*
 * Moves the desktop's layout between the live windows and the kernel's configuration blocks, and
 * switches the windows from page to page. SaveState writes the frame placement, page table,
 * service settings, window layouts and measurement header; RestoreState reads them back, except
 * the service settings, with the pages before the windows because the page count decides which
 * window blocks are looked up. Registered owners and hooks join in both directions. ShowPage works
 * on the live windows only and touches no block.
 */
#include "main/frame/desktop/DesktopState.h"

#include "main/frame/desktop/FramePlacement.h"
#include "main/frame/desktop/GraphWindowList.h"
#include "main/frame/desktop/IFrameKernel.h"
#include "main/datafiles/MeasHeaderBlock.h"
#include "main/graphs/CMyWnd.h"

#include <QMdiArea>

#include <new>
#include <vector>

namespace {

constexpr int kPictureType = 33;
constexpr int kModelType = 34;
constexpr int kShowNormal = 1;
constexpr int kShowMaximized = 3;

} // namespace

// Members are initialised in the order of their declaration, so m_defaultPageName has to stay
// declared before m_pages, whose default table is built from it.
DesktopState::DesktopState(IFrameKernel& kernel, GraphWindowList& windows, QWidget& frame, QMdiArea& area,
                           TAG_MEAS_HEADER& header, std::u16string defaultPageName)
    : m_kernel(kernel), m_windows(windows), m_frame(frame), m_area(area), m_header(header),
      m_defaultPageName(std::move(defaultPageName)), m_pages(PageTable::Default(m_defaultPageName))
{
}

std::uint32_t DesktopState::WindowBlock(int type, int page)
{
    // The page goes into the high 16 bits and the type into the low ones: type 5 on page 2 gives 5
    // + 131072 = 131077. On page 0 the id is the type itself, so types must stay below 65536 to
    // keep ids apart.
    return static_cast<std::uint32_t>(type) + (static_cast<std::uint32_t>(page) << 16);
}

bool DesktopState::IsSavedType(int type)
{
    // Applies to saving only: RestoreState still runs InitWindow for types 33 and 34.
    return type != 0 && type != kPictureType && type != kModelType;
}

int DesktopState::AddOwner(Owner owner)
{
    // Ids are not handed out again after a removal, so an old id cannot remove a later owner.
    const int id = m_nextOwner++;
    m_owners.emplace_back(id, std::move(owner));
    return id;
}

void DesktopState::RemoveOwner(int id)
{
    // An id that is not registered removes nothing.
    std::erase_if(m_owners, [id](const auto& entry) { return entry.first == id; });
}

bool DesktopState::SaveState()
{
    const FramePlacementBlock placement = FramePlacement::Capture(m_frame);
    m_kernel.UpdateConfigBlock(FramePlacement::CFG_BLOCK_FRAME, &placement, sizeof placement);

    StoreBlock(PageTable::CFG_BLOCK_PAGES, m_pages.Bytes());

    SaveServiceBlock();
    if (m_hooks.saveFonts)
        m_hooks.saveFonts();
    for (const auto& [id, owner] : m_owners)
        if (owner.save)
            owner.save();
    for (CMyWnd* window : m_windows.Windows())
        if (IsSavedType(window->WindowType()))
            SaveWindow(window, window->WindowType());

    const std::vector<std::uint8_t> header = MeasHeaderBlock::ToBlock(m_header);
    m_kernel.UpdateConfigBlock(CFG_BLOCK_MEAS_HEADER, header.data(), static_cast<std::uint32_t>(header.size()));
    return true;
}

bool DesktopState::SaveWindow(CMyWnd* window, int type)
{
    // A null window is a failure, whereas type 0 or a zero config size merely means there is
    // nothing to store and counts as success.
    if (window == nullptr)
        return false;
    if (type == 0)
        return true;
    const unsigned size = window->GetPageConfigSize();
    if (size == 0)
        return true;
    // One buffer serves all pages; it is allocated before the first block is written, so running
    // out of memory leaves this window's stored blocks untouched.
    std::vector<std::uint8_t> buffer;
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        m_kernel.MemFailed("CMainFrame::SaveWindow", size);
        return false;
    }
    for (int page = 0; page < m_pages.Count(); ++page) {
        window->GetPageConfig(buffer.data(), size, page);
        m_kernel.UpdateConfigBlock(WindowBlock(type, page), buffer.data(), size);
    }
    return true;
}

void DesktopState::SaveServiceBlock()
{
    StoreBlock(CFG_BLOCK_SERVICE, m_kernel.ServiceSettings());
}

void DesktopState::StoreBlock(std::uint32_t id, const std::vector<std::uint8_t>& bytes)
{
    const std::optional<std::vector<std::uint8_t>> stored = m_kernel.Block(id);
    // Equal bytes are not written again, so an unchanged block causes no update in the kernel.
    if (stored && *stored == bytes)
        return;
    // A block of another size is removed before it is stored anew. Going from 40 bytes to 24
    // removes and then writes; going to 0 bytes only removes.
    if (stored && (bytes.empty() || stored->size() != bytes.size()))
        m_kernel.RemoveBlock(id);
    if (!bytes.empty())
        m_kernel.UpdateConfigBlock(id, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

bool DesktopState::RestoreState()
{
    // Windows that no block describes (a location's maps, the calibration and criterion
    // windows) belong to the features that made them: they keep their place on the page in
    // front of the operator and come back with it after the others took the configuration's.
    for (CMyWnd* window : m_windows.Windows())
        if (window->WindowType() == 0)
            window->StoreCurrentPage();
    for (CMyWnd* window : m_windows.Windows())
        window->hide();

    if (const auto block = m_kernel.Block(FramePlacement::CFG_BLOCK_FRAME))
        if (const auto placement = FramePlacement::FromBlock(*block))
            m_startShowCmd = FramePlacement::Apply(m_frame, *placement);

    // Has to precede the owners and windows below: InitWindow loops over the new table's page
    // count and switches to its current page.
    bool ok = InitPages();
    if (m_hooks.loadFonts)
        m_hooks.loadFonts();
    if (m_hooks.relabelMenu)
        m_hooks.relabelMenu();
    for (const auto& [id, owner] : m_owners)
        if (owner.restore)
            owner.restore();

    for (CMyWnd* window : m_windows.Windows())
        if (window->WindowType() != 0 && !InitWindow(window, window->WindowType()))
            ok = false;
    for (CMyWnd* window : m_windows.Windows())
        if (window->WindowType() == 0)
            KeepOwnWindow(*window);
    RestoreMeasHeader();
    return ok;
}

void DesktopState::KeepOwnWindow(CMyWnd& window)
{
    // Another page table: the window stays on the current page only.
    if (window.PageCount() != m_pages.Count()) {
        window.SetPageCount(m_pages.Count());
        window.HideOnAllPages();
        window.ShowOnPage(m_pages.Current(), false);
    }
    window.SwitchPage(m_pages.Current(), true);
}

bool DesktopState::InitPages()
{
    const auto block = m_kernel.Block(PageTable::CFG_BLOCK_PAGES);
    // A missing block and one that FromBlock rejects end alike, with the default table, so m_pages
    // is replaced in every case.
    std::optional<PageTable> stored = block ? PageTable::FromBlock(*block) : std::nullopt;
    m_pages = stored ? std::move(*stored) : PageTable::Default(m_defaultPageName);
    return true;
}

bool DesktopState::InitWindow(CMyWnd* window, int type)
{
    if (window == nullptr || type == 0)
        return false;
    const unsigned size = window->GetPageConfigSize();
    // Set before the early return, so that a window without page settings still learns the number
    // of pages.
    window->SetPageCount(m_pages.Count());
    if (size == 0)
        return true;
    bool found = false;
    for (int page = 0; page < m_pages.Count(); ++page) {
        const auto block = m_kernel.Block(WindowBlock(type, page));
        // A block of another size is not handed to the window; that page is then treated as having
        // no settings and the window is hidden there. With three pages and a usable block for page
        // 1 only, it is hidden on pages 0 and 2.
        if (block && block->size() == size && window->SetPageConfig(block->data(), size, page, true))
            found = true;
        else
            window->HideOnPage(page);
    }
    window->SwitchPage(m_pages.Current(), true);
    if (!found) {
        // A window just made shows on the page in front of the operator.
        window->ShowOnPage(m_pages.Current(), true);
        m_area.setActiveSubWindow(window);
    }
    return true;
}

void DesktopState::RestoreMeasHeader()
{
    const auto block = m_kernel.Block(CFG_BLOCK_MEAS_HEADER);
    if (!block)
        return;
    // An empty block is dropped and the header in memory stays as it is, just as when there is no
    // block.
    if (block->empty()) {
        m_kernel.RemoveBlock(CFG_BLOCK_MEAS_HEADER);
        return;
    }
    MeasHeaderBlock::FromBlock(*block, m_header);
}

void DesktopState::ShowPage(int page, bool noStore)
{
    // A hidden window is never brought up by activating it: only shown ones take the focus.
    const auto activate = [this](QMdiSubWindow* window) {
        if (window != nullptr && window->isVisible())
            m_area.setActiveSubWindow(window);
    };
    // Taken before any window changes page, since the switching below can move the focus; it is
    // given back at the end.
    QMdiSubWindow* active = m_area.activeSubWindow();
    const std::vector<CMyWnd*> windows = m_windows.Windows();
    // With noStore the windows' present places are not recorded for the page being left, and a
    // maximised active window is returned to normal size first.
    if (noStore) {
        if (active != nullptr && active->isMaximized())
            active->showNormal();
    } else {
        for (CMyWnd* window : windows)
            window->StoreCurrentPage();
    }
    std::vector<CMyWnd*> maximised;
    bool activated = false;
    // Runs from the last window to the first. With no active window each visible one is activated
    // in turn, so the front of the list ends up with the focus.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        CMyWnd* window = *it;
        if (window->IsOnPage(page) == kShowMaximized) {
            maximised.push_back(window);
            continue;
        }
        window->SetCurrentPage(page);
        if (active == nullptr) {
            activate(window);
        } else if (!activated && window != active && window->IsOnPage(page) == kShowNormal) {
            activate(window);
            activated = true;
        }
    }
    if (!activated && !windows.empty())
        activate(windows.front());
    // A window maximised on the page comes last, so that it is on top.
    for (CMyWnd* window : maximised) {
        window->SetCurrentPage(page);
        activate(window);
    }
    // A window maximised on this page keeps the focus; otherwise it returns to the one active
    // before, provided that is still visible.
    if (maximised.empty() && active != nullptr) {
        const auto* own = qobject_cast<CMyWnd*>(active);
        if (own == nullptr || own->IsOnPage(page) != kShowMaximized)
            activate(active);
    }
}
