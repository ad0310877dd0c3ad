/*
 * Sums time in one shared state: a Tally opens it afresh, nested Measures count their depth, and
 * only the outermost adds its elapsed time.
 */
#include "wave/shell/base/ProgressTimeSpent.h"

namespace {

struct State {
    bool kept = false;
    int depth = 0;
    ProgressTimeSpent::Clock::duration spent{};
};

State& TheState()
{
    static State state;
    return state;
}

} // namespace

ProgressTimeSpent::Tally::Tally()
{
    TheState() = State{true, 0, {}};
}

ProgressTimeSpent::Tally::~Tally()
{
    TheState().kept = false;
}

double ProgressTimeSpent::Tally::Milliseconds() const
{
    return std::chrono::duration<double, std::milli>(TheState().spent).count();
}

ProgressTimeSpent::Measure::Measure()
{
    State& state = TheState();
    if (!state.kept)
        return;
    m_Entered = true;
    if (state.depth++ != 0)
        return;
    m_Counts = true;
    m_Start = Clock::now();
}

ProgressTimeSpent::Measure::~Measure()
{
    State& state = TheState();
    // A Measure begun before the Tally, or ending after it, adds nothing and leaves the depth
    // alone.
    if (!m_Entered || !state.kept)
        return;
    if (m_Counts)
        state.spent += Clock::now() - m_Start;
    --state.depth;
}
