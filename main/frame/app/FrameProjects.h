#pragma once

#include "main/datafiles/CFileHeaderChecker.h"
#include "main/frame/pages/CProjectMan.h"
#include "main/frame/pages/IProjectHost.h"

#include <filesystem>
#include <functional>
#include <memory>

class CMainApp;
class CMainFrame;
class CProjectTreeDlg;
class CommandHandlers;
struct MenuConditions;

// What the location and velocity groups do with their files: open a scheme (applied, or
// shown for editing) and create an empty one. The location side of the frame gives it.
class IProjectSubsystems {
public:
    virtual ~IProjectSubsystems() = default;
    virtual void OpenLocation(const std::filesystem::path& path, bool edit) = 0;
    virtual void OpenVelocity(const std::filesystem::path& path, bool edit) = 0;
    virtual bool NewLocation(const std::filesystem::path& path) = 0;
    virtual bool NewVelocity(const std::filesystem::path& path) = 0;
};

// The frame's side of projects: Create, Open and Close project, the project workspace pane
// (made hidden with the frame, shown with an open project), the program's current folder and
// file prompts, and the commands that open the files of a project's groups.
class FrameProjects final : private IProjectHost {
public:
    FrameProjects(CMainApp& app, CMainFrame& frame);
    ~FrameProjects() override;

    void RegisterCommands(CommandHandlers& handlers);
    void FillConditions(MenuConditions& conditions) const;

    void CreateProject();
    void OnOpenProject();
    int OpenProject(const std::filesystem::path& path) { return m_projects.OpenProject(path); }
    void CloseProject() { m_projects.CloseProject(); }
    // The frame closes: an open project is saved.
    void CloseOnExit();
    void TogglePane();
    // The open project's folder becomes the program's current folder.
    void EnterProjectFolder();
    // Where an open prompt starts while a project is open: the project's folder, made
    // current. Empty without a project, or when the folder cannot be made current; then the
    // operator is told, naming `command`, and the prompt starts where it would without one.
    std::filesystem::path PromptFolder(const std::string& command);
    // A file of a measurement that starts joins the open project's data or waveform group.
    void AddMeasurementFile(const std::filesystem::path& path, bool osc);
    // A file made from another (a filter's or a Save As output) joins the open project under
    // the item of the file it was made from.
    void AddFileBeside(const std::filesystem::path& path, const std::filesystem::path& beside);

    CProjectMan& Projects() { return m_projects; }
    CProjectTreeDlg& Pane() { return *m_pane; }

    // The files of the data and waveform groups; may be empty.
    std::function<void(const std::filesystem::path&)> openDataFile;
    std::function<void(const std::filesystem::path&)> openOscFile;
    // Edit of a data file: the file in a filter view of its own; may be empty.
    std::function<void(const std::filesystem::path&)> openDataFileFiltered;
    // The loading group's load-line files: applied to the windows (edit false) or shown in the
    // load lines dialog (edit true); a new project's file written empty (true when it was
    // written). May be empty.
    std::function<void(const std::filesystem::path&, bool edit)> openLoading;
    std::function<bool(const std::filesystem::path&)> saveLoading;
    // The location and velocity groups; never null.
    IProjectSubsystems* subsystems;

private:
    // IProjectHost
    const plat::StringTable& Strings() override;
    const CFileHeaderChecker& Checker() override { return m_checker; }
    void ShowFileError(const std::string& path, const FileError& error) override;
    void WarningMsg(const std::string& text) override;
    bool YesNoMsg(const std::string& text) override;
    void WriteReportStr(const std::string& text) override;
    bool EnterFolder(const std::filesystem::path& folder) override;
    bool PromptOpenFile(std::filesystem::path& path, const std::string& filter, const std::string& extension) override;
    bool PromptSaveFile(std::filesystem::path& path, const std::string& filter, const std::string& extension) override;
    void ShowPane(const TAG_WINDOW_PLACEMENT* placement) override;
    void HidePane() override;
    TAG_WINDOW_PLACEMENT PanePlacement() override;
    void TreeChanged() override;
    void OpenGroupFile(int group, const std::filesystem::path& path, bool edit) override;
    bool CreateGroupFile(int group, const std::filesystem::path& path) override;

    // The folder chooser of the new project dialog's Browse button.
    bool ChooseFolder(const std::string& start, std::string& folder);
    bool SaveConfigAs(const std::filesystem::path& path);

    CMainApp& m_app;
    CMainFrame& m_frame;
    CFileHeaderChecker m_checker;
    CProjectMan m_projects;
    std::unique_ptr<CProjectTreeDlg> m_pane;
};
