#pragma once

#include "SoakEvent.h"

#include <cstdint>
#include <string>
#include <vector>

// A soak run's events, drawn from its seed: the same seed gives the same plan. The events
// follow what the operator's program can do in the state the plan has led it to (a Start
// once a measurement is prepared, a Continue after a Pause), and the edges come at random
// between them: the disk, the link, a second program, a deleted file, the signals. A Stop is
// placed near a pulse limit's restart now and then.
class SoakPlan {
public:
    struct Shape {
        std::size_t events = 12;
        // Hits per second of all channels, to place a Stop near a pulse limit.
        double hitsPerSecond = 800;
    };

    static SoakPlan Draw(std::uint64_t seed, const Shape& shape);
    // A plan written by hand, one event a line as Text prints them ("12.345 s NewMeasurement
    // pulses=2000 restart"); blank lines and lines from '#' on are left out. False, with the
    // line in `error`, at a line that is no event.
    static bool Read(const std::string& text, SoakPlan& plan, std::string& error);

    const std::vector<SoakEvent>& Events() const { return events_; }
    // One event a line, as a failure report prints it.
    std::string Text() const;
    bool Has(SoakEvent::Kind kind) const;

private:
    std::vector<SoakEvent> events_;
};
