#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <functional>
#include <unistd.h>

// Ends the desktop session under a running program as the desktop does: SIGTERM to this
// process as soon as `reached` holds. A program that has not ended by itself a minute after
// the start leaves its event loop with code 99, so that a hang fails the test instead of
// blocking it.
class SessionEndSignal {
public:
    explicit SessionEndSignal(std::function<bool()> reached) : reached_(std::move(reached))
    {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (!reached_())
                return;
            sent_ = true;
            poll_.stop();
            ::kill(::getpid(), SIGTERM);
        });
        giveUp_.setSingleShot(true);
        QObject::connect(&giveUp_, &QTimer::timeout, [this] {
            hung_ = true;
            QCoreApplication::exit(99);
        });
    }

    void start()
    {
        poll_.start();
        giveUp_.start(60000);
    }
    // Call once the event loop has returned.
    void finish()
    {
        poll_.stop();
        giveUp_.stop();
    }

    bool sent() const { return sent_; }
    bool hung() const { return hung_; }

private:
    std::function<bool()> reached_;
    QTimer poll_;
    QTimer giveUp_;
    bool sent_ = false;
    bool hung_ = false;
};
