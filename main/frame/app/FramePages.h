#pragma once

#include "main/frame/files/CDataFileRecovery.h"
#include "main/frame/heads/CFileHeaderChecker.h"
#include "main/frame/pages/CPageMan.h"
#include "main/frame/pages/IPageManHost.h"
#include "main/frame/files/IRecoveryHost.h"

#include <memory>
#include <vector>

class CMainApp;
class CMainFrame;
class CPageBar;
class CommandHandlers;
class IPageWindow;

// The frame's side of the page manager and of the data-file recovery: the graph windows and
// page table of the desktop, the page bar, the file prompts and the message boxes.
class FramePages final : private IPageManHost, private IRecoveryHost {
public:
    FramePages(CMainApp& app, CMainFrame& frame);
    ~FramePages() override;

    void RegisterCommands(CommandHandlers& handlers);
    void OnPageMan() { m_pageMan.OnPageMan(); }
    CDataFileRecovery::Outcome OnRecoverDataFile() { return m_recovery.OnRecoverDataFile(); }

    // The bar whose tabs name the pages; may be null.
    CPageBar* pageBar = nullptr;

private:
    // IPageManHost
    std::vector<IPageWindow*> Windows() override;
    PageTable& Table() override;
    void ReplaceTable(PageTable table) override;
    void ShowPage(int page, bool noStore) override;
    void SaveState() override;
    bool RunPageManDialog(CPageManModel& model) override;
    void RefillPageBar() override;
    void SetManagersPages() override {}

    // IRecoveryHost
    const CFileHeaderChecker& Checker() override { return m_checker; }
    bool PromptSource(std::filesystem::path& source) override;
    bool PromptTarget(std::filesystem::path& target) override;
    void ShowFileError(const std::string& path, const FileError& error) override;
    void InfoMsg(const std::string& text) override;
    bool YesNoMsg(const std::string& text) override;
    void ProgressTitle(const std::string&) override {}
    void ProgressPos(int) override {}

    class PageWindow;

    CMainApp& m_app;
    CMainFrame& m_frame;
    CFileHeaderChecker m_checker;
    CPageMan m_pageMan;
    CDataFileRecovery m_recovery;
    std::vector<std::unique_ptr<PageWindow>> m_pageWindows;
};
