#pragma once

#include "platform/Messenger.h"

#include <condition_variable>
#include <mutex>

namespace plat {

// One send from a thread other than the UI thread. Its state moves Queued -> Running -> Done
// on the UI thread, or Queued -> Cancelled when the messenger shuts down; the two transitions
// out of Queued exclude each other, so a cancelled handler never runs late and a running one
// is always awaited.
class SendTicket {
public:
    enum class State { Queued, Running, Done, Cancelled };

    SendTicket(Messenger::Handle target, std::uint32_t msg, Messenger::WParam wParam,
               Messenger::LParam lParam);

    // Queued -> Running; false when the ticket was cancelled (the handler must not run).
    bool begin();
    // Running -> Done with the handler's result; wakes the sender.
    void finish(Messenger::LResult result);
    // Queued -> Cancelled; false when the handler has started or finished already.
    bool cancel();
    // Blocks the sender until Done (the result) or Cancelled (0).
    Messenger::LResult wait();

    State state() const;

    const Messenger::Handle target;
    const std::uint32_t msg;
    const Messenger::WParam wParam;
    const Messenger::LParam lParam;

private:
    mutable std::mutex mutex_;
    std::condition_variable settled_;
    State state_ = State::Queued;
    Messenger::LResult result_ = 0;
};

} // namespace plat
