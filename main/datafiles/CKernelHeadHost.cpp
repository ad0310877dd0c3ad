/*
 * Forwards the head writer's requests to the kernel object or to the two callables given at
 * construction. The kernel is held by reference and must outlive the host.
 */
#include "main/datafiles/CKernelHeadHost.h"

#include "kernel/config/CConfigMan.h"
#include "kernel/core/CKernel.h"
#include "kernel/managers/IHardwareManager.h"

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
    // Asked at each call, so a version that changes after construction is seen; without a callable
    // it is 0.
    return controllerVersion_ ? controllerVersion_() : 0;
}

int CKernelHeadHost::DoSaveConfigData(BinaryFile& file)
{
    return kernel_.DoSaveConfigData(&file);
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
    // The flag is only raised here; this class does not clear it.
    kernel_.m_bOscWriteFailed = 1;
}
