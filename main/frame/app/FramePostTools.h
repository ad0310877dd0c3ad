#pragma once

#include "main/datafiles/CFileHeaderChecker.h"
#include "main/frame/app/AppFileHost.h"
#include "main/post/filter/IFilterViewHost.h"
#include "main/post/filter/engine/KernelFilterServices.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class CFilterSetList;
class CFilterView;
class CMainApp;
class CMainFrame;
class CommandHandlers;
class FrameOscFiles;
class FrameProjects;
class FrameDataFiles;

// The frame's side of post-processing: the joiner's command, the data-file views it opens
// (up to five at once, numbered in opening order), and what those views need of the frame
// (the recent filter sets and their files, the file prompts, the project tree, the main
// window's opening of data and waveform files).
class FramePostTools final : public IFilterViewHost {
public:
    static constexpr std::size_t kMaxViews = 5;
    // The "&Window" items of the open views: one command per view, in opening order.
    static constexpr int kFirstViewItem = 61473;

    FramePostTools(CMainApp& app, CMainFrame& frame, CFilterSetList& filterSets, FrameDataFiles& dataFiles,
                   FrameOscFiles& oscFiles, FrameProjects& projects);

    ~FramePostTools() override;

    void RegisterCommands(CommandHandlers& handlers);
    void OnConcatenate();
    void OnFilterAndView();
    void OnFilterCurrentFile();
    // Opens a data file in a view of its own. With no file named the operator chooses one and
    // confirms its header; a file that an open view shows already brings that view up.
    // Nothing happens while a measurement runs or a file is read, or with five views open.
    void OpenDataFileFiltered(const std::filesystem::path& source);
    std::size_t ViewCount() const { return m_views.size(); }
    // The main window is closing: its views go with it, as the program ends.
    void CloseViews();
    CFilterView* ViewAt(std::size_t index) const;
    // The view's "&Window" item: every open view of the same title comes up and is activated.
    void OnFilterViewMenu(std::size_t index);
    // The general settings changed the export columns: every open view lists its file again.
    void ReloadViews();

    // True while the main window may open no file (a measurement runs, a reading goes on or
    // is paused); may be empty.
    std::function<bool()> reviewBusy;

    // The "&Window" items take the open views' titles, in opening order; may be empty.
    std::function<void(const std::vector<std::string>& titles)> showViewItems;

    // IFilterViewHost
    IFilterServices& Services() override { return m_services; }
    const CFileHeaderChecker& Checker() override { return m_checker; }
    bool PromptFile(std::filesystem::path& path, bool open, const std::string& filter,
                    const std::string& extension) override;
    CFilterSetList& RecentFilterSets() override { return m_filterSets; }
    void SaveFilterFile() override;
    int LoadFilterFile(const std::filesystem::path& path) override;
    std::uint8_t* ExportRecord() override;
    int LengthUnit() override;
    std::optional<FilterRegion> ActiveRegion() override;
    void AddFileBeside(const std::filesystem::path& file, const std::filesystem::path& beside) override;
    void OpenDataFile(const std::filesystem::path& path) override;
    int LoadNumOSC(const std::filesystem::path& osc, std::uint32_t index, int showWindow) override;
    void FilterViewChanged(int viewNumber, int closing) override;

private:
    void UpdateFilterViewMenu();

    CMainApp& m_app;
    CMainFrame& m_frame;
    CFilterSetList& m_filterSets;
    FrameDataFiles& m_dataFiles;
    FrameOscFiles& m_oscFiles;
    FrameProjects& m_projects;
    KernelFilterServices m_services;
    CFileHeaderChecker m_checker;
    AppFileHost m_fileHost;
    std::vector<std::unique_ptr<CFilterView>> m_views;
    // The number the next view gets; back to 0 once no view is open.
    int m_nextViewNumber = 0;
};
