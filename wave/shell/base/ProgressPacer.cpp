#include "wave/shell/base/ProgressPacer.h"

#include <algorithm>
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

void ProgressPacer::Restart()
{
    m_bStarted = true;
    m_Last = m_Read = Now();
    m_nStride = 1;
    m_nCalls = 0;
}

bool ProgressPacer::ReadClock()
{
    const Clock::time_point now = Now();
    if (m_bStarted) {
        // The calls that fit in kReadEvery at the pace of the last ones; doubled while no
        // time seems to pass. At most twice as many as before: calls that came in a burst (a
        // loop over frames asks for its bar and for a stop one after the other, then works
        // for tens of milliseconds) say nothing of the pause that follows, and a stride made
        // of their pace left the clock unread, and the events unserved, for seconds.
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_Read).count();
        const std::int64_t fitting =
            elapsed > 0 ? m_nCalls * std::chrono::nanoseconds(kReadEvery).count() / elapsed : 2 * m_nStride;
        m_nStride = std::clamp<std::int64_t>(fitting, 1, std::min(2 * m_nStride, kMaxStride));
    }
    m_nCalls = 0;
    m_Read = now;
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
