/*
 * Stands in for the kernel behind the frame and touches neither disk nor hardware. Block writes,
 * block removals and configuration opens and saves all work on one in-memory map: a save copies
 * that map under a path, and an open puts such a copy back. Calls a test may want to check leave a
 * trace in public fields, while the values the frame reads come from fields the test can set
 * beforehand.
 */
#pragma once

#include "main/frame/desktop/IFrameKernel.h"

#include <map>
#include <vector>

// The kernel as the desktop sees it: a map of blocks, configuration "files" that are block
// maps too, and the state a test sets.
class FakeFrameKernel : public IFrameKernel {
public:
    using Blocks = std::map<std::uint32_t, std::vector<std::uint8_t>>;

    bool QueryBlock(std::uint32_t id) const override { return blocks.count(id) != 0; }
    // Hands out a copy; nullopt means there is no such block, which keeps it apart from a block of
    // length zero.
    std::optional<std::vector<std::uint8_t>> Block(std::uint32_t id) const override
    {
        const auto it = blocks.find(id);
        if (it == blocks.end())
            return std::nullopt;
        return it->second;
    }
    void UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        blocks[id] = std::vector<std::uint8_t>(bytes, bytes + length);
    }
    void RemoveBlock(std::uint32_t id) override
    {
        // The id is noted even when no such block existed, so the list shows the requests in their
        // order.
        blocks.erase(id);
        removed.push_back(id);
    }
    bool DoOpenConfig(const std::filesystem::path& path) override
    {
        // Noted before the lookup, so a failed open shows up here too.
        opened.push_back(path);
        const auto it = files.find(path);
        if (it == files.end())
            return false;
        // The whole map is replaced, so no block of the earlier configuration survives an open; a
        // failed open leaves the map as it was.
        blocks = it->second;
        return true;
    }
    bool DoSaveConfig(const std::filesystem::path& path) override
    {
        saved.push_back(path);
        files[path] = blocks;
        return saveSucceeds;
    }
    bool CreateConfig() override
    {
        ++wizardRuns;
        return wizardConfirms;
    }
    std::vector<std::uint8_t> ServiceSettings() const override { return service; }
    std::uint32_t SystemState() const override { return state; }
    std::uint16_t SystemType() const override { return systemType; }
    bool IsLoading() const override { return loading; }
    // Inputs count from zero but their names from one: input 2 is "Input 3".
    std::string ParName(std::uint32_t input) const override { return "Input " + std::to_string(input + 1); }
    void SetMaxAmpWnd(bool on) override { maxAmpWnd = on; }
    void SetAmpCountsWnd(bool on) override { ampCountsWnd = on; }
    void MemFailed(const std::string&, std::size_t) override {}
    bool QueryExit() override { return true; }
    bool FinishExit() override { return finishExit; }
    std::filesystem::path ConfigPath() const override { return configPath; }
    void SetNotifyWnd(std::uint64_t window, std::uint32_t message) override
    {
        notifyWindow = window;
        notifyMessage = message;
    }

    Blocks blocks;
    std::map<std::filesystem::path, Blocks> files;
    std::vector<std::uint32_t> removed;
    std::vector<std::filesystem::path> opened;
    std::vector<std::filesystem::path> saved;
    std::vector<std::uint8_t> service = std::vector<std::uint8_t>(80, 7);
    bool saveSucceeds = true;
    int wizardRuns = 0;
    bool wizardConfirms = true; // false: the operator cancels the wizard or its profiles
    std::uint32_t state = 0;
    std::uint16_t systemType = 1;
    bool loading = false;
    bool finishExit = true;
    std::filesystem::path configPath;
    bool maxAmpWnd = false;
    bool ampCountsWnd = false;
    std::uint64_t notifyWindow = 0;
    std::uint32_t notifyMessage = 0;
};
