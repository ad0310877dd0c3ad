#pragma once

#include <filesystem>

class QMainWindow;

// What the application object needs of its main frame at start-up: the window to create and
// show, and the openers of the files named on the command line. The frame is made after the
// kernel has started and lives until the application object goes.
class IAppFrame {
public:
    virtual ~IAppFrame() = default;

    // Creates the frame's window (bars, child windows, kernel notifications); false ends the
    // program.
    virtual bool LoadFrame() = 0;
    virtual QMainWindow& Window() = 0;

    virtual void LoadDataFile(const std::filesystem::path& path, int continueReading, int fromOsc) = 0;
    virtual void SdoFileOpen(const std::filesystem::path& path, int flag) = 0;
    virtual void OpenCalibrFile(const std::filesystem::path& path, int flag) = 0;
    virtual void OpenLocFile(const std::filesystem::path& path, int flag) = 0;
    virtual void LoadPicture(const std::filesystem::path& path) = 0;
    virtual void OpenProject(const std::filesystem::path& path) = 0;
    virtual void Load3DModel(const std::filesystem::path& path) = 0;

    // The data-file filter of the command line, run without a window: the source filtered by
    // the newest set of the filters file into the output (and the waveform output when
    // named). The exit code: 0 when the output was written whole, else non-zero with the
    // reason reported. A frame that cannot run it refuses.
    virtual int OpenDataFileFiltered(const std::filesystem::path& /*source*/, const std::filesystem::path& /*output*/,
                                     const std::filesystem::path& /*filterFile*/, const std::filesystem::path& /*osc*/)
    {
        return 1;
    }

    // The idle step of a long operation that serves the program's messages (command states).
    virtual void OnIdle() {}
};
