#include "kernel/core/ErrorBoxQueue.h"

#include <algorithm>

bool ErrorBoxQueue::Add(const CMsgMan& messages, const std::string& textUtf8)
{
    std::lock_guard held(mutex_);
    const bool known = (showing_ && open_ == textUtf8) ||
                       std::any_of(waiting_.begin(), waiting_.end(),
                                   [&](const Box& box) { return box.text == textUtf8; });
    if (known)
        return false;
    waiting_.push_back(Box{messages, textUtf8});
    if (showing_ || held_ > 0)
        return false;
    showing_ = true;
    return true;
}

std::optional<ErrorBoxQueue::Box> ErrorBoxQueue::next()
{
    std::lock_guard held(mutex_);
    if (waiting_.empty() || held_ > 0) {
        showing_ = false;
        open_.clear();
        return std::nullopt;
    }
    Box box = std::move(waiting_.front());
    waiting_.pop_front();
    open_ = box.text;
    return box;
}

void ErrorBoxQueue::ShowWaiting()
{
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
