/*
 * Holds configuration blocks in memory as byte arrays found by id, with a flag that records
 * whether the content changed. Each public method takes the mutex itself, while find relies on its
 * caller holding it. Replacing a block with one of another length leaves the old entry behind
 * under kDeadId, which lookups pass over.
 */
#include "kernel/hardware/MemoryConfigBlocks.h"

#include <algorithm>
#include <cstring>

MemoryConfigBlocks::Entry* MemoryConfigBlocks::find(std::uint32_t id)
{
    for (Entry& e : m_entries)
        if (e.id == id && id != kDeadId)
            return &e;
    return nullptr;
}

int MemoryConfigBlocks::QueryBlock(std::uint32_t id)
{
    std::lock_guard lock(m_mutex);
    return find(id) ? 1 : 0;
}

int MemoryConfigBlocks::GetConfigBlock(std::uint32_t id, void* buffer, std::uint32_t length)
{
    std::lock_guard lock(m_mutex);
    const Entry* e = find(id);
    // The caller must know the exact length; CopyConfigBlock takes a block of any length.
    if (!buffer || !e || e->bytes.size() != length)
        return 0;
    std::memcpy(buffer, e->bytes.data(), length);
    return 1;
}

bool MemoryConfigBlocks::CopyConfigBlock(std::uint32_t id, std::vector<std::uint8_t>& out)
{
    std::lock_guard lock(m_mutex);
    const Entry* e = find(id);
    if (!e)
        return false;
    out = e->bytes;
    return true;
}

void MemoryConfigBlocks::UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length)
{
    if (!data || length == 0)
        return;
    std::lock_guard lock(m_mutex);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    Entry* e = find(id);
    if (e && e->bytes.size() == length) {
        // Writing identical bytes leaves the modified flag alone.
        if (std::memcmp(e->bytes.data(), bytes, length) != 0) {
            std::memcpy(e->bytes.data(), bytes, length);
            m_modified = true;
        }
        return;
    }
    // Must precede push_back, which may move the entries and leave e dangling.
    if (e)
        e->id = kDeadId;
    m_entries.push_back({id, std::vector<std::uint8_t>(bytes, bytes + length)});
    m_modified = true;
}

int MemoryConfigBlocks::RemoveBlock(std::uint32_t id)
{
    std::lock_guard lock(m_mutex);
    if (m_entries.empty())
        return 0;
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [id](const Entry& e) { return e.id == id && id != kDeadId; });
    // An unknown id still gives 1; 0 means that the list holds no entries at all, dead ones
    // included.
    if (it == m_entries.end())
        return 1;
    m_entries.erase(it);
    m_modified = true;
    return 1;
}

std::int32_t MemoryConfigBlocks::LengthCfgBlock()
{
    std::lock_guard lock(m_mutex);
    // Dead entries count too, with their 12 bytes and their data. Two entries of 10 and 20 bytes
    // give 104 + 24 + 30 = 158.
    std::size_t total = 96 + 8 + 12 * m_entries.size();
    for (const Entry& e : m_entries)
        total += e.bytes.size();
    return static_cast<std::int32_t>(total);
}

bool MemoryConfigBlocks::isModified() const
{
    std::lock_guard lock(m_mutex);
    return m_modified;
}

void MemoryConfigBlocks::clearModified()
{
    std::lock_guard lock(m_mutex);
    m_modified = false;
}

std::size_t MemoryConfigBlocks::deadEntries() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.id == kDeadId; }));
}
