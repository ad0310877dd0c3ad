/*
 * Answers the graph windows' questions by forwarding each to the kernel and turning its integer
 * flags into bool. Nothing is cached, so a changed colour or loading state shows at the next call.
 * Only the channel name and the oscilloscope threshold check their arguments first, because the
 * kernel takes unsigned numbers where the views pass signed ones.
 */
#include "main/frame/desktop/CKernelViewLink.h"

#include "kernel/core/CKernel.h"

std::string CKernelViewLink::ChannelName(int channel) const
{
    // A channel axis runs one place past its last channel: that place names none.
    if (channel < 0 || static_cast<std::uint32_t>(channel) >= m_kernel.H_GetMaxChannel())
        return {};
    return m_kernel.H_GetChanString(static_cast<std::uint32_t>(channel), 0, 0, 0);
}

void CKernelViewLink::UpdateOSCThres(std::int32_t channel, std::int32_t input, std::int32_t threshold)
{
    // Without this test the casts would turn -1 into 4294967295, so a call with any negative
    // argument is dropped whole and nothing is changed.
    if (channel >= 0 && input >= 0 && threshold >= 0)
        m_kernel.H_UpdateOSCThres(static_cast<std::uint32_t>(channel), static_cast<std::uint32_t>(input),
                                  static_cast<std::uint32_t>(threshold));
}

int CKernelViewLink::LineThickness() const
{
    return m_kernel.H_GetLineThickness();
}

bool CKernelViewLink::IsRMSOff() const
{
    return m_kernel.H_IsRMSOff() != 0;
}

bool CKernelViewLink::IsOffline() const
{
    return m_kernel.IsOffline() != 0;
}

bool CKernelViewLink::IsWaveFileView() const
{
    return m_kernel.m_bOscLoaded.load() != 0;
}

bool CKernelViewLink::IsReadingData() const
{
    return m_kernel.m_bLoading.load() != 0;
}

bool CKernelViewLink::IsDataFileView() const
{
    // Separate from m_bOscLoaded, which IsWaveFileView reads: each flag stands for its own kind of
    // file.
    return m_kernel.m_bDataLoaded.load() != 0;
}

bool CKernelViewLink::IsSyncScrolling() const
{
    return m_kernel.m_bSyncScroll.load() != 0;
}

bool CKernelViewLink::IsShowedServText(std::uint32_t type) const
{
    return m_kernel.H_IsShowedServText(type) != 0;
}

COLORREF CKernelViewLink::ServColor(std::uint32_t type) const
{
    return m_kernel.H_GetServColor(type);
}

COLORREF CKernelViewLink::GraphBackColor() const
{
    return m_kernel.m_crGraphBack;
}

COLORREF CKernelViewLink::AxisBackColor() const
{
    return m_kernel.m_crAxisBack;
}

COLORREF CKernelViewLink::AxisTextColor() const
{
    return m_kernel.m_crAxisText;
}
