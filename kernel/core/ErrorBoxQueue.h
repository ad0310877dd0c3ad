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
// a pile of them stacked over Stop. Boxes of one fault (a full disk that the waveform file,
// the data file and the restart's next heads all meet) are one box too: the first tells it,
// and the others, open or waiting with it, add nothing the operator can act on.
class ErrorBoxQueue {
public:
    // Any thread: the box is to be shown with `messages`. True when the caller must have
    // ShowWaiting run on the user-interface thread (nothing is showing or due to show).
    // `fault` names what the text tells, when other texts can tell it as well (empty: the
    // text alone).
    bool Add(const CMsgMan& messages, const std::string& textUtf8, const std::string& fault = {});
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
        std::string fault;
    };
    static bool Tells(const std::string& text, const std::string& fault, const std::string& t, const std::string& f)
    {
        return text == t || (!f.empty() && fault == f);
    }
    std::optional<Box> next();

    std::mutex mutex_;
    std::deque<Box> waiting_;
    std::string open_;      // the text of the box open now
    std::string openFault_; // and the fault it tells
    bool showing_ = false; // a ShowWaiting is due or under way
    int held_ = 0;
};
