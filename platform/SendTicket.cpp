/*
 * Carries one call between two threads: the sender blocks in wait() while another thread calls
 * begin(), runs the handler and hands its result to finish(), or cancel() settles the ticket
 * unrun.
 */
#include "platform/SendTicket.h"

namespace plat {

SendTicket::SendTicket(Messenger::Handle target_, std::uint32_t msg_, Messenger::WParam wParam_,
                       Messenger::LParam lParam_)
    : target(target_), msg(msg_), wParam(wParam_), lParam(lParam_)
{
}

bool SendTicket::begin()
{
    std::lock_guard lock(mutex_);
    if (state_ != State::Queued)
        return false;
    state_ = State::Running;
    return true;
}

void SendTicket::finish(Messenger::LResult result)
{
    {
        std::lock_guard lock(mutex_);
        // Without a successful begin() the result is dropped, so a cancelled ticket stays
        // cancelled.
        if (state_ != State::Running)
            return;
        result_ = result;
        state_ = State::Done;
    }
    settled_.notify_all();
}

bool SendTicket::cancel()
{
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Queued)
            return false;
        state_ = State::Cancelled;
    }
    settled_.notify_all();
    return true;
}

Messenger::LResult SendTicket::wait()
{
    std::unique_lock lock(mutex_);
    // The state is tested before sleeping, so a ticket settled earlier returns at once.
    settled_.wait(lock, [this] { return state_ == State::Done || state_ == State::Cancelled; });
    return state_ == State::Done ? result_ : 0;
}

SendTicket::State SendTicket::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

} // namespace plat
