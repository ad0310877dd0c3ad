/*
 * Adapts a CKernel to the ILocSetupKernel interface, so that code written against the interface
 * can use the kernel without depending on its type.
 */
#pragma once

#include "main/locsetup/model/ILocSetupKernel.h"

class CKernel;

// The location set-up's view of the real kernel.
class CKernelLocSetupView : public ILocSetupKernel {
public:
    explicit CKernelLocSetupView(CKernel& kernel) : kernel_(kernel) {}

    std::uint32_t H_GetMaxChannel() const override;
    std::string H_GetChanString(std::uint32_t channel, std::uint32_t suffix, int twoDigits,
                                int numbering) const override;
    std::uint32_t H_GetChannelColor(std::uint32_t channel) const override;
    int H_IsBoardEqual(std::uint32_t a, std::uint32_t b) const override;
    std::uint32_t GetContrVersion() const override;
    std::uint16_t GetSystemType() const override;
    int IsEnableParametChan(std::uint32_t channel) const override;
    int LengthUnitKind() const override;
    void ShowFileError(const std::string& pathUtf8, const FileError& error) override;

private:
    // Held by reference and not owned: the kernel must outlive this view, and the view cannot be
    // reassigned.
    CKernel& kernel_;
};
