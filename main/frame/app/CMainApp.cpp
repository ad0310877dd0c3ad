#include "main/frame/app/CMainApp.h"

#include "kernel/core/CKernel.h"
#include "kernel/strings/LumbraStrings.h"
#include "kernel/lib/KernelFactory.h"
#include "kernel/ui/CConsoleWnd.h"
#include "kernel/ui/QtFileChooser.h"
#include "main/frame/app/CAboutDlg.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FolderTypes.h"
#include "main/frame/app/IAppFrame.h"
#include "main/frame/app/MainFrameHost.h"
#include "common/ui/TerminationSignals.h"
#include "common/UnfinishedSaveNotice.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/services/AppStringIds.h"
#include "main/datafiles/AppVersion.h"
#include "main/frame/services/CommandLine.h"
#include "main/frame/services/ConfigFileSearch.h"
#include "main/frame/services/FilePrompts.h"
#include "main/frame/services/FolderMemory.h"
#include "main/frame/services/RecentFileList.h"
#include "main/frame/services/SystemName.h"
#include "common/ui/DialogRunner.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/SessionEnd.h"
#include "platform/StringTable.h"
#include "platform/qt/QtSoundPlayer.h"
#include "platform/qt/QtProfileStore.h"
#include "platform/qt/QtUserPrompt.h"

#include <QApplication>
#include <QMainWindow>

#include <algorithm>
#include <chrono>

namespace fs = std::filesystem;

namespace {

CMainApp* gCurrent = nullptr;

// The recent-file lists as the menus show them: entries, and the display length of a name.
constexpr int kRecentDataFiles = 10;
constexpr int kRecentSdoFiles = 6;
constexpr int kRecentDisplayLength = 30;

const std::string& AppName()
{
    return sorvikStrings().get(CMainApp::kAppNameText);
}

fs::path WorkingFolder()
{
    std::error_code ignored;
    return fs::current_path(ignored);
}

fs::path RunningProgramFolder()
{
    return fs::path(QCoreApplication::applicationDirPath().toStdString()) / "";
}

} // namespace

CMainApp::CMainApp() : CMainApp(Options{}) {}

CMainApp::CMainApp(Options options)
    : m_options(std::move(options)),
      m_ownPrompt(m_options.prompt ? nullptr : std::make_unique<plat::QtUserPrompt>(m_messenger)),
      m_prompt(m_options.prompt ? m_options.prompt : m_ownPrompt.get()),
      m_ownProfile(m_options.profile ? nullptr : std::make_unique<plat::QtProfileStore>(AppName())),
      m_profile(m_options.profile ? m_options.profile : m_ownProfile.get()),
      m_messages(sorvikStrings(), m_prompt), m_settingsUi(m_prompt),
      m_ownChooser(m_options.chooser ? nullptr : std::make_unique<QtFileChooser>()),
      m_chooser(m_options.chooser ? m_options.chooser : m_ownChooser.get()),
      m_programFolder(m_options.programFolder.empty() ? RunningProgramFolder()
                                                      : m_options.programFolder / ""),
      m_ownSoundPlayer(m_options.soundPlayer ? nullptr : std::make_unique<plat::QtSoundPlayer>()),
      m_soundPlayer(m_options.soundPlayer ? m_options.soundPlayer : m_ownSoundPlayer.get())
{
    QApplication::setApplicationName(QString::fromStdString(AppName()));
    plat::setDefaultUserPrompt(m_prompt);
    m_folders = std::make_unique<FolderMemory>(
        *m_profile, m_options.currentFolder.empty() ? WorkingFolder() : m_options.currentFolder);
    m_filePrompts = std::make_unique<FilePrompts>(*m_chooser, *m_folders, sorvikStrings(), *m_prompt);

    KernelFactory::Options kernel;
    kernel.messenger = &m_messenger;
    kernel.prompt = m_prompt;
    kernel.chooser = m_chooser;
    kernel.clock = m_options.clock;
    kernel.settingsUi = &m_settingsUi;
    kernel.soundPlayer = m_soundPlayer;
    kernel.currentFolder = m_folders->GetCurFolder();
    // The kernel's log window, which the operator opens from its tray icon.
    kernel.createConsole = [] { return std::make_unique<CConsoleWnd>(lumbraStrings()); };
    m_kernel = std::make_unique<KernelFactory>(kernel);
    gCurrent = this;
}

CMainApp::~CMainApp()
{
    gCurrent = nullptr;
    m_frame.reset();
    // No kernel thread may wait on a window from here on.
    m_messenger.shutdown();
    m_kernel.reset();
    plat::setDefaultUserPrompt(nullptr);
    // Last: a signal while the kernel stops still ends the program within seconds.
    m_signals.reset();
}

CMainApp* CMainApp::Current()
{
    return gCurrent;
}

bool CMainApp::InitInstance()
{
    // The session ends without the operator: every recording is closed whole at once, in
    // whatever dialog or operation the program is; the main window closes without its
    // questions once the program is back from them (Run). Taken first, so that a session
    // ending while a question of the start-up is open ends the program too.
    m_signals = std::make_unique<TerminationSignals>([this] {
        if (CMainFrame* frame = MainFrame())
            frame->EndRecordings();
    });
    CommandLine commandLine(sorvikStrings(), *m_folders, *m_prompt, m_programFolder / "Filters");
    commandLine.Parse(m_options.commandLine);

    ConfigFileSearch search(sorvikStrings(), *m_folders, *m_prompt);
    const fs::path configPath =
        search.Find(commandLine.files().configFile, commandLine.loadFolder(), m_programFolder);
    if (!configPath.empty())
        m_folders->SetFolder("CFG", configPath, 2);

    if (!StartKernel(commandLine, configPath))
        return false;
    ReadRecentLists();
    m_counters.Read(*m_profile, DayText());

    m_frame = m_options.makeFrame ? m_options.makeFrame(*this)
                                  : std::make_unique<MainFrameHost>(*this);
    if (m_frame && commandLine.IsBatchRun()) {
        // The program ends after the run; its window is never made.
        RunBatch(commandLine);
        return false;
    }
    if (!m_frame || !m_frame->LoadFrame())
        return false;
    ShowFrame();
    // A save that a killed program left cut is told before anything else is opened.
    UnfinishedSaveNotice::Tell(*m_prompt, sorvikStrings());
    OpenStartFiles(commandLine);
    if (!commandLine.saveFolder().empty()) {
        m_folders->SetFolder(folder_types::kData, commandLine.saveFolder() / ".", 0);
        m_folders->SetFolder(folder_types::kOsc, commandLine.saveFolder() / ".", 0);
    }
    return true;
}

bool CMainApp::StartKernel(const CommandLine& commandLine, const fs::path& configPath)
{
    CKernel& kernel = Kernel();
    if (kernel.InitKernel(commandLine.offLine() ? 1 : 0, configPath, commandLine.filtersFolder()) != 0)
        return true;
    // Off line the program runs without its hardware; on line the kernel has said why not.
    return kernel.IsOffline() != 0;
}

void CMainApp::RunBatch(const CommandLine& commandLine)
{
    const CommandLine::Files& files = commandLine.files();
    fs::path source = FromLoadFolder(files.dataFile1, folder_types::kData, commandLine.loadFolder());
    // A filters file named without a folder is looked for in the filters folder first.
    fs::path filters = files.filterSet;
    std::error_code ignored;
    if (!filters.has_parent_path() && fs::is_regular_file(commandLine.filtersFolder() / filters, ignored))
        filters = commandLine.filtersFolder() / filters;
    m_batchExitCode = m_frame->OpenDataFileFiltered(m_folders->Resolve(source), m_folders->Resolve(files.dataFile2),
                                                    m_folders->Resolve(filters),
                                                    files.oscFile.empty() ? fs::path() : m_folders->Resolve(files.oscFile));
}

void CMainApp::ReadRecentLists()
{
    m_recentData = std::make_unique<RecentFileList>("Recent File List", "File%d",
                                                    kRecentDataFiles, kRecentDisplayLength);
    m_recentData->ReadList(*m_profile);
    m_recentSdo = std::make_unique<RecentFileList>("Recent SDO File List", "SDOFile%d",
                                                   kRecentSdoFiles, kRecentDisplayLength);
    m_recentSdo->ReadList(*m_profile);
}

void CMainApp::ShowFrame()
{
    QMainWindow& window = m_frame->Window();
    window.show();
    Kernel().ChangeTray(0, 0);
    window.update();
    const std::string title = plat::format(" %s ", SystemName(Kernel().GetSystemType()));
    window.setWindowTitle(QString::fromStdString(title));
    Kernel().SetHelpFile((m_programFolder / "sorvik.hlp").string());
}

fs::path CMainApp::FromLoadFolder(const fs::path& path, const std::string& type,
                                  const fs::path& loadFolder)
{
    fs::path folder;
    const bool ownFolder = m_folders->SplitPath(path, &folder) != 0 && !folder.empty();
    if (ownFolder || loadFolder.empty())
        return path;
    const fs::path moved = loadFolder / path.filename();
    m_folders->SetFolder(type, moved, 1);
    return moved;
}

void CMainApp::OpenStartFiles(const CommandLine& commandLine)
{
    const CommandLine::Files& files = commandLine.files();
    const fs::path& load = commandLine.loadFolder();
    IAppFrame& frame = *m_frame;
    if (!files.dataFile1.empty())
        frame.LoadDataFile(FromLoadFolder(files.dataFile1, folder_types::kData, load), 0, 0);
    if (!files.oscFile.empty())
        frame.SdoFileOpen(FromLoadFolder(files.oscFile, folder_types::kOsc, load), 0);
    if (!files.calibrConfig.empty())
        frame.OpenCalibrFile(FromLoadFolder(files.calibrConfig, "CLB", load), 0);
    if (!files.locConfig.empty())
        frame.OpenLocFile(FromLoadFolder(files.locConfig, "LFG", load), 0);
    if (!files.picture.empty())
        frame.LoadPicture(FromLoadFolder(files.picture, "WMF", load));
    if (!files.project.empty())
        frame.OpenProject(files.project);
    if (!files.model3d.empty())
        frame.Load3DModel(FromLoadFolder(files.model3d, "ASE", load));
}

int CMainApp::ExitInstance()
{
    if (m_recentSdo)
        m_recentSdo->WriteList(*m_profile);
    if (m_recentData)
        m_recentData->WriteList(*m_profile);
    return 0;
}

void CMainApp::EndSession()
{
    if (CMainFrame* frame = MainFrame())
        frame->EndSession();
    else if (m_frame)
        m_frame->Window().close();
}

int CMainApp::Run()
{
    if (!InitInstance()) {
        ExitInstance();
        return m_batchExitCode.value_or(1);
    }
    // A session that ended while the start-up files were read has left no loop to run.
    const bool ended = m_signals && m_signals->Received();
    const int code = ended ? 0 : QApplication::exec();
    // Every loop has returned, and every save that was under way with it (dropped, when a
    // signal came in time for it): the program's own end saves what any exit saves, the open
    // project's file among them, also when the signal came only as the loops returned.
    SessionEnd::End();
    if (m_signals && m_signals->Received())
        EndSession();
    const int exitCode = ExitInstance();
    return code != 0 ? code : exitCode;
}

void CMainApp::OnAppAbout()
{
    CAboutDlg about(sorvikStrings(), m_prompt, m_frame ? &m_frame->Window() : nullptr);
    DialogRunner::run(about);
}

void CMainApp::OnRecentDataFile(int id)
{
    const fs::path path = RecentEntry(m_recentData.get(), id - main_cmd::RecentDataFirst);
    if (!path.empty() && m_frame)
        m_frame->LoadDataFile(path, 0, 0);
}

void CMainApp::OnRecentSdoFile(int id)
{
    const fs::path path = RecentEntry(m_recentSdo.get(), id - main_cmd::RecentOscFirst);
    if (!path.empty() && m_frame)
        m_frame->SdoFileOpen(path, 0);
}

// A file that has gone since it was listed is said so and taken off the list, which stays
// usable for the others.
fs::path CMainApp::RecentEntry(RecentFileList* list, int index)
{
    const fs::path path = list != nullptr ? list->at(index) : fs::path();
    if (path.empty())
        return path;
    std::error_code ec;
    if (fs::exists(path, ec))
        return path;
    m_messages.ErrMsg(plat::format(sorvikStrings().get(app_ids::RECENT_FILE_MISSING), path.string()));
    list->Remove(index);
    return {};
}

void CMainApp::AddToRecentFileList(const fs::path& path)
{
    if (m_recentData)
        m_recentData->Add(path, m_folders->GetCurFolder());
}

void CMainApp::AddToRecentSdoFileList(const fs::path& path)
{
    if (m_recentSdo)
        m_recentSdo->Add(path, m_folders->GetCurFolder());
}

void CMainApp::PumpMessages()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (m_frame)
        m_frame->OnIdle();
}

std::uint32_t CMainApp::GetAppVersion()
{
    return AppVersionNumber(sorvikStrings().get(sorvik_ids::PROGRAM_VERSION));
}

fs::path CMainApp::GetFolder(const std::string& type, int save, const fs::path& defaultPath)
{
    return m_folders->GetFolder(type, save, defaultPath);
}

void CMainApp::SetFolder(const std::string& type, const fs::path& path, int mode)
{
    m_folders->SetFolder(type, path, mode);
}

int CMainApp::PromptFileName(fs::path& out, int open, const std::string& filter,
                             const std::string& defaultExtension, const std::string& proposedName,
                             const fs::path& initialFolder)
{
    return m_filePrompts->PromptFileName(out, open, filter, defaultExtension, proposedName,
                                         initialFolder);
}

std::string CMainApp::DayText() const
{
    const plat::IClock& clock = m_options.clock ? *m_options.clock : plat::SystemClock::instance();
    return FileCounters::DayText(std::chrono::system_clock::to_time_t(clock.systemNow()));
}

void CMainApp::SetAttenCount(int count)
{
    m_attenCount = std::max(count, 0);
    m_attenTable.resize(std::size_t(m_attenCount) * 2, 0.0f);
}

void CMainApp::GetAttenTable(float* pairs) const
{
    if (pairs != nullptr)
        std::copy(m_attenTable.begin(), m_attenTable.end(), pairs);
}

void CMainApp::SetAttenTable(const float* pairs)
{
    if (pairs != nullptr)
        std::copy(pairs, pairs + m_attenTable.size(), m_attenTable.begin());
}

CMainFrame* CMainApp::MainFrame() const
{
    return m_frame ? qobject_cast<CMainFrame*>(&m_frame->Window()) : nullptr;
}

CKernel& CMainApp::Kernel()
{
    return m_kernel->Kernel();
}
