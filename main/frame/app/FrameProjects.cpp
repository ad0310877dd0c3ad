/*
 * Carries out the project commands and gives the project object, m_projects, what it needs from
 * the frame: prompts, messages, the current folder and the tree pane. m_projects holds the open
 * project and m_pane shows it, so menu conditions are read from these two. Opening or creating a
 * file of a group is passed on by group number to the frame's hooks, to the location subsystems or
 * to the frame's configuration. Hooks may be unset, and a request that needs one then does nothing
 * or returns false.
 */
#include "main/frame/app/FrameProjects.h"

#include "common/CfgTextRoom.h"
#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/menu/MenuConditions.h"
#include "main/frame/pages/CNewProjectDlg.h"
#include "main/frame/pages/CProjectTreeDlg.h"
#include "main/frame/pages/CSelectDirDlg.h"
#include "main/frame/pages/ProjectGroups.h"
#include "main/frame/services/FilePrompts.h"
#include "main/frame/services/FolderMemory.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

namespace {

// Numbers of texts in the string table, used together by the project open prompt.
constexpr std::uint32_t kProjectExtension = 10536;
constexpr std::uint32_t kProjectFilter = 10537;
// A pattern no file matches, so that the folder chooser lists folders only.
constexpr const char* kFoldersOnly = "*.abcdefghijklmn";
constexpr int kShowNormal = 1;

// The values, 0 to 5, pick the group's name in ProjectGroupName and the action in OpenGroupFile
// and CreateGroupFile, so a changed order would pair files with the wrong group.
enum Group { DataGroup, OscGroup, LocationGroup, VelocityGroup, LoadingGroup, ConfigGroup };

// Stands in for the real subsystems, so that the group methods can call through the pointer
// without testing it for null.
class NoLocation final : public IProjectSubsystems {
public:
    // Until the frame hands over its location side, the schemes' groups open and make nothing.
    void OpenLocation(const std::filesystem::path&, bool) override {} // no location side yet: nothing to open
    void OpenVelocity(const std::filesystem::path&, bool) override {} // no location side yet: nothing to open
    bool NewLocation(const std::filesystem::path&) override { return false; } // no location side: no file made
    bool NewVelocity(const std::filesystem::path&) override { return false; } // no location side: no file made
};

IProjectSubsystems& NoSubsystems()
{
    // One stateless object, made at the first call and kept until the program ends, so the pointer
    // outlives any frame that holds it.
    static NoLocation none;
    return none;
}

} // namespace

// The pane is built on m_projects, which must therefore be declared before m_pane.
FrameProjects::FrameProjects(CMainApp& app, CMainFrame& frame)
    : subsystems(&NoSubsystems()), m_app(app), m_frame(frame), m_checker(app.Messages()), m_projects(*this),
      m_pane(std::make_unique<CProjectTreeDlg>(m_projects, sorvikStrings(), &app.Prompt(), &frame))
{
    // A floating pane of the frame, made hidden; closing it only hides it.
    m_pane->setWindowFlag(Qt::Tool, true);
    m_pane->hide();
}

FrameProjects::~FrameProjects() = default;

void FrameProjects::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::CreateProject, [this] { CreateProject(); });
    handlers.Set(main_cmd::OpenProject, [this] { OnOpenProject(); });
    handlers.Set(main_cmd::CloseProject, [this] { CloseProject(); });
    handlers.Set(main_cmd::ProjectWorkspace, [this] { TogglePane(); });
}

void FrameProjects::FillConditions(MenuConditions& conditions) const
{
    conditions.project = m_projects.IsOpen();
    conditions.projectTreeVisible = m_pane->isVisible();
}

void FrameProjects::CreateProject()
{
    const std::string current = m_app.Folders().GetCurFolder().string();
    CNewProjectDlg dialog(
        sorvikStrings(), current,
        [this](const std::string& start, std::string& folder) { return ChooseFolder(start, folder); },
        &m_app.Prompt(), &m_frame);
    // Cancelling leaves both the current folder and the open project as they were.
    if (DialogRunner::run(dialog) != plat::IDOK)
        return;
    const NewProjectValues values = dialog.Values();
    // Done before the project is made; later file prompts start from the current folder too.
    m_app.Folders().SetCurFolder(values.path);
    m_projects.CreateProject(values);
}

bool FrameProjects::ChooseFolder(const std::string& start, std::string& folder)
{
    CSelectDirDlg chooser(sorvikStrings(), start, kFoldersOnly, &m_frame);
    DialogRunner::run(chooser);
    // The chooser's own flag decides, not the dialog's answer. Without a choice the caller's
    // folder is left untouched.
    if (!chooser.m_bChosen)
        return false;
    folder = chooser.m_strFolder;
    return true;
}

void FrameProjects::OnOpenProject()
{
    std::filesystem::path path;
    if (!PromptOpenFile(path, Strings().get(kProjectFilter), Strings().get(kProjectExtension)))
        return;
    OpenProject(path);
}

void FrameProjects::CloseOnExit()
{
    // The test lets the exit path call this whether or not a project is open.
    if (m_projects.IsOpen())
        m_projects.CloseProject();
}

void FrameProjects::TogglePane()
{
    if (m_pane->isVisible()) {
        m_pane->hide();
        return;
    }
    // Without a placement the pane comes back where it was last.
    ShowPane(nullptr);
}

void FrameProjects::EnterProjectFolder()
{
    if (m_projects.IsOpen())
        EnterFolder(m_projects.Folder());
}

// Makes the project folder current and returns it for a file prompt. An empty path means either
// that no project is open, which is silent, or that the folder could not be entered, which is
// reported under the given command's name. EnterProjectFolder does the same without a result or a
// message.
std::filesystem::path FrameProjects::PromptFolder(const std::string& command)
{
    if (!m_projects.IsOpen())
        return {};
    const std::filesystem::path folder = m_projects.Folder();
    if (EnterFolder(folder))
        return folder;
    m_app.Messages().ErrMsg("Error in CMainFrame::" + command + ": SetCurrentDirectory( " + folder.string() +
                            " ) failed");
    return {};
}

void FrameProjects::AddMeasurementFile(const std::filesystem::path& path, bool osc)
{
    // Measurements made without a project are simply not listed.
    if (!m_projects.IsOpen())
        return;
    // Full path, so that a file in the project folder is listed by its bare name.
    m_projects.AddItem(m_app.Folders().Resolve(path).string(),
                       ProjectGroupName(sorvikStrings(), osc ? OscGroup : DataGroup));
}

void FrameProjects::AddFileBeside(const std::filesystem::path& path, const std::filesystem::path& beside)
{
    if (!m_projects.IsOpen())
        return;
    // The second argument is here the full path of a listed file, where AddMeasurementFile passes
    // a group's name. Both paths are resolved, so relative ones may be given.
    m_projects.AddItem(m_app.Folders().Resolve(path).string(), m_app.Folders().Resolve(beside).string());
}

const plat::StringTable& FrameProjects::Strings()
{
    return sorvikStrings();
}

void FrameProjects::ShowFileError(const std::string& path, const FileError& error)
{
    m_app.Kernel().ShowFileError(path, error);
}

void FrameProjects::WarningMsg(const std::string& text)
{
    m_app.Prompt().messageBox(text, {}, plat::MB_OK | plat::MB_ICONWARNING);
}

bool FrameProjects::YesNoMsg(const std::string& text)
{
    return m_app.Messages().YesNoMsg(text) != 0;
}

void FrameProjects::WriteReportStr(const std::string& text)
{
    m_app.Kernel().WriteReportStr(text);
}

bool FrameProjects::EnterFolder(const std::filesystem::path& folder)
{
    return m_app.Folders().SetCurFolder(folder);
}

bool FrameProjects::PromptOpenFile(std::filesystem::path& path, const std::string& filter,
                                   const std::string& extension)
{
    // The 1 asks for a file to open, where PromptSaveFile passes 0. Both start in the current
    // folder and return true only when the operator confirmed.
    return m_app.PromptFileName(path, 1, filter, extension, {}, m_app.Folders().GetCurFolder()) == plat::IDOK;
}

bool FrameProjects::PromptSaveFile(std::filesystem::path& path, const std::string& filter,
                                   const std::string& extension)
{
    return m_app.Prompts().ShowFileDialog(path, 0, filter, extension, {}, m_app.Folders().GetCurFolder()) ==
           plat::IDOK;
}

void FrameProjects::ShowPane(const TAG_WINDOW_PLACEMENT* placement)
{
    // The rectangle holds left, top, right and bottom. An empty or reversed one, such as all
    // zeros, is ignored and the pane keeps its geometry. For 100, 50, 400, 650 the pane goes to
    // 100, 50 with a size of 300 by 600.
    if (placement != nullptr && placement->normal[2] > placement->normal[0] &&
        placement->normal[3] > placement->normal[1])
        m_pane->setGeometry(placement->normal[0], placement->normal[1], placement->normal[2] - placement->normal[0],
                            placement->normal[3] - placement->normal[1]);
    // Refreshed before it is shown, so that the pane never appears with an outdated tree.
    m_pane->Refresh();
    m_pane->show();
}

void FrameProjects::HidePane()
{
    m_pane->hide();
}

TAG_WINDOW_PLACEMENT FrameProjects::PanePlacement()
{
    const QRect at = m_pane->geometry();
    TAG_WINDOW_PLACEMENT placement{};
    placement.length = sizeof placement;
    placement.showCmd = kShowNormal;
    // By the Windows convention, -1 means that no minimized or maximized position is set.
    placement.minPosition[0] = placement.minPosition[1] = -1;
    placement.maxPosition[0] = placement.maxPosition[1] = -1;
    placement.normal[0] = at.left();
    placement.normal[1] = at.top();
    // Left plus width, because QRect::right() is one less. A pane at 100 and 300 wide gives 400,
    // from which ShowPane gets 300 again; with 399 it would lose a pixel at every save and
    // restore.
    placement.normal[2] = at.left() + at.width();
    placement.normal[3] = at.top() + at.height();
    return placement;
}

void FrameProjects::TreeChanged()
{
    m_pane->Refresh();
}

void FrameProjects::OpenGroupFile(int group, const std::filesystem::path& path, bool edit)
{
    switch (group) {
    case DataGroup:
        // For data files, edit selects the filtered opening. If that hook is unset nothing
        // happens; the plain opening is not used instead.
        if (edit) {
            if (openDataFileFiltered)
                openDataFileFiltered(path);
        } else if (openDataFile) {
            openDataFile(path);
        }
        break;
    case OscGroup:
        if (openOscFile)
            openOscFile(path);
        break;
    case LocationGroup: subsystems->OpenLocation(path, edit); break;
    case VelocityGroup: subsystems->OpenVelocity(path, edit); break;
    case LoadingGroup:
        if (openLoading)
            openLoading(path, edit);
        break;
    // The edit flag has no effect here, nor for oscillogram files.
    case ConfigGroup: m_frame.ApplyConfiguration(path); break;
    default: break;
    }
}

bool FrameProjects::CreateGroupFile(int group, const std::filesystem::path& path)
{
    switch (group) {
    case LocationGroup: return subsystems->NewLocation(path);
    case VelocityGroup: return subsystems->NewVelocity(path);
    case LoadingGroup: return saveLoading && saveLoading(path);
    case ConfigGroup: return SaveConfigAs(path);
    // Data and oscillogram files cannot be created from the tree, so their groups end here with
    // false, as an unknown number does.
    default: return false;
    }
}

// Saves through the frame's ordinary save command, with the path first written into the header as
// the proposed name.
bool FrameProjects::SaveConfigAs(const std::filesystem::path& path)
{
    // The save command proposes the configuration named in the measurement header.
    CfgTextRoom::WriteWhole(path.string(), m_frame.MeasHeader().cfgFileName, sizeof m_frame.MeasHeader().cfgFileName);
    m_frame.OnSaveConfig();
    std::error_code error;
    // The result is judged by whether the file is there. With the error code an unreadable path
    // gives false instead of an exception.
    return std::filesystem::exists(path, error);
}
