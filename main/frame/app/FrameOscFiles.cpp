/*
 * Opens waveform files for review and shows their waves, serving as the host that the opener calls
 * back for dialogs, kernel loading, progress and errors. An opening comes from the operator, from
 * a data file that names its waveform file, or from LoadNumOSC, which wants one given wave. In
 * that last case m_quietWave is set while the opener runs and replaces the header dialog. The
 * kernel's m_bOscLoaded tells whether a waveform file is under review, and the title, the wave
 * time and the following of a data file depend on it.
 */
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
#include "main/frame/files/ExportChannels.h"
#include "main/frame/files/ImageExportChannels.h"
#include "main/frame/measurement/MeasTimeText.h"
#include "main/datafiles/FileStrings.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CMyWnd.h"
#include "platform/BinaryFile.h"
#include "platform/Format.h"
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

// Two names of one file: the same file on disk, or, for names not on disk, the same full path.
bool SameFile(const std::string& a, const std::string& b)
{
    // An empty name matches nothing, not even another empty one, so a missing path is not taken
    // for the file under review.
    if (a.empty() || b.empty())
        return false;
    const std::filesystem::path pa(plat::toUtf16(a)), pb(plat::toUtf16(b));
    std::error_code error;
    // Asks the file system, so two spellings or links to one file match. With an error it answers
    // false and the comparison of paths below decides.
    if (std::filesystem::equivalent(pa, pb, error))
        return true;
    std::error_code ea, eb;
    // Resolves the part of the path that exists and only normalises the rest, which is why it also
    // works for a file that is gone.
    const std::filesystem::path fa = std::filesystem::weakly_canonical(pa, ea);
    const std::filesystem::path fb = std::filesystem::weakly_canonical(pb, eb);
    return !ea && !eb && fa == fb;
}

} // namespace

FrameOscFiles::FrameOscFiles(CMainApp& app, CMainFrame& frame, FrameMeasurement& measurement,
                             FrameDataFiles& dataFiles)
    : m_app(app), m_frame(frame), m_kernel(app.Kernel()), m_measurement(measurement), m_dataFiles(dataFiles),
      m_checker(app.Messages(), &app.Kernel().m_nOscFileVersion), m_opener(*this)
{
}

// Defaulted here, where CLoadProgressDlg is a complete type, because m_progress owns one.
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
    // The folder from the project hook comes first; the remembered waveform folder serves when
    // there is no hook or it gives nothing.
    std::filesystem::path folder = projectFolder ? projectFolder("OnSdoOpen") : std::filesystem::path();
    if (folder.empty())
        folder = m_app.GetFolder(folder_types::kOsc, 0, {});
    if (m_app.PromptFileName(chosen, 1, kOscFilter, "osc", {}, folder) != plat::IDOK)
        return;
    // The result is not looked at, so the folder is remembered even if the file could not be
    // opened. Only a cancelled file prompt leaves it as it was.
    SdoFileOpen(chosen, 0);
    // The folder a file was opened from is where the next one is looked for; new measurements
    // are still made in the save folder.
    m_app.SetFolder(folder_types::kOsc, chosen.parent_path() / "", 1);
}

int FrameOscFiles::SdoFileOpen(const std::filesystem::path& path, int fromDataFile)
{
    const std::string name = plat::toUtf8(path.u16string());
    const int opened = m_opener.SdoFileOpen(name, fromDataFile);
    if (opened != 0)
        m_app.AddToRecentSdoFileList(path);
    // Opened for a data file, the waveform file is named in the title that file's opening gives.
    if (opened != 0 && fromDataFile == 0)
        m_dataFiles.ShowReviewTitle();
    return opened;
}

// Shows the wave at a zero-based index and returns 1, or 0 when it could not. An empty path means
// the file already under review; another path is opened first, without the header dialog.
int FrameOscFiles::LoadNumOSC(const std::filesystem::path& path, std::uint32_t waveIndex, int showWindow)
{
    const std::string name = plat::toUtf8(path.u16string());
    // Only the file under review is shown without opening it: none is once its review ended.
    if (name.empty() && m_kernel.m_bOscLoaded.load() == 0)
        return 0;
    // The names are compared as text, so another spelling of the loaded file's path opens it
    // again.
    if (m_kernel.m_bOscLoaded.load() != 0 && !m_opener.Path().empty() && (name.empty() || name == m_opener.Path())) {
        // The index counts from 0: with 5 waves, 4 is the last one accepted.
        if (waveIndex >= m_opener.WaveList().size())
            return 0;
        m_opener.ShowWaveAt(waveIndex);
    } else {
        // Set only around this opening. Meanwhile RunOscHeaderDialog takes the wave from here and
        // Busy applies its narrower test; left set, it would suppress the dialog of the operator's
        // next opening.
        m_quietWave = waveIndex;
        const int opened = m_opener.SdoFileOpen(name, 1);
        m_quietWave.reset();
        if (opened == 0 || waveIndex >= m_opener.WaveList().size())
            return 0;
        m_app.AddToRecentSdoFileList(path);
    }
    // Oscilloscope windows are looked up as 100 plus the wave's group, so group 2 looks for type
    // 102. Both branches above have checked the index.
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

std::vector<std::string> FrameOscFiles::ChannelNames(BinaryFile& file, std::uint64_t imageOffset)
{
    std::vector<std::string> names;
    const COrvaneHard* hard = m_kernel.GetHardPtr();
    if (hard == nullptr)
        return names;
    // Reading the names moves the file position. It is put back below whether or not the read
    // succeeds, so the caller goes on where it was.
    const std::uint64_t kept = file.position();
    ExportChannels channels;
    if (ImageExportChannels::Read(file, imageOffset, *hard, channels))
        for (std::size_t i = 0; i < channels.name.size(); ++i)
            names.push_back(channels.name[i] + (i < channels.radioSuffix.size() ? channels.radioSuffix[i] : ""));
    file.seek(kept);
    return names;
}

// Lets the operator choose the wave and the options, and returns false on cancel. The request is
// written back only after OK, so a cancelled dialog leaves it as it came.
bool FrameOscFiles::RunOscHeaderDialog(OscOpenRequest& request)
{
    // Tests whether a wave is set, not its value, so index 0 counts too. The request numbers waves
    // from 1: index 4 becomes wave 5.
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
    // Channels count from 0 here but from 1 on screen: channel 2 without a name is shown as "3".
    // The names are held by reference, which holds because the dialog ends before this method
    // returns.
    dialog.channelName = [&names = request.channelNames](std::int32_t channel) {
        return channel >= 0 && static_cast<std::size_t>(channel) < names.size() ? names[static_cast<std::size_t>(channel)]
                                                                               : plat::format("%d", channel + 1);
    };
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

void FrameOscFiles::WarnDamagedWave(const std::string& path, std::uint32_t wave)
{
    m_app.Prompt().messageBox(plat::format(sorvikStrings().get(file_ids::DAMAGED_WAVE), wave, path), {},
                              plat::MB_OK | plat::MB_ICONWARNING);
}

void FrameOscFiles::CloseMeasurementFiles()
{
    // The false keeps the time markers, which belong to the data file.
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
    // Depends on what is loaded at the moment of the call, so the order of this call and
    // SetOscLoaded or DropLoadedData matters.
    const int keep = (m_kernel.m_bDataLoaded != 0 || m_kernel.m_bOscLoaded != 0) ? 1 : 0;
    const bool opened = m_kernel.DoOpenConfigData(&file, keep, readSettings) != 0;
    // Listeners hear of a new configuration only when one was really read.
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
    // The count was the dropped data file's: a waveform file of another measurement has none.
    if (showHitCount)
        showHitCount("-");
}

void FrameOscFiles::ShowWaveInfo()
{
    // The kernel learns first whether there are neighbouring waves, so that the bars are refreshed
    // after both flags are current.
    m_kernel.D_SetSDONext(m_opener.cursor.hasNext ? 1 : 0);
    m_kernel.D_SetSDOPrev(m_opener.cursor.hasPrev ? 1 : 0);
    if (refreshBars)
        refreshBars();
    // The time of a shown wave; without one the button keeps its text.
    const COscWaveCursor& cursor = m_opener.cursor;
    // Tested here as well because WaveTimeText answers a blank for a missing wave, which would
    // wipe the button's text.
    if (showTime && cursor.waveNo >= 1 && cursor.waveNo <= m_opener.WaveList().size())
        showTime(WaveTimeText(m_measurement.timeHms));
}

std::string FrameOscFiles::ReviewTitle() const
{
    if (m_kernel.m_bOscLoaded.load() == 0 || m_opener.Path().empty())
        return {};
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(plat::toUtf16(m_opener.Path())), error);
    // If the full path cannot be formed, the path is shown as it was given to the opener.
    return " " + (error ? m_opener.Path() : plat::toUtf8(full.u16string()));
}

bool FrameOscFiles::ShowsWaveTime() const
{
    return m_kernel.m_bOscLoaded.load() != 0 && m_kernel.m_bLoading.load() == 0 && !m_frame.IsReadPaused();
}

std::string FrameOscFiles::WaveTimeText(bool hms) const
{
    const std::uint32_t shown = m_opener.cursor.waveNo;
    const std::vector<TAG_SDO_WAVE>& waves = m_opener.WaveList();
    if (shown == 0 || shown > waves.size())
        return " ";
    // A wave stamped before its measurement's start is shown at the start.
    const std::int64_t since = std::int64_t{waves[shown - 1].time.sec} - std::int64_t{static_cast<std::uint32_t>(m_opener.OscStartTime())};
    // The difference was taken in 64 bits, so an early wave gives a negative number instead of
    // wrapping: a wave at 100 with a start at 105 gives -5 and is shown as 0, with a start at 90
    // as 10 seconds.
    return MeasTimeText::WaveTime(since > 0 ? static_cast<std::uint32_t>(since) : 0u, hms);
}

// Brings the waveform review in line with a data file just read: the review is kept if it belongs
// to that data, otherwise closed, and the data file's own waveform file is opened if asked for.
void FrameOscFiles::FollowDataFile(const std::string& foundOscPath, bool openOscFile, bool fromOscFile)
{
    if (m_kernel.m_bOscLoaded.load() != 0 && (fromOscFile || SameFile(m_opener.Path(), foundOscPath))) {
        // The data file's own waveform file: its shown wave again, the windows the data
        // reading started afresh.
        m_opener.ShowCurrentAgain();
        return;
    }
    // The review of another measurement's waves ends with the other data shown.
    CloseReview();
    if (fillGroupCombo)
        fillGroupCombo();
    // With fromOscFile set none is opened here, so that the two kinds of opening do not call each
    // other in a circle. The 1 leaves the title to the data file's opening.
    if (openOscFile && !fromOscFile && !foundOscPath.empty())
        SdoFileOpen(std::filesystem::path(plat::toUtf16(foundOscPath)), 1);
}

void FrameOscFiles::CloseReview()
{
    // Cleared before the opener closes, so whatever asks for the review during the steps below
    // already finds none.
    m_kernel.m_bOscLoaded = 0;
    m_opener.CloseReview();
    if (resetOscCount)
        resetOscCount();
    else {
        // With a resetOscCount hook, clearing these flags is left to it; without one, the next and
        // previous wave are withdrawn here.
        m_kernel.D_SetSDONext(0);
        m_kernel.D_SetSDOPrev(0);
    }
}

void FrameOscFiles::OpenDataFile(const std::string& path)
{
    m_dataFiles.LoadDataFile(std::filesystem::path(plat::toUtf16(path)), 0, 1);
}

// Called repeatedly while waves are counted or listed; returns false when the scan is to end. Each
// kind of scan gets its own dialog, made at its first call.
bool FrameOscFiles::Progress(Scan scan, int percent)
{
    if (m_progressScan != scan) {
        m_progress.reset();
        // Noted before the dialog is created, so a failed creation is not tried again at each
        // step.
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
    // Without a dialog the scan still runs to its end, only unseen and without a way to cancel.
    if (!m_progress)
        return true;
    // A cancel is only a request: the operator is asked, with No as the default button, and the
    // scan waits for the answer.
    if (m_progress->IsCancelled()) {
        const int answer = m_app.Prompt().messageBox(sorvikStrings().get(kTerminateText),
                                                     sorvikStrings().get(CMainApp::kAppNameText),
                                                     plat::MB_YESNO | plat::MB_ICONQUESTION | plat::MB_DEFBUTTON2);
        if (answer == plat::IDYES)
            return false;
        // Without this the old cancel would bring the question up again at the next step.
        m_progress->ClearCancel();
        m_progress->setFocus();
    }
    m_progress->SetPos(percent);
    return true;
}

void FrameOscFiles::ProgressEnd()
{
    m_progress.reset();
    // Forgetting the kind as well lets a later scan of the same kind create its dialog anew.
    m_progressScan.reset();
}
