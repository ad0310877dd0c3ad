/*
 * Lets graph windows query a CKernel through the IGraphViewKernel interface, so that they depend
 * on the interface alone. Apart from UpdateOSCThres, which passes a threshold on to the kernel,
 * the methods only read.
 */
#pragma once

#include "main/graphs/IGraphViewKernel.h"

class CKernel;

// The graph windows' own kernel calls answered by the kernel.
class CKernelViewLink final : public IGraphViewKernel {
public:
    explicit CKernelViewLink(CKernel& kernel) : m_kernel(kernel) {}

    std::string ChannelName(int channel) const override;
    void UpdateOSCThres(std::int32_t channel, std::int32_t input, std::int32_t threshold) override;
    int LineThickness() const override;
    bool IsRMSOff() const override;
    bool IsOffline() const override;
    bool IsWaveFileView() const override;
    bool IsReadingData() const override;
    bool IsDataFileView() const override;
    bool IsSyncScrolling() const override;
    bool IsShowedServText(std::uint32_t type) const override;
    COLORREF ServColor(std::uint32_t type) const override;
    COLORREF GraphBackColor() const override;
    COLORREF AxisBackColor() const override;
    COLORREF AxisTextColor() const override;

private:
    // A reference without ownership, so the kernel must live longer than this object and the views
    // using it.
    CKernel& m_kernel;
};
