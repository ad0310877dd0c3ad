#pragma once

#include "platform/StoppableThread.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// Calls made after a delay on a thread of their own, so that the thread that asks (the data
// thread) never sleeps. Calls still waiting when the object goes are dropped.
class CDelayedCalls {
public:
    CDelayedCalls();
    ~CDelayedCalls();
    CDelayedCalls(const CDelayedCalls&) = delete;
    CDelayedCalls& operator=(const CDelayedCalls&) = delete;

    void After(int delayMs, std::function<void()> call);
    // Drops the calls not yet made and ends the thread (waiting for a call in progress).
    void Stop();

private:
    using Clock = std::chrono::steady_clock;
    struct Due {
        Clock::time_point when;
        std::function<void()> call;
    };

    void run(plat::Event& stop);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Due> m_due;
    bool m_stopping = false;
    plat::StoppableThread m_thread;
};
