/*
 * Keeps the open exchanges in the order they were opened and offers each incoming answer to them
 * in turn until one takes it.
 */
#include "kernel/hardware/InfoWaiterRegistry.h"

#include <algorithm>

std::shared_ptr<InfoWaiter> InfoWaiterRegistry::Open()
{
    auto waiter = std::make_shared<InfoWaiter>();
    std::lock_guard lock(m_mutex);
    m_open.push_back(waiter);
    return waiter;
}

void InfoWaiterRegistry::Close(const std::shared_ptr<InfoWaiter>& waiter)
{
    std::lock_guard lock(m_mutex);
    m_open.erase(std::remove(m_open.begin(), m_open.end(), waiter), m_open.end());
}

bool InfoWaiterRegistry::Deliver(std::uint32_t source, std::uint32_t query)
{
    std::vector<std::shared_ptr<InfoWaiter>> open;
    {
        std::lock_guard lock(m_mutex);
        // The copy lets the waiters be called without holding the registry's mutex, and its shared
        // pointers keep a waiter alive if Close removes it meanwhile.
        open = m_open;
    }
    for (const auto& waiter : open)
        if (waiter->ReceivedFrom(source, query))
            return true;
    return false;
}

std::size_t InfoWaiterRegistry::OpenCount() const
{
    std::lock_guard lock(m_mutex);
    return m_open.size();
}
