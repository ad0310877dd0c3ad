/*
 * Answers the set-up's questions by forwarding each call to the kernel, fixing the arguments the
 * dialogs have no say in.
 */
#include "main/locsetup/KernelLocSetupAdapter.h"

#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"

std::uint32_t KernelLocSetupAdapter::H_GetMaxChannel() const
{
    return kernel_.H_GetMaxChannel();
}

std::string KernelLocSetupAdapter::H_GetChanString(std::uint32_t channel) const
{
    return kernel_.H_GetChanString(channel, 0, 1, -1);
}

std::uint32_t KernelLocSetupAdapter::GetContrVersion() const
{
    return kernel_.GetContrVersion();
}

int KernelLocSetupAdapter::LengthUnitKind() const
{
    const COrvaneHard* hard = kernel_.GetHardPtr();
    // With no hardware object the unit falls back to 0, millimetres, so callers need no check of
    // their own.
    return hard ? int(hard->GetLengthUnit()) : 0;
}

void KernelLocSetupAdapter::ShowFileError(const std::string& path, const FileError& error)
{
    kernel_.ShowFileError(path, error);
}
