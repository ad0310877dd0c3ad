#include "main/frame/desktop/CKernelFrameLink.h"

#include "kernel/config/CConfigMan.h"
#include "kernel/managers/IHardwareManager.h"

#include "kernel/core/CKernel.h"

bool CKernelFrameLink::QueryBlock(std::uint32_t id) const
{
    return m_kernel.QueryBlock(id) != 0;
}

std::optional<std::vector<std::uint8_t>> CKernelFrameLink::Block(std::uint32_t id) const
{
    if (!m_kernel.QueryBlock(id))
        return std::nullopt;
    std::uint32_t length = 0;
    const std::uint8_t* data = m_kernel.GetBlockPtr_T(id, &length);
    if (data == nullptr)
        return std::vector<std::uint8_t>{};
    return std::vector<std::uint8_t>(data, data + length);
}

void CKernelFrameLink::UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length)
{
    m_kernel.UpdateConfigBlock(id, data, length);
}

void CKernelFrameLink::RemoveBlock(std::uint32_t id)
{
    m_kernel.RemoveBlock(id);
}

bool CKernelFrameLink::DoOpenConfig(const std::filesystem::path& path)
{
    return m_kernel.DoOpenConfig(path) != 0;
}

bool CKernelFrameLink::DoSaveConfig(const std::filesystem::path& path)
{
    return m_kernel.DoSaveConfig(path) != 0;
}

bool CKernelFrameLink::CreateConfig()
{
    // The kernel leaves a reviewed file for the live channels once the wizard is finished,
    // and shows it again when the new configuration is given up.
    return m_kernel.H_CreateConfig();
}

std::vector<std::uint8_t> CKernelFrameLink::ServiceSettings() const
{
    std::vector<std::uint8_t> bytes;
    m_kernel.GetServiceSettings(bytes);
    return bytes;
}

std::uint32_t CKernelFrameLink::SystemState() const
{
    return m_kernel.GetSystemState();
}

std::uint16_t CKernelFrameLink::SystemType() const
{
    return m_kernel.GetSystemType();
}

bool CKernelFrameLink::IsLoading() const
{
    return m_kernel.m_bLoading.load() != 0;
}

std::string CKernelFrameLink::ParName(std::uint32_t input) const
{
    std::string name;
    m_kernel.H_GetParName(&name, input);
    return name;
}

void CKernelFrameLink::SetMaxAmpWnd(bool on)
{
    m_kernel.m_bMaxAmpWnd = on ? 1 : 0;
}

void CKernelFrameLink::SetAmpCountsWnd(bool on)
{
    m_kernel.m_bAmpCountsWnd = on ? 1 : 0;
}

void CKernelFrameLink::MemFailed(const std::string& label, std::size_t bytes)
{
    m_kernel.MemFailed(label, bytes);
}

bool CKernelFrameLink::QueryExit()
{
    // A file under review shows its own channels; the configuration kept is the live one.
    if (m_kernel.m_bDataLoaded != 0 || m_kernel.m_bOscLoaded != 0)
        m_kernel.H_RestoreChannels();
    // The hardware's blocks go into the image before the save question; the hardware itself
    // is shut down only once every question is answered (FinishExit).
    IHardwareManager* hardware = m_kernel.GetHardwareManager();
    CConfigMan* config = m_kernel.GetConfigMan();
    if (hardware == nullptr || config == nullptr)
        return true;
    hardware->SaveConfigBlocks();
    return config->QueryExit() != 0;
}

std::filesystem::path CKernelFrameLink::ConfigPath() const
{
    const CConfigMan* config = m_kernel.GetConfigMan();
    return config != nullptr ? config->GetPath() : std::filesystem::path();
}

bool CKernelFrameLink::FinishExit()
{
    IHardwareManager* hardware = m_kernel.GetHardwareManager();
    return hardware == nullptr || hardware->QueryExit() != 0;
}

void CKernelFrameLink::SetNotifyWnd(std::uint64_t window, std::uint32_t message)
{
    m_kernel.SetNotifyWnd(window, message);
}
