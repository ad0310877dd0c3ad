#pragma once

#include "main/frame/files/CDataFileOpener.h"
#include "main/frame/files/IDataFileHost.h"
#include "main/frame/heads/CFileHeaderChecker.h"

#include <filesystem>
#include <functional>

class CKernel;
class CMainApp;
class CMainFrame;
class CommandHandlers;
class FrameMeasurement;

// Opening a recorded data file in the main window: the header dialog, the file's image as the
// kernel's configuration, the replay through the kernel into the windows, then the recent
// list and the title.
class FrameDataFiles final : private IDataFileHost {
public:
    FrameDataFiles(CMainApp& app, CMainFrame& frame, FrameMeasurement& measurement);

    void RegisterCommands(CommandHandlers& handlers);
    // The open-file prompt, then the file.
    void OnDataOpen();
    int LoadDataFile(const std::filesystem::path& path, int continueReading, int fromOscFile);
    const std::string& DataFileName() const { return m_opener.DataFileName(); }
    // The graph windows' scrolling as the last opening chose it.
    std::int32_t ScrollMode() const { return m_opener.options.scroll; }

    // After reading: opens the waveform file the dialog found; may be empty.
    std::function<void(const std::string& path)> openOscFile;
    // Whether the reading feeds windows beyond the graphs (location groups, a velocity or
    // calibration scheme): the kernel then hands them each interval; may be empty.
    std::function<bool()> feedsWindows;
    // The bars after a reading; may be empty.
    std::function<void()> refreshBars;
    // The open project's folder for the open prompt (empty: none); see FrameProjects.
    std::function<std::filesystem::path(const std::string& command)> projectFolder;

private:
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

    CMainApp& m_app;
    CMainFrame& m_frame;
    CKernel& m_kernel;
    FrameMeasurement& m_measurement;
    CFileHeaderChecker m_checker;
    CDataFileOpener m_opener;
};
