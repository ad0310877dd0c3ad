#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the main window's desktop asks of the kernel: the configuration image's blocks, the
// system's state and type, the flags the graph windows set, and the configuration files.
// The program answers from the kernel (CKernelFrameLink); tests from a block map.
class IFrameKernel {
public:
    virtual ~IFrameKernel() = default;

    // --- configuration image ---------------------------------------------------------------
    virtual bool QueryBlock(std::uint32_t id) const = 0;
    // A copy of the block's bytes, or none when it does not exist.
    virtual std::optional<std::vector<std::uint8_t>> Block(std::uint32_t id) const = 0;
    virtual void UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length) = 0;
    virtual void RemoveBlock(std::uint32_t id) = 0;
    virtual bool DoOpenConfig(const std::filesystem::path& path) = 0;
    virtual bool DoSaveConfig(const std::filesystem::path& path) = 0;
    // The file the configuration was last read from or saved to; empty for none.
    virtual std::filesystem::path ConfigPath() const = 0;
    // The kernel's configuration wizard; false when the operator cancelled it.
    virtual bool CreateConfig() = 0;
    // Block 253 as the data manager holds it now.
    virtual std::vector<std::uint8_t> ServiceSettings() const = 0;

    // --- state -----------------------------------------------------------------------------
    // 0 stopped, 1 acquiring, 3 paused.
    virtual std::uint32_t SystemState() const = 0;
    virtual std::uint16_t SystemType() const = 0;
    // A data file is being read.
    virtual bool IsLoading() const = 0;
    virtual std::string ParName(std::uint32_t input) const = 0;

    // --- flags of the graph windows -------------------------------------------------------
    virtual void SetMaxAmpWnd(bool on) = 0;
    virtual void SetAmpCountsWnd(bool on) = 0;

    // --- life ------------------------------------------------------------------------------
    virtual void MemFailed(const std::string& label, std::size_t bytes) = 0;
    // The kernel's own exit questions (the changed configuration's save); false keeps the
    // program, and then nothing has ended.
    virtual bool QueryExit() = 0;
    // Once every question is answered and the measurement has ended: the hardware is shut
    // down for the exit; false keeps the program.
    virtual bool FinishExit() = 0;
    virtual void SetNotifyWnd(std::uint64_t window, std::uint32_t message) = 0;
};
