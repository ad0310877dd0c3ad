#pragma once

#include "main/datafiles/CMeasurementHeads.h"
#include "main/frame/measurement/CKernelNotifyDispatcher.h"
#include "main/frame/measurement/CMarkerList.h"
#include "main/frame/measurement/CMeasurementControl.h"
#include "main/frame/measurement/CNewMeasurement.h"
#include "main/frame/measurement/IMarkerHost.h"
#include "main/frame/measurement/IMeasControlHost.h"
#include "main/frame/measurement/INewMeasHost.h"

#include <optional>

class CKernel;
class CMainApp;
class CMainFrame;
class CommandHandlers;
class MeasDetails;
class QWidget;

// The measurement as the main window runs it: the operator's new measurement (details
// dialog, files), Start, Stop, Pause, the waveform commands and the markers, over the kernel
// and the frame's measurement header. The kernel's notifications reach the dispatcher, whose
// frame side is FrameNotifyHost.
class FrameMeasurement final : private IMeasControlHost, private INewMeasHost, private IMarkerHost {
public:
    FrameMeasurement(CMainApp& app, CMainFrame& frame);
    ~FrameMeasurement() override;

    void RegisterCommands(CommandHandlers& handlers);
    // Refreshes the view bar's channel controls; may be empty.
    std::function<void()> updateViewBar;
    // A file of the measurement that starts, as the kernel gets it (osc: the waveform file);
    // may be empty.
    std::function<void(const std::filesystem::path&, bool osc)> fileStarted;
    // Makes an open project's folder current before the details dialog, so that names typed
    // there without a folder land in the project.
    std::function<void()> enterProjectFolder;
    // A new measurement is prepared: the counters of the one before no longer apply; may be
    // empty.
    std::function<void()> countersCleared;
    // The measurement stopped, its files closed; may be empty.
    std::function<void()> stopped;
    // A recorded file was opened for review in its place: what the bars told of the
    // measurement (its lost hits) no longer applies; may be empty.
    std::function<void()> reviewOpened;
    // The measurement's heads are final (stop time, pulses sum): the files that copy them
    // are completed now; may be empty.
    std::function<void()> headsFinal;
    // The waves the kernel had written when the view bar's waveform number last started
    // again: a configuration created during a paused measurement starts the number again,
    // while the kernel goes on counting the waves its file holds. 0 from every start.
    std::uint32_t wavesCountedFrom = 0;

    // The operator's New Measurement: the details dialog, then the files; 1 when prepared.
    int OnNewMeasurement();
    void OnStart()
    {
        wavesCountedFrom = 0;
        m_control.OnStart();
    }
    // The kernel's start of a restarted measurement, once its modules are logged in again.
    void OnKernelStart();
    // The operator's Start: a restart still waiting for its modules is completed as the
    // restart would have been.
    void OnStartCommand();
    // Asks first; StopSystem does not.
    void OnStop();
    // A configuration made while a measurement is paused may leave no channel recording
    // waveforms: the recording then ends and the operator is told so, rather than finding
    // later that no wave came after the pause.
    void ConfigurationReplaced();
    // restarting: the next measurement follows at once. A limit's restart whose files still
    // wait for the modules ends with it.
    void StopSystem(bool restarting = false);
    void OnPause();
    void OnOscRecord() { m_control.OnOscRecord(); }
    void OnOscStart();
    void OnOscStop();
    // The kernel's restart at a limit: new files, the kernel starts again by itself. A
    // measurement stopped since the limit (by the operator, or by the kernel for a lost link)
    // is over: nothing restarts. Either that, or a restart that could not make its files, ends
    // the series, what it held counted. A New Measurement the operator answered meanwhile has
    // restarted already, and its files take over what the limit held.
    void Restart();
    void SetKernelStop(bool on) { m_control.kernelStop = on; }

    // The one-second step while the kernel runs: the clock moves on.
    void Tick();
    // The elapsed time as the dialog bar shows it, with the replay speed while reading a file.
    std::string TimeText() const;
    // The elapsed time in hours, minutes and seconds rather than seconds; the view bar's time
    // button switches it.
    bool timeHms = true;

    CMarkerList& Markers() { return m_markers; }
    // The graph windows drop their time markers; the marker list keeps its texts.
    void ClearWindowMarkers();
    CMeasurementControl& Control() { return m_control; }
    // The restart's state and the gate of every start, stop and restart.
    RestartSequence& Sequence() { return m_files.restart; }
    // A recorded file is opened for review: the last measurement's files are closed (empty
    // ones removed) and no measurement stays prepared. A data file brings its own markers, so
    // the last ones go; a waveform file holds none, and the markers of the data file it is
    // opened with stay.
    void ReleaseForReview(bool clearMarkers);
    // The files still open when the program ends get their final heads; empty ones go.
    void CloseOnExit();
    // The measurement prepared will not start (the operator would not switch the modules'
    // power on): its files, which got no byte, go, and New Measurement is offered again.
    void GiveUpPrepared();
    // A measurement runs or is paused, or the kernel stopped it and its notice is still to be
    // handled here: its files are the kernel's until that measurement's stop closes them.
    bool Measuring() const;
    // A restart (at a limit, or the operator's from a running measurement) has made its new
    // files and the kernel is about to start them.
    bool RestartPending() const;
    // The pending restart starts its files with waveform capture, and records the waveforms.
    bool RestartCaptures() const;
    bool RestartRecordsWaves() const;
    // The waveform capture the restart that has just started takes up, as the operator left it.
    void TakeUpCapture();
    // No recorded file may be opened: a measurement holds its files (Measuring), or a file is
    // being read or its reading paused.
    bool ReviewBusy() const;
    // A recorded data file's header taken for review: the frame's header from now on.
    void TakeReviewedHeader(const TAG_MEAS_HEADER& header);
    // The header of the measurement whose records the program holds: the one running or last
    // stopped, or the file under review. Once a new measurement is prepared the frame's header
    // names files that hold nothing yet, beside the times of the one before; until it starts,
    // the one before stands. Null when nothing was recorded or reviewed since then.
    const TAG_MEAS_HEADER* RecordedHeader() const;

private:
    void KeepNextNames();
    // What a limit's restart held for files that will not start is given up: counted as not
    // written, and told. Nothing when nothing is held.
    void EndSeriesOfData();

    // IMeasControlHost
    void StartAcquisition() override;
    bool WriteDataHead(BinaryFile& file) override;
    bool WriteOscHead(BinaryFile& file) override;
    void TakeStartTime() override;
    void HandDataFile(BinaryFile* file) override;
    void HandOscFile(BinaryFile* file) override;
    void StopAcquisition() override;
    void RewriteHeads(BinaryFile* data, BinaryFile* osc, std::int64_t now, bool kernelStop) override;
    std::int64_t Now() override;
    std::int64_t StopTime() override;
    void PauseAcquisition() override;
    void ContinueAcquisition() override;
    bool UnsavedData() override;
    bool UnsavedWaves() override;
    void DataFlushed(std::uint64_t length) override;
    void WavesFlushed() override;
    bool OscRecording() override;
    bool DiskFull() override;
    void SetOscRecording(bool on) override;
    void SetOscRecFlag(int flag) override;
    std::uint32_t OscLimit() override;
    std::uint32_t OscWritten() override;
    void SetOscLimit(std::uint32_t limit) override;
    void StartOsc() override;
    void SetWindowTitle(const std::string& title) override;

    // INewMeasHost
    int GetSdoState() override;
    void StopForRestart() override;
    void ClearTimeMarkersAll() override;
    void TakeBackFiles() override;
    void NewMeas(int restart, int osc) override;
    void SetNewMeasFlag(int value) override;
    void ClearLoaded() override;
    std::uint32_t OscBufferSize() override;
    std::uint32_t Din() override;
    void RestartedClock() override;
    int AskYesNo(const std::string& textUtf8) override;
    int AskOverwrite(const std::string& textUtf8) override;
    std::optional<std::string> ChooseSaveName(bool osc) override;
    void ShowFileError(const std::string& pathUtf8, const FileError& error) override;
    void ShowError(const std::string& textUtf8) override;
    bool TryHeads(BinaryFile* data, BinaryFile* osc) override;
    void SetOscWriteFailed(bool failed) override;

    // IMarkerHost
    int GetSystemState() override;
    std::int32_t InsertTimeMarker(std::uint32_t marker) override;
    void InsertMarkerText(const std::string& textUtf8, std::uint32_t marker) override;
    void AddTimeMarkerToWindows(std::int32_t seconds) override;
    std::optional<std::string> AskMarkerText(std::int32_t seconds) override;

    void ClearMarkers();
    std::optional<std::string> BrowseFileName(bool osc, const std::string& current, std::filesystem::path& folder);
    void EditPreFilter(MeasDetails& details, QWidget& parent);
    // The limits, switches, time settings and pre-filter of the header, handed to the kernel
    // before it prepares the measurement.
    void ApplyKernelSettings(const TAG_MEAS_HEADER& header);
    // The heads are written from the frame's header as it stands; what they store there
    // (start and stop times, sums, block 27) goes back to the frame's header.
    bool WriteHeads(BinaryFile* data, BinaryFile* osc);

    CMainApp& m_app;
    CMainFrame& m_frame;
    CKernel& m_kernel;
    CMeasurementHeads m_heads;
    CNewMeasurement m_files;
    CMeasurementControl m_control;
    CMarkerList m_markers;
    // The frame's header as it stood when its measurement started or stopped, or when a file
    // was taken for review.
    std::optional<TAG_MEAS_HEADER> m_recorded;
    // The frame's header names a measurement prepared and not yet started.
    bool m_headerUnrecorded = false;
};
