#pragma once

#include "main/graphs/IWindowHandlers.h"
#include "platform/qt/QtMessenger.h"

#include <cstdint>
#include <vector>

// A kernel's handler lists as a table over the real Qt messenger: what was registered, what
// was taken off, and a list that refuses registration when asked.
class TableHandlers final : public IWindowHandlers {
public:
    struct Entry {
        std::uint32_t list;
        plat::Messenger::Handle window;
        std::uint32_t message;
    };

    plat::Messenger& WindowMessenger() override { return messenger; }
    std::uint32_t RegisterHandler(std::uint32_t list, plat::Messenger::Handle window, std::uint32_t message) override
    {
        if (refuseList == list)
            return 0;
        entries.push_back({list, window, message});
        return list * 256 + static_cast<std::uint32_t>(entries.size() - 1);
    }
    void UnRegisterHandler(std::uint32_t handle) override { removed.push_back(handle); }
    void ReportRegisterFailed() override { ++failures; }

    plat::QtMessenger messenger;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> removed;
    // The kernel's lists count from 1: 0 refuses none.
    std::uint32_t refuseList = 0;
    int failures = 0;
};
