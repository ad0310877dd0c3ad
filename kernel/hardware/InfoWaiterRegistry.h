#pragma once

#include "kernel/hardware/InfoWaiter.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The information exchanges in progress. A device information record is handed to the
// oldest open exchange that still expects that answer; an answer nobody waits for changes
// nothing here (it is applied to the model all the same).
class InfoWaiterRegistry {
public:
    // A fresh exchange, open until Close.
    std::shared_ptr<InfoWaiter> Open();
    void Close(const std::shared_ptr<InfoWaiter>& waiter);
    // True when an open exchange took the answer.
    bool Deliver(std::uint32_t source, std::uint32_t query);
    std::size_t OpenCount() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<InfoWaiter>> m_open;
};
