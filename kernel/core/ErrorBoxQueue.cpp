/*
 * A single flag, showing_, passes the duty of showing boxes to one caller at a time. Add or
 * Release sets it and returns true, and next clears it once it has nothing to hand out.
 */
#include "kernel/core/ErrorBoxQueue.h"

#include <algorithm>

bool ErrorBoxQueue::Add(const CMsgMan& messages, const std::string& textUtf8, const std::string& fault)
{
    std::lock_guard held(mutex_);
    const bool known = (showing_ && Tells(open_, openFault_, textUtf8, fault)) ||
                       std::any_of(waiting_.begin(), waiting_.end(),
                                   [&](const Box& box) { return Tells(box.text, box.fault, textUtf8, fault); });
    if (known)
        return false;
    waiting_.push_back(Box{messages, textUtf8, fault});
    if (showing_ || held_ > 0)
        return false;
    showing_ = true;
    return true;
}

std::optional<ErrorBoxQueue::Box> ErrorBoxQueue::next()
{
    std::lock_guard held(mutex_);
    // A hold ends the showing even with boxes still waiting; the Release that drops the last hold
    // then returns true for them.
    if (waiting_.empty() || held_ > 0) {
        showing_ = false;
        open_.clear();
        openFault_.clear();
        return std::nullopt;
    }
    Box box = std::move(waiting_.front());
    waiting_.pop_front();
    open_ = box.text;
    openFault_ = box.fault;
    return box;
}

void ErrorBoxQueue::ShowWaiting()
{
    // The mutex is free while a box is open, so Add can be called meanwhile without blocking.
    while (std::optional<Box> box = next())
        box->messages.ErrMsg(box->text);
}

void ErrorBoxQueue::Hold()
{
    std::lock_guard held(mutex_);
    ++held_;
}

bool ErrorBoxQueue::Release()
{
    std::lock_guard held(mutex_);
    if (held_ > 0)
        --held_;
    if (held_ > 0 || showing_ || waiting_.empty())
        return false;
    showing_ = true;
    return true;
}
