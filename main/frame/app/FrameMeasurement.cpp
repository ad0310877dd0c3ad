#include "main/frame/app/FrameMeasurement.h"

#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CMyWnd.h"

#include "common/CfgText.h"
#include "common/CfgTextRoom.h"
#include "common/TagPreFilterData.h"
#include "common/ui/DialogRunner.h"
#include "kernel/config/CConfigMan.h"
#include "kernel/core/CKernel.h"
#include "kernel/managers/IDataManager.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FolderTypes.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/measurement/CMarkerTextDlg.h"
#include "main/frame/measurement/CMeasDetailsDlg.h"
#include "main/frame/measurement/MeasStopRules.h"
#include "main/frame/measurement/MeasTimeText.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/services/FilePrompts.h"
#include "main/frame/services/SystemName.h"
#include "main/post/filter/PreFilterSetup.h"
#include "platform/BinaryFile.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <cstring>
#include <ctime>
#include <utility>

namespace {

// "Are you sure you want to stop system work?"
constexpr std::uint32_t kAskStopText = 179;
// "Are you sure you want to stop system work and start new measurement?"
constexpr std::uint32_t kAskRestartText = 117;
// How long a Stop waits for a limit's restart to start its files: the modules' login again.
constexpr int kRestartStartWaitMs = 30000;
// The program's own text: a new configuration left no channel recording waveforms.
constexpr std::uint32_t kRecordingEndedText = 29411;
// The save prompts of the details dialog's Browse buttons: filters and extensions.
constexpr std::uint32_t kDataFilterText = 10601;
constexpr std::uint32_t kOscFilterText = 10611;
constexpr std::uint32_t kDataExtensionText = 10600;
constexpr std::uint32_t kOscExtensionText = 10610;

// A header that never held limits (a configuration without a measurement header) has zeros,
// which the dialog's ranges refuse: the operator could never confirm it. Such limits start at
// the dialog's own defaults.
void DefaultZeroLimits(TAG_MEAS_HEADER& header)
{
    if (header.maxPulses == 0)
        header.maxPulses = 1;
    if (header.maxCounts == 0)
        header.maxCounts = 1;
    if (header.maxFileSizeKb == 0)
        header.maxFileSizeKb = 100;
    if (header.maxOscWaves == 0)
        header.maxOscWaves = 10;
}

std::filesystem::path HeaderPath(const char* field, std::size_t size)
{
    return std::filesystem::path(ReadCfgText(field, size));
}

} // namespace

FrameMeasurement::FrameMeasurement(CMainApp& app, CMainFrame& frame)
    : m_app(app), m_frame(frame), m_kernel(app.Kernel()), m_heads(app.Kernel(), frame.MeasHeader()),
      m_files(*this, frame.MeasHeader(), app.Counters(), sorvikStrings()),
      m_control(*this, m_files, frame.MeasHeader(), app.Counters(), sorvikStrings()),
      m_markers(*this)
{
    m_files.restart.holdBoxes = [this](bool hold) { m_kernel.HoldErrorBoxes(hold); };
    m_control.systemTitle = " " + SystemName(m_kernel.GetSystemType()) + " ";
    m_control.title = m_control.systemTitle;
}

// The measurement's files go with this object: the kernel, whose writer may still be writing
// into them when the frame goes without an Exit, lets go of them first.
FrameMeasurement::~FrameMeasurement()
{
    TakeBackFiles();
}

void FrameMeasurement::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::NewMeasurement, [this] { OnNewMeasurement(); });
    handlers.Set(main_cmd::Start, [this] { OnStartCommand(); });
    handlers.Set(main_cmd::Stop, [this] { OnStop(); });
    handlers.Set(main_cmd::Pause, [this] { OnPause(); });
    handlers.Set(main_cmd::OscStart, [this] { OnOscStart(); });
    handlers.Set(main_cmd::OscStop, [this] { OnOscStop(); });
    handlers.Set(main_cmd::OscRecord, [this] { OnOscRecord(); });
    handlers.Set(main_cmd::Marker, [this] { m_markers.OnInsertMarker(); });
}

int FrameMeasurement::OnNewMeasurement()
{
    // A measurement that runs or is paused is never cut short: the operator is asked, and Yes
    // ends it as Stop does, its files whole with their final heads, before the next one goes
    // on at once into the next files of the counters. Its files are the kernel's until then:
    // the details dialog and its files never touch them.
    if (m_kernel.GetSystemState() != 0) {
        if (m_app.Messages().YesNoMsg(kAskRestartText) != 1)
            return 0;
        // The kernel may have stopped by itself while the question was open.
        if (m_kernel.GetSystemState() != 0)
            return m_files.Restart();
    }
    // The kernel stopped by itself and its notice, which closes the files with their final
    // heads and the reason, is still to come; or a restart (the kernel's at a limit, possibly
    // while the question was open) has its new files ready and the kernel is about to start
    // them. Either measurement ends or begins by itself, and the dialog's files would close
    // the kernel's under it.
    if (Measuring() || RestartPending())
        return 0;
    if (enterProjectFolder)
        enterProjectFolder();
    CMeasDetailsDlg dialog(sorvikStrings(), &m_app.Prompt(), &m_frame);
    dialog.counters = m_app.Counters();
    dialog.dataFolder = m_app.GetFolder(folder_types::kData, 1, {});
    dialog.oscFolder = m_app.GetFolder(folder_types::kOsc, 1, {});
    dialog.browse = [this, &dialog](bool osc, const std::string& current) {
        return BrowseFileName(osc, current, osc ? dialog.oscFolder : dialog.dataFolder);
    };
    dialog.editPreFilter = [this, &dialog](MeasDetails& details) { EditPreFilter(details, dialog); };
    DefaultZeroLimits(m_frame.MeasHeader());
    // The header names the configuration in use, which the new files' heads record: whole, or
    // not at all (the dialog then refuses the measurement with the header's limit).
    std::string configPath;
    if (const CConfigMan* config = m_kernel.GetConfigMan(); config != nullptr && !config->GetPath().empty()) {
        configPath = plat::toUtf8(config->GetPath().u16string());
        CfgTextRoom::WriteWhole(configPath, m_frame.MeasHeader().cfgFileName, sizeof m_frame.MeasHeader().cfgFileName);
    }
    dialog.details.FillFrom(m_frame.MeasHeader(), true, 0, m_app.Counters());
    if (!configPath.empty())
        dialog.details.cfgName = configPath;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return 0;
    dialog.details.TakeInto(m_frame.MeasHeader(), dialog.dataFolder, dialog.dataFolder, dialog.oscFolder);
    m_headerUnrecorded = true;
    ClearMarkers();
    // The measurement's windows draw every interval as it comes.
    m_kernel.m_bResultOnlyK = 0;
    const int prepared = m_files.PrepareFiles();
    if (prepared != 0) {
        // The clock reads the new measurement's time, not the one before's, and the title no
        // longer names a file of the measurement before: the new one is named at its Start.
        RestartedClock();
        m_control.title = m_control.systemTitle;
        SetWindowTitle(m_control.title);
        if (countersCleared)
            countersCleared();
    }
    return prepared;
}

// The details dialog's Browse: a save prompt with its overwrite question in the name's folder;
// the chosen folder becomes the dialog's and is remembered for the file type.
std::optional<std::string> FrameMeasurement::BrowseFileName(bool osc, const std::string& current,
                                                           std::filesystem::path& folder)
{
    const char* type = osc ? folder_types::kOsc : folder_types::kData;
    const std::filesystem::path name = std::filesystem::path(plat::toUtf16(current));
    const std::filesystem::path start = name.has_parent_path() ? name.parent_path() : folder;
    std::filesystem::path chosen;
    if (m_app.PromptFileName(chosen, 0, sorvikStrings().get(osc ? kOscFilterText : kDataFilterText),
                             sorvikStrings().get(osc ? kOscExtensionText : kDataExtensionText),
                             plat::toUtf8(name.filename().u16string()), start) != plat::IDOK)
        return std::nullopt;
    folder = chosen.parent_path();
    m_app.SetFolder(type, chosen, 2);
    return plat::toUtf8(chosen.filename().u16string());
}

// The details dialog's pre-filter button: the filter settings dialog edits the record, whose
// channel bounds name the kernel's own channels.
void FrameMeasurement::EditPreFilter(MeasDetails& details, QWidget& parent)
{
    TAGPreFilterData record{};
    static_assert(sizeof record == std::tuple_size_v<decltype(details.preFilter)>);
    std::memcpy(&record, details.preFilter.data(), sizeof record);
    const auto channelFromText = [this](const std::string& text) {
        return m_kernel.H_GetChanFromString(text, nullptr, nullptr, nullptr);
    };
    if (PreFilterSetup::Edit(record, sorvikStrings(), &m_app.Prompt(), &parent, channelFromText))
        std::memcpy(details.preFilter.data(), &record, sizeof record);
}

void FrameMeasurement::OnStop()
{
    if (m_app.Messages().YesNoMsg(kAskStopText) != 1)
        return;
    // A limit's restart may have made its next files while the question was open: they are
    // started (the kernel's own start comes once its modules are logged in again), so that
    // the stop ends them whole with what the restart took over, rather than leaving them
    // without heads. Not when a lost link cut that login short: the modules came back, or
    // will, without it, and no start comes; nor once the session has ended the files.
    // Bounded: modules that never answer leave the files to the stop below.
    if (RestartPending())
        m_app.Messenger().waitPumping([this] { return !RestartPending() || !m_kernel.IsStartUnderWay(); },
                                      kRestartStartWaitMs);
    // Whatever else a limit's restart holds (its call may still be queued) ends in this
    // measurement's files, and no limit cuts them from now on.
    IDataManager* data = m_kernel.GetDataManPtr();
    if (data != nullptr)
        data->EndSeries();
    // A limit stopped the kernel while the question was open, or is stopping it: its notice,
    // held while the question was open, ends the measurement with the limit as its reason and
    // tells it once. Stopped here as well, the files named the operator's stop, the hits of
    // the limit's last moments counted as lost, and the limit's box came again after it.
    if (data != nullptr && m_control.acquiring && data->LimitStopped())
        return;
    StopSystem();
}

void FrameMeasurement::ConfigurationReplaced()
{
    if (!Measuring() || m_kernel.m_bOscRecording == 0 || m_kernel.H_IsOSCRecEnable(1) != 0)
        return;
    SetOscRecFlag(0);
    SetOscRecording(false);
    m_app.Messages().InfoMsg(kRecordingEndedText);
}

void FrameMeasurement::StopSystem(bool restarting)
{
    // The kernel's stop for a lost link may come after the restart has made its files: they
    // close empty, and the hits the limit held for them are in no file.
    const bool restartEnds = m_files.restart.AwaitingStart();
    m_control.StopSystem(restarting);
    if (restartEnds)
        EndSeriesOfData();
    if (stopped)
        stopped();
}

void FrameMeasurement::EndSeriesOfData()
{
    if (IDataManager* data = m_kernel.GetDataManPtr())
        data->EndSeries();
}

void FrameMeasurement::StopForRestart()
{
    StopSystem(true);
}

void FrameMeasurement::OnPause()
{
    // The tool bar is brought up to date when the program is idle: it may still offer Pause a
    // moment after a limit's restart stopped the modules. A measurement neither running nor
    // paused has nothing to pause or continue (its restart starts its next files running), and
    // a pause taken then was continued later into the title of a file long closed.
    const std::uint32_t state = m_kernel.GetSystemState();
    if (state != 1 && state != 3)
        return;
    m_control.OnPause();
}

void FrameMeasurement::OnOscStart()
{
    // The modules are stopped while a limit's restart waits for them: its start takes the
    // capture up.
    if (m_files.restart.AwaitingStart()) {
        m_files.restart.SetCapture(1);
        if (updateViewBar)
            updateViewBar();
        return;
    }
    m_kernel.H_StartSdo();
    m_kernel.H_SetOSCRecFlag(0);
    if (updateViewBar)
        updateViewBar();
}

void FrameMeasurement::OnOscStop()
{
    m_kernel.m_bOscRecording = 0;
    m_files.oscRecordWanted = false;
    if (m_files.restart.AwaitingStart()) {
        m_files.restart.SetCapture(0);
        m_files.oscRecordAtStart = false;
        return;
    }
    m_kernel.D_StopSDO();
    m_kernel.H_StopSdo();
}

void FrameMeasurement::Tick()
{
    if (m_kernel.GetSystemState() != 0)
        m_control.tNow = Now();
}

std::string FrameMeasurement::TimeText() const
{
    std::string text = MeasTimeText::Elapsed(m_control.tNow - m_control.tStart, timeHms);
    if (m_kernel.m_bLoading != 0 || m_frame.IsReadPaused())
        text += MeasTimeText::SpeedSuffix(m_kernel.m_nReadSpeed);
    return text;
}

void FrameMeasurement::ReleaseForReview(bool clearMarkers)
{
    m_control.headerAvailable = false;
    SetNewMeasFlag(0);
    m_files.restart.Abandon();
    if (clearMarkers)
        ClearMarkers();
    m_files.CloseEmptyFiles();
    if (reviewOpened)
        reviewOpened();
}

bool FrameMeasurement::Measuring() const
{
    // A measurement the kernel stopped by itself holds its files until its stop notice is
    // handled: a file opened before would close them without their final heads.
    return m_kernel.GetSystemState() != 0 || m_control.acquiring;
}

void FrameMeasurement::TakeUpCapture()
{
    // Once: the kernel's own word for the capture is the one it was handed with the restart,
    // and the operator may have switched it since.
    if (Measuring() && m_files.restart.Capture() != 0 && m_kernel.GetSdoState() == 0)
        OnOscStart();
}

bool FrameMeasurement::RestartCaptures() const
{
    return RestartPending() && m_files.restart.Capture() != 0;
}

bool FrameMeasurement::RestartRecordsWaves() const
{
    return RestartCaptures() && m_files.oscRecordAtStart;
}

bool FrameMeasurement::RestartPending() const
{
    // A configuration opened meanwhile, or a relogin, clears the kernel's prepared flag: then
    // nothing is about to start.
    return m_files.restart.AwaitingStart() && m_kernel.m_bNewMeas != 0;
}

void FrameMeasurement::Restart()
{
    // The operator's New Measurement, answered while this restart stopped the modules, has
    // ended the measurement and restarted it already: its files, waiting for the modules,
    // take over what the limit held, as this restart's would have.
    if (!m_control.acquiring && m_files.restart.AwaitingStart())
        return;
    // A measurement still under way restarts. One the kernel stopped while the restart stopped
    // its modules (the link lost then) is over: nothing restarts, and what the limit held for
    // the restart's files is given up as when the restart fails.
    if (m_control.acquiring && m_files.Restart() != 0)
        return;
    // The hits the restart held for its files are in no file: told, and the status bar counts
    // them.
    EndSeriesOfData();
    if (stopped)
        stopped();
}

void FrameMeasurement::OnKernelStart()
{
    // The kernel asks for the start of the restart it was handed. A file opened for review,
    // or a stop, since has closed that restart's files: no measurement starts without them
    // (nor does the operator's Start: see CMeasurementControl::OnStart).
    if (!m_files.restart.AwaitingStart())
        return;
    OnStart();
    if (m_control.acquiring) {
        TakeUpCapture();
        return;
    }
    // Its heads found no room: the series ends there, and what the restart held for the files
    // is told as not written (the status bar counts it).
    EndSeriesOfData();
    if (stopped)
        stopped();
}

void FrameMeasurement::OnStartCommand()
{
    // A lost link cut short the modules' login for a limit's restart, and with it the data
    // manager's start that follows that login: the reconnection brought the modules back
    // without logging them in for a measurement. They are logged in again for the restart,
    // whose own start then comes as it would have (OnKernelStart), its files taking over what
    // the restart held and all that follows.
    IDataManager* data = m_kernel.GetDataManPtr();
    if (RestartPending() && m_kernel.GetSystemState() == 0 && data != nullptr && data->RestartAwaitsStart()) {
        m_kernel.NewMeas(1, m_files.restart.Capture());
        return;
    }
    OnStart();
}

bool FrameMeasurement::ReviewBusy() const
{
    return Measuring() || m_kernel.m_bLoading != 0 || m_frame.IsReadPaused();
}

void FrameMeasurement::CloseOnExit()
{
    // Paused, or stopped by the kernel without its notice handled yet: the measurement still
    // ends as at Stop, its files with their final heads and every hit.
    const bool kernelStopped = m_kernel.GetSystemState() == 0;
    if (!kernelStopped || m_control.acquiring) {
        // A stop the kernel made keeps the reason its notice gave the header. A limit that has
        // stopped the kernel, or is stopping it, before its notice came ends the measurement
        // with its own reason all the same: its file holds the hits until the limit, and no
        // more.
        const IDataManager* data = m_kernel.GetDataManPtr();
        const auto limit = data != nullptr ? MeasStopRules::ReasonOfStop(data->LimitStopCause()) : std::nullopt;
        if (limit)
            m_frame.MeasHeader().stopReason = *limit;
        m_control.kernelStop = kernelStopped || limit.has_value();
        // Once the window has closed, the calibration stages a stop would step are gone with
        // their windows: only the files and the kernel are stopped.
        auto stages = m_frame.IsClosed() ? std::exchange(m_control.onStopping, nullptr) : nullptr;
        StopSystem();
        if (stages)
            m_control.onStopping = std::move(stages);
        m_control.kernelStop = false;
    }
    // A limit's restart whose files wait for modules that never came back holds the hits
    // after its limit: they are given up, and told, before the files go. The restart is then
    // over: a start the modules' login still brings starts nothing without its files. The
    // kernel holds them as well when the session ends as a limit falls, before its restart's
    // notice has come here: once the stop above has ended, the series ends there all the same.
    // (A stop still under way, the session's end served inside its wait, tells its own losses
    // when it ends, and the restart it belongs to gives the held hits up after it.)
    if (m_files.restart.Abandon() || m_kernel.GetSystemState() == 0)
        EndSeriesOfData();
    m_files.CloseEmptyFiles();
}

void FrameMeasurement::GiveUpPrepared()
{
    // A limit's restart goes on by itself with the power the operator switched on: only the
    // operator's New Measurement asks, and only a measurement not under way is given up.
    if (Measuring() || m_files.restart.AwaitingStart())
        return;
    SetNewMeasFlag(0);
    m_files.CloseEmptyFiles();
}

// --- heads -------------------------------------------------------------------------------------

bool FrameMeasurement::WriteHeads(BinaryFile* data, BinaryFile* osc)
{
    m_heads.Header() = m_frame.MeasHeader();
    std::uint64_t headLength = 0;
    // The modules start right after, and the kernel takes that moment as their start: the
    // heads hold it to the second, and the final heads write the kernel's own.
    const bool written = m_heads.WriteAtStart(data, osc, &headLength, static_cast<std::int32_t>(Now())) == 1;
    m_frame.MeasHeader() = m_heads.Header();
    m_recorded = m_frame.MeasHeader();
    m_headerUnrecorded = false;
    return written;
}

bool FrameMeasurement::WriteDataHead(BinaryFile& file)
{
    return WriteHeads(&file, nullptr);
}

bool FrameMeasurement::WriteOscHead(BinaryFile& file)
{
    return WriteHeads(nullptr, &file);
}

void FrameMeasurement::TakeStartTime()
{
    m_frame.MeasHeader().startTime = static_cast<std::int32_t>(m_kernel.H_GetStartTime());
    m_recorded = m_frame.MeasHeader();
}

bool FrameMeasurement::TryHeads(BinaryFile* data, BinaryFile* osc)
{
    // From a copy of the frame's header: what the frame shows and keeps as recorded stays
    // until the start writes the heads again, with its start time, over the same bytes. One
    // file after the other, the first kept while the second is tried (a disk with room for
    // one head only), and a failed one ends the trial: it is told once.
    m_heads.Header() = m_frame.MeasHeader();
    if (data != nullptr && m_heads.WriteAtStart(data, nullptr, nullptr) != 1)
        return false;
    return osc == nullptr || m_heads.WriteAtStart(nullptr, osc, nullptr) == 1;
}

void FrameMeasurement::RewriteHeads(BinaryFile* data, BinaryFile* osc, std::int64_t now, bool kernelStop)
{
    // The stop has ended the kernel's waveform writing; it lets go of that file as of the data
    // file (below), before either is rewritten and closed.
    m_kernel.D_SetSDOFilePtr(nullptr);
    m_heads.Header() = m_frame.MeasHeader();
    m_heads.RewriteAtStop(data, osc, now, kernelStop);
    m_frame.MeasHeader() = m_heads.Header();
    m_recorded = m_frame.MeasHeader();
    if (headsFinal)
        headsFinal();
}

void FrameMeasurement::TakeReviewedHeader(const TAG_MEAS_HEADER& header)
{
    m_frame.MeasHeader() = header;
    m_recorded = header;
    m_headerUnrecorded = false;
}

const TAG_MEAS_HEADER* FrameMeasurement::RecordedHeader() const
{
    if (!m_headerUnrecorded)
        return &m_frame.MeasHeader();
    return m_recorded ? &*m_recorded : nullptr;
}

// --- the kernel's acquisition ------------------------------------------------------------------

void FrameMeasurement::StartAcquisition()
{
    KeepNextNames();
    // The kernel may have started by itself (a restart at a limit) and only tells the frame.
    if (m_kernel.GetSystemState() != 1)
        m_kernel.H_StartSystem();
}

// The numbers of the next files reach the profile as soon as a measurement takes its files,
// not only at a clean exit: a program killed while it records proposes, once started again,
// the names after them, never a name of theirs.
void FrameMeasurement::KeepNextNames()
{
    FileCounters next = m_app.Counters();
    if (m_files.dataFile)
        ++next.NumDataFile;
    if (m_files.oscFile)
        ++next.NumSDOFile;
    MeasStopRules::SyncCounters(next, m_frame.MeasHeader());
    next.Write(m_app.Profile(), m_app.DayText());
}

void FrameMeasurement::HandDataFile(BinaryFile* file)
{
    m_kernel.D_SetDataFilePtr(file);
    if (file && fileStarted)
        fileStarted(file->path(), false);
}

void FrameMeasurement::HandOscFile(BinaryFile* file)
{
    m_kernel.D_SetSDOFilePtr(file);
    if (file && fileStarted)
        fileStarted(file->path(), true);
}

void FrameMeasurement::StopAcquisition()
{
    m_kernel.D_StopSDO();
    m_kernel.H_StopSdo();
    m_kernel.H_StopSystem();
    SetNewMeasFlag(0);
}

std::int64_t FrameMeasurement::Now()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::int64_t FrameMeasurement::StopTime()
{
    const std::int64_t stopped = m_kernel.H_GetStopTime();
    return stopped != 0 ? stopped : Now();
}

void FrameMeasurement::PauseAcquisition()
{
    m_kernel.H_PauseSystem();
}

void FrameMeasurement::ContinueAcquisition()
{
    m_kernel.H_ContinueSystem();
}

bool FrameMeasurement::UnsavedData()
{
    return m_kernel.D_IsUnsavedData() != 0;
}

bool FrameMeasurement::UnsavedWaves()
{
    return m_kernel.D_IsUnsavedSDO() != 0;
}

void FrameMeasurement::DataFlushed(std::uint64_t)
{
    m_kernel.D_SetDataSaved();
}

void FrameMeasurement::WavesFlushed()
{
    m_kernel.D_SetSDOSaved();
}

bool FrameMeasurement::OscRecording()
{
    return m_kernel.m_bOscRecording != 0;
}

bool FrameMeasurement::DiskFull()
{
    return m_kernel.m_bDiskFull != 0;
}

void FrameMeasurement::SetOscRecording(bool on)
{
    m_kernel.m_bOscRecording = on ? 1 : 0;
}

void FrameMeasurement::SetOscRecFlag(int flag)
{
    m_kernel.H_SetOSCRecFlag(flag);
}

std::uint32_t FrameMeasurement::OscLimit()
{
    return m_kernel.D_GetNumSDO();
}

std::uint32_t FrameMeasurement::OscWritten()
{
    return m_kernel.D_GetSDONum();
}

void FrameMeasurement::SetOscLimit(std::uint32_t limit)
{
    m_kernel.D_SetNumSDO(limit);
}

void FrameMeasurement::StartOsc()
{
    m_kernel.H_StartSdo();
}

void FrameMeasurement::SetWindowTitle(const std::string& title)
{
    m_frame.setWindowTitle(QString::fromStdString(title));
}

// --- new measurement ---------------------------------------------------------------------------

int FrameMeasurement::GetSdoState()
{
    // A measurement restarted from a pause captures waveforms as it did before the pause, which
    // stopped the capture only until Continue: also when a limit's restart stopped the paused
    // modules first (or the pause came as it stopped them), the system no longer paused then.
    if (m_kernel.GetSdoState() == 0 && m_kernel.IsSdoHeldByPause())
        return 1;
    return static_cast<int>(m_kernel.GetSdoState());
}

void FrameMeasurement::ClearTimeMarkersAll()
{
    ClearMarkers();
}

void FrameMeasurement::TakeBackFiles()
{
    m_kernel.D_SetDataFilePtr(nullptr);
    m_kernel.D_SetSDOFilePtr(nullptr);
}

void FrameMeasurement::NewMeas(int restart, int osc)
{
    const TAG_MEAS_HEADER& header = m_frame.MeasHeader();
    m_heads.Header() = header;
    const auto dataPath = m_files.dataFile ? HeaderPath(header.dataFileName, sizeof header.dataFileName)
                                           : std::filesystem::path();
    const auto oscPath = m_files.oscFile ? HeaderPath(header.oscFileName, sizeof header.oscFileName)
                                         : std::filesystem::path();
    ApplyKernelSettings(header);
    m_heads.PrepareFiles(dataPath, oscPath, header.oscWavesToRecord);
    m_frame.MeasHeader() = m_heads.Header();
    m_headerUnrecorded = true;
    // The disk found full was the files' before: the new ones are written, waveforms too,
    // until their own disk fills.
    m_kernel.m_bDiskFull = 0;
    m_kernel.NewMeas(restart, osc);
    m_frame.SetReadPaused(false);
}

void FrameMeasurement::ApplyKernelSettings(const TAG_MEAS_HEADER& header)
{
    m_kernel.D_SetUpperLimitTime(header.maxTimeHours, header.maxTimeMinutes, header.averagingUs);
    m_kernel.D_SetMeasTime(header.timeScaleHours, header.timeScaleMinutes);
    const std::uint32_t limits[4] = {header.maxPulses, header.maxCounts, header.maxFileSizeKb, header.maxOscWaves};
    m_kernel.D_SetMeasType(limits);
    m_kernel.D_SetIsType(header.stopAtTime, header.stopAtPulses, header.stopAtCounts, header.stopAtFileSize,
                         header.stopAtOscWaves);
    m_kernel.D_SetRepeat(header.autoRestart);
    m_kernel.D_UsePrefilter(static_cast<int>(header.usePreFilter));
    if (header.usePreFilter != 0) {
        TAGPreFilterData settings{};
        static_assert(sizeof settings <= sizeof header.preFilter);
        std::memcpy(&settings, header.preFilter, sizeof settings);
        m_kernel.D_SetPreFilter(&settings);
    }
}

void FrameMeasurement::SetNewMeasFlag(int value)
{
    m_kernel.m_bNewMeas = value;
}

// A file opened for review set the live channels aside and shows its own: the new files and
// the modules take the live ones again.
void FrameMeasurement::ClearLoaded()
{
    // Restoring the channels also clears both loaded flags.
    if (m_kernel.m_bDataLoaded != 0 || m_kernel.m_bOscLoaded != 0)
        m_kernel.H_RestoreChannels();
}

std::uint32_t FrameMeasurement::OscBufferSize()
{
    return m_kernel.H_GetSdoMaxBuf();
}

std::uint32_t FrameMeasurement::Din()
{
    return m_kernel.H_GetDin();
}

void FrameMeasurement::RestartedClock()
{
    m_control.tStart = m_control.tNow = Now();
}

int FrameMeasurement::AskYesNo(const std::string& textUtf8)
{
    return m_app.Prompt().messageBox(textUtf8, sorvikStrings().get(CMainApp::kAppNameText),
                                     plat::MB_YESNO | plat::MB_ICONQUESTION);
}

// A return pressed out of habit never empties a recording, such as the one a killed program
// left under the name.
int FrameMeasurement::AskOverwrite(const std::string& textUtf8)
{
    return m_app.Prompt().messageBox(textUtf8, sorvikStrings().get(CMainApp::kAppNameText),
                                     plat::MB_YESNO | plat::MB_ICONQUESTION | plat::MB_DEFBUTTON2);
}

std::optional<std::string> FrameMeasurement::ChooseSaveName(bool osc)
{
    std::filesystem::path chosen;
    const std::string extension = osc ? "osc" : "qrd";
    // The dialog alone: New Measurement asks its own questions about the name chosen, whether
    // another program records into it before whether to overwrite it, each once.
    if (m_app.Prompts().ShowFileDialog(chosen, 0, "*." + extension, extension, {}, {}) == 0)
        return std::nullopt;
    return plat::toUtf8(chosen.u16string());
}

void FrameMeasurement::ShowFileError(const std::string& pathUtf8, const FileError& error)
{
    m_kernel.ShowFileError(pathUtf8, error);
}

// Shown and logged as a file error is: the kernel's console keeps it for a long test's reader.
void FrameMeasurement::ShowError(const std::string& textUtf8)
{
    m_kernel.L_DirectMsg({}, textUtf8, 1);
    m_kernel.ShowError(textUtf8);
}

void FrameMeasurement::SetOscWriteFailed(bool failed)
{
    m_kernel.m_bOscWriteFailed = failed ? 1 : 0;
}

// --- markers -----------------------------------------------------------------------------------

int FrameMeasurement::GetSystemState()
{
    return static_cast<int>(m_kernel.GetSystemState());
}

std::int32_t FrameMeasurement::InsertTimeMarker(std::uint32_t marker)
{
    return m_kernel.H_InsertTimeMarker(marker);
}

void FrameMeasurement::InsertMarkerText(const std::string& textUtf8, std::uint32_t marker)
{
    m_kernel.H_InsertMarkerText(textUtf8, marker);
}

// The markers of the last measurement or file go from the list and from the time windows.
void FrameMeasurement::ClearMarkers()
{
    m_markers.Clear();
    ClearWindowMarkers();
}

void FrameMeasurement::ClearWindowMarkers()
{
    for (CMyWnd* window : m_frame.Windows())
        if (auto* graph = qobject_cast<CGraphFrameWnd*>(window); graph != nullptr && graph->Graph() != nullptr)
            graph->Graph()->ClearTimeMarkers();
}

// The list calls this for each marker it takes: the windows draw it, the list keeps it.
void FrameMeasurement::AddTimeMarkerToWindows(std::int32_t seconds)
{
    for (CMyWnd* window : m_frame.Windows())
        if (auto* graph = qobject_cast<CGraphFrameWnd*>(window); graph != nullptr && graph->Graph() != nullptr &&
                                                                 window->IsTimeWindow())
            graph->Graph()->AddTimeMarker(seconds);
}

std::optional<std::string> FrameMeasurement::AskMarkerText(std::int32_t seconds)
{
    CMarkerTextDlg dialog(sorvikStrings(), &m_app.Prompt(), &m_frame);
    dialog.seconds = seconds;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return std::nullopt;
    return dialog.markerText;
}
