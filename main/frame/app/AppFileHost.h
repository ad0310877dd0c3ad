#pragma once

#include "main/datafiles/IFrameFileHost.h"

class CMainApp;

// The services of the frame's small file formats (filter-set files) over the application:
// its message boxes, the kernel's file-error and memory boxes, the controller version. It
// needs no main window, so that a run without one can read a filters file too.
class AppFileHost final : public IFrameFileHost {
public:
    explicit AppFileHost(CMainApp& app) : m_app(app) {}

    void ErrMsg(std::uint32_t stringId) override;
    void ShowFileError(const std::string& pathUtf8, const FileError& error) override;
    int MemFailed(const std::string& label, std::size_t bytes) override;
    std::uint32_t GetContrVersion() override;
    std::string Text(std::uint32_t stringId) override;

private:
    CMainApp& m_app;
};
