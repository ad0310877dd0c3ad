/*
 * Counts nested transitions in depth_ and queues notices in held_ while one is open; the outermost
 * Leave releases the boxes first, then passes the queue on.
 */
#include "main/frame/measurement/RestartSequence.h"

RestartSequence::Transition::Transition(RestartSequence& sequence) : sequence_(sequence)
{
    sequence_.Enter();
}

RestartSequence::Transition::~Transition()
{
    sequence_.Leave();
}

void RestartSequence::Prepared(int capture)
{
    state_ = State::AwaitingStart;
    capture_ = capture;
}

bool RestartSequence::Abandon()
{
    if (state_ != State::AwaitingStart)
        return false;
    state_ = State::Idle;
    return true;
}

bool RestartSequence::Hold(std::uintptr_t code, std::intptr_t argument)
{
    if (depth_ == 0)
        return false;
    held_.emplace_back(code, argument);
    return true;
}

void RestartSequence::Enter()
{
    if (depth_++ == 0 && holdBoxes)
        holdBoxes(true);
}

void RestartSequence::Leave()
{
    if (--depth_ != 0)
        return;
    if (holdBoxes)
        holdBoxes(false);
    // In the order they came; each is handed on to run after this transition's caller.
    auto held = std::exchange(held_, {});
    // held_ is already empty here, so a notice held during these calls joins a new list, not the
    // one being walked. Without handOn the notices are dropped.
    if (handOn)
        for (const auto& [code, argument] : held)
            handOn(code, argument);
}
