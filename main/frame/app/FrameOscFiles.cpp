#include "main/frame/app/FrameOscFiles.h"

#include "common/ui/CLoadProgressDlg.h"
#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/services/FolderMemory.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FolderTypes.h"
#include "main/frame/app/FrameDataFiles.h"
#include "main/frame/app/FrameMeasurement.h"
#include "main/frame/files/COscHeaderDlg.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CMyWnd.h"
#include "platform/BinaryFile.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

namespace {

constexpr const char* kOscFilter = "Orvane OSC data (*.osc)|*.osc|All files ( *.* )|*.*||";
// The progress dialogs' titles while the waves are counted and listed, and the question that
// follows a cancel there.
constexpr std::uint32_t kCountingTitle = 26480;
constexpr std::uint32_t kListingTitle = 26481;
constexpr std::uint32_t kTerminateText = 178;

} // namespace

FrameOscFiles::FrameOscFiles(CMainApp& app, CMainFrame& frame, FrameMeasurement& measurement,
                             FrameDataFiles& dataFiles)
    : m_app(app), m_frame(frame), m_kernel(app.Kernel()), m_measurement(measurement), m_dataFiles(dataFiles),
      m_checker(app.Messages(), &app.Kernel().m_nOscFileVersion), m_opener(*this)
{
}

FrameOscFiles::~FrameOscFiles() = default;

void FrameOscFiles::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::OscOpen, [this] { OnOscOpen(); });
    handlers.Set(main_cmd::NextOscWave, [this] { m_opener.OnNextOscWave(); });
    handlers.Set(main_cmd::PrevOscWave, [this] { m_opener.OnPrevOscWave(); });
}

void FrameOscFiles::OnOscOpen()
{
    std::filesystem::path chosen;
    std::filesystem::path folder = projectFolder ? projectFolder("OnSdoOpen") : std::filesystem::path();
    if (folder.empty())
        folder = m_app.GetFolder(folder_types::kOsc, 0, {});
    if (m_app.PromptFileName(chosen, 1, kOscFilter, "osc", {}, folder) != plat::IDOK)
        return;
    SdoFileOpen(chosen, 0);
    m_app.SetFolder(folder_types::kOsc, chosen.parent_path() / "", 0);
}

int FrameOscFiles::SdoFileOpen(const std::filesystem::path& path, int fromDataFile)
{
    const std::string name = plat::toUtf8(path.u16string());
    const int opened = m_opener.SdoFileOpen(name, fromDataFile);
    if (opened != 0)
        m_app.AddToRecentSdoFileList(path);
    return opened;
}

int FrameOscFiles::LoadNumOSC(const std::filesystem::path& path, std::uint32_t waveIndex, int showWindow)
{
    const std::string name = plat::toUtf8(path.u16string());
    if (!m_opener.Path().empty() && (name.empty() || name == m_opener.Path())) {
        if (waveIndex >= m_opener.WaveList().size())
            return 0;
        m_opener.ShowWaveAt(waveIndex);
    } else {
        m_quietWave = waveIndex;
        const int opened = m_opener.SdoFileOpen(name, 1);
        m_quietWave.reset();
        if (opened == 0 || waveIndex >= m_opener.WaveList().size())
            return 0;
        m_app.AddToRecentSdoFileList(path);
    }
    if (showWindow != 0)
        if (CMyWnd* window = m_frame.FindWindowByType(100 + m_opener.WaveList()[waveIndex].group))
            window->showMaximized();
    return 1;
}

bool FrameOscFiles::Busy()
{
    // Showing a wave chosen elsewhere (a file view's double click) is no opening of the
    // operator's: a replay does not refuse it. A measurement does: the opening closes the
    // measurement's files, which the kernel goes on writing until that measurement stops.
    return m_quietWave ? m_measurement.Measuring() : m_measurement.ReviewBusy();
}

void FrameOscFiles::ShowFileError(const std::string& path, const FileError& error)
{
    m_kernel.ShowFileError(path, error);
}

bool FrameOscFiles::RunOscHeaderDialog(OscOpenRequest& request)
{
    if (m_quietWave) {
        request.curWave = *m_quietWave + 1;
        return true;
    }
    COscHeaderDlg dialog(sorvikStrings(), &m_app.Prompt(), &m_frame);
    dialog.findDataFile = m_app.Folders().FinderOf(false);
    dialog.SetHeader(request.header);
    dialog.m_strPath = request.path;
    dialog.m_strHardInfo = request.hardInfo;
    dialog.m_nChannels = request.channels;
    dialog.SetWaveCount(request.waveCount);
    dialog.SetWaveData(request.waves);
    dialog.m_bNoFileOptions = request.noFileOptions;
    dialog.m_nCurWave = request.curWave;
    dialog.m_bOpenDataFile = request.openDataFile;
    dialog.m_bReadSettings = request.readSettings;
    dialog.showFileError = [this](const std::string& path, const FileError& error) { ShowFileError(path, error); };
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    request.waveCount = dialog.Waves();
    request.curWave = dialog.m_nCurWave;
    request.openDataFile = dialog.m_bOpenDataFile;
    request.readSettings = dialog.m_bReadSettings;
    request.foundDataPath = dialog.m_strFoundDataPath;
    return true;
}

void FrameOscFiles::CloseMeasurementFiles()
{
    m_measurement.ReleaseForReview(false);
}

bool FrameOscFiles::DataLoaded()
{
    return m_kernel.m_bDataLoaded != 0;
}

std::uint32_t FrameOscFiles::LoadedChannels()
{
    return m_kernel.H_GetMaxChannel();
}

const TAG_MEAS_HEADER& FrameOscFiles::LoadedHeader()
{
    return m_frame.MeasHeader();
}

bool FrameOscFiles::OpenConfig(BinaryFile& file, std::int32_t readSettings)
{
    const int keep = (m_kernel.m_bDataLoaded != 0 || m_kernel.m_bOscLoaded != 0) ? 1 : 0;
    const bool opened = m_kernel.DoOpenConfigData(&file, keep, readSettings) != 0;
    if (opened)
        m_frame.configurationChanged();
    return opened;
}

void FrameOscFiles::SetOscLoaded(std::uint32_t)
{
    m_kernel.m_bOscLoaded = 1;
}

bool FrameOscFiles::LoadWave(BinaryFile& file, std::uint64_t position, std::uint32_t bufferSamples, int rebuild,
                             int forceReset)
{
    return m_kernel.D_LoadOSC(&file, position, bufferSamples, rebuild, forceReset) != 0;
}

void FrameOscFiles::DropLoadedData()
{
    m_kernel.m_bDataLoaded = 0;
}

void FrameOscFiles::ShowWaveInfo()
{
    m_kernel.D_SetSDONext(m_opener.cursor.hasNext ? 1 : 0);
    m_kernel.D_SetSDOPrev(m_opener.cursor.hasPrev ? 1 : 0);
    if (refreshBars)
        refreshBars();
}

void FrameOscFiles::OpenDataFile(const std::string& path)
{
    m_dataFiles.LoadDataFile(std::filesystem::path(plat::toUtf16(path)), 0, 1);
}

bool FrameOscFiles::Progress(Scan scan, int percent)
{
    if (m_progressScan != scan) {
        m_progress.reset();
        m_progressScan = scan;
        auto progress = std::make_unique<CLoadProgressDlg>(sorvikStrings());
        if (progress->Create(&m_frame)) {
            progress->setWindowTitle(QString::fromStdString(
                sorvikStrings().get(scan == Scan::Count ? kCountingTitle : kListingTitle)));
            progress->SetRange(0, 100);
            progress->SetPos(0);
            m_progress = std::move(progress);
        }
    }
    if (!m_progress)
        return true;
    if (m_progress->IsCancelled()) {
        const int answer = m_app.Prompt().messageBox(sorvikStrings().get(kTerminateText),
                                                     sorvikStrings().get(CMainApp::kAppNameText),
                                                     plat::MB_YESNO | plat::MB_ICONQUESTION | plat::MB_DEFBUTTON2);
        if (answer == plat::IDYES)
            return false;
        m_progress->ClearCancel();
        m_progress->setFocus();
    }
    m_progress->SetPos(percent);
    return true;
}

void FrameOscFiles::ProgressEnd()
{
    m_progress.reset();
    m_progressScan.reset();
}
