/*
 * Lets the main window's desktop code reach a CKernel through the IFrameKernel interface. Apart
 * from a reference to the kernel it holds no state, so each answer is the kernel's own at the
 * moment of the call.
 */
#pragma once

#include "main/frame/desktop/IFrameKernel.h"

class CKernel;

// The main window's desktop answered by the kernel.
class CKernelFrameLink final : public IFrameKernel {
public:
    explicit CKernelFrameLink(CKernel& kernel) : m_kernel(kernel) {}

    bool QueryBlock(std::uint32_t id) const override;
    // nullopt means there is no such block, while an empty vector means the block exists but has
    // no data pointer; otherwise the bytes are a copy.
    std::optional<std::vector<std::uint8_t>> Block(std::uint32_t id) const override;
    void UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length) override;
    void RemoveBlock(std::uint32_t id) override;
    bool DoOpenConfig(const std::filesystem::path& path) override;
    bool DoSaveConfig(const std::filesystem::path& path) override;
    bool CreateConfig() override;
    std::vector<std::uint8_t> ServiceSettings() const override;
    std::uint32_t SystemState() const override;
    std::uint16_t SystemType() const override;
    bool IsLoading() const override;
    std::string ParName(std::uint32_t input) const override;
    void SetMaxAmpWnd(bool on) override;
    void SetAmpCountsWnd(bool on) override;
    void MemFailed(const std::string& label, std::size_t bytes) override;
    // Comes before FinishExit: this stores the hardware's blocks and asks about saving, and may
    // still be refused.
    bool QueryExit() override;
    bool FinishExit() override;
    std::filesystem::path ConfigPath() const override;
    void SetNotifyWnd(std::uint64_t window, std::uint32_t message) override;

private:
    // Not owned: the kernel has to outlive this link.
    CKernel& m_kernel;
};
