#pragma once

#include "main/datafiles/IFileHeadHost.h"

#include <functional>

class CKernel;

// The file heads' host over the kernel object: its configuration image (after the hardware
// stored its blocks), its file-error box and its waveform-write flag. The controller version
// and the frame's state saving come from the caller, which owns them.
class CKernelHeadHost final : public IFileHeadHost {
public:
    CKernelHeadHost(CKernel& kernel, std::function<std::uint32_t()> controllerVersion,
                    std::function<void()> saveState = {});

    std::uint32_t GetContrVersion() override;
    int DoSaveConfigData(BinaryFile& file) override;
    void ShowFileError(const std::string& pathUtf8, const FileError& error) override;
    void SaveState() override;
    void SetOscWriteFailed() override;

private:
    CKernel& kernel_;
    std::function<std::uint32_t()> controllerVersion_;
    std::function<void()> saveState_;
};
