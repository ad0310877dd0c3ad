/*
 * Runs target handlers on one loop thread fed by two queues, sends ahead of posts. A send from
 * another thread queues a ticket and blocks on it until the loop finishes or cancels it, while a
 * send from the loop thread calls the handler directly. Handlers, closures and wait conditions run
 * with mutex_ released, so they may call back into the messenger. The loop thread can also serve
 * the queues from inside a handler, through waitPumping(). One condition variable, changed_, wakes
 * the loop and the waits alike.
 */
#include "platform/LoopMessenger.h"

#include "platform/PumpingDeadline.h"

#include <cstdio>
#include <exception>

namespace plat {

namespace {

// Releases the lock for the duration of a handler call and takes it back afterwards, also
// when the handler throws.
class Unlocked {
public:
    explicit Unlocked(std::unique_lock<std::mutex>& lock) : lock_(lock) { lock_.unlock(); }
    ~Unlocked() { lock_.lock(); }
    Unlocked(const Unlocked&) = delete;
    Unlocked& operator=(const Unlocked&) = delete;

private:
    std::unique_lock<std::mutex>& lock_;
};

} // namespace

LoopMessenger::LoopMessenger()
{
    // The loop thread starts by taking the lock, so it sees uiThread_ set.
    std::lock_guard lock(mutex_);
    thread_ = std::thread([this] { run(); });
    uiThread_ = thread_.get_id();
}

LoopMessenger::~LoopMessenger()
{
    stop();
}

void LoopMessenger::stop()
{
    shutdown();
    // No longer joinable after an earlier stop(), so the destructor may follow an explicit call.
    if (!thread_.joinable())
        return;
    if (std::this_thread::get_id() == thread_.get_id()) {
        std::fputs("LoopMessenger stopped on its own thread\n", stderr);
        std::terminate();
    }
    thread_.join();
}

void LoopMessenger::run()
{
    std::unique_lock lock(mutex_);
    while (!shutdown_) {
        if (!serveOne(lock))
            changed_.wait(lock);
    }
}

bool LoopMessenger::serveOne(std::unique_lock<std::mutex>& lock)
{
    if (!sends_.empty()) {
        // Taken off the queue while the lock is still held: the handler may call waitPumping(),
        // which comes back into serveOne() and must not find the same ticket again.
        const std::shared_ptr<SendTicket> ticket = std::move(sends_.front());
        sends_.pop_front();
        if (ticket->begin()) {
            Unlocked unlocked(lock);
            runTicket(*ticket);
        }
        // A ticket that did not begin also counts as served, so the caller looks at the queues
        // again before it sleeps.
        return true;
    }
    if (!posts_.empty()) {
        Posted posted = std::move(posts_.front());
        posts_.pop_front();
        Unlocked unlocked(lock);
        runPosted(posted);
        return true;
    }
    return false;
}

void LoopMessenger::runTicket(SendTicket& ticket)
{
    // The sender is released with 0 even if the handler throws.
    struct Finish {
        SendTicket& ticket;
        LResult result = 0;
        ~Finish() { ticket.finish(result); }
    } finish{ticket};
    finish.result = targets_.call(ticket.target, ticket.msg, ticket.wParam, ticket.lParam).value_or(0);
}

void LoopMessenger::runPosted(Posted& posted)
{
    // post() leaves the closure empty and postCall() refuses an empty one, so a set closure alone
    // tells the two kinds apart.
    if (posted.call)
        posted.call();
    else
        targets_.call(posted.target, posted.msg, posted.wParam, posted.lParam);
}

Messenger::LResult LoopMessenger::send(Handle target, std::uint32_t msg, WParam wParam,
                                       LParam lParam)
{
    if (target == 0)
        return 0;
    if (isUiThread()) {
        {
            std::lock_guard lock(mutex_);
            if (shutdown_)
                return 0;
        }
        return targets_.call(target, msg, wParam, lParam).value_or(0);
    }
    auto ticket = std::make_shared<SendTicket>(target, msg, wParam, lParam);
    {
        std::lock_guard lock(mutex_);
        if (shutdown_ || !targets_.contains(target))
            return 0;
        sends_.push_back(ticket);
    }
    changed_.notify_all();
    return ticket->wait();
}

bool LoopMessenger::post(Handle target, std::uint32_t msg, WParam wParam, LParam lParam)
{
    if (target == 0)
        return false;
    {
        std::lock_guard lock(mutex_);
        if (shutdown_ || !targets_.contains(target))
            return false;
        posts_.push_back(Posted{target, msg, wParam, lParam, {}});
    }
    changed_.notify_all();
    return true;
}

bool LoopMessenger::postCall(std::function<void()> call)
{
    if (!call)
        return false;
    {
        std::lock_guard lock(mutex_);
        if (shutdown_)
            return false;
        posts_.push_back(Posted{0, 0, 0, 0, std::move(call)});
    }
    changed_.notify_all();
    return true;
}

bool LoopMessenger::isWindow(Handle target) const
{
    return target != 0 && targets_.contains(target);
}

Messenger::Handle LoopMessenger::createTarget(Handler handler)
{
    return targets_.create(std::move(handler));
}

void LoopMessenger::destroyTarget(Handle target)
{
    // Waits for a running handler only off the loop thread: on it, the call may come from inside
    // that very handler, which could then never return.
    targets_.destroy(target, !isUiThread());
}

bool LoopMessenger::waitPumping(const std::function<bool()>& condition, int timeoutMs)
{
    return isUiThread() ? waitOnUiThread(condition, timeoutMs)
                        : waitOffUiThread(condition, timeoutMs);
}

bool LoopMessenger::waitOffUiThread(const std::function<bool()>& condition, int timeoutMs)
{
    const PumpingDeadline deadline(timeoutMs);
    std::unique_lock lock(mutex_);
    for (;;) {
        // Noted before the check, so a wake() between the check and the sleep is not lost.
        const std::uint64_t seen = wakes_;
        {
            Unlocked unlocked(lock);
            if (condition())
                return true;
        }
        if (deadline.passed())
            return false;
        // Posts and sends notify changed_ too, but here only a changed wakes_ or the end of the
        // slice leads to another check of the condition.
        changed_.wait_until(lock, deadline.nextCheck(), [&] { return wakes_ != seen; });
    }
}

bool LoopMessenger::waitOnUiThread(const std::function<bool()>& condition, int timeoutMs)
{
    const PumpingDeadline deadline(timeoutMs);
    std::unique_lock lock(mutex_);
    for (;;) {
        const std::uint64_t seen = wakes_;
        {
            Unlocked unlocked(lock);
            if (condition())
                return true;
        }
        // The deadline is looked at only once both queues are empty. With timeoutMs 0 and two
        // posts waiting, both are served and the condition is asked three times before the answer
        // is false.
        if (serveOne(lock))
            continue;
        if (deadline.passed())
            return false;
        changed_.wait_until(lock, deadline.nextCheck(), [&] {
            return wakes_ != seen || !sends_.empty() || !posts_.empty();
        });
    }
}

void LoopMessenger::wake()
{
    {
        std::lock_guard lock(mutex_);
        ++wakes_;
    }
    changed_.notify_all();
}

bool LoopMessenger::isUiThread() const
{
    return std::this_thread::get_id() == uiThread_;
}

void LoopMessenger::shutdown()
{
    std::deque<std::shared_ptr<SendTicket>> cancelled;
    std::deque<Posted> dropped;
    {
        std::lock_guard lock(mutex_);
        // Set in the same locked step that empties the queues: a send() on another thread either
        // sees the flag and returns 0, or has its ticket among those cancelled below, so no sender
        // is left waiting.
        shutdown_ = true;
        cancelled.swap(sends_);
        dropped.swap(posts_);
    }
    for (const auto& ticket : cancelled)
        ticket->cancel();
    changed_.notify_all();
    // Dropped closures are destroyed here, outside the lock: they may own anything.
}

std::size_t LoopMessenger::pendingSends() const
{
    std::lock_guard lock(mutex_);
    return sends_.size();
}

} // namespace plat
