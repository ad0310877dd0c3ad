#pragma once

#include "kernel/data/LocationHitClock.h"

#include <cstdint>

class CDataMan;
struct TAG_EV_DATA_OUT;

// Hands the location the hits the modules send, in the blocks a reading of their recording
// hands it: the intervals of the hits' own clock, and the measurement's last block once its
// last hits are in. Runs with the data manager's lock held, released for each send.
class LiveLocationFeed {
public:
    explicit LiveLocationFeed(CDataMan& dataMan) : dm_(dataMan) {}

    // A measurement prepared: its first hit begins the first interval.
    void Reset() { clock_.Reset(); }
    // Before a hit is kept: the intervals it closes are handed over.
    void Before(const TAG_EV_DATA_OUT& hit);
    // A hit held over from the last measurement's limit, kept while the next one is prepared:
    // it moves the clock, and the location meets it with the measurement's first hits.
    void Carried(const TAG_EV_DATA_OUT& hit) { clock_.Take(atOf(hit), intervalUs()); }
    // The measurement's last block: the hits kept since the last interval, with the groups'
    // held hits; no later hit is handed over.
    void HandLast();

private:
    void hand(bool last);
    static std::int64_t atOf(const TAG_EV_DATA_OUT& hit);
    std::int64_t intervalUs() const;

    CDataMan& dm_;
    LocationHitClock clock_;
};
