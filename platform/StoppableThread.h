#pragma once

#include "platform/Event.h"

#include <functional>
#include <memory>
#include <thread>

namespace plat {

// A thread with its own stop event (manual reset). The body receives the event and must
// observe it in every blocking wait; stopping is cooperative, a thread is never killed.
class StoppableThread {
public:
    using Body = std::function<void(Event& stop)>;

    StoppableThread();
    StoppableThread(const StoppableThread&) = delete;
    StoppableThread& operator=(const StoppableThread&) = delete;
    // Requests the stop and joins without limit.
    ~StoppableThread();

    // Starts the body on a new thread; false when a thread is already running or the system
    // refused to create one.
    bool start(Body body);
    void requestStop();
    // Waits for the body to return; -1 = no limit. True when the thread has ended (or none
    // was started).
    bool join(int timeoutMs);
    bool running() const;

    Event& stopEvent() { return stop_; }

private:
    Event stop_{Event::Reset::Manual};
    std::shared_ptr<Event> finished_;
    std::thread thread_;
};

} // namespace plat
