/*
 * Runs queued calls on one worker thread once their delay has passed. After adds a call with its
 * due time and wakes the worker, which picks the earliest, waits for it and runs it; Stop empties
 * the queue and joins the thread. The mutex guards the queue and the stop flag.
 */
#include "kernel/hardware/CDelayedCalls.h"

#include <algorithm>

CDelayedCalls::CDelayedCalls()
{
    m_thread.start([this](plat::Event& stop) { run(stop); });
}

CDelayedCalls::~CDelayedCalls()
{
    Stop();
}

void CDelayedCalls::After(int delayMs, std::function<void()> call)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_due.push_back({Clock::now() + std::chrono::milliseconds(delayMs), std::move(call)});
    }
    m_changed.notify_all();
}

void CDelayedCalls::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_due.clear();
    }
    m_thread.requestStop();
    m_changed.notify_all();
    m_thread.join(-1);
}

void CDelayedCalls::run(plat::Event& stop)
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping && !stop.isSet()) {
        if (m_due.empty()) {
            m_changed.wait(lock);
            continue;
        }
        auto first = std::min_element(m_due.begin(), m_due.end(),
                                      [](const Due& a, const Due& b) { return a.when < b.when; });
        // A copy: the list may grow (and move) while we wait.
        const Clock::time_point when = first->when;
        if (Clock::now() < when) {
            // A new call may be due sooner, and wakes can be spurious, so the loop picks the
            // earliest entry afresh after each wait.
            m_changed.wait_until(lock, when);
            continue;
        }
        std::function<void()> call = std::move(first->call);
        m_due.erase(first);
        // The call runs unlocked so that it can itself use After without deadlocking.
        lock.unlock();
        call();
        lock.lock();
    }
}
