/*
 * Carries the IGdiKernel interface over to one CKernel, so that drawing code can depend on the
 * interface alone. Handler registration, channel and colour values, configuration blocks and
 * reports of failed memory all pass through here. The kernel reference is the object's whole
 * state, and the kernel must outlive it.
 */
#pragma once

#include "main/graphs/IGdiKernel.h"

class CKernel;

// The shared drawing objects' questions answered by the kernel.
class CKernelGdi final : public IGdiKernel {
public:
    explicit CKernelGdi(CKernel& kernel) : m_kernel(kernel) {}

    std::uint32_t RegisterHandler(std::uint32_t list, std::uint64_t window,
                                  std::uint32_t message) override;
    std::uint32_t MaxChannel() const override;
    std::int32_t MaxServ() const override;
    std::uint32_t TotalColor() const override;
    int LineThickness() const override;
    std::uint32_t ChannelColor(std::uint32_t index) const override;
    void OscColor(std::uint32_t index, std::uint32_t& colour) const override;
    std::uint32_t ServColor(std::uint32_t index) const override;
    int GetConfigBlock(std::uint32_t id, void* buffer, std::uint32_t length) const override;
    void UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length) override;
    void MemFailed(const std::string& label, std::size_t bytes) override;

private:
    CKernel& m_kernel;
};
