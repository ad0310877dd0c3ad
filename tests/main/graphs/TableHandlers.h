#pragma once

#include "main/graphs/IWindowHandlers.h"
#include "platform/qt/QtMessenger.h"

#include <cstdint>
#include <vector>

// A kernel's handler lists as a table over the real Qt messenger.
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
        entries.push_back({list, window, message});
        return list * 256 + static_cast<std::uint32_t>(entries.size() - 1);
    }
    void UnRegisterHandler(std::uint32_t) override {}
    void ReportRegisterFailed() override {}

    plat::QtMessenger messenger;
    std::vector<Entry> entries;
};
