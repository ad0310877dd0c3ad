/*
 * Connects the page manager to the frame, which holds the page table and the graph windows. The
 * command starts the manager, and the manager then works back through the private host methods
 * here: it gets the windows as adapters, the table by reference, and hands over a new table when
 * it replaces the pages. No page data is kept here, so the page bar and the other managers are
 * filled from the frame's table as it stands at the moment of the call.
 */
#include "main/frame/app/FramePages.h"

#include "common/ui/DialogRunner.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/bars/CPageBar.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/pages/CPageManDlg.h"
#include "main/frame/pages/IPageWindow.h"
#include "main/graphs/CMyWnd.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

// A graph window as the page manager sees it.
class FramePages::PageWindow final : public IPageWindow {
public:
    explicit PageWindow(CMyWnd& window) : m_window(window) {}

    std::string Title() const override { return m_window.TitleText(); }
    void SetCurrentPage(int page) override { m_window.SetCurrentPage(page); }
    int IsOnPage(int page) const override { return m_window.IsOnPage(page); }
    void StoreCurrentPage() override { m_window.StoreCurrentPage(); }
    void ShowOnPage(int page, int apply) override { m_window.ShowOnPage(page, apply != 0); }
    void HideOnPage(int page) override { m_window.HideOnPage(page); }
    void RemapPages(int count, const std::vector<std::pair<int, int>>& pairs) override
    {
        m_window.RemapPages(count, pairs);
    }

private:
    CMyWnd& m_window;
};

// The host is handed to m_pageMan before m_pageWindows is constructed, as that member is declared
// later, so CPageMan's constructor must not call Windows().
FramePages::FramePages(CMainApp& app, CMainFrame& frame)
    : m_app(app), m_frame(frame), m_pageMan(*this)
{
}

FramePages::~FramePages() = default;

void FramePages::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::PageManager, [this] { OnPageMan(); });
}

std::vector<IPageWindow*> FramePages::Windows()
{
    // Rebuilt on each call: windows come and go between two page manager runs.
    m_pageWindows.clear();
    std::vector<IPageWindow*> windows;
    for (CMyWnd* window : m_frame.Windows()) {
        // The adapters live in m_pageWindows and the result only points at them. Growing that
        // vector moves the owners, not the adapters, so earlier pointers hold, but the next call
        // of Windows() invalidates them all.
        m_pageWindows.push_back(std::make_unique<PageWindow>(*window));
        windows.push_back(m_pageWindows.back().get());
    }
    return windows;
}

PageTable& FramePages::Table()
{
    return m_frame.Pages();
}

// Assigns into the frame's own table, so a reference taken from Table() before stays valid and
// shows the new pages.
void FramePages::ReplaceTable(PageTable table)
{
    m_frame.Pages() = std::move(table);
}

void FramePages::SetManagersPages()
{
    if (setManagersPages)
        setManagersPages(m_frame.Pages());
}

void FramePages::ShowPage(int page, bool noStore)
{
    m_frame.ShowPage(page, noStore);
}

void FramePages::SaveState()
{
    m_frame.SaveState();
}

bool FramePages::RunPageManDialog(CPageManModel& model)
{
    CPageManDlg dialog(model, sorvikStrings(), &m_app.Prompt(), &m_frame);
    return DialogRunner::run(dialog) == plat::IDOK;
}

void FramePages::RefillPageBar()
{
    if (pageBar == nullptr)
        return;
    const PageTable& pages = m_frame.Pages();
    pageBar->FillPageTabs(pages.Utf8Names(), pages.Current());
}
