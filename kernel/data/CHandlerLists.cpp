/*
 * Hands out window registrations in numbered lists and reads them back. Register takes the first
 * slot whose window is 0, UnRegister frees a slot by writing that 0, and both readers copy entries
 * out under the mutex, so a caller holds no reference into a vector that may grow.
 */
#include "kernel/data/CHandlerLists.h"

std::uint32_t CHandlerLists::Register(int list, plat::Messenger::Handle window,
                                      std::uint32_t message)
{
    if (!validList(list))
        return 0;
    std::lock_guard guard(mutex_);
    auto& entries = lists_[list - 1];
    std::size_t index = 0;
    while (index < entries.size() && entries[index].window != 0)
        ++index;
    if (index == entries.size()) {
        if (entries.size() >= kMaxEntries)
            return 0;
        entries.emplace_back();
    }
    Entry& entry = entries[index];
    entry.window = window;
    entry.message = message;
    entry.inUse = 1;
    // List 3 with index 5 gives 773, which UnRegister splits back into 3 and 5; since lists start
    // at 1, a valid handle is never 0.
    return static_cast<std::uint32_t>(list) * 256u + static_cast<std::uint32_t>(index);
}

void CHandlerLists::UnRegister(std::uint32_t handle)
{
    const int list = static_cast<int>(handle >> 8);
    const std::size_t index = handle & 0xFFu;
    if (!validList(list))
        return;
    std::lock_guard guard(mutex_);
    auto& entries = lists_[list - 1];
    if (index < entries.size())
        entries[index].window = 0;
}

bool CHandlerLists::EntryAt(int list, std::size_t index, Entry* entry) const
{
    if (!validList(list))
        return false;
    std::lock_guard guard(mutex_);
    const auto& entries = lists_[list - 1];
    if (index >= entries.size())
        return false;
    *entry = entries[index];
    return true;
}

bool CHandlerLists::GetHandlerList(int list, std::vector<Entry>* entries) const
{
    if (!validList(list))
        return false;
    std::lock_guard guard(mutex_);
    *entries = lists_[list - 1];
    return true;
}
