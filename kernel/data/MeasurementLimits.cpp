#include "kernel/data/MeasurementLimits.h"

#include "kernel/data/CDataMan.h"
#include "kernel/data/DataManStrings.h"
#include "kernel/data/DataRecords.h"
#include "kernel/data/IDataKernel.h"
#include "kernel/data/RecordBytes.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <string>
#include <utility>

namespace {

// The repeat reason of the waveform limit.
constexpr int kRepeatAtWaveformLimit = 5;

} // namespace

MeasurementLimits::MeasurementLimits(CDataMan& dm, CDataStream& stream, OscStream& osc)
    : dm_(dm), restart_(stream, osc)
{
}

void MeasurementLimits::NoteWritten(const void* body, std::uint16_t kind)
{
    // Every record but a marker text begins with its time.
    if (kind == KIND_MARKER_TEXT)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(body);
    TAG_AETIME t{};
    t.sec = record_bytes::ReadU32(bytes);
    t.usec = static_cast<std::int32_t>(record_bytes::ReadU32(bytes + 4));
    if (restart_.Holding()) {
        restart_.NoteRecord(t.sec);
        return;
    }
    if (kind != KIND_EV_DATA)
        return;
    const std::uint16_t channel = record_bytes::ReadU16(bytes + 8);
    if (lastHitWritten_.size() <= channel)
        lastHitWritten_.resize(std::size_t{channel} + 1);
    lastHitWritten_[channel] = t;
}

void MeasurementLimits::HitWritten(std::uint16_t counts)
{
    if (restart_.Holding()) {
        restart_.NoteHit(counts);
        return;
    }
    const std::uint32_t written = dm_.hitsWritten_.fetch_add(1, std::memory_order_relaxed) + 1;
    const CMeasSettings& settings = dm_.settings_;
    if (settings.IsLimitOn(CMeasSettings::LIMIT_HITS) && written >= settings.HitLimit())
        Reached(1, 2);
    if (settings.IsLimitOn(CMeasSettings::LIMIT_COUNTS)) {
        dm_.countsWritten_ += counts;
        if (dm_.countsWritten_ >= settings.CountsLimit())
            Reached(2, 3);
    }
}

bool MeasurementLimits::KeepForNext(const TAG_EV_DATA_OUT& hit)
{
    if (!restart_.Holding())
        return false;
    hitsForNext_.push_back(hit);
    return true;
}

void MeasurementLimits::Reached(int stopReason, int repeatReason)
{
    // The restart under way ended the file already (what comes now is the next
    // measurement's), or the operator's stop has begun, which no limit cuts short.
    if (restart_.LimitsOff() || stopBegun_)
        return;
    if (restarted_ && dm_.stream_.AwaitsFile()) {
        if (!due_)
            due_ = Due{stopReason, repeatReason};
        return;
    }
    act(stopReason, repeatReason, false);
}

void MeasurementLimits::ActOnDue()
{
    if (!due_)
        return;
    const Due due = *std::exchange(due_, std::nullopt);
    if (restart_.LimitsOff() || stopBegun_)
        return;
    act(due.stopReason, due.repeatReason, true);
}

void MeasurementLimits::act(int stopReason, int repeatReason, bool posted)
{
    limitReached_ = true;
    const bool repeat = dm_.settings_.Repeat();
    if (repeat) {
        cutForRestart(repeatReason);
    } else {
        limitStopCause_ = stopReason;
        limitStopped_ = true;
        stopBegun_ = true;
    }
    // The file ends above its hit limit (its restart carried more): told, with what it holds.
    const CMeasSettings& settings = dm_.settings_;
    const std::uint32_t written = dm_.hitsWritten_.load();
    if (stopReason == 1 && written > settings.HitLimit())
        dm_.logText(plat::format(datamanStrings().get(dataman_ids::FILE_ABOVE_LIMIT), std::to_string(written),
                                 std::to_string(settings.HitLimit())));
    IDataKernel* kernel = dm_.kernel_;
    const auto tell = [kernel, repeat, stopReason, repeatReason] {
        if (repeat)
            kernel->N_RepeatSystem(repeatReason);
        else
            kernel->N_StopSystem(stopReason);
    };
    // A start's own call goes first: the stop it begins would otherwise run inside it.
    if (posted && dm_.messenger_ != nullptr && dm_.messenger_->postCall(tell))
        return;
    dm_.callKernel(tell);
}

bool MeasurementLimits::WouldRestart() const
{
    return dm_.settings_.Repeat() && !restart_.LimitsOff() && !stopBegun_;
}

void MeasurementLimits::TimeLimitReached()
{
    limitEndedCycle_ = true;
    Reached(0, 1);
}

void MeasurementLimits::cutForRestart(int repeatReason)
{
    // The modules go on sending until the restart has stopped them, and nothing they send may
    // be lost: the file ends with the limit, and what follows is held for the next one, the
    // waveforms of the hits in this file still going into this waveform file.
    CDataStream::FlushFailure failure;
    if (!restart_.Cut(repeatReason == kRepeatAtWaveformLimit ? nullptr : &lastHitWritten_, &failure))
        dm_.reportFlushFailure(failure);
    // The intervals end with the measurement's: one the records after the limit closed would
    // be shown again with the stop's.
    dm_.lastCycleEnded_ = true;
}

std::vector<TAG_EV_DATA_OUT> MeasurementLimits::EndSeries()
{
    CDataStream::FlushFailure failure;
    bool failed = false;
    // Without the file they came after, the records held for the restart are given up: the
    // modules' stop told its losses before, so these are told here, or never.
    const bool givenUp = restart_.Holding() && dm_.stream_.File() == nullptr;
    // The hits told are those the stream let go of here, record for record: a hit the data
    // thread wrote just before a limit that a start acted on may still be counted among the
    // carried ones, and would be told twice.
    const std::uint64_t droppedBefore = dm_.stream_.HitsDropped();
    const LimitRestart::Carry kept = restart_.EndAtStop(&failure, &failed);
    if (failed)
        dm_.reportFlushFailure(failure);
    const std::uint64_t dropped = dm_.stream_.HitsDropped() - droppedBefore;
    if (givenUp && dropped != 0)
        dm_.logText(plat::format(datamanStrings().get(dataman_ids::HELD_HITS_NOT_WRITTEN), std::to_string(dropped)));
    // Otherwise the file under way takes them after all, unless it failed before (a full disk,
    // a file deleted under the recording): the stop told its losses until then, and these
    // come after it.
    else if (dropped != 0)
        dm_.tellNotWrittenSince(droppedBefore);
    // The records after the limit are this measurement's after all: counted with it.
    dm_.hitsWritten_ += kept.hits;
    dm_.countsWritten_ += kept.counts;
    // No next measurement takes the hits held for its location.
    return std::exchange(hitsForNext_, {});
}

LimitRestart::Carry MeasurementLimits::Start(bool writesData)
{
    due_.reset();
    const LimitRestart::Carry carried = restart_.Start(writesData);
    restarted_ = carried.restarted;
    // The hits carried reach a limit already: the file takes them, and no more.
    const CMeasSettings& settings = dm_.settings_;
    if (carried.restarted && writesData) {
        if (settings.IsLimitOn(CMeasSettings::LIMIT_HITS) && carried.hits >= settings.HitLimit())
            due_ = Due{1, 2};
        else if (settings.IsLimitOn(CMeasSettings::LIMIT_COUNTS) && carried.counts >= settings.CountsLimit())
            due_ = Due{2, 3};
    }
    if (!carried.restarted)
        hitsForNext_.clear();
    lastHitWritten_.clear();
    stopBegun_ = false;
    limitStopped_ = false;
    return carried;
}

std::vector<TAG_EV_DATA_OUT> MeasurementLimits::TakeHitsForNext()
{
    return std::exchange(hitsForNext_, {});
}

bool MeasurementLimits::StopEndsCycle() const
{
    return !(limitReached_ && limitEndedCycle_);
}
