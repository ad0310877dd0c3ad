#pragma once

#include <chrono>

// The wall time the progress displays spend on their own work (their windows made, drawn and
// taken away, their texts and bars, the events served at their passes), summed while a Tally
// lives. Benchmarks only: what showing progress costs a command, measured inside the
// command's own run, so that a machine whose speed changes from one second to the next
// weighs on the progress and on the rest of the run alike. User-interface thread only.
class ProgressTimeSpent {
public:
    using Clock = std::chrono::steady_clock;

    // Sums the progress's work from its construction on.
    class Tally {
    public:
        Tally();
        ~Tally();
        Tally(const Tally&) = delete;
        Tally& operator=(const Tally&) = delete;

        double Milliseconds() const;
    };

    // One call of the progress's own work: its time is added to the tally, if one is kept.
    // A call made inside another is counted with the outer one only.
    class Measure {
    public:
        Measure();
        ~Measure();
        Measure(const Measure&) = delete;
        Measure& operator=(const Measure&) = delete;

    private:
        bool m_Entered = false;
        bool m_Counts = false;
        Clock::time_point m_Start;
    };
};
