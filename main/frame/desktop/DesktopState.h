#pragma once

#include "common/TagMeasHeader.h"
#include "main/frame/desktop/PageTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CMyWnd;
class GraphWindowList;
class IFrameKernel;
class QMdiArea;
class QWidget;

// The operator's desktop in the configuration image: the frame's placement (block 3), the
// page table (250), the service settings (253), one block per graph window and page, and the
// measurement header (25). Blocks whose owners are elsewhere (alarms, hot keys, criterion,
// post-processing windows, load lines) stay in the image as they are.
class DesktopState {
public:
    static constexpr std::uint32_t CFG_BLOCK_MEAS_HEADER = 25;
    static constexpr std::uint32_t CFG_BLOCK_SERVICE = 253;

    // Steps that belong to other parts of the frame; unset ones are skipped.
    struct Hooks {
        std::function<void()> saveFonts;
        std::function<void()> loadFonts;
        std::function<void()> relabelMenu;
    };
    // The blocks kept by one of the frame's other owners (alarms and hot keys, the amplitude
    // criterion, the post-processing windows); restored and saved in the order they joined.
    struct Owner {
        std::function<void()> restore;
        std::function<void()> save;
    };

    DesktopState(IFrameKernel& kernel, GraphWindowList& windows, QWidget& frame, QMdiArea& area,
                 TAG_MEAS_HEADER& header, std::u16string defaultPageName);

    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    void SetRelabelMenu(std::function<void()> relabel) { m_hooks.relabelMenu = std::move(relabel); }
    // The owner's number, by which it leaves before it goes.
    int AddOwner(Owner owner);
    void RemoveOwner(int id);

    bool SaveState();
    // true when every window took its state.
    bool RestoreState();
    bool InitWindow(CMyWnd* window, int type);
    bool SaveWindow(CMyWnd* window, int type);
    void SaveServiceBlock();
    // Stores a block whose length may change: an unchanged block is left as it is, so that a
    // desktop saved again unchanged leaves the configuration unchanged (nothing is asked at
    // exit); a new length removes the old block first, which keeps dead bytes out of the image.
    void StoreBlock(std::uint32_t id, const std::vector<std::uint8_t>& bytes);
    // The page table from block 250, or the default table for a missing or unusable block.
    bool InitPages();

    // Switches every window to the page; noStore keeps the page being left as it was stored.
    void ShowPage(int page, bool noStore);
    void ShowCurrentPage() { ShowPage(m_pages.Current(), false); }

    PageTable& Pages() { return m_pages; }
    const PageTable& Pages() const { return m_pages; }
    // The show command of the last restored placement (0 when block 3 was missing).
    int StartShowCommand() const { return m_startShowCmd; }

private:
    static std::uint32_t WindowBlock(int type, int page);
    static bool IsSavedType(int type);
    void RestoreMeasHeader();
    // Brings back a window of another feature on the current page, as it was stored there.
    void KeepOwnWindow(CMyWnd& window);

    IFrameKernel& m_kernel;
    GraphWindowList& m_windows;
    QWidget& m_frame;
    QMdiArea& m_area;
    TAG_MEAS_HEADER& m_header;
    std::u16string m_defaultPageName;
    PageTable m_pages;
    Hooks m_hooks;
    std::vector<std::pair<int, Owner>> m_owners;
    int m_nextOwner = 1;
    int m_startShowCmd = 0;
};
