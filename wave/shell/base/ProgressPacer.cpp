#include "wave/shell/base/ProgressPacer.h"

#include <utility>

namespace {

// The clock a test put in place; empty: the steady clock.
ProgressPacer::ClockSource& ReplacedClock()
{
    static ProgressPacer::ClockSource clock;
    return clock;
}

} // namespace

ProgressPacer::Clock::time_point ProgressPacer::Now()
{
    const ClockSource& replaced = ReplacedClock();
    return replaced ? replaced() : Clock::now();
}

bool ProgressPacer::Due()
{
    const Clock::time_point now = Now();
    if (m_bStarted && now - m_Last < kEvery)
        return false;
    m_bStarted = true;
    m_Last = now;
    return true;
}

ProgressPacer::ScopedClock::ScopedClock(ClockSource clock) : m_Previous(std::exchange(ReplacedClock(), std::move(clock)))
{
}

ProgressPacer::ScopedClock::~ScopedClock()
{
    ReplacedClock() = std::move(m_Previous);
}
