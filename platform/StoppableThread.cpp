/*
 * Runs a body on a thread and signals its return through a second event, since std::thread::join
 * takes no time limit: join() waits on that event first.
 */
#include "platform/StoppableThread.h"

#include <system_error>

namespace plat {

StoppableThread::StoppableThread() = default;

StoppableThread::~StoppableThread() {
    requestStop();
    join(-1);
}

bool StoppableThread::start(Body body) {
    if (thread_.joinable())
        return false;
    // A stop requested for an earlier run stays set until here; the new body would see it at once.
    stop_.reset();
    auto finished = std::make_shared<Event>(Event::Reset::Manual);
    try {
        thread_ = std::thread([this, finished, body = std::move(body)] {
            body(stop_);
            finished->set();
        });
    } catch (const std::system_error&) {
        return false;
    }
    finished_ = std::move(finished);
    return true;
}

void StoppableThread::requestStop() { stop_.set(); }

bool StoppableThread::join(int timeoutMs) {
    if (!thread_.joinable())
        return true;
    if (!finished_->wait(timeoutMs))
        return false;
    thread_.join();
    return true;
}

bool StoppableThread::running() const { return thread_.joinable() && !finished_->isSet(); }

} // namespace plat
