#pragma once

#include "kernel/hardware/IConfigBlocks.h"

#include <cstdint>
#include <mutex>
#include <vector>

// An in-memory configuration store with the store's block rules, for tests and for tools
// that need no file: an update of the same length overwrites in place and marks the image
// modified only when a byte changes; another length leaves a dead entry and appends; a
// removal compacts and always marks the image modified.
class MemoryConfigBlocks : public IConfigBlocks {
public:
    int QueryBlock(std::uint32_t id) override;
    int GetConfigBlock(std::uint32_t id, void* buffer, std::uint32_t length) override;
    bool CopyConfigBlock(std::uint32_t id, std::vector<std::uint8_t>& out) override;
    void UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length) override;
    int RemoveBlock(std::uint32_t id) override;
    std::int32_t LengthCfgBlock() override;

    bool isModified() const;
    void clearModified();
    // Entries that belong to no block any more (left behind by updates of another length).
    std::size_t deadEntries() const;

private:
    static constexpr std::uint32_t kDeadId = 0xFFFFFFFFu;
    struct Entry {
        std::uint32_t id;
        std::vector<std::uint8_t> bytes;
    };
    Entry* find(std::uint32_t id);

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    bool m_modified = false;
};
