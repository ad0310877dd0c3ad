#pragma once

#include <cstdint>
#include <functional>

namespace plat {

// Window messages between the kernel's threads and the windows, without a window system.
//
// A target is anything that handles messages (a window, a kernel object acting as one). Its
// handle comes from a counter and is never reused, so a stale handle on a handler list fails
// isWindow() and send()/post() like a destroyed window.
//
// All handlers run on the UI thread. A send from the UI thread calls the handler directly
// (re-entrantly). A send from any other thread queues a ticket ahead of every posted message
// and waits until the handler has run; once shutdown() has begun, queued tickets are cancelled
// and their senders get 0 without the handler ever running. A ticket whose handler has
// already started is always awaited.
//
// The UI thread never blocks on another thread without serving pending sends: such waits go
// through waitPumping(). Never hold a lock across send() that a handler might take.
class Messenger {
public:
    using Handle = std::uint64_t;
    using WParam = std::uintptr_t;
    using LParam = std::intptr_t;
    using LResult = std::intptr_t;
    using Handler = std::function<LResult(std::uint32_t msg, WParam wParam, LParam lParam)>;

    virtual ~Messenger() = default;

    // The handler's result; 0 for handle 0, a destroyed target, or after shutdown().
    virtual LResult send(Handle target, std::uint32_t msg, WParam wParam, LParam lParam) = 0;
    // Queues the message behind earlier posts and returns at once; false for handle 0, a
    // destroyed target, or after shutdown(). A target destroyed before the message is
    // delivered never sees it.
    virtual bool post(Handle target, std::uint32_t msg, WParam wParam, LParam lParam) = 0;
    // Runs the closure on the UI thread in turn with posted messages; false after shutdown().
    virtual bool postCall(std::function<void()> call) = 0;

    virtual bool isWindow(Handle target) const = 0;
    // A new target; 0 when the handler is empty.
    virtual Handle createTarget(Handler handler) = 0;
    // No message reaches the target after this returns. Called off the UI thread, it also
    // waits for a handler call of that target that is already running, so the caller may then
    // free what the handler uses (so do not call it off the UI thread while that handler
    // waits for the caller).
    virtual void destroyTarget(Handle target) = 0;

    // Waits until condition() is true (true) or timeoutMs has passed (false; -1 = no limit).
    // On the UI thread pending sends and posted messages are served meanwhile, so a thread
    // that sends to a window while the UI waits for it cannot deadlock. The condition is
    // re-checked after every message served, after wake(), and at least every few
    // milliseconds in any case. It is called without any lock of the messenger held.
    virtual bool waitPumping(const std::function<bool()>& condition, int timeoutMs) = 0;
    // Nudges every waitPumping() in progress to re-check its condition at once: call it after
    // changing what a condition looks at (a thread has ended, a flag was set).
    virtual void wake() = 0;

    virtual bool isUiThread() const = 0;

    // The program is ending: queued sends are cancelled (their senders get 0 and the handlers
    // never run), posted messages not yet delivered are dropped, and later send(), post() and
    // postCall() do nothing.
    virtual void shutdown() = 0;
};

} // namespace plat
