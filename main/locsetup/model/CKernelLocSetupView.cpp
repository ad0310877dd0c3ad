/*
 * Passes the questions of the location set-up on to the kernel and hands back its answers as they
 * are; nothing is cached here, so each call asks the kernel afresh. LengthUnitKind is the one with
 * a step of its own: it goes through the hardware object and turns the unit into a plain int.
 */
#include "main/locsetup/model/CKernelLocSetupView.h"

#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"

std::uint32_t CKernelLocSetupView::H_GetMaxChannel() const { return kernel_.H_GetMaxChannel(); }

std::string CKernelLocSetupView::H_GetChanString(std::uint32_t channel, std::uint32_t suffix, int twoDigits,
                                                 int numbering) const
{
    return kernel_.H_GetChanString(channel, suffix, twoDigits, numbering);
}

std::uint32_t CKernelLocSetupView::H_GetChannelColor(std::uint32_t channel) const
{
    return kernel_.H_GetChannelColor(channel);
}

int CKernelLocSetupView::H_IsBoardEqual(std::uint32_t a, std::uint32_t b) const { return kernel_.H_IsBoardEqual(a, b); }

std::uint32_t CKernelLocSetupView::GetContrVersion() const { return kernel_.GetContrVersion(); }

std::uint16_t CKernelLocSetupView::GetSystemType() const { return kernel_.GetSystemType(); }

int CKernelLocSetupView::IsEnableParametChan(std::uint32_t channel) const { return kernel_.IsEnableParametChan(channel); }

int CKernelLocSetupView::LengthUnitKind() const
{
    // The hardware pointer may be null; the unit kind is then reported as 0.
    const COrvaneHard* hard = kernel_.GetHardPtr();
    return hard != nullptr ? static_cast<int>(hard->GetLengthUnit()) : 0;
}

void CKernelLocSetupView::ShowFileError(const std::string& pathUtf8, const FileError& error)
{
    kernel_.ShowFileError(pathUtf8, error);
}
