#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the shared drawing objects ask of the kernel: the handler registration, the channel and
// service-line colours, the line thickness and the stored fonts block. CKernelGdi answers from
// the kernel; tests answer from a table.
class IGdiKernel {
public:
    virtual ~IGdiKernel() = default;

    virtual std::uint32_t RegisterHandler(std::uint32_t list, std::uint64_t window,
                                          std::uint32_t message) = 0;
    virtual std::uint32_t MaxChannel() const = 0;
    // Signed as the count is kept (a 16-bit value widened with its sign).
    virtual std::int32_t MaxServ() const = 0;
    virtual std::uint32_t TotalColor() const = 0;
    virtual int LineThickness() const = 0;
    virtual std::uint32_t ChannelColor(std::uint32_t index) const = 0;
    // The waveform colour of the channel; unchanged when the kernel has none.
    virtual void OscColor(std::uint32_t index, std::uint32_t& colour) const = 0;
    virtual std::uint32_t ServColor(std::uint32_t index) const = 0;
    // Non-zero when the stored block has exactly `length` bytes and was copied.
    virtual int GetConfigBlock(std::uint32_t id, void* buffer, std::uint32_t length) const = 0;
    virtual void UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length) = 0;
    virtual void MemFailed(const std::string& label, std::size_t bytes) = 0;
};
