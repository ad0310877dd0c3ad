/*
 * Counts down the expected answers under one mutex and sets an event when the last arrives. Expect
 * must come before the answer it names, since an answer that matches no open item is not
 * remembered.
 */
#include "kernel/hardware/InfoWaiter.h"

#include "platform/StopWait.h"

void InfoWaiter::Expect(std::uint32_t deviceId, std::uint32_t query)
{
    std::lock_guard lock(m_mutex);
    m_items.push_back({deviceId, query, false});
    ++m_left;
    m_done.reset();
}

bool InfoWaiter::markLocked(Item& item)
{
    item.received = true;
    // One answer completes one item, so a pair expected twice must be received twice.
    if (--m_left == 0)
        m_done.set();
    return true;
}

bool InfoWaiter::ReceivedAsked(std::uint32_t deviceId, std::uint32_t query)
{
    std::lock_guard lock(m_mutex);
    for (Item& item : m_items)
        if (!item.received && item.deviceId == deviceId && item.query == query)
            return markLocked(item);
    return false;
}

bool InfoWaiter::ReceivedFrom(std::uint32_t source, std::uint32_t query)
{
    std::lock_guard lock(m_mutex);
    for (Item& item : m_items)
        if (!item.received && item.query == query && Answers(item.deviceId, source))
            return markLocked(item);
    return false;
}

bool InfoWaiter::Complete() const
{
    std::lock_guard lock(m_mutex);
    return m_left == 0;
}

bool InfoWaiter::Wait(plat::Event& stop, int timeoutMs)
{
    if (Complete())
        return true;
    // A stop or a time-out gives false, even though some answers may have arrived.
    return plat::waitStopOr(stop, m_done, timeoutMs) == plat::WaitResult::Object;
}

bool InfoWaiter::Answers(std::uint32_t asked, std::uint32_t source)
{
    // Asked 0 accepts source 0x0005 but not 0x00010005, whose upper 16 bits are not zero.
    if (asked == source)
        return true;
    // The driver as a whole: every connection answers for itself, named by its first device.
    return asked == 0 && (source >> 16) == 0;
}
