/*
 * Lets the set-up dialogs reach the kernel through a narrow interface that a test can replace.
 */
#pragma once

#include "main/locsetup/ILocSetupKernel.h"

class CKernel;

// The location set-up's view of the real kernel.
class KernelLocSetupAdapter final : public ILocSetupKernel {
public:
    explicit KernelLocSetupAdapter(CKernel& kernel) : kernel_(kernel) {}

    std::uint32_t H_GetMaxChannel() const override;
    std::string H_GetChanString(std::uint32_t channel) const override;
    std::uint32_t GetContrVersion() const override;
    int LengthUnitKind() const override;
    void ShowFileError(const std::string& path, const FileError& error) override;

private:
    // Held by reference and not owned, so the kernel must outlive the adapter.
    CKernel& kernel_;
};
