#pragma once

#include "main/datafiles/CFileHeaderChecker.h"

#include <string>

class CKernel;
class CMainApp;
class CMainFrame;
class CommandHandlers;
class FrameDataFiles;
class FrameMeasurement;
class FrameOscFiles;

// The header views of the main window: the data-file header of the last measurement or of
// the data file loaded last, and the waveform-file header of the file under review with its
// wave list. Each file is read aside (its build information from a detached reading of its
// image), so viewing a header never changes the kernel's configuration.
class FrameHeaderViews {
public:
    FrameHeaderViews(CMainApp& app, CMainFrame& frame, FrameMeasurement& measurement, FrameDataFiles& dataFiles,
                     FrameOscFiles& oscFiles);

    void RegisterCommands(CommandHandlers& handlers);

    void OnShowHeader();
    void OnShowOscHeader();

private:
    // The measurement header, size and build information of the data file at path, read
    // aside into the frame's header; false when the file cannot be read (the reason shown).
    bool ReadDataFile(const std::string& path, std::uint64_t& size, std::string& hardInfo);
    // The build information the kernel stored for the running measurement.
    std::string RunningBuildInfo() const;

    CMainApp& m_app;
    CMainFrame& m_frame;
    CKernel& m_kernel;
    FrameMeasurement& m_measurement;
    FrameDataFiles& m_dataFiles;
    FrameOscFiles& m_oscFiles;
    CFileHeaderChecker m_checker;
};
