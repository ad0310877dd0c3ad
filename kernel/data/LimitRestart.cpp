/*
 * Tallies the hits that arrive after a limit and passes them to the next measurement, or gives
 * them up. Cut makes both streams hold and empties the tally, NoteHit and NoteRecord fill it, and
 * Prepared decides whether Start hands it over. EndAtStop closes the series instead, a state that
 * lasts until Start.
 */
#include "kernel/data/LimitRestart.h"

#include "kernel/data/OscStream.h"

LimitRestart::State LimitRestart::Current() const
{
    if (ended_)
        return State::Ended;
    if (!stream_.IsCut())
        return State::None;
    return wanted_ ? State::Wanted : State::Cut;
}

bool LimitRestart::Cut(const std::vector<TAG_AETIME>* lastHits, CDataStream::FlushFailure* failure)
{
    const bool written = stream_.CutForNextFile(failure);
    carry_ = Carry{};
    wanted_ = false;
    osc_.CutForRestart(lastHits);
    return written;
}

void LimitRestart::NoteHit(std::uint16_t counts)
{
    ++carry_.hits;
    carry_.counts += counts;
}

void LimitRestart::NoteRecord(std::uint32_t seconds)
{
    // Zero stands for no record yet; seconds 12, 10, 11 in turn leave 10.
    if (carry_.firstSecond == 0 || seconds < carry_.firstSecond)
        carry_.firstSecond = seconds;
}

void LimitRestart::Prepared(bool restart)
{
    wanted_ = restart;
    if (!restart)
        Drop();
}

LimitRestart::Carry LimitRestart::Start(bool writesData)
{
    const bool restarted = stream_.IsCut() && wanted_;
    if (!restarted)
        Drop();
    Carry taken = restarted ? carry_ : Carry{};
    taken.restarted = restarted;
    // A measurement that writes no data takes over no hit totals, yet still receives firstSecond
    // and restarted.
    if (!writesData) {
        taken.hits = 0;
        taken.counts = 0;
    }
    carry_ = Carry{};
    wanted_ = false;
    ended_ = false;
    return taken;
}

LimitRestart::Carry LimitRestart::EndAtStop(CDataStream::FlushFailure* failure, bool* writeFailed)
{
    ended_ = true;
    wanted_ = false;
    *writeFailed = false;
    if (!stream_.IsCut())
        return Carry{};
    // Buffered records follow those held: the buffer goes behind them first.
    if (!stream_.Flush(failure))
        *writeFailed = true;
    // Copied before Drop can clear carry_, so the caller gets the hits on either path.
    const Carry kept = carry_;
    if (stream_.File() != nullptr) {
        if (!stream_.EndCut(failure))
            *writeFailed = true;
        osc_.EndCut();
    } else {
        Drop();
    }
    carry_ = Carry{};
    return kept;
}

void LimitRestart::Drop()
{
    stream_.HoldUntilFile(false);
    osc_.DropHeldWaves();
    carry_ = Carry{};
}
