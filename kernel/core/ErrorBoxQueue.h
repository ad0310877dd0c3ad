#pragma once

#include "common/CMsgMan.h"

#include <deque>
#include <mutex>
#include <optional>
#include <string>

// The kernel's error boxes, shown on the user-interface thread one at a time: a box asked for
// (by a worker thread, or by the user-interface thread from inside another box's loop) while
// another is open waits until that one is closed, and a text that is open or waiting already
// is not asked again. A disk that fails while records keep coming then shows one box, never
// a pile of them stacked over Stop.
class ErrorBoxQueue {
public:
    // Any thread: the box is to be shown with `messages`. True when the caller must have
    // ShowWaiting run on the user-interface thread (nothing is showing or due to show).
    bool Add(const CMsgMan& messages, const std::string& textUtf8);
    // User-interface thread: shows the waiting boxes, each after the one before is closed,
    // those added meanwhile too.
    void ShowWaiting();
    // While held (the main program is in the middle of a start, stop or restart, which a box's
    // loop would let something enter again), boxes asked for wait unshown. Release: true when
    // the caller must have ShowWaiting run on the user-interface thread.
    void Hold();
    bool Release();

private:
    struct Box {
        CMsgMan messages;
        std::string text;
    };
    std::optional<Box> next();

    std::mutex mutex_;
    std::deque<Box> waiting_;
    std::string open_;     // the text of the box open now
    bool showing_ = false; // a ShowWaiting is due or under way
    int held_ = 0;
};
