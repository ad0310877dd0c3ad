#pragma once

#include "main/frame/pages/CPageMan.h"
#include "main/frame/pages/IPageManHost.h"

#include <functional>
#include <memory>
#include <vector>

class CMainApp;
class CMainFrame;
class CPageBar;
class CommandHandlers;
class IPageWindow;
class PageTable;

// The frame's side of the page manager: the graph windows and page table of the desktop and
// the page bar.
class FramePages final : private IPageManHost {
public:
    FramePages(CMainApp& app, CMainFrame& frame);
    ~FramePages() override;

    void RegisterCommands(CommandHandlers& handlers);
    void OnPageMan() { m_pageMan.OnPageMan(); }

    // The bar whose tabs name the pages; may be null.
    CPageBar* pageBar = nullptr;
    // Tells the location and post-processing managers the pages the page manager left; may be
    // empty.
    std::function<void(const PageTable& pages)> setManagersPages;

private:
    // IPageManHost
    std::vector<IPageWindow*> Windows() override;
    PageTable& Table() override;
    void ReplaceTable(PageTable table) override;
    void ShowPage(int page, bool noStore) override;
    void SaveState() override;
    bool RunPageManDialog(CPageManModel& model) override;
    void RefillPageBar() override;
    void SetManagersPages() override;

    class PageWindow;

    CMainApp& m_app;
    CMainFrame& m_frame;
    CPageMan m_pageMan;
    std::vector<std::unique_ptr<PageWindow>> m_pageWindows;
};
