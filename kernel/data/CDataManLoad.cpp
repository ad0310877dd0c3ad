// The data-file loaders of the data manager: a recorded data file read back through the same
// storages, windows and notifications as live data.
#include "kernel/data/CDataMan.h"

#include "common/NoValue.h"
#include "common/RoundToInt.h"
#include "kernel/data/AeTimeMath.h"
#include "kernel/data/CReplayPacer.h"
#include "kernel/data/DataManCodes.h"
#include "kernel/data/DataManStrings.h"
#include "kernel/data/IDataHardware.h"
#include "kernel/data/IDataKernel.h"
#include "kernel/data/ILoadHardware.h"
#include "kernel/data/ILoadKernel.h"
#include "kernel/data/IStreamFile.h"
#include "platform/BinaryFile.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace {

using Record = CDataFileLoader::Record;

constexpr std::uint32_t kHistoryRows = CAvgStorage::kReplayRows;
// D_LoadLocalData hands the location manager its hits and records in batches of this size.
constexpr std::uint32_t kLocalBatch = 1024;
constexpr std::size_t kCopyPiece = 32000;
constexpr const char* kCopyLabel = "CDataMan::CopyData";
constexpr const char* kCopySourceLabel = "Copydata->Seek1";
constexpr const char* kCopyTargetLabel = "Copydata->Seek2";

#pragma pack(push, 1)
// A parametric sample (record kind 34), which older systems wrote and the loaders still read.
struct TAG_PARAM_SAMPLE {
    std::uint32_t sec;
    std::uint32_t usec;
    std::uint16_t channel;
    float value;
    std::uint8_t input; // 1 to 4
    std::uint8_t reserved[5];
};
#pragma pack(pop)
static_assert(sizeof(TAG_PARAM_SAMPLE) == sizeof(TAG_EXT_RECORD));

// The record's body as its stored layout; the loader returns a record only when its body
// length is the layout's size.
template <class T>
T BodyAs(const Record& record)
{
    T value;
    std::memcpy(&value, record.body, sizeof value);
    return value;
}

// Appends the record to an interval list when its channel exists: the list's new length, or 0
// for a record of a channel the configuration does not have.
template <class T>
std::size_t KeepForChannel(std::vector<T>& list, const Record& record, std::uint32_t channelCount)
{
    const T body = BodyAs<T>(record);
    if (body.channel >= channelCount)
        return 0;
    list.push_back(body);
    return list.size();
}

TAG_AETIME TimeOf(std::uint32_t sec, std::uint32_t usec)
{
    return TAG_AETIME{sec, static_cast<std::int32_t>(usec)};
}

// A hit record of either kind; an old 44-byte hit gets location Z "missing" and gain 0.
TAG_EV_DATA_OUT HitOf(const Record& record)
{
    TAG_EV_DATA_OUT hit{};
    if (record.kind == KIND_EV_DATA_OLD) {
        std::memcpy(&hit, record.body, RecordBodySize(KIND_EV_DATA_OLD));
        hit.z = NO_VALUE;
        hit.gain = 0;
    } else {
        std::memcpy(&hit, record.body, sizeof hit);
    }
    return hit;
}

// The hit as the hit storage keeps it: the coordinates that the flags keep (0 none, 3 all,
// otherwise X and Y) and the two words that the location output uses cleared.
TAG_EV_DATA_OUT LocatedCopy(TAG_EV_DATA_OUT hit, std::uint32_t coordFlags)
{
    if (coordFlags == 0) {
        hit.x = hit.y = hit.z = NO_VALUE;
    } else if (coordFlags != 3) {
        hit.z = NO_VALUE;
    }
    hit.reserved1 = 0;
    hit.reserved3 = 0;
    return hit;
}

// The channel's energy factor by its energy mode: 2, duration / counts × 0.5 (1 without
// counts), or 1.
double EnergyFactor(int energyMode, std::uint32_t duration, std::uint32_t counts)
{
    switch (energyMode) {
    case 0:
        return 2.0;
    case 1:
        return counts != 0 ? static_cast<double>(duration) / counts * 0.5 : 1.0;
    default:
        return 1.0;
    }
}

// Marks a loader as running for the lifetime of the object.
class LoaderEntry {
public:
    explicit LoaderEntry(bool& running) : running_(running) { running_ = true; }
    ~LoaderEntry() { running_ = false; }
    LoaderEntry(const LoaderEntry&) = delete;
    LoaderEntry& operator=(const LoaderEntry&) = delete;

private:
    bool& running_;
};

void LeaveFileAt(BinaryFile& file, std::uint64_t position)
{
    try {
        file.seek(position);
    } catch (const FileError&) {
        // The file stays wherever the failed positioning left it.
    }
}

} // namespace

// What one loader call works with.
struct CDataMan::LoadPass {
    explicit LoadPass(BinaryFile& f) : file(f), reader(f) {}

    BinaryFile& file;
    CDataFileLoader reader;
    bool location = false;
    bool history = false;
    bool avgClock = false;
    std::uint32_t coordFlags = 0;
    std::vector<std::string>* markerTexts = nullptr;
    std::unique_ptr<CReplayPacer> pacer;
};

void CDataMan::SetLoadHosts(ILoadKernel* kernel, ILoadHardware* hardware)
{
    std::lock_guard guard(lock_);
    loadKernel_ = kernel;
    loadHardware_ = hardware;
}

void CDataMan::SetReplayClock(const plat::IClock* clock,
                              std::function<void(std::chrono::nanoseconds)> sleep)
{
    replayClock_ = clock;
    replaySleep_ = std::move(sleep);
}

bool CDataMan::loadHostsReady(BinaryFile* file) const
{
    // A loader that a replay's message pump reached again would read the same storages
    // while the replay holds pointers into them: it is refused.
    return file != nullptr && loadKernel_ != nullptr && loadHardware_ != nullptr && !loading_;
}

bool CDataMan::allocateReader(LoadPass& pass)
{
    if (pass.reader.Allocate())
        return true;
    callKernel([&] {
        kernel_->MemFailed(datamanStrings().get(dataman_ids::READ_BUFFER_FAILED),
                           CDataFileLoader::kBufferBytes);
    });
    return false;
}

void CDataMan::reportLoadReadError(const BinaryFile& file, int osError)
{
    const std::string label = file.path().string();
    callKernel([&] { kernel_->ShowFileError(label, osError); });
}

// Every loader starts and ends alike: refused while another load runs or without the load
// hosts; the data manager's lock held for the whole pass (sends release it); the read buffer
// allocated; a file error reported once and answered with 0.
int CDataMan::runLoader(BinaryFile* file, std::uint32_t coordFlags,
                        const std::function<int(LoadPass&)>& body)
{
    if (!loadHostsReady(file))
        return 0;
    LoaderEntry entry(loading_);
    std::unique_lock guard(lock_);
    LoadPass pass(*file);
    if (!allocateReader(pass))
        return 0;
    pass.coordFlags = coordFlags;
    try {
        return body(pass);
    } catch (const FileError& error) {
        reportLoadReadError(*file, error.osError());
        return 0;
    }
}

// Reads the records from where the reader started to the end of the file and leaves the file
// after the last whole record; false once a read error was reported.
bool CDataMan::readToEnd(LoadPass& pass, const std::function<void(const Record&)>& each)
{
    loadSkipped_ = 0;
    Record record;
    while (pass.reader.Next(&record))
        each(record);
    loadSkipped_ += pass.reader.Skipped();
    if (pass.reader.Ended() == CDataFileLoader::End::ReadError) {
        reportLoadReadError(pass.file, pass.reader.ReadErrorCode());
        return false;
    }
    LeaveFileAt(pass.file, pass.reader.NextPosition());
    return true;
}

// ---- D_LoadData ----

int CDataMan::D_LoadData(BinaryFile* file, int location, int resume,
                         std::vector<std::string>* markerTexts, std::uint32_t coordFlags)
{
    return runLoader(file, coordFlags, [&](LoadPass& pass) {
        if (!sizeReplayArrays())
            return 0;
        pass.location = location != 0;
        pass.history = kernel_->IsReplayHistory();
        pass.avgClock = loadKernel_->IsAvgClock();
        pass.markerTexts = markerTexts;
        // Only a replay that the main program paused can go on.
        if (resume && !replay_.paused)
            return 0;
        const std::uint64_t start = resume ? replay_.resumePosition : pass.file.position();
        if (!resume && !beginReplay(pass))
            return 0;
        return runReplay(pass, start);
    });
}

bool CDataMan::sizeReplayArrays()
{
    const std::uint32_t channels = ChannelCount();
    try {
        replay_.thresholds.resize(channels, 0);
        replay_.gains.resize(channels, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CDataMan::beginReplay(LoadPass& pass)
{
    loadKernel_->SetDataFileView();
    if (pass.location)
        callKernel([&] { kernel_->N_ReadyLoc(); });
    if (!createAvgStorageLocked() || !sizeReplayArrays())
        return false;
    for (std::uint32_t ch = 0; ch < ChannelCount(); ++ch) {
        setReplayThreshold(ch, hardware_->GetChannelThreshold(ch));
        const std::int32_t gain = loadHardware_->GetChannelGain(ch);
        replay_.gains[ch] = gain;
        avg_.SetGain(ch, gain);
        for (std::uint32_t row = 0; row < kHistoryRows; ++row)
            loadKernel_->SetGainHistory(ch, row, gain);
    }
    clearChannelStates();
    service_.ClearSlots();
    replay_.rows = 0;
    replay_.haveTime = false;
    replay_.lastTime = {};
    replay_.resumePosition = 0;
    replay_.paused = false;
    loadKernel_->ClearHitCounters();
    hitStats_.Clear(ChannelCount());
    energy_.Clear();
    if (pass.location)
        resetLoadBatch();
    return true;
}

int CDataMan::runReplay(LoadPass& pass, std::uint64_t start)
{
    BinaryFile& file = pass.file;
    const plat::IClock& clock = replayClock_ ? *replayClock_ : plat::SystemClock::instance();
    pass.pacer = std::make_unique<CReplayPacer>(clock, replaySleep_);
    pass.reader.Start(start);
    loadSkipped_ = 0;
    Record record;
    while (pass.reader.Next(&record)) {
        const RecordResult result = replayRecord(pass, record);
        if (result == RecordResult::Skipped)
            ++loadSkipped_;
        // Paused or cancelled by the main program: a record whose intervals were not all
        // stepped is read again on resumption.
        if (result == RecordResult::Interrupted || !loadKernel_->IsReading()) {
            replay_.resumePosition =
                result == RecordResult::Interrupted ? record.position : record.next;
            replay_.paused = true;
            loadSkipped_ += pass.reader.Skipped();
            LeaveFileAt(file, replay_.resumePosition);
            return 1;
        }
    }
    replay_.paused = false;
    loadSkipped_ += pass.reader.Skipped();
    if (pass.reader.Ended() == CDataFileLoader::End::ReadError) {
        reportLoadReadError(file, pass.reader.ReadErrorCode());
        return 0;
    }
    finishReplay(pass);
    LeaveFileAt(file, pass.reader.NextPosition());
    return 1;
}

CDataMan::RecordResult CDataMan::replayRecord(LoadPass& pass, const Record& record)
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

CDataMan::RecordResult CDataMan::replayHit(LoadPass& pass, const Record& record)
{
    const TAG_EV_DATA_OUT hit = HitOf(record);
    if (hit.channel >= ChannelCount() || isOutsideMeasurement(TimeOf(hit.sec, hit.usec)))
        return RecordResult::Skipped;
    if (!pass.avgClock && !advanceClock(pass, TimeOf(hit.sec, hit.usec)))
        return RecordResult::Interrupted;
    loadKernel_->CountHit(hit.channel);
    if (pass.location)
        StoreHit(LocatedCopy(hit, pass.coordFlags), static_cast<std::uint32_t>(record.position));
    addHitStatistics(hit, pass.coordFlags);
    // The notifications above may have rebuilt the storages.
    ChannelState* state = Channel(hit.channel);
    if (!state)
        return RecordResult::Done;
    ChannelAccumulator& acc = state->current;
    if (!pass.avgClock) {
        acc.amplitudeSum += hit.amplitude;
        acc.energy += static_cast<double>(HitEnergy(hit)) *
                      EnergyFactor(loadHardware_->EnergyMode(hit.channel), hit.duration, hit.counts);
        ++acc.events;
        acc.durationSum += hit.duration;
        acc.riseTimeSum += hit.riseTime;
        acc.tigSum += hit.counts;
        if (loadKernel_->IsMaxAmpOption() && hit.amplitude > acc.maxAmplitude)
            acc.maxAmplitude = static_cast<std::int16_t>(std::min<int>(hit.amplitude, INT16_MAX));
    }
    if (loadKernel_->IsHitMaxOption()) {
        if (hit.amplitude > acc.hitMaxAmplitude) {
            acc.hitMaxAmplitude = hit.amplitude;
            acc.hitMaxAmplitudeCounts = hit.counts;
        }
        if (hit.counts > acc.hitMaxCounts) {
            acc.hitMaxCounts = hit.counts;
            acc.hitMaxCountsAmplitude = hit.amplitude;
        }
    }
    return RecordResult::Done;
}

CDataMan::RecordResult CDataMan::replayStatus(LoadPass& pass, const Record& record)
{
    const auto status = BodyAs<TAG_CHAN_STATUS_OUT>(record);
    if (status.channel >= ChannelCount())
        return RecordResult::Skipped;
    std::uint32_t value = 0;
    if (loadHardware_->ApplyChannelStatus(status, &value)) {
        if (status.statusType == 3 || status.statusType == 18)
            setReplayThreshold(status.channel, value);
        else if (status.statusType == 14)
            setReplayGain(status.channel, static_cast<std::int32_t>(value));
    }
    loadHardware_->RefreshThreshold(status.channel);
    if (pass.location)
        loaded_.status.push_back(status);
    return RecordResult::Done;
}

CDataMan::RecordResult CDataMan::replayCounters(LoadPass& pass, const Record& record)
{
    const auto counters = BodyAs<TAG_COUNTERS_OUT>(record);
    ChannelState* state = Channel(counters.channel);
    if (!state)
        return RecordResult::Skipped;
    for (int k = 0; k < 4; ++k) {
        state->parametric.count[k] += counters.sampleCount;
        state->parametric.sum[k] += counters.inputSum[k];
    }
    if (pass.location)
        loaded_.par.push_back(counters);
    return RecordResult::Done;
}

CDataMan::RecordResult CDataMan::replayAverage(LoadPass& pass, const Record& record)
{
    const auto avg = BodyAs<TAG_EV_AVG_OUT>(record);
    if (avg.channel >= ChannelCount() || isOutsideMeasurement(TimeOf(avg.sec, avg.usec)))
        return RecordResult::Skipped;
    if (pass.avgClock && !advanceClock(pass, TimeOf(avg.sec, avg.usec)))
        return RecordResult::Interrupted;
    if (avg.gain != 0) {
        loadHardware_->SetCurrentGain(avg.channel, avg.gain);
        setReplayGain(avg.channel, avg.gain);
    }
    ChannelState* state = Channel(avg.channel);
    if (!state)
        return RecordResult::Done;
    ChannelAccumulator& acc = state->current;
    acc.lostEvents += avg.lostEvents;
    acc.noiseSum += avg.noiseLevel;
    acc.noiseSamples += avg.noiseSamples;
    if (pass.avgClock) {
        ++acc.avgRecords;
        acc.energy += avg.energy *
                      EnergyFactor(loadHardware_->EnergyMode(avg.channel), avg.durationSum, avg.tigSum);
        acc.durationSum += avg.durationSum;
        acc.amplitudeSum += avg.amplitudeSum;
        acc.riseTimeSum += avg.riseTimeSum;
        acc.tigSum += avg.tigSum;
        acc.events += avg.events;
        if (avg.maxAmplitude > acc.maxAmplitude)
            acc.maxAmplitude = static_cast<std::int16_t>(std::min<int>(avg.maxAmplitude, INT16_MAX));
    }
    if (pass.location)
        loaded_.avg.push_back(avg);
    return RecordResult::Done;
}

CDataMan::RecordResult CDataMan::replayTimeMarker(LoadPass& pass, const Record& record)
{
    const auto marker = BodyAs<TAG_TIME_MARKER_OUT>(record);
    const auto seconds = static_cast<std::int32_t>(marker.sec - settings_.StartTime().sec);
    callKernel([&] { loadKernel_->N_SendMarker(seconds); });
    if (pass.location)
        loaded_.markers.push_back(marker);
    return RecordResult::Done;
}

CDataMan::RecordResult CDataMan::replayMarkerText(LoadPass& pass, const Record& record)
{
    const auto marker = BodyAs<TAG_MARKER_TEXT_OUT>(record);
    // The main program's array has as many texts as it made room for; a record beyond it
    // names a marker that does not exist.
    if (!pass.markerTexts || marker.value >= pass.markerTexts->size())
        return RecordResult::Skipped;
    const std::size_t length = ::strnlen(marker.text, sizeof marker.text);
    (*pass.markerTexts)[marker.value] =
        plat::toUtf8(plat::Cp1251::toUtf16(std::string_view(marker.text, length)));
    return RecordResult::Done;
}

CDataMan::RecordResult CDataMan::replayModuleState(const Record& record)
{
    const auto state = BodyAs<TAG_MODULE_STATE_OUT>(record);
    // Two slots per board position, counted from 1: a position that names no board is skipped.
    if (state.board == 0 || state.board > service_.Boards())
        return RecordResult::Skipped;
    std::uint32_t slot = 2 * (std::uint32_t(state.board) - 1);
    if (state.subKind == MODULE_STATE_BOARD)
        slot += 1;
    else if (state.subKind != MODULE_STATE_SERVICE)
        return RecordResult::Skipped;
    TAG_MODULE_STATE_OUT* target = service_.Slot(slot);
    if (!target)
        return RecordResult::Skipped;
    std::memcpy(target->value, state.value, sizeof target->value);
    return RecordResult::Done;
}

CDataMan::RecordResult CDataMan::replayRadioPlan(const Record& record)
{
    const auto plan = BodyAs<TAG_RADIO_PLAN_OUT>(record);
    ChannelState* state = Channel(plan.channel);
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

CDataMan::RecordResult CDataMan::replayParamSample(LoadPass& pass, const Record& record)
{
    const auto sample = BodyAs<TAG_PARAM_SAMPLE>(record);
    if (sample.channel >= ChannelCount() || sample.input < 1 || sample.input > 4 ||
        isOutsideMeasurement(TimeOf(sample.sec, sample.usec)))
        return RecordResult::Skipped;
    if (!pass.avgClock && !advanceClock(pass, TimeOf(sample.sec, sample.usec)))
        return RecordResult::Interrupted;
    ChannelState* state = Channel(sample.channel);
    if (!state)
        return RecordResult::Done;
    const int k = sample.input - 1;
    state->parametric.count[k] += 1;
    state->parametric.sum[k] += static_cast<std::uint32_t>(RoundToInt(double(sample.value) * 1000.0));
    if (pass.location) {
        TAG_EXT_RECORD ext;
        std::memcpy(&ext, record.body, sizeof ext);
        loaded_.ext.push_back(ext);
    }
    return RecordResult::Done;
}

// ---- Intervals of a replay ----

bool CDataMan::advanceClock(LoadPass& pass, TAG_AETIME t)
{
    if (firstAvgRecord_) {
        // The first timed record after a reset starts the intervals.
        firstAvgRecord_ = false;
        const std::int64_t length = settings_.IntervalUs();
        settings_.SetIntervalStart(t);
        settings_.SetBoundary(0, AeTimeAddMicros(t, length));
        settings_.SetBoundary(1, AeTimeAddMicros(t, 2 * length));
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
        if (!loadKernel_->IsReading())
            return false;
        stepInterval(pass, t.sec);
        jumpToIntervalOf(pass, t);
    }
    // Every interval that the record has left behind is stepped before the record is taken,
    // so that the record counts in the interval of its own time.
    while (isStepDue(pass, t)) {
        if (!loadKernel_->IsReading())
            return false;
        stepInterval(pass, t.sec);
    }
    return true;
}

bool CDataMan::isStepDue(const LoadPass& pass, TAG_AETIME t) const
{
    const std::int64_t end = AeTimeToMicros(settings_.Boundary(0));
    const std::int64_t at = AeTimeToMicros(t);
    // An averaged record ends the interval from half an interval before its end on, as the
    // live decoding does.
    return pass.avgClock ? at + settings_.HalfIntervalUs() >= end : at >= end;
}

std::int64_t CDataMan::stepsDue(const LoadPass& pass, TAG_AETIME t) const
{
    const std::int64_t end = AeTimeToMicros(settings_.Boundary(0));
    const std::int64_t at = AeTimeToMicros(t) + (pass.avgClock ? settings_.HalfIntervalUs() : 0);
    const std::int64_t length = std::max<std::int64_t>(settings_.IntervalUs(), 1);
    return at < end ? 0 : (at - end) / length + 1;
}

void CDataMan::jumpToIntervalOf(const LoadPass& pass, TAG_AETIME t)
{
    const std::int64_t start = AeTimeToMicros(settings_.IntervalStart());
    const std::int64_t at = AeTimeToMicros(t) + (pass.avgClock ? settings_.HalfIntervalUs() : 0);
    const std::int64_t length = std::max<std::int64_t>(settings_.IntervalUs(), 1);
    if (at < start)
        return;
    const TAG_AETIME begin = AeTimeFromMicros(start + (at - start) / length * length);
    settings_.SetIntervalStart(begin);
    settings_.SetBoundary(0, AeTimeAddMicros(begin, length));
    settings_.SetBoundary(1, AeTimeAddMicros(begin, 2 * length));
}

bool CDataMan::isOutsideMeasurement(TAG_AETIME t) const
{
    const std::int64_t at = AeTimeToMicros(t);
    const std::int64_t length = settings_.IntervalUs();
    // The interval boundaries after t must still be time stamps of 32-bit seconds.
    if (at + 2 * length >= (std::int64_t(1) << 32) * 1000000)
        return true;
    // The live decoding keeps hits up to two intervals before the interval start.
    const std::int64_t start = AeTimeToMicros(settings_.StartTime());
    if (at < start - 2 * length - 1000000)
        return true;
    return settings_.HasStop() && at > (settings_.StopSec() + kStopToleranceSec) * 1000000;
}

void CDataMan::stepInterval(LoadPass& pass, std::uint32_t seconds)
{
    const std::int64_t length = settings_.IntervalUs();
    settings_.SetIntervalStart(AeTimeAddMicros(settings_.IntervalStart(), length));
    settings_.SetBoundary(0, AeTimeAddMicros(settings_.Boundary(0), length));
    settings_.SetBoundary(1, AeTimeAddMicros(settings_.Boundary(1), length));
    ++replay_.rows;
    computeInterval();
    if (!pass.avgClock) {
        // Timed by hits, the next interval starts from nothing, not from the last one.
        for (ChannelState& channel : channels_)
            channel.previous = ChannelAccumulator{};
    }
    if (pass.location) {
        const unsigned row = (replay_.rows - 1) * (pass.history ? 1u : 0u);
        callKernel([&] { kernel_->N_ReadyNew(row); });
        resetLoadBatch();
    }
    if (pass.history) {
        advanceHistoryRow();
        return;
    }
    Broadcast(HLIST_GRAPH, 0, 0);
    callKernel([&] { loadKernel_->N_SendTime(seconds); });
    paceInterval(pass);
}

void CDataMan::advanceHistoryRow()
{
    if (replay_.rows >= kHistoryRows) {
        Broadcast(HLIST_GRAPH, 0, kHistoryRows);
        replay_.rows = 0;
        for (std::uint32_t ch = 0; ch < replay_.gains.size(); ++ch)
            for (std::uint32_t row = 0; row < kHistoryRows; ++row)
                loadKernel_->SetGainHistory(ch, row, replay_.gains[ch]);
    }
    avg_.SetFillRow(replay_.rows);
    for (std::uint32_t ch = 0; ch < replay_.thresholds.size(); ++ch) {
        avg_.SetThreshold(ch, replay_.thresholds[ch]);
        avg_.SetGain(ch, loadKernel_->GetGainHistory(ch, avg_.FillRow()));
    }
}

void CDataMan::paceInterval(LoadPass& pass)
{
    const std::uint32_t length = settings_.IntervalUs();
    const int speed = loadKernel_->ReadSpeed();
    DataManLock::Release release(lock_);
    // An interval longer than the live decoding can time (twice it must fit a signed 32-bit
    // count of microseconds) comes from a damaged head: it is not waited for.
    if (length > kLongestPacedIntervalUs) {
        loadKernel_->CheckUserMessage();
        pass.pacer->Restart();
        return;
    }
    pass.pacer->Wait(
        length, speed, [this] { loadKernel_->CheckUserMessage(); },
        [this] { return !loadKernel_->IsReading(); });
}

void CDataMan::finishReplay(LoadPass& pass)
{
    if (pass.avgClock) {
        computeInterval();
        replay_.rows = std::min(replay_.rows + 1, kHistoryRows);
        // Without the history the windows hear of the last interval as of every other one.
        Broadcast(HLIST_GRAPH, 0, pass.history ? replay_.rows : 0);
    } else {
        while (replay_.haveTime && loadKernel_->IsReading() &&
               AeTimeToMicros(replay_.lastTime) >= AeTimeToMicros(settings_.IntervalStart()))
            stepInterval(pass, replay_.lastTime.sec);
        if (pass.history && replay_.rows != 0)
            Broadcast(HLIST_GRAPH, 0, replay_.rows);
    }
    if (pass.location) {
        const unsigned row = replay_.rows > 0 ? (replay_.rows - 1) * (pass.history ? 1u : 0u) : 0u;
        callKernel([&] { kernel_->N_StopLoc(row); });
    }
    const std::uint32_t seconds = replay_.lastTime.sec;
    callKernel([&] { loadKernel_->N_SendTime(seconds); });
    if (pass.history)
        Broadcast(HLIST_GRAPH, DATALOADED, 0);
}

void CDataMan::setReplayThreshold(std::uint32_t channel, std::uint32_t threshold)
{
    if (channel < replay_.thresholds.size())
        replay_.thresholds[channel] = threshold;
    avg_.SetThreshold(channel, threshold);
}

void CDataMan::setReplayGain(std::uint32_t channel, std::int32_t gain)
{
    if (channel < replay_.gains.size())
        replay_.gains[channel] = gain;
    avg_.SetGain(channel, gain);
    for (std::uint32_t row = avg_.FillRow(); row < kHistoryRows; ++row)
        loadKernel_->SetGainHistory(channel, row, gain);
}

double CDataMan::loadEnergyValue(const TAG_EV_DATA_OUT& hit) const
{
    const double factored = static_cast<double>(HitEnergy(hit)) *
                            EnergyFactor(loadHardware_->EnergyMode(hit.channel), hit.duration, hit.counts);
    return loadHardware_->EnergyValue(hit, factored);
}

void CDataMan::addHitStatistics(const TAG_EV_DATA_OUT& hit, std::uint32_t coordFlags)
{
    const double factored = static_cast<double>(HitEnergy(hit)) *
                            EnergyFactor(loadHardware_->EnergyMode(hit.channel), hit.duration, hit.counts);
    CHitStatistics::Converted values;
    values.microVolts = loadHardware_->AmplitudeMicroVolts(hit);
    values.amplitudeDb = loadHardware_->AmplitudeDb(hit);
    values.energy = loadHardware_->EnergyValue(hit, factored);
    values.energySecond = loadHardware_->EnergySecondValue(hit, factored);
    values.rmsDb = loadHardware_->AmpRmsDb(hit, &values.rms);
    hitStats_.Add(hit, values, coordFlags, loadKernel_->IsCoordStatistics());
    energy_.Add(values.energy);
}

void CDataMan::resetLoadBatch()
{
    hits_.ResetCycle();
    loaded_.Clear();
}

// ---- D_LoadLocalData ----

int CDataMan::D_LoadLocalData(BinaryFile* file, std::uint32_t coordFlags)
{
    return runLoader(file, coordFlags, [&](LoadPass& pass) {
        pass.reader.Start(pass.file.position());
        callKernel([&] { kernel_->N_ReadyLoc(); });
        resetLoadBatch();
        energy_.Clear();
        const bool read = readToEnd(pass, [&](const Record& record) {
            if (!localRecord(pass, record))
                ++loadSkipped_;
        });
        if (!read)
            return 0;
        callKernel([&] { kernel_->N_StopLoc(0); });
        if (kernel_->IsReplayHistory())
            Broadcast(HLIST_GRAPH, DATALOADED, 0);
        return 1;
    });
}

// One record into the hit storage or a loader array; a full batch goes to the location
// manager. False when the record names a channel that does not exist.
bool CDataMan::localRecord(LoadPass& pass, const Record& record)
{
    std::uint32_t channel = 0;
    std::size_t batch = 0;
    switch (record.kind) {
    case KIND_EV_DATA_OLD:
    case KIND_EV_DATA: {
        const TAG_EV_DATA_OUT hit = HitOf(record);
        channel = hit.channel;
        if (channel >= ChannelCount())
            return false;
        StoreHit(LocatedCopy(hit, pass.coordFlags), static_cast<std::uint32_t>(record.position));
        energy_.Add(loadEnergyValue(hit));
        std::uint32_t count = 0;
        hits_.Hits(channel, &count);
        batch = count;
        break;
    }
    case KIND_CHAN_STATUS: {
        batch = KeepForChannel(loaded_.status, record, ChannelCount());
        if (batch == 0)
            return false;
        std::uint32_t value = 0;
        if (loaded_.status.back().statusType == 14)
            loadHardware_->ApplyChannelStatus(loaded_.status.back(), &value);
        break;
    }
    case KIND_COUNTERS:
        batch = KeepForChannel(loaded_.par, record, ChannelCount());
        if (batch == 0)
            return false;
        break;
    case KIND_EV_AVG:
        batch = KeepForChannel(loaded_.avg, record, ChannelCount());
        if (batch == 0)
            return false;
        break;
    case KIND_TIME_MARKER: {
        const auto marker = BodyAs<TAG_TIME_MARKER_OUT>(record);
        loaded_.markers.push_back(marker);
        const auto seconds = static_cast<std::int32_t>(marker.sec - settings_.StartTime().sec);
        callKernel([&] { loadKernel_->N_SendMarker(seconds); });
        break;
    }
    case CDataFileLoader::KIND_PARAM_SAMPLE: {
        const auto sample = BodyAs<TAG_PARAM_SAMPLE>(record);
        if (sample.channel >= ChannelCount())
            return false;
        TAG_EXT_RECORD ext;
        std::memcpy(&ext, record.body, sizeof ext);
        loaded_.ext.push_back(ext);
        batch = loaded_.ext.size();
        break;
    }
    default:
        return true;
    }
    if (batch >= kLocalBatch) {
        callKernel([&] { kernel_->N_ReadyNew(0); });
        resetLoadBatch();
    }
    return true;
}

// ---- D_UpdatePostWndMassiv ----

int CDataMan::D_UpdatePostWndMassiv(BinaryFile* file, std::uint32_t coordFlags)
{
    return runLoader(file, coordFlags, [&](LoadPass& pass) {
        pass.reader.Start(pass.file.position());
        loadKernel_->ClearHitCounters();
        hitStats_.Clear(ChannelCount());
        energy_.Clear();
        gainRecords_.clear();
        return readToEnd(pass, [&](const Record& record) { postWndRecord(pass, record); }) ? 1 : 0;
    });
}

void CDataMan::postWndRecord(LoadPass& pass, const Record& record)
{
    if (record.kind == KIND_EV_DATA_OLD || record.kind == KIND_EV_DATA) {
        const TAG_EV_DATA_OUT hit = HitOf(record);
        if (hit.channel >= ChannelCount()) {
            ++loadSkipped_;
            return;
        }
        loadKernel_->CountHit(hit.channel);
        addHitStatistics(hit, pass.coordFlags);
        return;
    }
    if (record.kind != KIND_CHAN_STATUS)
        return;
    const auto status = BodyAs<TAG_CHAN_STATUS_OUT>(record);
    if (status.statusType != 14)
        return;
    if (status.channel >= ChannelCount()) {
        ++loadSkipped_;
        return;
    }
    std::uint32_t value = 0;
    if (!loadHardware_->ApplyChannelStatus(status, &value))
        value = status.value[0] & 0xFFFF;
    try {
        gainRecords_.push_back({record.position, status.channel, static_cast<std::int32_t>(value)});
    } catch (const std::bad_alloc&) {
        // Hits read later then take the gain of an earlier record, or none.
    }
}

// ---- H_ReadDataOnPosition ----

int CDataMan::H_ReadDataOnPosition(BinaryFile* file, TAG_EV_DATA_OUT* record)
{
    if (!file || !record)
        return 0;
    try {
        const std::uint64_t position = file->position();
        std::uint32_t tag = 0;
        file->readExact(&tag, sizeof tag);
        const auto kind = static_cast<std::uint16_t>(tag & 0xFFFF);
        TAG_EV_DATA_OUT hit{};
        if (kind == KIND_EV_DATA) {
            file->readExact(&hit, sizeof hit);
        } else if (kind == KIND_EV_DATA_OLD) {
            file->readExact(&hit, RecordBodySize(KIND_EV_DATA_OLD));
            hit.z = NO_VALUE;
            hit.gain = 0;
        } else {
            return 0;
        }
        if (kind != KIND_EV_DATA || hit.gain == 0) {
            std::lock_guard guard(lock_);
            hit.gain = gainBefore(hit.channel, position);
        }
        *record = hit;
        return 1;
    } catch (const FileError&) {
        return 0; // a record cut short by the end of the file, or unreadable
    }
}

std::int32_t CDataMan::gainBefore(std::uint32_t channel, std::uint64_t position) const
{
    std::int32_t gain = 0;
    for (const GainRecordPosition& record : gainRecords_) {
        if (record.position >= position)
            break;
        if (record.channel == channel)
            gain = record.gain;
    }
    return gain;
}

// ---- D_WriteEvData ----

int CDataMan::D_WriteEvData(BinaryFile* target)
{
    const int result = CopyData(target);
    dataSaved_ = result == 1;
    return result;
}

int CDataMan::CopyData(BinaryFile* target)
{
    std::filesystem::path source;
    {
        std::lock_guard guard(lock_);
        IStreamFile* file = stream_.File();
        if (!file || !target)
            return 0;
        source = file->Path();
        // The copy holds everything written so far, also the records still in the buffer.
        if (!dontWriteData_ && stream_.HasBuffer())
            FlushData();
    }
    std::error_code same;
    if (source.empty() || std::filesystem::equivalent(source, target->path(), same))
        return 0; // a file is never copied onto itself
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[2 * kCopyPiece]);
    if (!buffer) {
        kernel_->MemFailed(kCopyLabel, kCopyPiece);
        return 0;
    }
    // A descriptor of its own, read-only: the measurement's file stays open and where it was.
    BinaryFile copy;
    std::size_t got = kCopyPiece;
    while (got == kCopyPiece) {
        try {
            if (!copy.isOpen())
                copy.open(source, BinaryFile::Mode::Read);
            got = copy.read(buffer.get(), kCopyPiece);
        } catch (const FileError& error) {
            kernel_->ShowFileError(kCopySourceLabel, error.osError());
            return 0;
        }
        try {
            target->write(buffer.get(), got);
        } catch (const FileError& error) {
            kernel_->ShowFileError(kCopyTargetLabel, error.osError());
            return 0;
        }
    }
    return 1;
}
