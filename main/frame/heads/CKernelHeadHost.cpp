/*
 * Gives file-head code its access to the kernel: version lookup, configuration saving, error
 * display and the flag for a failed oscillogram write. The two callbacks may be empty; the version
 * is then 0 and saving the state does nothing.
 */
#include "main/frame/heads/CKernelHeadHost.h"

#include "kernel/CConfigMan.h"
#include "kernel/CKernel.h"
#include "kernel/IHardwareManager.h"

CKernelHeadHost::CKernelHeadHost(CKernel& kernel,
                                 std::function<std::uint32_t()> controllerVersion,
                                 std::function<void()> saveState)
    : kernel_(kernel)
    , controllerVersion_(std::move(controllerVersion))
    , saveState_(std::move(saveState))
{
}

std::uint32_t CKernelHeadHost::GetContrVersion()
{
    return controllerVersion_ ? controllerVersion_() : 0;
}

int CKernelHeadHost::DoSaveConfigData(BinaryFile& file)
{
    CConfigMan* config = kernel_.GetConfigMan();
    if (config == nullptr)
        return 0;
    // Runs before the configuration is written; a kernel without a hardware manager still gets its
    // file.
    if (IHardwareManager* hardware = kernel_.GetHardPtr())
        hardware->SaveConfigBlocks();
    return config->WriteCfgFile(file) ? 1 : 0;
}

void CKernelHeadHost::ShowFileError(const std::string& pathUtf8, const FileError& error)
{
    kernel_.ShowFileError(pathUtf8, error);
}

void CKernelHeadHost::SaveState()
{
    if (saveState_)
        saveState_();
}

void CKernelHeadHost::SetOscWriteFailed()
{
    kernel_.m_bOscWriteFailed = 1;
}
