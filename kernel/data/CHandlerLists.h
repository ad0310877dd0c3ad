#pragma once

#include "platform/Messenger.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// The eight handler lists through which windows are told that data changed. A registration
// handle is the list number (1 to 8) × 256 + the entry's index; entries are never removed, a
// freed one is reused, so handles stay stable.
//
// Registration runs on the UI thread while the data thread may be walking a list to
// broadcast, so each access takes a short lock of its own (never held across a send).
class CHandlerLists {
public:
    static constexpr int kLists = 8;
    static constexpr std::size_t kMaxEntries = 256;

    struct Entry {
        plat::Messenger::Handle window = 0; // 0 marks a free entry
        std::uint32_t message = 0;
        std::int32_t inUse = 0;             // set at registration, never cleared
        std::int32_t reserved[2] = {0, 0};
    };

    // The handle, or 0 when the list number is not 1 to 8 or the list already holds 256
    // entries none of which is free (a 257th entry would alias the next list's handles).
    std::uint32_t Register(int list, plat::Messenger::Handle window, std::uint32_t message);
    // Frees the entry; a handle whose list or index is out of range is ignored.
    void UnRegister(std::uint32_t handle);

    // The entry at index of list; false past the list's end or for a bad list number.
    bool EntryAt(int list, std::size_t index, Entry* entry) const;
    // A copy of the list; false for a list number outside 1 to 8.
    bool GetHandlerList(int list, std::vector<Entry>* entries) const;

private:
    static bool validList(int list) { return list >= 1 && list <= kLists; }

    mutable std::mutex mutex_;
    std::vector<Entry> lists_[kLists];
};
