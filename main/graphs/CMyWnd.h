#pragma once

#include "common/GdiTypes.h"
#include "platform/Messenger.h"

#include <QMdiSubWindow>

#include <cstdint>
#include <string>
#include <vector>

class GdiCanvas;
class IGraphFrameServices;
class IWindowHandlers;
class QPainter;

// The base of every MDI child of the operator's program: a window type, pages on which the
// window is shown or hidden with its own placement and state, and the slots through which
// the main window saves, restores and switches them without knowing the window's kind.
// Closing from the title bar only takes the window off the current page.
class CMyWnd : public QMdiSubWindow {
    Q_OBJECT
public:
    // Per-page placement: the show command (0 not on the page) and the normal rectangle.
    struct PagePlacement {
        int showCmd = 0;
        GdiRect normal;
    };

    CMyWnd(IGraphFrameServices& services, QWidget* parent = nullptr);
    ~CMyWnd() override;

    bool Create(const std::string& title, int windowType);
    int WindowType() const { return m_windowType; }
    bool IsTimeWindow() const { return m_timeWindow; }
    void SetTimeWindow(bool on) { m_timeWindow = on; }
    std::string TitleText() const;
    void SetTitleText(const std::string& title);
    // A 3-D window: the main window's broadcasts reach it through ApplyGeneralParams.
    bool Is3DWindow() const { return m_3dWindow; }
    void Set3DWindow(bool on) { m_3dWindow = on; }
    // A window that shows a table rather than a graph: a printed sheet of such windows only
    // has no channel legend.
    bool IsTableWindow() const { return m_tableWindow; }
    void SetTableWindow(bool on) { m_tableWindow = on; }
    // Whether the graph parameters dialog and the location's display actions may clear and
    // restore the window's shown data.
    bool ClearAllowed() const { return m_clearAllowed; }
    virtual void SetClearAllowed(bool on) { m_clearAllowed = on; }
    // New general parameters or graph colours: a 3-D window takes them here.
    virtual void ApplyGeneralParams() {}
    // A command of the main menu the window answers itself (a 3-D window's scales and set-up);
    // false when it is not one of the window's.
    virtual bool OnWindowCommand(int) { return false; }
    // Whether such a command is enabled and checked; false when it is not the window's.
    virtual bool WindowCommandUi(int, bool*, bool*) const { return false; }

    // --- slots the main window drives ------------------------------------------------------
    virtual bool SetPageConfig(const void* record, std::size_t size, int page, bool minimizeAllowed) = 0;
    virtual bool GetPageConfig(void* record, std::size_t size, int page) = 0;
    virtual void RestorePage(int page) = 0;
    virtual bool StorePage(int page) = 0;
    virtual int SetPageCount(int count);
    virtual bool RemapPages(int newCount, const std::vector<std::pair<int, int>>& pairs);
    virtual unsigned GetPageConfigSize() const = 0;
    virtual void ZoomIn(bool x, bool y) = 0;
    virtual void ZoomOut() = 0;
    virtual void ResetZoom() = 0;
    virtual void EndMouseMode() = 0;
    virtual bool Draw(QPainter& painter, const QRect& rect, bool print) = 0;
    virtual bool SetRange(std::int32_t xMin, std::int32_t yMax, std::int32_t xMax, std::int32_t yMin,
                          bool keepX) = 0;
    // Only windows with a region tool (the dependence windows) can have a region selected.
    virtual bool IsRegionSelected() const { return false; }

    // --- the kernel's handler lists --------------------------------------------------------
    // Where registrations go; without it every registration fails.
    void SetWindowHandlers(IWindowHandlers* handlers) { m_handlers = handlers; }
    // Puts the window on a handler list with the message the kernel sends it; false (and the
    // refusal shown) when the kernel refuses. The window's message target is made on first use.
    bool RegisterHandler(std::uint32_t list, std::uint32_t message);
    // Takes the window off every list it joined, in order; done again by the destructor.
    void UnregisterHandlers();
    plat::Messenger::Handle MessageTarget() const { return m_target; }
    const std::vector<std::uint32_t>& Registrations() const { return m_registrations; }

    // --- pages -----------------------------------------------------------------------------
    int CurrentPage() const { return m_currentPage; }
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    void SetCurrentPage(int page);
    int IsOnPage(int page) const;
    bool ShowOnPage(int page, bool apply);
    void HideOnPage(int page);
    void HideOnAllPages();
    void StoreCurrentPage();
    void SwitchPage(int page, bool noStore);
    const PagePlacement& Placement(int page) const { return m_pages.at(page); }
    // Shows on `page` only, as the active window; restored: a state just taken for the page
    // applies as it is shown, instead of the window storing its own there first.
    void ShowOnlyOnPage(int page, bool restored);
    // The window's state on the page (or the current one) as one block; empty when it hands
    // out none.
    std::vector<std::uint8_t> PageBlock(int page);
    std::vector<std::uint8_t> PageBlock() { return PageBlock(CurrentPage()); }
    // An owner's window (re)made: it takes the page count, a block of its own size on every
    // page, and shows on `page` only as the active window (a taken block applies when the page
    // is shown). True when the block was taken.
    bool PlacePages(const std::vector<std::uint8_t>& block, std::uint32_t pageCount, std::int32_t page);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Copies the live placement into the page (hidden: not on the page); true when visible.
    bool StorePlacement(int page);
    void ApplyPlacement(int page);
    // The per-page tables of a derived frame follow the page count.
    virtual void ResizePageTables(int count) = 0;
    // Keeps the tables aside before a remap, then copies old pages into new ones.
    virtual void SavePageTables() = 0;
    virtual void CopyPageTables(const std::vector<std::pair<int, int>>& pairs) = 0;
    // A message from the kernel's data thread (sent: the thread waits until it returns, so
    // copy what is needed and paint later) or one the window posted to itself.
    virtual plat::Messenger::LResult OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                                     plat::Messenger::LParam lParam);

    IGraphFrameServices& m_services;
    std::vector<PagePlacement> m_pages{1};
    int m_currentPage = 0;

private:
    void TrackNormal();

    int m_windowType = 0;
    bool m_timeWindow = false;
    bool m_3dWindow = false;
    bool m_tableWindow = false;
    bool m_clearAllowed = false;
    IWindowHandlers* m_handlers = nullptr;
    plat::Messenger::Handle m_target = 0;
    std::vector<std::uint32_t> m_registrations;
    GdiRect m_normal{0, 0, 400, 300};
};
