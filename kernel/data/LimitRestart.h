#pragma once

#include "common/TagAeTime.h"
#include "kernel/data/CDataStream.h"

#include <cstdint>
#include <vector>

class OscStream;

// A limit's restart, from the limit that ends the file under way to the start of the next
// measurement, with its states in one place. The data stream and the waveform stream hold what
// comes after the limit for the next files, and the hits held are counted here; each way out
// of the restart meets the same states:
// - the main program's restart prepares the next measurement, whose start takes the held
//   records and their counts over;
// - a measurement the operator prepares instead gives them up, counted as not written;
// - the operator's Stop ends the series: what is held goes into the files under way (they are
//   still the streams' until the next ones come), or, when those are closed already, is
//   counted as not written; and no limit acts again until the next start, so that nothing is
//   cut or restarted under the stop.
// Every call is made with the data manager's lock held.
class LimitRestart {
public:
    enum class State {
        None,   // no restart under way
        Cut,    // the limit ended the file; what follows is held for the next one
        Wanted, // the main program has prepared the next measurement, which takes it over
        Ended,  // the operator's Stop ended the series: no limit acts until the next start
    };

    // What the next measurement takes over: the hits held, their counts and the seconds of
    // the first record held (0 for none); restarted when its restart took them.
    struct Carry {
        std::uint32_t hits = 0;
        std::uint32_t counts = 0;
        std::uint32_t firstSecond = 0;
        bool restarted = false;
    };

    LimitRestart(CDataStream& stream, OscStream& osc) : stream_(stream), osc_(osc) {}

    State Current() const;
    // Records now go to the next measurement (held), not to the file under way.
    bool Holding() const { return stream_.IsCut(); }
    // No limit may act: one has cut the file already, or the operator's Stop has begun.
    bool LimitsOff() const { return ended_ || stream_.IsCut(); }

    // The limit ends the file under way: its buffered records are written, every later record
    // is held, and so is every waveform stamped after its channel's last hit in the file
    // (lastHits by channel; every waveform when null). False when the write failed.
    bool Cut(const std::vector<TAG_AETIME>* lastHits, CDataStream::FlushFailure* failure);
    // A hit, or a record of this time, held for the next measurement.
    void NoteHit(std::uint16_t counts);
    void NoteRecord(std::uint32_t seconds);

    // The main program prepares a new measurement: its restart (restart) wants what is held;
    // one of the operator's gives it up.
    void Prepared(bool restart);
    // The new measurement starts: what it takes over (nothing unless its restart wanted it);
    // anything else held is given up. The restart is over.
    Carry Start(bool writesData);
    // The operator's Stop ends the series. Held records go into the file under way when the
    // stream still has it; without it they are given up, counted as not written. Either way
    // their hits are the stopped measurement's: returned for its counts.
    Carry EndAtStop(CDataStream::FlushFailure* failure, bool* writeFailed);
    // What is held is given up, counted as not written (its hits were never counted as
    // written).
    void Drop();

private:
    CDataStream& stream_;
    OscStream& osc_;
    Carry carry_;
    bool wanted_ = false;
    bool ended_ = false;
};
