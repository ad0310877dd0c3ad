#pragma once

#include "main/frame/files/COscFileOpener.h"
#include "main/frame/files/IOscFileHost.h"
#include "main/datafiles/CFileHeaderChecker.h"

#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CKernel;
class CLoadProgressDlg;
class CMainApp;
class CMainFrame;
class CommandHandlers;
class FrameDataFiles;
class FrameMeasurement;

// Opening a recorded waveform file in the main window and stepping through its waves: the
// header dialog with the wave list, the file's image as the kernel's configuration, the
// shown wave handed to the kernel and from it to the oscilloscope windows.
class FrameOscFiles final : private IOscFileHost {
public:
    FrameOscFiles(CMainApp& app, CMainFrame& frame, FrameMeasurement& measurement, FrameDataFiles& dataFiles);
    ~FrameOscFiles() override;

    void RegisterCommands(CommandHandlers& handlers);
    void OnOscOpen();
    int SdoFileOpen(const std::filesystem::path& path, int fromDataFile);
    // Shows wave `waveIndex` (from 0) of a waveform file, opening the file without its header
    // dialog when it is not the one under review (empty: that one); with showWindow the
    // wave's oscilloscope window is maximised. Non-zero when the wave was shown.
    int LoadNumOSC(const std::filesystem::path& path, std::uint32_t waveIndex, int showWindow);
    COscFileOpener& Opener() { return m_opener; }

    // " " and the full path of the waveform file under review, for the title; empty without one.
    std::string ReviewTitle() const;
    // A waveform file is under review and no data file is being read: the time button tells
    // the shown wave's time.
    bool ShowsWaveTime() const;
    // The shown wave's time from the start of its measurement (a blank without a shown wave).
    std::string WaveTimeText(bool hms) const;
    // A data file was read (not paused): the review of its own waveform file shows its wave
    // again; any other review ends, and the data file's waveform file is opened when asked.
    void FollowDataFile(const std::string& foundOscPath, bool openOscFile, bool fromOscFile);
    // The review ends: the kernel no longer browses a waveform file, next and previous are
    // off, and the view bar's waveform read-outs are cleared.
    void CloseReview();

    // The bars after a wave was shown; may be empty.
    std::function<void()> refreshBars;
    // Writes the time button's text; may be empty.
    std::function<void(const std::string& text)> showTime;
    // Clears the waveform number and time of the view bar and the kernel's counters.
    std::function<void()> resetOscCount;
    // Writes the view bar's count of the data file's hits; may be empty.
    std::function<void(const std::string& text)> showHitCount;
    // Refills the view bar's location group box.
    std::function<void()> fillGroupCombo;
    // The open project's folder for the open prompt (empty: none); see FrameProjects.
    std::function<std::filesystem::path(const std::string& command)> projectFolder;

private:
    bool Busy() override;
    const CFileHeaderChecker& Checker() override { return m_checker; }
    void ShowFileError(const std::string& path, const FileError& error) override;
    // The count and the listing of the waves each show a progress dialog over the frame; the
    // operator's cancel there is asked once more.
    bool Progress(Scan scan, int percent) override;
    void ProgressEnd() override;
    std::vector<std::string> ChannelNames(BinaryFile& file, std::uint64_t imageOffset) override;
    void WarnDamagedWave(const std::string& path, std::uint32_t wave) override;
    bool RunOscHeaderDialog(OscOpenRequest& request) override;
    void CloseMeasurementFiles() override;
    bool DataLoaded() override;
    std::uint32_t LoadedChannels() override;
    const TAG_MEAS_HEADER& LoadedHeader() override;
    bool OpenConfig(BinaryFile& file, std::int32_t readSettings) override;
    void SetOscLoaded(std::uint32_t din) override;
    bool LoadWave(BinaryFile& file, std::uint64_t position, std::uint32_t bufferSamples, int rebuild,
                  int forceReset) override;
    void DropLoadedData() override;
    void ShowWaveInfo() override;
    void OpenDataFile(const std::string& path) override;

    CMainApp& m_app;
    CMainFrame& m_frame;
    CKernel& m_kernel;
    FrameMeasurement& m_measurement;
    FrameDataFiles& m_dataFiles;
    CFileHeaderChecker m_checker;
    COscFileOpener m_opener;
    // Set while LoadNumOSC opens a file: the wave to show, and no dialog.
    std::optional<std::uint32_t> m_quietWave;
    // The progress of the scan under way, once asked for: without a dialog that could not be
    // made, the scan goes on without one.
    std::optional<Scan> m_progressScan;
    std::unique_ptr<CLoadProgressDlg> m_progress;
};
