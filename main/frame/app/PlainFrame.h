#pragma once

#include "main/frame/app/IAppFrame.h"

#include <memory>
#include <string>

class CMainFrame;

// The main window as the start-up shows it while the frame has no file commands yet: files
// named on the command line are not opened.
class PlainFrame final : public IAppFrame {
public:
    explicit PlainFrame(const std::string& title);
    ~PlainFrame() override;

    bool LoadFrame() override { return true; }
    QMainWindow& Window() override;

    void LoadDataFile(const std::filesystem::path&, int, int) override {}
    void SdoFileOpen(const std::filesystem::path&, int) override {}
    void OpenCalibrFile(const std::filesystem::path&, int) override {}
    void OpenLocFile(const std::filesystem::path&, int) override {}
    void LoadPicture(const std::filesystem::path&) override {}
    void OpenProject(const std::filesystem::path&) override {}
    void Load3DModel(const std::filesystem::path&) override {}

private:
    std::unique_ptr<CMainFrame> m_frame;
};
