/*
 * Turns a timeout into a fixed end on the steady clock and cuts the wait for it into short sleeps.
 */
#include "platform/PumpingDeadline.h"

#include <algorithm>

namespace plat {

PumpingDeadline::PumpingDeadline(int timeoutMs)
    : limited_(timeoutMs >= 0), end_(Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0)))
{
}

bool PumpingDeadline::passed() const
{
    return limited_ && Clock::now() >= end_;
}

PumpingDeadline::Clock::time_point PumpingDeadline::nextCheck() const
{
    const auto slice = Clock::now() + kRecheckSlice;
    // With 4 ms left the sleep ends after 4 ms, not after the full 10 ms slice.
    return limited_ ? std::min(slice, end_) : slice;
}

int PumpingDeadline::msUntilNextCheck() const
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextCheck() - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

} // namespace plat
