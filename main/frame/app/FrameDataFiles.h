#pragma once

#include "main/frame/files/CDataFileOpener.h"
#include "main/frame/files/IDataFileHost.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/frame/menu/IReplayHost.h"
#include "main/frame/menu/ReplayCommands.h"

#include "common/CMarkerTexts.h"

#include <filesystem>
#include <functional>

class CKernel;
class CMainApp;
class CMainFrame;
class CommandHandlers;
class FrameMeasurement;

// Opening a recorded data file in the main window: the header dialog, the file's image as the
// kernel's configuration, the replay through the kernel into the windows, then the recent
// list and the title. With "Show result diagrams only" the file is read whole at once;
// otherwise it is replayed at the chosen speed while the operator works on, and the file
// reading panel speeds it up, slows it down, pauses, continues or cancels it.
class FrameDataFiles final : private IDataFileHost, private IReplayHost {
public:
    FrameDataFiles(CMainApp& app, CMainFrame& frame, FrameMeasurement& measurement);

    void RegisterCommands(CommandHandlers& handlers);
    // The open-file prompt, then the file.
    void OnDataOpen();
    int LoadDataFile(const std::filesystem::path& path, int continueReading, int fromOscFile);
    // The open data file's location data read again through the location windows (the whole
    // file opened anew with reloadAll, as a parametric gate needs); without a file under
    // review, the file the last measurement wrote. 1 when it was read, 0 when there is no such
    // file, the reading is busy or the file cannot be read.
    int LoadLocData(int reloadAll);
    const std::string& DataFileName() const { return m_opener.DataFileName(); }
    // The marker texts of the measurement shown, also while its location data are read again:
    // that reading brings the file's markers back without their texts.
    const CMarkerTexts& MarkerTexts() const;
    // The graph windows' scrolling as the last opening chose it.
    std::int32_t ScrollMode() const { return m_opener.options.scroll; }
    // The options of the last opening, which the data-file views share.
    DataOpenOptions& OpenOptions() { return m_opener.options; }
    // The title of what is reviewed: the data file with its reading's state when one is
    // loaded, then the waveform file under review.
    void ShowReviewTitle();

    // After a reading that was not paused: the waveform review follows the data file read
    // (the waveform file its dialog found, whether it was asked to open it, and whether the
    // waveform file's opening asked for this data file); may be empty.
    std::function<void(const std::string& oscPath, bool openOscFile, bool fromOscFile)> followOscFile;
    // A data file's opening was confirmed: the waveform counts of the view bar start again,
    // the shown wave's number stays while a waveform file is under review; may be empty.
    std::function<void()> clearWaveCounts;
    // The title's end naming the waveform file under review (" " and its full path), or
    // empty; may be empty.
    std::function<std::string()> oscTitle;
    // The bars after a reading; may be empty.
    std::function<void()> refreshBars;
    // The open project's folder for the open prompt (empty: none); see FrameProjects.
    std::function<std::filesystem::path(const std::string& command)> projectFolder;
    // The replay feeds the location, post-processing or calibration windows too (a location
    // scheme, a velocity scheme or a calibration is open, or such windows exist); none: no.
    // Called as each reading starts: the windows it feeds prepare for it.
    std::function<bool()> feedsLocationWindows;
    // Shows or hides the file reading panel; may be empty.
    std::function<void(bool shown)> showReadPanel;
    // Rewrites the elapsed-time text (it shows the replay's speed); may be empty.
    std::function<void()> updateTimeText;

private:
    // The location data of the data file read from its record at firstRecord (0: its first).
    int ReadLocation(const std::string& name, std::uint64_t firstRecord);
    bool Busy() override;
    const CFileHeaderChecker& Checker() override { return m_checker; }
    void ShowFileError(const std::string& path, const FileError& error) override;
    void SetRecordGain(std::int32_t flag) override;
    void SetHardVersion(std::uint32_t version) override;
    bool RunHeaderDialog(DataOpenRequest& request) override;
    void CloseMeasurementFiles() override;
    void TakeHeader(const TAG_MEAS_HEADER& header, bool realTimeRange) override;
    void ApplyOptions(const DataOpenOptions& options) override;
    bool OpenConfig(BinaryFile& file, std::int32_t readSettings) override;
    void SetLoading(bool loading) override;
    void LoadData(BinaryFile& file, std::uint32_t contentFlags, std::int32_t resume) override;
    bool ReadPaused() override;
    void AfterReading(const std::string& path, const DataOpenRequest& request, bool fromOscFile) override;
    // A file whose end cuts its last record off holds fewer hits than were written: the
    // operator is told once, after the reading, with the count its header gives.
    void WarnCutLastRecord(const std::string& path, const TAG_MEAS_HEADER& header);

    // IReplayHost: the file reading panel's commands.
    int ReadSpeed() const override;
    void SetReadSpeed(int index) override;
    void UpdateTimeText() override;
    void StopReading() override;
    bool IsReadPaused() const override;
    void SetReadPaused(bool paused) override;
    void SetReadStatus(const std::string& status) override;
    void ShowTitleWithStatus() override;
    void ContinueReading() override;
    void HideReadPanel() override;

    CMainApp& m_app;
    CMainFrame& m_frame;
    CKernel& m_kernel;
    FrameMeasurement& m_measurement;
    CFileHeaderChecker m_checker;
    CDataFileOpener m_opener;
    ReplayCommands m_replay;
    // " - READING PAUSED" or " - READING CANCELED" after the file's name in the title.
    std::string m_readStatus;
    // The measurement's marker texts while its location data are read again.
    CMarkerTexts m_textsAside;
    bool m_textsSetAside = false;
};
