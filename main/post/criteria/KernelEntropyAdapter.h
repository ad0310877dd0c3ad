#pragma once

#include "main/post/criteria/IEntropyKernel.h"

class CDataMan;
class CKernel;

// The entropy window's kernel: the data manager's hit arrays and file statistics and the
// kernel's conversions of a hit's channel and gain.
class KernelEntropyAdapter final : public IEntropyKernel {
public:
    explicit KernelEntropyAdapter(CKernel& kernel) : m_kernel(kernel) {}

    double KernelValue(int key, const TAG_EV_DATA_OUT& hit) const override;
    std::uint32_t Channels() const override;
    const TAG_EV_DATA_OUT* CycleHits(std::uint32_t channel, std::uint32_t* count) const override;
    bool FileRange(int key, double& lower, double& upper) const override;
    bool Replaying() const override;
    void ShowFileError(const std::string& pathUtf8, const FileError& error) override;

private:
    CDataMan* DataMan() const;
    double Microvolts(const TAG_EV_DATA_OUT& hit) const;
    double Rms(const TAG_EV_DATA_OUT& hit) const;

    CKernel& m_kernel;
};
