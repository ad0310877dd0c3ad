#include "main/frame/app/FrameDataFiles.h"

#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/services/FolderMemory.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FolderTypes.h"
#include "main/frame/app/FrameMeasurement.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/FileStrings.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/post/filter/PreFilterSetup.h"
#include "platform/BinaryFile.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <QApplication>

namespace {

constexpr const char* kDataFilter = "Orvane data (*.qrd, *.dat)|*.qrd;*.dat|All files ( *.* )|*.*||";
// "Opening file "
constexpr const char* kOpeningText = "Opening file ";

// The wait cursor while the kernel reads, taken back however the reading ends.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

FrameDataFiles::FrameDataFiles(CMainApp& app, CMainFrame& frame, FrameMeasurement& measurement)
    : m_app(app), m_frame(frame), m_kernel(app.Kernel()), m_measurement(measurement),
      m_checker(app.Messages(), &app.Kernel().m_nOscFileVersion), m_opener(*this), m_replay(*this, sorvikStrings())
{
}

void FrameDataFiles::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::DataOpen, [this] { OnDataOpen(); });
    m_replay.RegisterCommands(handlers);
}

void FrameDataFiles::OnDataOpen()
{
    std::filesystem::path chosen;
    std::filesystem::path folder = projectFolder ? projectFolder("OnDataOpen") : std::filesystem::path();
    if (folder.empty())
        folder = m_app.GetFolder(folder_types::kData, 0, {});
    if (m_app.PromptFileName(chosen, 1, kDataFilter, "qrd", {}, folder) != plat::IDOK)
        return;
    LoadDataFile(chosen, 0, 0);
    // The folder a file was opened from is where the next one is looked for; new measurements
    // are still made in the save folder.
    m_app.SetFolder(folder_types::kData, chosen.parent_path() / "", 1);
}

int FrameDataFiles::LoadDataFile(const std::filesystem::path& path, int continueReading, int fromOscFile)
{
    return m_opener.LoadDataFile(plat::toUtf8(path.u16string()), continueReading, fromOscFile);
}

int FrameDataFiles::LoadLocData(int reloadAll)
{
    if (Busy())
        return 0;
    if (m_kernel.m_bDataLoaded.load() != 0 && !m_opener.DataFileName().empty()) {
        const std::string& name = m_opener.DataFileName();
        if (reloadAll != 0) {
            LoadDataFile(std::filesystem::path(plat::toUtf16(name)), 0, 0);
            return 1;
        }
        return ReadLocation(name, m_opener.DataPos());
    }
    // No file under review, the measurement stopped: the file it wrote is located again
    // through the new groups, so that their windows show what the measurement showed rather
    // than nothing, and a group whose scheme changed shows the measurement as it locates it
    // now. While acquiring, the new groups take the live hits instead.
    if (m_kernel.GetSystemState() != 0)
        return 0;
    const std::filesystem::path& written = m_measurement.Control().LastDataPath();
    std::error_code missing;
    if (written.empty() || !std::filesystem::is_regular_file(written, missing))
        return 0;
    return ReadLocation(plat::toUtf8(written.u16string()), 0);
}

const CMarkerTexts& FrameDataFiles::MarkerTexts() const
{
    return m_textsSetAside ? m_textsAside : m_measurement.Markers().Texts();
}

int FrameDataFiles::ReadLocation(const std::string& name, std::uint64_t firstRecord)
{
    // The reading brings the file's time markers to the windows again, each with a new empty
    // text: the texts the list held stay, set aside meanwhile (the located-event files still
    // close with them) and put back however it ends.
    CMarkerTexts& kept = m_textsAside;
    bool& setAside = m_textsSetAside;
    try {
        BinaryFile file(name, BinaryFile::Mode::Read);
        CFileHeadReader::DataFileHead head;
        if (CFileHeadReader::ReadDataFileHead(file, m_checker, head, nullptr) != CFileHeadReader::Result::Ok)
            return 0;
        SetHardVersion(head.fileHeader.controllerVersion);
        file.seek(firstRecord != 0 ? firstRecord : head.firstRecord);
        const WaitCursor wait;
        // A file is being read, not acquired: the windows take its records as such, and are
        // told so before they are told of the reading. The calibration then evaluates the file
        // as it does one opened for review: right after a measurement, a calibration that ran
        // and ended live takes the packs of its recording again rather than none.
        m_kernel.m_bLoading = 1;
        if (feedsLocationWindows)
            feedsLocationWindows();
        kept = std::move(m_measurement.Markers().Texts());
        setAside = true;
        m_measurement.ClearWindowMarkers();
        const int read = m_kernel.D_LoadLocalData(&file, head.measHeader.locContentFlags);
        m_kernel.m_bLoading = 0;
        m_measurement.Markers().Texts() = std::move(kept);
        setAside = false;
        if (read == 0)
            return 0;
        if (refreshBars)
            refreshBars();
        return 1;
    } catch (const FileError& error) {
        m_kernel.m_bLoading = 0;
        if (setAside)
            m_measurement.Markers().Texts() = std::move(kept);
        ShowFileError(name, error);
        return 0;
    }
}

bool FrameDataFiles::Busy()
{
    return m_measurement.ReviewBusy();
}

void FrameDataFiles::ShowFileError(const std::string& path, const FileError& error)
{
    m_kernel.ShowFileError(path, error);
}

void FrameDataFiles::SetRecordGain(std::int32_t flag)
{
    m_kernel.m_bRecordGain = flag;
}

void FrameDataFiles::SetHardVersion(std::uint32_t version)
{
    m_kernel.tolmar_set_hard_version(version);
    // While the file is shown the kernel reports the controller version it was recorded with,
    // which the files located from it carry in their heads as the live location's do.
    if (COrvaneHard* hard = m_kernel.GetHardPtr())
        hard->SetFileContrVersion(version);
}

bool FrameDataFiles::RunHeaderDialog(DataOpenRequest& request)
{
    CFileHeaderDlg dialog(sorvikStrings(), &m_app.Prompt(), &m_frame);
    dialog.findOscFile = m_app.Folders().FinderOf(true);
    dialog.SetHeader(request.header);
    dialog.m_strPath = request.path;
    dialog.m_strHardInfo = request.hardInfo;
    dialog.m_nFileSize = request.fileSize;
    dialog.m_bNoFileOptions = request.noFileOptions;
    dialog.showFileError = [this](const std::string& path, const FileError& error) { ShowFileError(path, error); };
    PreFilterSetup::OfferView(dialog, sorvikStrings(), &m_app.Prompt());
    const DataOpenOptions& in = request.options;
    dialog.m_bShowOnline = in.showOnline;
    dialog.m_bResultOnly = in.resultOnly;
    dialog.m_bShowThreshWnd = in.showThreshWnd;
    dialog.m_bShowGainWnd = in.showGainWnd;
    dialog.m_bReadColors = in.readColors;
    dialog.m_bReadSettings = in.readSettings;
    dialog.m_bOpenOscFile = in.openOscFile;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    dialog.GetHeader(request.header);
    DataOpenOptions& out = request.options;
    out.showOnline = dialog.m_bShowOnline;
    out.resultOnly = dialog.m_bResultOnly;
    out.showThreshWnd = dialog.m_bShowThreshWnd;
    out.showGainWnd = dialog.m_bShowGainWnd;
    out.readColors = dialog.m_bReadColors;
    out.readSettings = dialog.m_bReadSettings;
    out.openOscFile = dialog.m_bOpenOscFile;
    out.scroll = dialog.m_nScroll;
    out.averageSeconds = dialog.m_fAverage;
    out.scaleHours = dialog.m_nScaleHours;
    out.scaleMinutes = dialog.m_nScaleMinutes;
    request.oscPath = dialog.m_strOscPath;
    return true;
}

void FrameDataFiles::CloseMeasurementFiles()
{
    m_measurement.ReleaseForReview(true);
    if (clearWaveCounts)
        clearWaveCounts();
}

void FrameDataFiles::TakeHeader(const TAG_MEAS_HEADER& header, bool realTimeRange)
{
    m_measurement.TakeReviewedHeader(header);
    if (realTimeRange)
        m_kernel.D_SetRealLimitTime(header.startTime, header.stopTime, header.averagingUs);
    else
        m_kernel.D_SetUpperLimitTime(header.maxTimeHours, header.maxTimeMinutes, header.averagingUs);
    m_kernel.D_SetMeasTime(header.timeScaleHours, header.timeScaleMinutes);
    m_kernel.D_StartTime(header.startTime);
    m_measurement.Control().tStart = m_measurement.Control().tNow = header.startTime;
}

void FrameDataFiles::ApplyOptions(const DataOpenOptions& options)
{
    m_kernel.m_bShowOnlineK = options.showOnline;
    m_kernel.m_bResultOnlyK = options.resultOnly;
}

bool FrameDataFiles::OpenConfig(BinaryFile& file, std::int32_t readSettings)
{
    const int keep = (m_kernel.m_bDataLoaded != 0 || m_kernel.m_bOscLoaded != 0) ? 1 : 0;
    const bool opened = m_kernel.DoOpenConfigData(&file, keep, readSettings) != 0;
    if (opened)
        m_frame.configurationChanged();
    return opened;
}

void FrameDataFiles::SetLoading(bool loading)
{
    m_kernel.m_bLoading = loading ? 1 : 0;
    if (!loading) {
        // A paused reading keeps its panel and says so in the title.
        if (m_frame.IsReadPaused())
            ShowTitleWithStatus();
        return;
    }
    m_readStatus.clear();
    m_frame.setWindowTitle(
        QString::fromStdString(m_measurement.Control().systemTitle + kOpeningText + m_opener.DataFileName()));
}

void FrameDataFiles::LoadData(BinaryFile& file, std::uint32_t contentFlags, std::int32_t resume)
{
    const auto load = [&] {
        const int location = feedsLocationWindows && feedsLocationWindows() ? 1 : 0;
        m_kernel.D_LoadData(&file, location, resume, &m_measurement.Markers().Texts(), contentFlags);
    };
    if (m_opener.options.resultOnly != 0) {
        // Read whole at once: the operator waits, and the windows draw the result at the end.
        const WaitCursor wait;
        load();
        return;
    }
    // Replayed at its speed: the kernel serves the desktop between the intervals, so the
    // panel's commands reach the reading while it runs.
    if (showReadPanel)
        showReadPanel(true);
    QApplication::processEvents();
    load();
}

bool FrameDataFiles::ReadPaused()
{
    return m_frame.IsReadPaused();
}

void FrameDataFiles::AfterReading(const std::string& path, const DataOpenRequest& request, bool fromOscFile)
{
    HideReadPanel();
    if (followOscFile)
        followOscFile(request.oscPath, request.options.openOscFile != 0, fromOscFile);
    // The time without the replay's speed, now that the reading is over.
    UpdateTimeText();
    m_app.AddToRecentFileList(std::filesystem::path(plat::toUtf16(path)));
    if (!fromOscFile)
        ShowTitleWithStatus();
    if (refreshBars)
        refreshBars();
    WarnCutLastRecord(path, request.header);
}

void FrameDataFiles::WarnCutLastRecord(const std::string& path, const TAG_MEAS_HEADER& header)
{
    if (!m_kernel.D_LoadEndedCut())
        return;
    const std::string text =
        header.pulsesSum >= 0
            ? plat::format(sorvikStrings().get(file_ids::CUT_LAST_RECORD_COUNTED), path, std::to_string(header.pulsesSum))
            : plat::format(sorvikStrings().get(file_ids::CUT_LAST_RECORD), path);
    m_app.Prompt().messageBox(text, {}, plat::MB_OK | plat::MB_ICONWARNING);
}

// --- the file reading panel --------------------------------------------------------------------

int FrameDataFiles::ReadSpeed() const
{
    return m_kernel.m_nReadSpeed.load();
}

void FrameDataFiles::SetReadSpeed(int index)
{
    m_kernel.m_nReadSpeed = index;
}

void FrameDataFiles::UpdateTimeText()
{
    if (updateTimeText)
        updateTimeText();
}

void FrameDataFiles::StopReading()
{
    m_kernel.m_bLoading = 0;
}

bool FrameDataFiles::IsReadPaused() const
{
    return m_frame.IsReadPaused();
}

void FrameDataFiles::SetReadPaused(bool paused)
{
    m_frame.SetReadPaused(paused);
}

void FrameDataFiles::SetReadStatus(const std::string& status)
{
    m_readStatus = status;
}

void FrameDataFiles::ShowTitleWithStatus()
{
    m_frame.setWindowTitle(QString::fromStdString(m_measurement.Control().systemTitle + m_opener.DataFileName() +
                                                  m_readStatus + (oscTitle ? oscTitle() : std::string())));
}

void FrameDataFiles::ShowReviewTitle()
{
    std::string title = m_measurement.Control().systemTitle;
    if (m_kernel.m_bDataLoaded.load() != 0)
        title += m_opener.DataFileName() + m_readStatus;
    if (oscTitle)
        title += oscTitle();
    m_frame.setWindowTitle(QString::fromStdString(title));
}

void FrameDataFiles::ContinueReading()
{
    LoadDataFile(std::filesystem::path(plat::toUtf16(m_opener.DataFileName())), 1, 0);
}

void FrameDataFiles::HideReadPanel()
{
    if (showReadPanel)
        showReadPanel(false);
}
