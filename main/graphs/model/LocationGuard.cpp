#include "main/graphs/model/LocationGuard.h"

LocationGuard::Pass::Pass(LocationGuard& guard) : guard_(guard)
{
    guard_.busy_ = true;
}

LocationGuard::Pass::~Pass()
{
    guard_.busy_ = false;
}

void LocationGuard::RunOrDefer(std::function<void()> change)
{
    if (busy_)
        waiting_.push_back(std::move(change));
    else
        change();
}

void LocationGuard::RunWaiting()
{
    // A change may itself start a pass; what it defers then joins the queue behind us.
    while (!waiting_.empty() && !busy_) {
        std::function<void()> change = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        change();
    }
}
