#pragma once

#include "main/frame/heads/CFileHeaderChecker.h"
#include "main/frame/app/AppFileHost.h"
#include "main/post/filter/IFilterViewHost.h"
#include "main/post/filter/engine/KernelFilterServices.h"

#include <filesystem>
#include <functional>

class CFilterSetList;
class CMainApp;
class CMainFrame;
class CommandHandlers;
class FrameOscFiles;
class FrameProjects;
class FrameDataFiles;

// The frame's side of post-processing: the joiner's command, and what the data-file views
// need of the frame (the recent filter sets and their files, the file prompts, the project
// tree, the main window's opening of data and waveform files).
class FramePostTools final : public IFilterViewHost {
public:
    static constexpr int kConcatenate = 32897;

    FramePostTools(CMainApp& app, CMainFrame& frame, CFilterSetList& filterSets, FrameDataFiles& dataFiles,
                   FrameOscFiles& oscFiles, FrameProjects& projects);

    void RegisterCommands(CommandHandlers& handlers);
    void OnConcatenate();

    // The frame's list of open views learns of loads and closes here; may be empty.
    std::function<void(int viewNumber, int closing)> viewChanged;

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
    CMainApp& m_app;
    CMainFrame& m_frame;
    CFilterSetList& m_filterSets;
    FrameDataFiles& m_dataFiles;
    FrameOscFiles& m_oscFiles;
    FrameProjects& m_projects;
    KernelFilterServices m_services;
    CFileHeaderChecker m_checker;
    AppFileHost m_fileHost;
};
