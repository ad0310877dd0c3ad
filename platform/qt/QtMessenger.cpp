/*
 * Carries messages from any thread to handlers on the UI thread by posting Qt events to a receiver
 * object that lives there. A send from another thread shares a ticket with its event and blocks on
 * it until the handler has finished or the ticket is cancelled; a send on the UI thread calls the
 * handler directly. One mutex guards the shutdown flag, the list of tickets and the wake counter,
 * and it is not held while handlers or wait conditions run. Shutdown sets the flag first, then
 * cancels the listed tickets and wakes the waiters.
 */
#include "platform/qt/QtMessenger.h"

#include "platform/PumpingDeadline.h"
#include "platform/qt/QtEventPump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {

// Registered on first use and fixed from then on; initialisation of a local static is thread-safe,
// so the first send may come from any thread.
QEvent::Type sendEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type postEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// A send from another thread. Qt deletes undelivered events with their receiver; the ticket
// is then cancelled so that the sender never waits forever.
class SendEvent final : public QEvent {
public:
    explicit SendEvent(std::shared_ptr<SendTicket> ticket_)
        : QEvent(sendEventType()), ticket(std::move(ticket_))
    {
    }
    // Runs after a normal delivery as well, when the ticket has already been finished, so cancel()
    // must also be callable then.
    ~SendEvent() override { ticket->cancel(); }

    const std::shared_ptr<SendTicket> ticket;
};

class PostEvent final : public QEvent {
public:
    PostEvent() : QEvent(postEventType()) {}

    Messenger::Handle target = 0;
    std::uint32_t msg = 0;
    Messenger::WParam wParam = 0;
    Messenger::LParam lParam = 0;
    // When set, this is run and the target and message fields are ignored.
    std::function<void()> call;
};

// Lives on the UI thread and hands the messenger's events back to it.
class Receiver final : public QObject {
public:
    explicit Receiver(QtMessenger& messenger) : messenger_(messenger) {}

    bool event(QEvent* event) override
    {
        if (event->type() == sendEventType()) {
            messenger_.deliverSend(*static_cast<SendEvent*>(event)->ticket);
            return true;
        }
        if (event->type() == postEventType()) {
            const auto* posted = static_cast<PostEvent*>(event);
            messenger_.deliverPost(posted->target, posted->msg, posted->wParam, posted->lParam,
                                   posted->call);
            return true;
        }
        // QObject's own events, such as deferred deletion, still need the base class.
        return QObject::event(event);
    }

private:
    QtMessenger& messenger_;
};

} // namespace

QtMessenger::QtMessenger()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        std::fputs("QtMessenger needs the application object\n", stderr);
        std::abort();
    }
    uiThread_ = app->thread();
    // The receiver belongs to the thread running this constructor, and its events are delivered
    // there. That has to be the application's thread for handlers to run where isUiThread() is
    // true.
    receiver_ = std::make_unique<Receiver>(*this);
    // With the receiver as context object the connection ends when the receiver does, so the
    // lambda cannot run on a destroyed messenger.
    QObject::connect(app, &QCoreApplication::aboutToQuit, receiver_.get(), [this] { shutdown(); });
}

QtMessenger::~QtMessenger()
{
    shutdown();
    receiver_.reset(); // drops undelivered events, which cancels their tickets
}

void QtMessenger::deliverSend(SendTicket& ticket)
{
    // A ticket that was cancelled while its event was still queued stops here, before its handler.
    if (!ticket.begin())
        return;
    // Finishes the ticket on every way out. If the handler throws, the sender is still released,
    // with result 0.
    struct Finish {
        SendTicket& ticket;
        LResult result = 0;
        ~Finish() { ticket.finish(result); }
    } finish{ticket};
    finish.result = targets_.call(ticket.target, ticket.msg, ticket.wParam, ticket.lParam).value_or(0);
}

void QtMessenger::deliverPost(Handle target, std::uint32_t msg, WParam wParam, LParam lParam,
                              const std::function<void()>& call)
{
    // Checked again on delivery, because a post accepted before shutdown may arrive after it.
    if (isShutDown())
        return;
    if (call)
        call();
    else
        targets_.call(target, msg, wParam, lParam);
}

bool QtMessenger::isShutDown() const
{
    std::lock_guard lock(mutex_);
    return shutdown_;
}

Messenger::LResult QtMessenger::send(Handle target, std::uint32_t msg, WParam wParam,
                                     LParam lParam)
{
    if (target == 0)
        return 0;
    // Queueing from the UI thread and then waiting would block the very thread that has to deliver
    // the event.
    if (isUiThread())
        return isShutDown() ? 0 : targets_.call(target, msg, wParam, lParam).value_or(0);
    auto ticket = std::make_shared<SendTicket>(target, msg, wParam, lParam);
    {
        // The flag is tested and the ticket listed under one lock. A concurrent shutdown()
        // therefore either finds the ticket and cancels it, or is seen here; otherwise a sender
        // could be left waiting.
        std::lock_guard lock(mutex_);
        if (shutdown_ || !targets_.contains(target))
            return 0;
        // The list holds weak pointers, so completed sends leave expired entries behind; clearing
        // them on each send keeps it from growing.
        std::erase_if(tickets_, [](const std::weak_ptr<SendTicket>& t) { return t.expired(); });
        tickets_.push_back(ticket);
        // Posted before the lock is let go: a send counted pending is already ahead of every
        // message posted after it (posting only queues the event, it runs no handler).
        QCoreApplication::postEvent(receiver_.get(), new SendEvent(ticket), Qt::HighEventPriority);
    }
    return ticket->wait();
}

bool QtMessenger::post(Handle target, std::uint32_t msg, WParam wParam, LParam lParam)
{
    // True means only that the message was queued; the target may be gone by the time it is
    // delivered.
    if (target == 0 || isShutDown() || !targets_.contains(target))
        return false;
    auto* event = new PostEvent;
    event->target = target;
    event->msg = msg;
    event->wParam = wParam;
    event->lParam = lParam;
    QCoreApplication::postEvent(receiver_.get(), event, Qt::NormalEventPriority);
    return true;
}

bool QtMessenger::postCall(std::function<void()> call)
{
    if (!call || isShutDown())
        return false;
    auto* event = new PostEvent;
    event->call = std::move(call);
    // Same receiver and same priority as post(), so closures and messages run in the order they
    // were posted.
    QCoreApplication::postEvent(receiver_.get(), event, Qt::NormalEventPriority);
    return true;
}

bool QtMessenger::isWindow(Handle target) const
{
    return target != 0 && targets_.contains(target);
}

Messenger::Handle QtMessenger::createTarget(Handler handler)
{
    return targets_.create(std::move(handler));
}

void QtMessenger::destroyTarget(Handle target)
{
    targets_.destroy(target, !isUiThread());
}

bool QtMessenger::waitPumping(const std::function<bool()>& condition, int timeoutMs)
{
    if (isUiThread())
        return QtEventPump::pumpUntil(condition, timeoutMs);
    return waitOffUiThread(condition, timeoutMs);
}

bool QtMessenger::waitOffUiThread(const std::function<bool()>& condition, int timeoutMs)
{
    const PumpingDeadline deadline(timeoutMs);
    for (;;) {
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(mutex_);
            seen = wakes_; // noted before the check, so a wake() in between is not lost
        }
        if (condition())
            return true;
        if (deadline.passed())
            return false;
        std::unique_lock lock(mutex_);
        // The counter comparison makes a wake() that came during the check end the wait at once.
        // The time limit lets a condition that changed without wake() be noticed too.
        woken_.wait_until(lock, deadline.nextCheck(), [&] { return wakes_ != seen; });
    }
}

void QtMessenger::wake()
{
    {
        std::lock_guard lock(mutex_);
        ++wakes_;
    }
    woken_.notify_all();
    QtEventPump::wake(uiThread_);
}

bool QtMessenger::isUiThread() const
{
    return QThread::currentThread() == uiThread_;
}

void QtMessenger::shutdown()
{
    std::vector<std::weak_ptr<SendTicket>> queued;
    {
        std::lock_guard lock(mutex_);
        shutdown_ = true;
        // Taking the list out lets the tickets be cancelled without holding the mutex.
        queued.swap(tickets_);
    }
    for (const auto& weak : queued)
        if (const auto ticket = weak.lock())
            ticket->cancel();
    // wake() locks mutex_ itself, so it must stay outside the locked block above.
    wake();
}

std::size_t QtMessenger::pendingSends() const
{
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(tickets_.begin(), tickets_.end(), [](const auto& weak) {
        const auto ticket = weak.lock();
        // Counts sends still waiting for delivery; one whose handler is already running has left
        // the Queued state.
        return ticket && ticket->state() == SendTicket::State::Queued;
    }));
}

} // namespace plat
