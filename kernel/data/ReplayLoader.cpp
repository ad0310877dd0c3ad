// Replaying a recorded data file: its records go through the same storages, windows and
// notifications as live data, interval by interval.
#include "kernel/data/ReplayLoader.h"

#include "common/CMarkerTexts.h"
#include "common/RoundToInt.h"
#include "kernel/data/AeTimeMath.h"
#include "kernel/data/CDataMan.h"
#include "kernel/data/DataManCodes.h"
#include "kernel/data/IDataHardware.h"
#include "kernel/data/IDataKernel.h"
#include "kernel/data/LoadedRecord.h"
#include "platform/BinaryFile.h"
#include "platform/Cp1251.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

using namespace loaded_record;

namespace {

// The row counter of a history replay wraps at this many rows, and a gain set without a history
// position is written to all of them.
constexpr std::uint32_t kHistoryRows = CAvgStorage::kReplayRows;

// One replayed hit into its channel's current interval: the sums (timed by hits) and the
// maxima that the kernel's options keep.
void AddToInterval(ChannelAccumulator& acc, const CLoadContext::KernelOptions& options, bool sums,
                   std::uint16_t amplitude, std::uint32_t duration, std::uint32_t riseTime,
                   std::uint16_t counts, double factoredEnergy)
{
    // The sums are skipped when averaged records time the intervals, because replayAverage then
    // adds them from those records and the same hits would count twice. The limit in the next
    // lines matters because the maximum is a signed 16-bit value: an amplitude of 40000 is kept as
    // 32767.
    if (sums) {
        acc.amplitudeSum += amplitude;
        acc.energy += factoredEnergy;
        ++acc.events;
        acc.durationSum += duration;
        acc.riseTimeSum += riseTime;
        acc.tigSum += counts;
        if (options.maxAmp && amplitude > acc.maxAmplitude)
            acc.maxAmplitude = static_cast<std::int16_t>(std::min<int>(amplitude, INT16_MAX));
    }
    // Each maximum keeps the other value of the same hit, and on a tie the first hit stays. After
    // hits of amplitude 60 with 5 counts and amplitude 50 with 9 counts, the first pair is 60 and
    // 5, the second 9 and 50. This runs whatever `sums` says, since averaged records bring no such
    // pairs.
    if (options.hitMax) {
        if (amplitude > acc.hitMaxAmplitude) {
            acc.hitMaxAmplitude = amplitude;
            acc.hitMaxAmplitudeCounts = counts;
        }
        if (counts > acc.hitMaxCounts) {
            acc.hitMaxCounts = counts;
            acc.hitMaxCountsAmplitude = amplitude;
        }
    }
}

} // namespace

// Starts a replay at the file's present position, or goes on with a paused one. The result is 1
// both for a replay that reached its end and for one that was paused; 0 means that it could not
// start or go on, or that reading failed.
int ReplayLoader::D_LoadData(BinaryFile* file, int location, int resume,
                         CMarkerTexts* markerTexts, std::uint32_t coordFlags)
{
    return ctx_.Run(file, coordFlags, [&](Pass& pass) {
        if (!sizeReplayArrays())
            return 0;
        pass.location = location != 0;
        pass.history = dm_.kernel_->IsReplayHistory();
        pass.avgClock = ctx_.Kernel().IsAvgClock();
        pass.markerTexts = markerTexts;
        // Only a replay that the main program paused can go on.
        if (resume && !replay_.paused)
            return 0;
        // A resumed replay starts from the position pauseAt stored, wherever the file stands now,
        // and skips beginReplay so that the rows, clock and sums gathered before the pause live
        // on.
        const std::uint64_t start = resume ? replay_.resumePosition : pass.file.position();
        if (!resume && !beginReplay(pass))
            return 0;
        return runReplay(pass, start);
    });
}

// Growing keeps the values already there and gives new channels zeros, so calling it on resumption
// does not disturb the thresholds and gains that the paused replay had reached.
bool ReplayLoader::sizeReplayArrays()
{
    const std::uint32_t channels = dm_.ChannelCount();
    try {
        replay_.thresholds.resize(channels, 0);
        replay_.gains.resize(channels, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Brings the storages, counters and replay state back to the start of a measurement. False means
// that there was no memory for them, and nothing is read then.
bool ReplayLoader::beginReplay(Pass& pass)
{
    ctx_.Kernel().SetDataFileView();
    if (pass.location)
        dm_.callKernel([&] { dm_.kernel_->N_ReadyLoc(); });
    // The arrays are sized again here, after the kernel call and the building of the storages,
    // because the loop below indexes the gains by the channel count as it stands now, without a
    // check.
    if (!dm_.createAvgStorageLocked() || !sizeReplayArrays())
        return false;
    // The replay begins with the thresholds and gains the hardware object holds; status and
    // averaged records in the file change them later. The gain goes into every history row, as no
    // row has one of its own yet.
    for (std::uint32_t ch = 0; ch < dm_.ChannelCount(); ++ch) {
        setReplayThreshold(ch, dm_.hardware_->GetChannelThreshold(ch));
        const std::int32_t gain = ctx_.Hardware().GetChannelGain(ch);
        replay_.gains[ch] = gain;
        dm_.avg_.SetGain(ch, gain);
        for (std::uint32_t row = 0; row < kHistoryRows; ++row)
            ctx_.Kernel().SetGainHistory(ch, row, gain);
    }
    dm_.clearChannelStates();
    dm_.service_.ClearSlots();
    replay_.rows = 0;
    replay_.haveTime = false;
    replay_.lastTime = {};
    replay_.resumePosition = 0;
    replay_.paused = false;
    ctx_.Kernel().ClearHitCounters();
    ctx_.ClearHitStatistics(dm_.ChannelCount());
    dm_.energy_.Clear();
    if (pass.location)
        dm_.resetLoadBatch();
    return true;
}

// Alternates between taking runs of hits in bulk and reading one record the ordinary way, until
// the file ends or the main program stops the reading. Both ways must leave the same sums, so a
// change to replayHit usually needs its counterpart in takeQuietHits and addRunToIntervals.
int ReplayLoader::runReplay(Pass& pass, std::uint64_t start)
{
    BinaryFile& file = pass.file;
    pass.pacer = ctx_.MakePacer();
    pass.reader.Start(start);
    ctx_.ResetSkipped();
    quiet_ = QuietTimes{};
    Record record;
    for (;;) {
        // The hits of a run that was stopped are already added and taken from the reader, so the
        // replay resumes at the reader's next position and counts none of them twice.
        if (!replayHitRuns(pass))
            return pauseAt(pass, pass.reader.NextPosition());
        if (!pass.reader.Next(&record))
            break;
        const RecordResult result = replayRecord(pass, record);
        if (result == RecordResult::Skipped)
            ctx_.CountSkipped();
        // Paused or cancelled by the main program: a record whose intervals were not all
        // stepped is read again on resumption.
        if (result == RecordResult::Interrupted || !ctx_.Kernel().IsReading())
            return pauseAt(pass, result == RecordResult::Interrupted ? record.position : record.next);
    }
    // Cleared before the read error is looked at, so that a replay that failed cannot be resumed,
    // only started again.
    replay_.paused = false;
    ctx_.CountSkipped(pass.reader.Skipped());
    ctx_.NoteEnd(pass.reader.Ended());
    if (pass.reader.Ended() == CDataFileLoader::End::ReadError) {
        ctx_.ReportReadError(file, pass.reader.ReadErrorCode());
        return 0;
    }
    finishReplay(pass);
    CLoadContext::LeaveFileAt(file, pass.reader.NextPosition());
    return 1;
}

// Remembers where to go on and reports success. The interval sums, rows and clock stay as they
// are, and it is the `paused` flag that tells this result from a finished replay.
int ReplayLoader::pauseAt(Pass& pass, std::uint64_t resumePosition)
{
    replay_.resumePosition = resumePosition;
    replay_.paused = true;
    ctx_.CountSkipped(pass.reader.Skipped());
    CLoadContext::LeaveFileAt(pass.file, resumePosition);
    return 1;
}

// Takes as many hits as possible without going through replayRecord for each one. False means that
// the main program stopped the reading; true leaves the next record, of whatever kind, to the
// ordinary path.
bool ReplayLoader::replayHitRuns(Pass& pass)
{
    // Hits timed by averaged records, or kept for location, go one by one.
    if (pass.avgClock || pass.location)
        return true;
    HitRun run;
    for (;;) {
        const std::uint8_t* records = nullptr;
        const std::size_t most = pass.reader.PeekHits(&records, HitRun::kMost);
        bool stopped = false;
        const std::size_t taken = most != 0 ? takeQuietHits(records, most, run, &stopped) : 0;
        if (taken != 0) {
            ctx_.AddHitRun(run, pass.coordFlags);
            addRunToIntervals(run);
            pass.reader.TakeHits(taken);
        }
        if (stopped)
            return false;
        // A run that is not full met its end: a record that is no hit, a hit outside the quiet
        // times, or the end of what the reader could show. Only a full run is worth another try,
        // and zero hits taken also ends here.
        if (taken < HitRun::kMost)
            return true;
    }
}

// Collects hits from the reader's buffer as long as they need nothing but adding up: a known
// channel and a time that closes no interval. It stops at the first other hit without taking it,
// so that replayHit can skip it or step the clock. The caller must still tell the reader how many
// were taken.
std::size_t ReplayLoader::takeQuietHits(const std::uint8_t* records, std::size_t most, HitRun& run,
                                        bool* stopped)
{
    run.count = 0;
    // The quiet times hold while nothing else has run since they were found.
    if (quiet_.settles != ctx_.SettleCount())
        return 0;
    const std::size_t channels = dm_.ChannelCount();
    // The clock is kept in microseconds beside its time stamp, so that it is not converted anew
    // for each hit.
    std::int64_t latest = AeTimeToMicros(replay_.lastTime);
    IDataKernel& kernel = ctx_.Kernel();
    std::size_t n = 0;
    while (n < most) {
        // The body begins 4 bytes into each record, and the records lie kHitAdvance bytes apart.
        // They need not be aligned, so the fields are copied out by their offsets.
        const std::uint8_t* body = records + n * CDataFileLoader::kHitAdvance + 4;
        std::uint32_t sec = 0;
        std::uint32_t usec = 0;
        std::uint16_t channel = 0;
        std::memcpy(&sec, body + offsetof(TAG_EV_DATA_OUT, sec), sizeof sec);
        std::memcpy(&usec, body + offsetof(TAG_EV_DATA_OUT, usec), sizeof usec);
        std::memcpy(&channel, body + offsetof(TAG_EV_DATA_OUT, channel), sizeof channel);
        const std::int64_t at = AeTimeToMicros(TimeOf(sec, usec));
        if (channel >= channels || !(at >= quiet_.from && at < quiet_.until))
            break;
        // The clock only moves on.
        if (at > latest) {
            latest = at;
            replay_.lastTime = TimeOf(sec, usec);
        }
        // The hit joins the run before the reading state is asked, so a stop noticed at this hit
        // still counts it and the replay resumes behind it. With a stop at the third hit, `n` is 3
        // and three hits are taken.
        run.Set(n, body, channel, at);
        ++n;
        kernel.CountHit(channel);
        if (!kernel.IsReading()) {
            *stopped = true;
            break;
        }
    }
    run.count = n;
    return n;
}

// Does for a run what the end of replayHit does for one hit. The sums are always wanted, because
// replayHitRuns takes no runs when averaged records time the intervals, and the channels were
// checked against the channel count when the run was collected.
void ReplayLoader::addRunToIntervals(const HitRun& run)
{
    const CLoadContext::KernelOptions& options = ctx_.Options();
    for (std::size_t i = 0; i < run.count; ++i)
        AddToInterval(dm_.channels_[run.channel[i]].current, options, true, run.amplitude[i],
                      run.duration[i], run.riseTime[i], run.counts[i], run.factored[i]);
}

// Hands a record to the method for its kind. A kind that is not listed gives Done rather than
// Skipped, so it does not raise the count of skipped records.
ReplayLoader::RecordResult ReplayLoader::replayRecord(Pass& pass, const Record& record)
{
    switch (record.kind) {
    case KIND_EV_DATA_OLD:
    case KIND_EV_DATA:
        return replayHit(pass, record);
    case KIND_CHAN_STATUS:
        return replayStatus(pass, record);
    case KIND_COUNTERS:
        return replayCounters(pass, record);
    case KIND_EV_AVG:
        return replayAverage(pass, record);
    case KIND_TIME_MARKER:
        return replayTimeMarker(pass, record);
    case KIND_MARKER_TEXT:
        return replayMarkerText(pass, record);
    case KIND_MODULE_STATE:
        return replayModuleState(record);
    case KIND_RADIO_PLAN:
        return replayRadioPlan(record);
    case CDataFileLoader::KIND_PARAM_SAMPLE:
        return replayParamSample(pass, record);
    default:
        return RecordResult::Done; // kinds without a reader in the kernel
    }
}

// Decides where a hit belongs and steps the intervals it has left behind. Stepped warns the caller
// that notifications may have run, so that pointers into the channel storages no longer hold;
// after Interrupted the hit must not be counted.
ReplayLoader::HitClock ReplayLoader::moveClockToHit(Pass& pass, TAG_AETIME t)
{
    const std::int64_t at = AeTimeToMicros(t);
    if (!pass.avgClock && isQuiet(at)) {
        // Most hits of a file: inside the current interval, the clock only moves on.
        if (at > AeTimeToMicros(replay_.lastTime))
            replay_.lastTime = t;
        return HitClock::Quiet;
    }
    // Must come before the next test, which also holds for early times: in the other order a hit
    // stamped before the measurement would be skipped instead of counted in the current interval.
    // The clock is not moved for it.
    if (isBeforeMeasurement(t))
        return HitClock::Early;
    if (isOutsideMeasurement(t))
        return HitClock::Outside;
    // When averaged records drive the clock, a hit neither moves it nor closes an interval; it
    // falls into whatever interval the last averaged record left open.
    if (pass.avgClock)
        return HitClock::Quiet;
    if (!advanceClock(pass, t))
        return HitClock::Interrupted;
    findQuietTimes();
    return HitClock::Stepped;
}

// Adds one hit to the statistics and to its channel's current interval. The channel is checked
// before the clock moves, so that a hit of an unknown channel cannot step intervals.
ReplayLoader::RecordResult ReplayLoader::replayHit(Pass& pass, const Record& record)
{
    const TAG_EV_DATA_OUT hit = HitOf(record);
    // Looked up again below only when other code may have run and rebuilt the storages.
    ChannelState* state = dm_.Channel(hit.channel);
    if (!state)
        return RecordResult::Skipped;
    switch (moveClockToHit(pass, TimeOf(hit.sec, hit.usec))) {
    case HitClock::Outside:
        return RecordResult::Skipped;
    case HitClock::Interrupted:
        return RecordResult::Interrupted;
    case HitClock::Stepped:
        state = nullptr;
        break;
    case HitClock::Early:
    case HitClock::Quiet:
        break;
    }
    // Counted only after the clock has moved: an interrupted hit returns above and is read again
    // on resumption, where it would otherwise be counted a second time.
    ctx_.Kernel().CountHit(hit.channel);
    if (pass.location) {
        dm_.StoreHit(LocatedCopy(hit, pass.coordFlags), static_cast<std::uint32_t>(record.position));
        state = nullptr;
    }
    const double factoredEnergy = ctx_.AddHitStatistics(hit, pass.coordFlags);
    // The notifications above may have rebuilt the storages.
    if (!state && !(state = dm_.Channel(hit.channel)))
        return RecordResult::Done;
    AddToInterval(state->current, ctx_.Options(), !pass.avgClock, hit.amplitude, hit.duration,
                  hit.riseTime, hit.counts, factoredEnergy);
    return RecordResult::Done;
}

ReplayLoader::RecordResult ReplayLoader::replayStatus(Pass& pass, const Record& record)
{
    const auto status = BodyAs<TAG_CHAN_STATUS_OUT>(record);
    if (status.channel >= dm_.ChannelCount())
        return RecordResult::Skipped;
    std::uint32_t value = 0;
    // The hits before the record convert with the settings it changes.
    ctx_.Settle();
    // The value goes to the replay's thresholds or gains only when the status was applied and is
    // one of the types below; other types change the hardware object alone.
    if (ctx_.Hardware().ApplyChannelStatus(status, &value)) {
        if (status.statusType == 3 || status.statusType == 18)
            setReplayThreshold(status.channel, value);
        else if (status.statusType == 14)
            setReplayGain(status.channel, static_cast<std::int32_t>(value));
    }
    ctx_.Hardware().RefreshThreshold(status.channel);
    if (pass.location)
        dm_.loaded_.status.push_back(status);
    return RecordResult::Done;
}

// Adds a counters record to the channel's parametric inputs. It carries one sample count shared by
// all four inputs and a sum for each, and it has no part in moving the clock.
ReplayLoader::RecordResult ReplayLoader::replayCounters(Pass& pass, const Record& record)
{
    const auto counters = BodyAs<TAG_COUNTERS_OUT>(record);
    ChannelState* state = dm_.Channel(counters.channel);
    if (!state)
        return RecordResult::Skipped;
    for (int k = 0; k < 4; ++k) {
        state->parametric.count[k] += counters.sampleCount;
        state->parametric.sum[k] += counters.inputSum[k];
    }
    if (pass.location)
        dm_.loaded_.par.push_back(counters);
    return RecordResult::Done;
}

// Takes the averaged record of one channel. It always supplies the lost events and the noise; it
// supplies energy, durations and amplitudes only when averaged records time the intervals, as
// otherwise the hits have brought them.
ReplayLoader::RecordResult ReplayLoader::replayAverage(Pass& pass, const Record& record)
{
    const auto avg = BodyAs<TAG_EV_AVG_OUT>(record);
    if (avg.channel >= dm_.ChannelCount() || isOutsideMeasurement(TimeOf(avg.sec, avg.usec)))
        return RecordResult::Skipped;
    // The clock moves before the record is added, and before the channel is looked up, since
    // closing an interval runs notifications that may rebuild the storages.
    if (pass.avgClock && !advanceClock(pass, TimeOf(avg.sec, avg.usec)))
        return RecordResult::Interrupted;
    // A gain of 0 leaves the present one in force. Otherwise the hits read so far are settled
    // first, so that they still convert with the old gain.
    if (avg.gain != 0) {
        ctx_.Settle();
        ctx_.Hardware().SetCurrentGain(avg.channel, avg.gain);
        setReplayGain(avg.channel, avg.gain);
    }
    ChannelState* state = dm_.Channel(avg.channel);
    if (!state)
        return RecordResult::Done;
    ChannelAccumulator& acc = state->current;
    ++acc.avgRecords;
    // From the first averaged record on, isIntervalRecorded may take an interval without any data
    // for a pause.
    pass.averagesSeen = true;
    acc.lostEvents += avg.lostEvents;
    acc.noiseSum += avg.noiseLevel;
    acc.noiseSamples += avg.noiseSamples;
    if (pass.avgClock) {
        acc.energy += avg.energy *
                      EnergyFactor(ctx_.Hardware().EnergyMode(avg.channel), avg.durationSum, avg.tigSum);
        acc.durationSum += avg.durationSum;
        acc.amplitudeSum += avg.amplitudeSum;
        acc.riseTimeSum += avg.riseTimeSum;
        acc.tigSum += avg.tigSum;
        acc.events += avg.events;
        if (avg.maxAmplitude > acc.maxAmplitude)
            acc.maxAmplitude = static_cast<std::int16_t>(std::min<int>(avg.maxAmplitude, INT16_MAX));
    }
    if (pass.location)
        dm_.loaded_.avg.push_back(avg);
    return RecordResult::Done;
}

ReplayLoader::RecordResult ReplayLoader::replayTimeMarker(Pass& pass, const Record& record)
{
    const auto marker = BodyAs<TAG_TIME_MARKER_OUT>(record);
    // The marker is announced in seconds from the start of the measurement. The cast to a signed
    // number makes one stamped earlier negative: start 100 and marker 97 give -3.
    const auto seconds = static_cast<std::int32_t>(marker.sec - dm_.settings_.StartTime().sec);
    dm_.callKernel([&] { ctx_.Kernel().N_SendMarker(seconds); });
    if (pass.location)
        dm_.loaded_.markers.push_back(marker);
    return RecordResult::Done;
}

ReplayLoader::RecordResult ReplayLoader::replayMarkerText(Pass& pass, const Record& record)
{
    const auto marker = BodyAs<TAG_MARKER_TEXT_OUT>(record);
    // The main program's array has as many texts as it made room for; a record beyond it
    // names a marker that does not exist.
    if (!pass.markerTexts || marker.value >= pass.markerTexts->size())
        return RecordResult::Skipped;
    // A text that fills its field may have no terminating zero, so the length is bounded by the
    // field's size.
    const std::size_t length = ::strnlen(marker.text, sizeof marker.text);
    pass.markerTexts->Set(marker.value, plat::toUtf8(plat::Cp1251::toUtf16(std::string_view(marker.text, length))));
    return RecordResult::Done;
}

ReplayLoader::RecordResult ReplayLoader::replayModuleState(const Record& record)
{
    const auto state = BodyAs<TAG_MODULE_STATE_OUT>(record);
    // Two slots per board position, counted from 1: a position that names no board is skipped.
    if (state.board == 0 || state.board > dm_.service_.Boards())
        return RecordResult::Skipped;
    // Board 1 has slots 0 and 1, board 3 has slots 4 and 5; the even one takes the service state
    // and the odd one the board's own.
    std::uint32_t slot = 2 * (std::uint32_t(state.board) - 1);
    if (state.subKind == MODULE_STATE_BOARD)
        slot += 1;
    else if (state.subKind != MODULE_STATE_SERVICE)
        return RecordResult::Skipped;
    TAG_MODULE_STATE_OUT* target = dm_.service_.Slot(slot);
    if (!target)
        return RecordResult::Skipped;
    std::memcpy(target->value, state.value, sizeof target->value);
    return RecordResult::Done;
}

// Keeps the five words of the plan in the channel's current interval. They replace those of an
// earlier record instead of adding to them, so the last plan of an interval stands. Each 32-bit
// value is split low half first: 0x00020001 becomes 1, then 2.
ReplayLoader::RecordResult ReplayLoader::replayRadioPlan(const Record& record)
{
    const auto plan = BodyAs<TAG_RADIO_PLAN_OUT>(record);
    ChannelState* state = dm_.Channel(plan.channel);
    if (!state)
        return RecordResult::Skipped;
    std::uint16_t* radio = state->current.radio;
    radio[0] = plan.word1;
    radio[1] = static_cast<std::uint16_t>(plan.value[0] & 0xFFFF);
    radio[2] = static_cast<std::uint16_t>(plan.value[0] >> 16);
    radio[3] = static_cast<std::uint16_t>(plan.value[1] & 0xFFFF);
    radio[4] = static_cast<std::uint16_t>(plan.value[1] >> 16);
    return RecordResult::Done;
}

ReplayLoader::RecordResult ReplayLoader::replayParamSample(Pass& pass, const Record& record)
{
    const auto sample = BodyAs<TAG_PARAM_SAMPLE>(record);
    // Inputs are numbered 1 to 4 in the record and 0 to 3 in the sums, so this check also guards
    // the index below.
    if (sample.channel >= dm_.ChannelCount() || sample.input < 1 || sample.input > 4 ||
        isOutsideMeasurement(TimeOf(sample.sec, sample.usec)))
        return RecordResult::Skipped;
    if (!pass.avgClock && !advanceClock(pass, TimeOf(sample.sec, sample.usec)))
        return RecordResult::Interrupted;
    ChannelState* state = dm_.Channel(sample.channel);
    if (!state)
        return RecordResult::Done;
    const int k = sample.input - 1;
    state->parametric.count[k] += 1;
    // One sample counts once and is added in thousandths, 2.5 as 2500, into the same sums that
    // counters records fill.
    state->parametric.sum[k] += static_cast<std::uint32_t>(RoundToInt(double(sample.value) * 1000.0));
    if (pass.location) {
        TAG_EXT_RECORD ext;
        std::memcpy(&ext, record.body, sizeof ext);
        dm_.loaded_.ext.push_back(ext);
    }
    return RecordResult::Done;
}

// ---- Intervals of a replay ----

bool ReplayLoader::advanceClock(Pass& pass, TAG_AETIME t)
{
    // Until findQuietTimes runs again, each hit takes the full path. This also holds when the
    // stepping below is interrupted halfway.
    quiet_ = QuietTimes{}; // the intervals may move
    if (dm_.firstAvgRecord_) {
        // The first timed record after a reset starts the intervals, as the live first one does.
        dm_.BeginFirstInterval(t);
        const std::int64_t length = dm_.settings_.IntervalUs();
        // Boundary 0 is the end of the current interval and boundary 1 that of the next: with
        // intervals of one second and a first record at 10 s they are 11 s and 12 s.
        dm_.settings_.SetBoundary(0, AeTimeAddMicros(t, length));
        dm_.settings_.SetBoundary(1, AeTimeAddMicros(t, 2 * length));
    }
    // The replay's clock never goes back: a record older than the latest one is counted in
    // the current interval.
    if (!replay_.haveTime || AeTimeToMicros(t) > AeTimeToMicros(replay_.lastTime))
        replay_.lastTime = t;
    replay_.haveTime = true;
    // A record far ahead ends the current interval, and the empty ones between are not
    // announced and paced one by one: the intervals go on from the record's own, as the live
    // cycle end starts the next interval at the record that ended it.
    if (stepsDue(pass, t) > kMostEmptyIntervalsStepped) {
        if (stopped(pass))
            return false;
        stepInterval(pass, t.sec);
        jumpToIntervalOf(pass, t);
    }
    // Every interval that the record has left behind is stepped before the record is taken,
    // so that the record counts in the interval of its own time.
    while (isStepDue(pass, t)) {
        // Asked before each step, so that a stop falls between two whole intervals. The steps
        // already made stay made, and when the record is read again only the remaining ones are
        // due.
        if (stopped(pass))
            return false;
        stepInterval(pass, t.sec);
    }
    return true;
}

// Reading for location alone ignores the main program's stop, so advanceClock always goes through
// to its end there.
bool ReplayLoader::stopped(const Pass& pass) const
{
    return !pass.locationOnly && !ctx_.Kernel().IsReading();
}

// Works out the span of times in which a hit needs no step and no test, so that most hits pass
// with two comparisons. It must agree with isOutsideMeasurement, isBeforeMeasurement and stepsDue;
// a change to any of them belongs here too. Before the first timed record there is no such span.
void ReplayLoader::findQuietTimes()
{
    quiet_ = QuietTimes{};
    if (dm_.firstAvgRecord_ || !replay_.haveTime)
        return;
    // The bounds of isOutsideMeasurement and of the current interval.
    const std::int64_t length = dm_.settings_.IntervalUs();
    const std::int64_t start = AeTimeToMicros(dm_.settings_.StartTime());
    std::int64_t until = (std::int64_t(1) << 32) * 1000000 - 2 * length;
    // The stop test lets a time equal to the limit pass, while `until` is the first time no longer
    // quiet, hence the extra microsecond.
    if (dm_.settings_.HasStop())
        until = std::min(until, (dm_.settings_.StopSec() + kStopToleranceSec) * 1000000 + 1);
    until = std::min(until, AeTimeToMicros(dm_.settings_.Boundary(0)));
    quiet_.from = start - 2 * length - 1000000;
    // When the bounds cross, the span is made empty rather than reversed.
    quiet_.until = std::max(until, quiet_.from);
    // Ties the span to the present settle count: once anything settles, takeQuietHits takes no
    // more hits until the span has been found again.
    quiet_.settles = ctx_.SettleCount();
}

bool ReplayLoader::isStepDue(const Pass& pass, TAG_AETIME t) const
{
    return stepsDue(pass, t) > 0;
}

// Tells how many intervals must close before a record of time `t` is taken. With one-second
// intervals and an end at 11.0 s, an averaged record at 10.6 s is treated as 11.1 s and lies past
// the end, while one at 10.4 s, treated as 10.9 s, stays inside.
std::int64_t ReplayLoader::stepsDue(const Pass& pass, TAG_AETIME t) const
{
    // An averaged record ends the interval from half an interval before its end on, as the
    // live decoding does; a hit, as the live location's clock times it.
    const std::int64_t end = AeTimeToMicros(dm_.settings_.Boundary(0));
    const std::int64_t at = AeTimeToMicros(t) + (pass.avgClock ? dm_.settings_.HalfIntervalUs() : 0);
    return LocationHitClock::IntervalsClosed(at, end, dm_.settings_.IntervalUs());
}

// Moves the current interval straight to the one holding `t`, with the same half-interval shift as
// stepsDue, so that both place an averaged record alike. The intervals passed over add no rows, so
// rows count intervals stepped, not time elapsed.
void ReplayLoader::jumpToIntervalOf(const Pass& pass, TAG_AETIME t)
{
    const std::int64_t start = AeTimeToMicros(dm_.settings_.IntervalStart());
    const std::int64_t at = AeTimeToMicros(t) + (pass.avgClock ? dm_.settings_.HalfIntervalUs() : 0);
    // At least one microsecond, so that an interval length of zero never reaches the calculation
    // of the start.
    const std::int64_t length = std::max<std::int64_t>(dm_.settings_.IntervalUs(), 1);
    if (at < start)
        return;
    const TAG_AETIME begin = AeTimeFromMicros(LocationHitClock::StartOfIntervalOf(at, start, length));
    dm_.settings_.SetIntervalStart(begin);
    dm_.settings_.SetBoundary(0, AeTimeAddMicros(begin, length));
    dm_.settings_.SetBoundary(1, AeTimeAddMicros(begin, 2 * length));
}

bool ReplayLoader::isOutsideMeasurement(TAG_AETIME t) const
{
    const std::int64_t at = AeTimeToMicros(t);
    // With one-second intervals, times from 4294967294 s on are refused, because two more
    // intervals would reach 2^32 s.
    const std::int64_t length = dm_.settings_.IntervalUs();
    // The interval boundaries after t must still be time stamps of 32-bit seconds.
    if (at + 2 * length >= (std::int64_t(1) << 32) * 1000000)
        return true;
    if (isBeforeMeasurement(t))
        return true;
    return dm_.settings_.HasStop() && at > (dm_.settings_.StopSec() + kStopToleranceSec) * 1000000;
}

bool ReplayLoader::isBeforeMeasurement(TAG_AETIME t) const
{
    // The live decoding keeps hits up to two intervals before the interval start.
    const std::int64_t length = dm_.settings_.IntervalUs();
    const std::int64_t start = AeTimeToMicros(dm_.settings_.StartTime());
    // For a start at 1000 s and intervals of half a second the limit is 998 s: two intervals and
    // one second more. A time of exactly 998 s is still inside.
    return AeTimeToMicros(t) < start - 2 * length - 1000000;
}

// Closes the current interval and opens the next. The clock and row count move first, so whatever
// is notified below already sees the new interval, while the sums are computed with the saved
// start of the one being closed.
void ReplayLoader::stepInterval(Pass& pass, std::uint32_t seconds)
{
    const std::int64_t length = dm_.settings_.IntervalUs();
    const TAG_AETIME closing = dm_.settings_.IntervalStart();
    dm_.settings_.SetIntervalStart(AeTimeAddMicros(closing, length));
    dm_.settings_.SetBoundary(0, AeTimeAddMicros(dm_.settings_.Boundary(0), length));
    dm_.settings_.SetBoundary(1, AeTimeAddMicros(dm_.settings_.Boundary(1), length));
    ++replay_.rows;
    if (pass.locationOnly) {
        announceInterval(pass);
        // The rows wrap with the history as the replay's do, so that each interval keeps the
        // number the replay gave it.
        if (pass.history && replay_.rows >= kHistoryRows)
            replay_.rows = 0;
        return;
    }
    // Asked while the channels' current sums still belong to the interval being closed, hence
    // before computeInterval. The mark is set after it, on the row it has filled.
    const bool recorded = isIntervalRecorded(pass);
    dm_.computeInterval(closing);
    if (!recorded)
        dm_.avg_.SetIntervalNo(INTERVAL_NOT_RECORDED);
    if (!pass.avgClock) {
        // Timed by hits, the next interval starts from nothing, not from the last one.
        for (ChannelState& channel : dm_.channels_)
            channel.previous = ChannelAccumulator{};
    }
    if (pass.location)
        announceInterval(pass);
    // A history replay neither waits nor notifies the windows at each interval; they hear of it
    // when the rows are full and at the end.
    if (pass.history) {
        advanceHistoryRow();
        return;
    }
    dm_.Broadcast(HLIST_GRAPH, 0, 0);
    dm_.callKernel([&] { ctx_.Kernel().N_SendTime(seconds); });
    paceInterval(pass);
}

void ReplayLoader::announceInterval(const Pass& pass)
{
    // stepInterval has already counted the interval, so its row is one less: with 5 rows counted
    // it is row 4 in a history, and row 0 without one. The count must therefore not wrap before
    // this call.
    const unsigned row = (replay_.rows - 1) * (pass.history ? 1u : 0u);
    dm_.callKernel([&] { dm_.kernel_->N_ReadyNew(row); });
    // Emptied only after the call, so that the kernel finds the interval's records in the batch
    // while it is notified.
    dm_.resetLoadBatch();
}

bool ReplayLoader::isIntervalRecorded(const Pass& pass) const
{
    // The modules send averaged records every interval, hits or not: once a file is known to
    // hold them, an interval without any record or hit is time they recorded nothing (a pause).
    if (!pass.averagesSeen)
        return true;
    return std::any_of(dm_.channels_.begin(), dm_.channels_.end(), [](const ChannelState& c) {
        return c.current.avgRecords != 0 || c.current.auxRecords != 0 || c.current.events != 0;
    });
}

// Chooses the row the next interval will fill. When the history is full, the windows are told of
// all its rows first, and filling starts again from row 0.
void ReplayLoader::advanceHistoryRow()
{
    if (replay_.rows >= kHistoryRows) {
        dm_.Broadcast(HLIST_GRAPH, 0, kHistoryRows);
        replay_.rows = 0;
        // setReplayGain changes only the rows from the current one on, so the earlier rows still
        // hold older gains. Before they are filled again, each takes the channel's latest gain.
        for (std::uint32_t ch = 0; ch < replay_.gains.size(); ++ch)
            for (std::uint32_t row = 0; row < kHistoryRows; ++row)
                ctx_.Kernel().SetGainHistory(ch, row, replay_.gains[ch]);
    }
    dm_.avg_.SetFillRow(replay_.rows);
    for (std::uint32_t ch = 0; ch < replay_.thresholds.size(); ++ch) {
        dm_.avg_.SetThreshold(ch, replay_.thresholds[ch]);
        dm_.avg_.SetGain(ch, ctx_.Kernel().GetGainHistory(ch, dm_.avg_.FillRow()));
    }
}

// Waits as long as the interval lasts at the chosen reading speed. The speed is asked anew each
// time, so a change takes effect with the next interval.
void ReplayLoader::paceInterval(Pass& pass)
{
    const std::uint32_t length = dm_.settings_.IntervalUs();
    const int speed = ctx_.Kernel().ReadSpeed();
    // The data manager's lock is given up until the method returns, so that neither the wait nor
    // the handling of user messages holds up others that need it.
    DataManLock::Release release(dm_.lock_);
    // An interval longer than the live decoding can time (twice it must fit a signed 32-bit
    // count of microseconds) comes from a damaged head: it is not waited for.
    if (length > kLongestPacedIntervalUs) {
        ctx_.Kernel().CheckUserMessage();
        pass.pacer->Restart();
        return;
    }
    // User messages are handled during the wait, and it ends early when they stop the reading.
    pass.pacer->Wait(
        length, speed, [this] { ctx_.Kernel().CheckUserMessage(); },
        [this] { return !ctx_.Kernel().IsReading(); });
}

// Closes the interval the last record left open, which no later record would close, and then tells
// the kernel and the windows that the replay is over.
void ReplayLoader::finishReplay(Pass& pass)
{
    if (pass.avgClock) {
        dm_.computeInterval(dm_.settings_.IntervalStart());
        replay_.rows = std::min(replay_.rows + 1, kHistoryRows);
        // Without the history the windows hear of the last interval as of every other one.
        dm_.Broadcast(HLIST_GRAPH, 0, pass.history ? replay_.rows : 0);
    } else {
        // Usually one step: with a current interval from 10 s to 11 s and a last time of 10.4 s,
        // the start moves to 11 s and the loop ends. Without any timed record nothing is closed.
        while (replay_.haveTime && ctx_.Kernel().IsReading() &&
               AeTimeToMicros(replay_.lastTime) >= AeTimeToMicros(dm_.settings_.IntervalStart()))
            stepInterval(pass, replay_.lastTime.sec);
        // A count of zero means that no interval was stepped or that the last step filled the
        // history, in which case advanceHistoryRow has already told the windows.
        if (pass.history && replay_.rows != 0)
            dm_.Broadcast(HLIST_GRAPH, 0, replay_.rows);
    }
    if (pass.location) {
        // The rows may be zero here, so the subtraction is guarded; unsigned, it would give a huge
        // row number.
        const unsigned row = replay_.rows > 0 ? (replay_.rows - 1) * (pass.history ? 1u : 0u) : 0u;
        dm_.callKernel([&] { dm_.kernel_->N_StopLoc(row); });
    }
    const std::uint32_t seconds = replay_.lastTime.sec;
    dm_.callKernel([&] { ctx_.Kernel().N_SendTime(seconds); });
    if (pass.history)
        dm_.Broadcast(HLIST_GRAPH, DATALOADED, 0);
}

// Sets the threshold in the row being filled and remembers it, since advanceHistoryRow must write
// it again into each row that follows.
void ReplayLoader::setReplayThreshold(std::uint32_t channel, std::uint32_t threshold)
{
    if (channel < replay_.thresholds.size())
        replay_.thresholds[channel] = threshold;
    dm_.avg_.SetThreshold(channel, threshold);
}

void ReplayLoader::setReplayGain(std::uint32_t channel, std::int32_t gain)
{
    if (channel < replay_.gains.size())
        replay_.gains[channel] = gain;
    dm_.avg_.SetGain(channel, gain);
    // The gain holds from the row being filled to the last one; the rows before it keep the gain
    // they were recorded with. At row 3, rows 0 to 2 stay unchanged.
    for (std::uint32_t row = dm_.avg_.FillRow(); row < kHistoryRows; ++row)
        ctx_.Kernel().SetGainHistory(channel, row, gain);
}

// ---- Reading for location alone ----

int ReplayLoader::D_LoadLocalData(BinaryFile* file, std::uint32_t coordFlags)
{
    // Reads the file again only to collect its records for location, from where the file now
    // stands. It uses the replay's own clock and row count, which is why both are saved first and
    // put back afterwards.
    return ctx_.Run(file, coordFlags, [&](Pass& pass) {
        pass.location = true;
        pass.locationOnly = true;
        pass.history = dm_.kernel_->IsReplayHistory();
        pass.avgClock = ctx_.Kernel().IsAvgClock();
        // The intervals start again from the file's first timed record, as on its replay; the
        // windows keep the replay's clock, rows and pause.
        const ClockState clock = saveClock();
        const ReplayState replay = replay_;
        replay_.rows = 0;
        replay_.haveTime = false;
        replay_.lastTime = {};
        quiet_ = QuietTimes{};
        dm_.firstAvgRecord_ = true;
        // Puts the clock and the replay state back however the reading ends, by an error or an
        // exception too. The saved copies are declared before it and so outlive it.
        struct Restore {
            ReplayLoader& loader;
            const ClockState& clock;
            const ReplayState& replay;
            ~Restore()
            {
                loader.restoreClock(clock);
                loader.replay_ = replay;
                loader.quiet_ = QuietTimes{};
            }
        } restore{*this, clock, replay};
        pass.reader.Start(pass.file.position());
        dm_.callKernel([&] { dm_.kernel_->N_ReadyLoc(); });
        dm_.resetLoadBatch();
        dm_.energy_.Clear();
        return locateRecords(pass);
    });
}

// Saves each part of the clock that stepping intervals or starting the first one changes. A field
// added here must be added to restoreClock as well.
ReplayLoader::ClockState ReplayLoader::saveClock() const
{
    ClockState clock;
    clock.intervalStart = dm_.settings_.IntervalStart();
    clock.boundary[0] = dm_.settings_.Boundary(0);
    clock.boundary[1] = dm_.settings_.Boundary(1);
    clock.firstIntervalStart = dm_.firstIntervalStart_;
    clock.firstAvgRecord = dm_.firstAvgRecord_;
    return clock;
}

void ReplayLoader::restoreClock(const ClockState& clock)
{
    dm_.settings_.SetIntervalStart(clock.intervalStart);
    dm_.settings_.SetBoundary(0, clock.boundary[0]);
    dm_.settings_.SetBoundary(1, clock.boundary[1]);
    dm_.firstIntervalStart_ = clock.firstIntervalStart;
    dm_.firstAvgRecord_ = clock.firstAvgRecord;
}

// Reads to the end of the file, collecting records and announcing intervals by the replay's clock.
// After a read error it returns 0 without announcing the end to the kernel.
int ReplayLoader::locateRecords(Pass& pass)
{
    ctx_.ResetSkipped();
    Record record;
    while (pass.reader.Next(&record))
        if (locateRecord(pass, record) == RecordResult::Skipped)
            ctx_.CountSkipped();
    ctx_.CountSkipped(pass.reader.Skipped());
    if (pass.reader.Ended() == CDataFileLoader::End::ReadError) {
        ctx_.ReportReadError(pass.file, pass.reader.ReadErrorCode());
        return 0;
    }
    // The intervals the last records opened are announced as the replay's end announces them.
    if (!pass.avgClock)
        while (replay_.haveTime &&
               AeTimeToMicros(replay_.lastTime) >= AeTimeToMicros(dm_.settings_.IntervalStart()))
            stepInterval(pass, replay_.lastTime.sec);
    const unsigned row = replay_.rows > 0 ? (replay_.rows - 1) * (pass.history ? 1u : 0u) : 0u;
    dm_.callKernel([&] { dm_.kernel_->N_StopLoc(row); });
    if (pass.history)
        dm_.Broadcast(HLIST_GRAPH, DATALOADED, 0);
    CLoadContext::LeaveFileAt(pass.file, pass.reader.NextPosition());
    return 1;
}

// The replay's choice of records and of their intervals, without the windows' sums.
ReplayLoader::RecordResult ReplayLoader::locateRecord(Pass& pass, const Record& record)
{
    switch (record.kind) {
    case KIND_EV_DATA_OLD:
    case KIND_EV_DATA:
        return locateHit(pass, record);
    case KIND_CHAN_STATUS:
        return locateStatus(record);
    case KIND_COUNTERS: {
        const auto counters = BodyAs<TAG_COUNTERS_OUT>(record);
        if (counters.channel >= dm_.ChannelCount())
            return RecordResult::Skipped;
        dm_.loaded_.par.push_back(counters);
        return RecordResult::Done;
    }
    case KIND_EV_AVG:
        return locateAverage(pass, record);
    case KIND_TIME_MARKER:
        return replayTimeMarker(pass, record);
    case CDataFileLoader::KIND_PARAM_SAMPLE:
        return locateParamSample(pass, record);
    // Marker texts, module states and radio plans end here too: nothing is collected from them for
    // location.
    default:
        return RecordResult::Done;
    }
}

ReplayLoader::RecordResult ReplayLoader::locateHit(Pass& pass, const Record& record)
{
    const TAG_EV_DATA_OUT hit = HitOf(record);
    if (hit.channel >= dm_.ChannelCount())
        return RecordResult::Skipped;
    // Located again, the file is read whole: a stop asked for meanwhile ends no step here.
    const HitClock clock = moveClockToHit(pass, TimeOf(hit.sec, hit.usec));
    if (clock == HitClock::Outside)
        return RecordResult::Skipped;
    // A hit stamped before the measurement is located where the reading stands, as replayed.
    if (clock == HitClock::Interrupted)
        findQuietTimes();
    dm_.StoreHit(LocatedCopy(hit, pass.coordFlags), static_cast<std::uint32_t>(record.position));
    // The energies were cleared when this reading began and are gathered anew here, while hit
    // counters and interval sums stay as the replay left them.
    dm_.energy_.Add(ctx_.EnergyValue(hit));
    return RecordResult::Done;
}

ReplayLoader::RecordResult ReplayLoader::locateStatus(const Record& record)
{
    const auto status = BodyAs<TAG_CHAN_STATUS_OUT>(record);
    if (status.channel >= dm_.ChannelCount())
        return RecordResult::Skipped;
    std::uint32_t value = 0;
    // Applied in file order, so that the hits that follow are taken with the settings in force
    // when they were recorded. The value itself is not needed, as no thresholds or gains are shown
    // from here.
    ctx_.Hardware().ApplyChannelStatus(status, &value);
    dm_.loaded_.status.push_back(status);
    return RecordResult::Done;
}

ReplayLoader::RecordResult ReplayLoader::locateAverage(Pass& pass, const Record& record)
{
    const auto avg = BodyAs<TAG_EV_AVG_OUT>(record);
    if (avg.channel >= dm_.ChannelCount() || isOutsideMeasurement(TimeOf(avg.sec, avg.usec)))
        return RecordResult::Skipped;
    // The result can be ignored, because a reading for location alone is never interrupted between
    // steps.
    if (pass.avgClock)
        advanceClock(pass, TimeOf(avg.sec, avg.usec));
    if (avg.gain != 0)
        ctx_.Hardware().SetCurrentGain(avg.channel, avg.gain);
    dm_.loaded_.avg.push_back(avg);
    return RecordResult::Done;
}

ReplayLoader::RecordResult ReplayLoader::locateParamSample(Pass& pass, const Record& record)
{
    const auto sample = BodyAs<TAG_PARAM_SAMPLE>(record);
    if (sample.channel >= dm_.ChannelCount() || sample.input < 1 || sample.input > 4 ||
        isOutsideMeasurement(TimeOf(sample.sec, sample.usec)))
        return RecordResult::Skipped;
    if (!pass.avgClock)
        advanceClock(pass, TimeOf(sample.sec, sample.usec));
    TAG_EXT_RECORD ext;
    std::memcpy(&ext, record.body, sizeof ext);
    dm_.loaded_.ext.push_back(ext);
    return RecordResult::Done;
}
