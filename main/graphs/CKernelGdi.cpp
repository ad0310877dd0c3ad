/*
 * Hands calls for handlers, colours, channel counts and configuration blocks on to the kernel;
 * only MaxServ and OscColor add a step of their own.
 */
#include "main/graphs/CKernelGdi.h"

#include "kernel/core/CKernel.h"

std::uint32_t CKernelGdi::RegisterHandler(std::uint32_t list, std::uint64_t window, std::uint32_t message)
{
    return m_kernel.D_RegisterHandler(list, window, message);
}

std::uint32_t CKernelGdi::MaxChannel() const
{
    return m_kernel.H_GetMaxChannel();
}

std::int32_t CKernelGdi::MaxServ() const
{
    // Narrowing to 16 signed bits turns a returned 0xFFFF into -1.
    return static_cast<std::int16_t>(m_kernel.GetMaxServ());
}

std::uint32_t CKernelGdi::TotalColor() const
{
    return m_kernel.H_GetTotalColor();
}

int CKernelGdi::LineThickness() const
{
    return m_kernel.H_GetLineThickness();
}

std::uint32_t CKernelGdi::ChannelColor(std::uint32_t index) const
{
    return m_kernel.H_GetChannelColor(index);
}

void CKernelGdi::OscColor(std::uint32_t index, std::uint32_t& colour) const
{
    // The kernel call gets room for two colours, both starting as the caller's. If the kernel
    // leaves the first entry alone, the caller's colour is unchanged; the second entry is dropped.
    std::uint32_t colours[2] = {colour, colour};
    m_kernel.H_GetOSCColor(index, colours);
    colour = colours[0];
}

std::uint32_t CKernelGdi::ServColor(std::uint32_t index) const
{
    return m_kernel.H_GetServColor(index);
}

int CKernelGdi::GetConfigBlock(std::uint32_t id, void* buffer, std::uint32_t length) const
{
    return m_kernel.GetConfigBlock(id, buffer, length);
}

void CKernelGdi::UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length)
{
    m_kernel.UpdateConfigBlock(id, data, length);
}

void CKernelGdi::MemFailed(const std::string& label, std::size_t bytes)
{
    m_kernel.MemFailed(label, bytes);
}
