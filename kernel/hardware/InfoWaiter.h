#pragma once

#include "platform/Event.h"

#include <cstdint>
#include <mutex>
#include <vector>

// The answers one information exchange waits for, each named by the device identifier it
// was asked of and its query code. The exchange is complete when every answer it expects
// has been received, whether it came at once or later as a device information record. Each
// exchange has its own waiter, so exchanges that overlap in time (the filter-bank thread,
// the board acknowledgement, the module-wait thread) never take each other's completions.
class InfoWaiter {
public:
    void Expect(std::uint32_t deviceId, std::uint32_t query);
    // An answer to the query asked of exactly this device identifier (an answer that came at
    // once); false when the exchange expects none or already has it.
    bool ReceivedAsked(std::uint32_t deviceId, std::uint32_t query);
    // A device information record from `source`; false when the exchange expects no such
    // answer or already has it.
    bool ReceivedFrom(std::uint32_t source, std::uint32_t query);
    bool Complete() const;
    // Waits until complete, the stop event is set or the time-out passes; true when complete.
    bool Wait(plat::Event& stop, int timeoutMs);

    // Whether a record from `source` answers a query asked of `asked`: the same identifier, or,
    // for a query of device 0 (the driver, every connection), any connection-level sender.
    static bool Answers(std::uint32_t asked, std::uint32_t source);

private:
    struct Item {
        std::uint32_t deviceId;
        std::uint32_t query;
        bool received;
    };

    bool markLocked(Item& item);

    mutable std::mutex m_mutex;
    std::vector<Item> m_items;
    std::size_t m_left = 0;
    plat::Event m_done{plat::Event::Reset::Manual, true};
};
