#include "kernel/data/CDataMan.h"

#include "kernel/data/AeTimeMath.h"
#include "kernel/data/CAutoThreshold.h"
#include "kernel/data/DataFileCopier.h"
#include "kernel/data/DataManCodes.h"
#include "kernel/data/DataManStrings.h"
#include "kernel/data/IBoardSource.h"
#include "kernel/data/ICycleAlarms.h"
#include "kernel/data/IDataHardware.h"
#include "kernel/data/IDataKernel.h"
#include "kernel/data/IDeviceRecordSink.h"
#include "kernel/data/IGatewaySource.h"
#include "kernel/data/IRecordDecoder.h"
#include "kernel/data/IStreamFile.h"
#include "kernel/data/MarkerTextRecord.h"
#include "kernel/data/RecordBytes.h"
#include "platform/Format.h"
#include "platform/StopWait.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace {

constexpr const char* kLogSource = "DATAMAN:";
constexpr std::uint32_t kDefaultMaxAmplitude = 8192;

const std::string& text(std::uint32_t id) { return datamanStrings().get(id); }

} // namespace

CDataMan::CDataMan(const Services& services)
    : messenger_(services.messenger),
      kernel_(services.kernel),
      hardware_(services.hardware),
      devices_(services.devices),
      decoder_(services.decoder),
      alarms_(services.alarms)
{
    // Whatever a loader keeps to add to its statistics later is in place before other code
    // may run and look at them: every send, call to the kernel or pause releases the lock.
    lock_.SetBeforeRelease([this] { load_.Settle(); });
    dataThread_ = std::make_unique<CDataThread>(*this, *messenger_);
    window_ = messenger_->createTarget(
        [this](std::uint32_t msg, plat::Messenger::WParam wParam, plat::Messenger::LParam lParam) {
            return onWindowMessage(msg, wParam, lParam);
        });
}

CDataMan::~CDataMan()
{
    messenger_->destroyTarget(window_);
    dataThread_.reset();
}

plat::Messenger::LResult CDataMan::onWindowMessage(std::uint32_t msg,
                                                   plat::Messenger::WParam wParam,
                                                   plat::Messenger::LParam lParam)
{
    // A board driver's error or reply goes to the hardware manager as it came.
    if (msg == WM_AE_ERR_MESSAGE && devices_)
        devices_->OnDeviceMessage(static_cast<std::uint32_t>(wParam),
                                  static_cast<std::uint32_t>(lParam));
    return 0;
}

// ---- Handler lists and broadcasts ----

std::uint32_t CDataMan::RegisterHandler(int list, plat::Messenger::Handle window,
                                        std::uint32_t message)
{
    return lists_.Register(list, window, message);
}

void CDataMan::UnRegisterHandler(std::uint32_t handle) { lists_.UnRegister(handle); }

bool CDataMan::GetHandlerList(int list, std::vector<CHandlerLists::Entry>* entries) const
{
    return lists_.GetHandlerList(list, entries);
}

int CDataMan::walkList(int list, plat::Messenger::WParam wParam, plat::Messenger::LParam lParam)
{
    DataManLock::Release release(lock_);
    int zeroAnswers = 0;
    CHandlerLists::Entry entry;
    for (std::size_t i = 0; lists_.EntryAt(list, i, &entry); ++i) {
        if (entry.window == 0 || !messenger_->isWindow(entry.window))
            continue;
        if (messenger_->send(entry.window, entry.message, wParam, lParam) == 0)
            ++zeroAnswers;
    }
    return zeroAnswers;
}

void CDataMan::Broadcast(int list, plat::Messenger::WParam wParam, plat::Messenger::LParam lParam)
{
    walkList(list, wParam, lParam);
}

int CDataMan::BroadcastChecked(int list, plat::Messenger::WParam wParam,
                               plat::Messenger::LParam lParam)
{
    return walkList(list, wParam, lParam);
}

void CDataMan::D_UpdateShowChannel()
{
    Broadcast(HLIST_GRAPH, SHOWCHANNEL, 0);
    Broadcast(HLIST_OSC, SHOWCHANNEL, 0);
}

void CDataMan::D_UpdateShowThresh(plat::Messenger::LParam value)
{
    Broadcast(HLIST_THRESH, SHOWCHANNEL, value);
}

void CDataMan::D_UpdateColorChannel()
{
    Broadcast(HLIST_GDI, COLORCHANNEL, 0);
    Broadcast(HLIST_GRAPH, COLORCHANNEL, 0);
    Broadcast(HLIST_OSC, COLORCHANNEL, 0);
}

void CDataMan::D_SetColorToAll()
{
    Broadcast(HLIST_GRAPH, COLORTOALL, 0);
    BroadcastChecked(HLIST_OSC, COLORTOALL, 0);
}

void CDataMan::D_SetBackColorToAll()
{
    Broadcast(HLIST_GRAPH, BACKCOLORTOALL, 0);
    BroadcastChecked(HLIST_OSC, BACKCOLORTOALL, 0);
}

void CDataMan::BroadcastOscRestart(plat::Messenger::LParam value)
{
    BroadcastChecked(HLIST_OSC, QUERYSTART, value);
}

void CDataMan::broadcastQueryStart()
{
    for (int list : {7, 1, 2, 3, 5, 4, 6})
        BroadcastChecked(list, QUERYSTART, 0);
}

void CDataMan::callKernel(const std::function<void()>& call)
{
    DataManLock::Release release(lock_);
    call();
}

void CDataMan::log(std::uint32_t stringId)
{
    logText(text(stringId));
}

void CDataMan::logText(const std::string& textUtf8)
{
    callKernel([&] { kernel_->L_DirectMsg(kLogSource, textUtf8, 1); });
}

// ---- Data thread and dispatch ----

void CDataMan::dispatchBlock(const std::uint8_t* block, std::size_t size, std::int32_t count)
{
    // Device and waveform records of a block are decoded under one hold of the lock; the
    // others are dispatched without it, as they come.
    std::unique_lock<DataManLock> held(lock_, std::defer_lock);
    if (alarms_)
        alarms_->BeginAlarmBlock();
    std::size_t at = 0;
    for (std::int32_t i = 0; i < count && size - at >= IGatewaySource::kBlockHead; ++i) {
        IGatewaySource::BlockRecord head;
        std::memcpy(&head, block + at, sizeof head);
        const std::uint8_t* payload = block + at + sizeof head;
        const std::size_t padded = IGatewaySource::PaddedLength(head.length);
        if (padded > size - at - sizeof head)
            break;
        at += sizeof head + padded;
        // A length beyond the receive buffer is not taken, as with single records.
        if (head.length > kReceiveBufferSize) {
            log(dataman_ids::ERROR_RECEIVING_DATA);
            continue;
        }
        if (head.type == GW_DEVICE_DATA || head.type == GW_OSC_DATA) {
            if (!held.owns_lock())
                held.lock();
            if (head.type == GW_DEVICE_DATA)
                DecodeDeviceRecord(head.id, head.length, payload);
            else
                OnOscData(head.id, head.length, payload);
            continue;
        }
        if (held.owns_lock())
            held.unlock();
        DispatchGatewayRecord(head.id, head.type, head.sub, head.length, payload);
    }
    if (alarms_)
        alarms_->EndAlarmBlock();
}

void CDataMan::DispatchGatewayRecord(std::uint32_t source, std::uint8_t type, std::uint8_t,
                                     std::uint32_t length, const std::uint8_t* payload)
{
    switch (type) {
    case GW_STATUS:
        if (devices_)
            devices_->OnGatewayStatus(source, length, payload);
        break;
    case GW_DEVICE_INFO:
        if (devices_)
            devices_->OnDeviceInfo(source, length, payload);
        break;
    case GW_DEVICE_DATA: {
        std::lock_guard guard(lock_);
        DecodeDeviceRecord(source, length, payload);
        break;
    }
    case GW_DEVICE_MESSAGE:
        if (devices_ && length >= 4)
            devices_->OnDeviceMessage(record_bytes::ReadBigU32(payload), source);
        break;
    case GW_OSC_DATA: {
        std::lock_guard guard(lock_);
        OnOscData(source, length, payload);
        break;
    }
    default:
        break;
    }
}

void CDataMan::DispatchBoardRecords(const std::uint8_t* records, std::uint32_t count,
                                    std::uint32_t bufferSize)
{
    const std::uint32_t stride = stride_.load();
    // Never walk past the buffer, whatever count the driver reported.
    count = std::min<std::uint32_t>(count, bufferSize / stride);
    if (alarms_)
        alarms_->BeginAlarmBlock();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::lock_guard guard(lock_);
        DispatchParameterRecord(records + std::size_t(i) * stride);
    }
    if (alarms_)
        alarms_->EndAlarmBlock();
}

void CDataMan::DecodeDeviceRecord(std::uint32_t source, std::uint32_t length,
                                  const std::uint8_t* payload)
{
    if (length < 30)
        return;
    std::uint8_t record[32];
    std::memcpy(record, &source, 4);
    for (int k = 0; k < 14; ++k) {
        const std::uint16_t word = std::uint16_t(payload[2 * k] << 8 | payload[2 * k + 1]);
        std::memcpy(record + 4 + 2 * k, &word, 2);
    }
    DispatchParameterRecord(record);
}

void CDataMan::DispatchParameterRecord(const std::uint8_t* record)
{
    const std::uint16_t code = record_bytes::ReadU16(record + 4);
    if (code == TAG_HW_BOARD_ACK) {
        const std::uint32_t source = record_bytes::ReadU32(record);
        const std::uint16_t slot = record_bytes::ReadU16(record + 14);
        const std::uint16_t modules = record_bytes::ReadU16(record + 16);
        DataManLock::Release release(lock_);
        if (devices_)
            devices_->OnBoardAck(source, slot, modules);
        return;
    }
    if (!decoder_)
        return;
    takeStartWhenRunning();
    switch (code) {
    case TAG_HW_HIT:
        hitsReceived_.fetch_add(1, std::memory_order_relaxed);
        decoder_->OnHit(record);
        break;
    case TAG_HW_MODULE_STATE: decoder_->OnModuleState(record); break;
    case TAG_HW_CHAN_STATUS: decoder_->OnChanStatus(record); break;
    case TAG_HW_AVG_AE: decoder_->OnAvgData(record); break;
    case TAG_HW_COUNTERS: decoder_->OnCounters(record); break;
    case TAG_HW_AVG_AUX: decoder_->OnAvgAux(record); break;
    case TAG_HW_RADIO_PLAN: decoder_->OnRadioPlan(record); break;
    case TAG_HW_SERVICE: decoder_->OnServiceRecord(record); break;
    default: break;
    }
}

// ---- Data stream ----

void CDataMan::D_SetDataFilePtr(IStreamFile* file)
{
    std::lock_guard guard(lock_);
    // What the data thread wrote since the last flush belongs to the file being let go: it
    // reaches that file before the stream turns to the next one (or to none).
    if (stream_.File() != nullptr && stream_.File() != file && !dontWriteData_) {
        const std::uint64_t droppedBefore = stream_.HitsDropped();
        FlushData();
        if (fileKeptAtStop_) {
            SyncDataFile(CDataStream::Sync::Wait);
            dataSaved_ = true;
            // The modules' stop told the hits not written until then; those it drained while
            // they stopped reach the file only now, and a file that failed takes none of them.
            tellNotWrittenSince(droppedBefore);
        }
    }
    fileKeptAtStop_ = false;
    // Letting go of every file ends a measurement: what was held for a file that never came
    // is lost, and counted (a restart whose data head found no room). What a limit's restart
    // holds is the next measurement's. The modules' stop told the losses until then: these
    // are told here, or never.
    if (file == nullptr && !stream_.IsCut()) {
        const std::uint64_t droppedBefore = stream_.HitsDropped();
        stream_.HoldUntilFile(false);
        if (kernel_->GetSystemState() == SYSTEM_STOPPED)
            tellNotWrittenSince(droppedBefore);
    }
    stream_.SetFile(file);
}

std::uint64_t CDataMan::HitsLost() const
{
    const std::uint64_t refused = dataThread_->GatewayHitsRefused();
    const std::uint64_t before = refusedBeforeStart_.load();
    return (refused > before ? refused - before : 0) + stream_.HitsDropped();
}

std::uint64_t CDataMan::HitsInFile() const
{
    // Every hit counted as written went to the stream; the stream counts those that did not
    // reach the file.
    const std::uint64_t written = HitsWritten();
    const std::uint64_t dropped = stream_.HitsDropped();
    return written > dropped ? written - dropped : 0;
}

int CDataMan::WriteRecord(const void* body, std::uint16_t kind)
{
    CDataStream::FlushFailure failure;
    const auto result = stream_.Append(kind, body, &failure);
    if (result == CDataStream::AppendResult::Refused)
        return 0;
    limits_.NoteWritten(body, kind);
    if (result == CDataStream::AppendResult::FlushFailed)
        reportFlushFailure(failure);
    if (result == CDataStream::AppendResult::Flushed && !dontWriteData_ && !stream_.IsCut() &&
        settings_.IsLimitOn(CMeasSettings::LIMIT_FILE_SIZE)) {
        std::uint64_t length = 0;
        if (stream_.FileLength(&length) &&
            length >= std::uint64_t(settings_.FileSizeLimit()) * 1000)
            limits_.Reached(3, 4);
    }
    return 1;
}

int CDataMan::FlushData()
{
    CDataStream::FlushFailure failure;
    if (stream_.Flush(&failure))
        return 1;
    reportFlushFailure(failure);
    return 0;
}

bool CDataMan::SyncDataFile(CDataStream::Sync sync)
{
    CDataStream::FlushFailure failure;
    if (stream_.SyncFile(&failure, sync))
        return true;
    reportFlushFailure(failure);
    return false;
}

void CDataMan::tellNotWrittenSince(std::uint64_t droppedBefore)
{
    if (const std::uint64_t late = stream_.HitsDropped() - droppedBefore; late != 0)
        logText(plat::format(text(dataman_ids::HITS_NOT_WRITTEN), std::to_string(late)));
}

void CDataMan::reportFlushFailure(const CDataStream::FlushFailure& failure)
{
    // A file gone from the disk keeps none of the hits written into it.
    if (failure.fileGone)
        stream_.DropFileHits();
    // The data file takes nothing more, and the waveforms stop with it: the recording flag
    // goes off, so that OSC Record no longer shows them recorded.
    kernel_->SetOscRecording(false);
    osc_.RecordingFailed(stream_.TakeLostMarkedHits());
    callKernel([&] {
        kernel_->SetDiskFull();
        if (failure.report)
            kernel_->ShowFileError(text(dataman_ids::EVENT_DATA), failure.osError);
    });
}

void CDataMan::OnNewMeas(bool restart)
{
    std::lock_guard guard(lock_);
    limits_.OnNewMeas(restart);
}

bool CDataMan::RestartAwaitsStart()
{
    std::lock_guard guard(lock_);
    return limits_.RestartAwaitsStart();
}

void CDataMan::EndSeries()
{
    std::lock_guard guard(lock_);
    const std::vector<TAG_EV_DATA_OUT> held = limits_.EndSeries();
    // The hits held for the next measurement's location are this one's: located with its last
    // cycle when the stop still waits for the modules' last records, else by no measurement.
    if (stopLocDue_ && !limits_.Holding())
        for (const TAG_EV_DATA_OUT& hit : held)
            StoreLiveHit(hit);
}

bool CDataMan::D_SetUpperLimitTime(std::uint32_t hours, std::uint32_t minutes,
                                   std::uint32_t intervalUs)
{
    std::lock_guard guard(lock_);
    return settings_.D_SetUpperLimitTime(hours, minutes, intervalUs);
}

bool CDataMan::D_SetRealLimitTime(std::int64_t startSec, std::int64_t endSec,
                                  std::uint32_t intervalUs)
{
    std::lock_guard guard(lock_);
    return settings_.D_SetRealLimitTime(startSec, endSec, intervalUs);
}

void CDataMan::D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa,
                             std::uint32_t* measTime, std::uint32_t* exponent)
{
    std::lock_guard guard(lock_);
    settings_.D_GetAvgParam(cycles, mantissa, measTime, exponent);
}

std::int32_t CDataMan::H_InsertTimeMarker(std::uint32_t value)
{
    std::lock_guard guard(lock_);
    const TAG_AETIME intervalStart = settings_.IntervalStart();
    TAG_TIME_MARKER_OUT marker{};
    marker.sec = intervalStart.sec;
    marker.usec = static_cast<std::uint32_t>(intervalStart.usec);
    marker.value = value;
    if (!dontWriteData_) {
        WriteRecord(&marker, KIND_TIME_MARKER);
        dataSaved_ = false;
    }
    return static_cast<std::int32_t>(intervalStart.sec - settings_.StartTime().sec);
}

void CDataMan::H_InsertMarkerText(const std::string& textUtf8, std::uint32_t value)
{
    const TAG_MARKER_TEXT_OUT marker = MarkerTextRecord::Make(textUtf8, value);
    std::lock_guard guard(lock_);
    if (!dontWriteData_) {
        WriteRecord(&marker, KIND_MARKER_TEXT);
        dataSaved_ = false;
    }
}

void CDataMan::OnStart()
{
    std::lock_guard guard(lock_);
    paused_ = false;
    dataSaved_ = true;
    lastCycleEnded_ = false;
    pauseShown_ = false;
    takeStartWhenRunning();
    limits_.ActOnDue();
}

void CDataMan::takeStartWhenRunning()
{
    // The hardware counts as running, with its start time set, from just before it tells the
    // modules to start, and they send from then on: the first of their records may be decoded
    // before the start reaches OnStart. Converted with no start time, they were stamped in 1970.
    if (firstStart_ && kernel_->GetSystemState() == SYSTEM_RUNNING) {
        firstStart_ = false;
        settings_.StartAt(hardware_->GetStartTime());
    }
}

void CDataMan::OnPause()
{
    std::lock_guard guard(lock_);
    paused_ = true;
    showPausedIntervals();
    if (dontWriteData_)
        return;
    FlushData();
    // What was recorded before the pause is on the disk while the system waits: the program
    // then measures the file's length as it stands.
    SyncDataFile(CDataStream::Sync::Wait);
}

void CDataMan::showPausedIntervals()
{
    // Before the first averaged record no interval has begun; a second pause before the
    // modules' next records, or the measurement's end, leaves the intervals as they stand.
    if (firstAvgRecord_ || lastCycleEnded_ || pauseShown_ || limits_.Holding() ||
        kernel_->GetSystemState() == SYSTEM_STOPPED)
        return;
    // These ends count as the cycles they are; one that reached the time limit would stop the
    // measurement from inside the pause: those wait for the records after Continue.
    if (settings_.IsLimitOn(CMeasSettings::LIMIT_TIME) && cycles_ + 2 >= settings_.CyclesInLimit())
        return;
    // The interval of the modules' last averaged records ends as their next record would end
    // it, and the hits since then are an interval of their own, where the replay counts them.
    EndInterval(AeTimeAddMicros(settings_.IntervalStart(), std::max<std::int64_t>(settings_.IntervalUs(), 1)));
    bool any = false;
    for (ChannelState& channel : channels_)
        any = channel.CountUncountedAtPause() || any;
    if (!any)
        return;
    OnCycleEnd(0);
    pauseShown_ = true;
}

void CDataMan::OnContinue()
{
    std::lock_guard guard(lock_);
    if (decoder_)
        decoder_->OnContinue();
}

void CDataMan::OnStop(bool drainFollows)
{
    std::unique_lock guard(lock_);
    limits_.StopBegins();
    // A cycle end that the data thread has under way, its lock released while a window reads
    // the cycle's hits, would otherwise hand the same hits to the windows a second time below.
    // Serve its sends until it has finished. The wait is bounded, for a stop asked from inside
    // such a send (the cycle end then waits for this very call).
    if (messenger_ != nullptr && messenger_->isUiThread() && cycleEnding_) {
        guard.unlock();
        messenger_->waitPumping([this] { return !cycleEnding_.load(); }, kStopWaitForCycleEndMs);
        guard.lock();
    }
    paused_ = false;
    // Marked before the stop's own cycle end, whose sends release the lock: a record the data
    // thread decodes meanwhile must not end another interval. That interval would be empty,
    // take the period just shown (channels without records take the previous one's) and hand
    // it to the windows a second time.
    lastCycleEnded_ = true;
    // A time limit is reached at a cycle's end, which has ended the location already; any other
    // limit stops in mid-cycle, and the hits since the last cycle end are still to be located
    // and shown, as at the operator's stop (they are in the data file a replay reads). The
    // modules stop after the data manager, and what they send until then is in the recording
    // too: when the hardware drains them after this call, the location of the last cycle waits
    // for that (OnStopDrained), so that the groups locate the measurement's last hits together
    // with the hits before them, as its review does. The interval, the windows and the alarms
    // end here, before the file is flushed, as at any stop. A restart's file ends at its
    // limit: what comes after is the next measurement's.
    if (limits_.StopEndsCycle()) {
        stopLocDue_ = drainFollows && kernel_->GetSystemState() != SYSTEM_STOPPED;
        if (!stopLocDue_)
            countUncountedHits();
        OnCycleEnd(1);
    }
    limits_.ClearReached();
    if (!dontWriteData_) {
        const std::uint64_t droppedBefore = stream_.HitsDropped();
        FlushData();
        SyncDataFile(CDataStream::Sync::Wait);
        dataSaved_ = true;
        // A limit stopped the modules already and told the losses until then (the main
        // program's stop follows it): what is lost since, the file deleted meanwhile, is told
        // here or never.
        if (kernel_->GetSystemState() == SYSTEM_STOPPED)
            tellNotWrittenSince(droppedBefore);
    }
    // The modules stop after the data manager: the hits they sent until then are still
    // decoded and belong to this measurement, so while they may come the stream keeps the
    // file. The main program lets go of it once the hardware has stopped.
    fileKeptAtStop_ = stream_.File() != nullptr && kernel_->GetSystemState() != SYSTEM_STOPPED;
    if (!fileKeptAtStop_)
        stream_.SetFile(nullptr);
    osc_.Stop();
}

void CDataMan::OnStopDrained()
{
    std::lock_guard guard(lock_);
    if (!std::exchange(stopLocDue_, false))
        return;
    // The modules close no averaging period at their stop: what came since their last averaged
    // records is shown as an interval of its own, as a reading of the recording shows it.
    if (countUncountedHits()) {
        computeInterval(settings_.IntervalStart());
        Broadcast(HLIST_GRAPH, 0, 0);
    }
    cycleEnding_ = true;
    hits_.BeginHandOver();
    callKernel([&] { kernel_->N_StopLoc(0); });
    hits_.EndHandOver();
    cycleEnding_ = false;
    if (messenger_ != nullptr)
        messenger_->wake();
}

void CDataMan::OnOscCaptureStopped()
{
    if (kernel_->GetSystemState() != SYSTEM_STOPPED)
        osc_.TakeWavesInFlight();
}

bool CDataMan::countUncountedHits()
{
    bool any = false;
    for (ChannelState& channel : channels_)
        any = channel.CountUncounted() || any;
    return any;
}

void CDataMan::OnCycleEnd(int stopLoc)
{
    // The markers of the cycle's hits take the cycle's time, before its end moves it on.
    if (alarms_)
        alarms_->DeliverAlarms();
    // A stop before the records of the interval the pause showed shows it no second time.
    const bool shown = std::exchange(pauseShown_, false) &&
                       std::none_of(channels_.begin(), channels_.end(), [](const ChannelState& c) { return c.current.events != 0; });
    if (!shown)
        computeInterval(settings_.IntervalStart());
    if (kernel_->GetSystemState() == SYSTEM_STOPPED)
        return;
    cycleEnding_ = true;
    if (!shown)
        Broadcast(HLIST_GRAPH, 0, 0);
    if (kernel_->GetSystemState() == SYSTEM_RUNNING && alarms_) {
        alarms_->OnAlarmCycleEnd();
        // The interval alarms fire once a cycle: theirs go before the cycle's end is told.
        alarms_->DeliverAlarms();
    }
    // The cycle that reaches the time limit is the measurement's last: it ends the location as
    // a stop does, so that the groups locate and write the hits they would otherwise keep for
    // an interval that never comes.
    const bool lastOfTimeLimit =
        settings_.IsLimitOn(CMeasSettings::LIMIT_TIME) && cycles_ + 1 >= settings_.CyclesInLimit();
    // Unless its restart follows: the restart's stop ends the location once the modules are
    // drained, as a pulse limit's does, and an operator's Stop served meanwhile hands it the
    // hits after the limit, located with the hits before them.
    const bool restartLocates = lastOfTimeLimit && stopLoc == 0 && limits_.WouldRestart();
    // The stop's last cycle is located once the modules' last hits are in (OnStopDrained).
    if (!stopLocDue_) {
        hits_.BeginHandOver();
        callKernel([&] {
            (stopLoc || lastOfTimeLimit) && !restartLocates ? kernel_->N_StopLoc(0) : kernel_->N_ReadyNew(0);
        });
        hits_.EndHandOver();
    }
    stopLocDue_ = stopLocDue_ || restartLocates;
    cycleEnding_ = false;
    if (messenger_ != nullptr)
        messenger_->wake();
    loaded_.Clear();
    ++cycles_;
    if (cycles_ < settings_.CyclesInLimit())
        return;
    if (settings_.IsLimitOn(CMeasSettings::LIMIT_TIME)) {
        limits_.TimeLimitReached();
    } else {
        cycles_ = 0;
        Broadcast(HLIST_GRAPH, QUERYSTART, 1);
    }
}

bool CDataMan::IsIntervalOver(TAG_AETIME t) const
{
    return AeTimeToMicros(t) >=
           AeTimeToMicros(settings_.IntervalStart()) + settings_.HalfIntervalUs();
}

void CDataMan::EndInterval(TAG_AETIME t)
{
    // The pause showed this interval: what its records bring beyond the hits counted then goes
    // on into the next one.
    if (lastCycleEnded_ || std::exchange(pauseShown_, false)) {
        settings_.SetIntervalStart(t);
        return;
    }
    for (ChannelState& channel : channels_) {
        if (channel.current.avgRecords == 0 || channel.current.auxRecords == 0)
            channel.current = channel.previous;
    }
    OnCycleEnd(0);
    settings_.SetIntervalStart(t);
    AutosaveCheck(t.sec);
}

void CDataMan::AutosaveCheck(std::uint32_t seconds)
{
    const TAG_AETIME next = settings_.NextAutosave();
    if (std::int64_t(seconds) * 1000000 < AeTimeToMicros(next))
        return;
    settings_.SetNextAutosave(
        AeTimeAddMicros(next, std::int64_t(CMeasSettings::kAutosaveSeconds) * 1000000));
    if (!dontWriteData_ && !kernel_->IsDataFileView()) {
        // On the data thread: the disk is not waited for while records come in.
        SyncDataFile(CDataStream::Sync::Queued);
        dataSaved_ = true;
    }
    osc_.Autosave();
}

void CDataMan::OnHitWritten(std::uint16_t counts)
{
    limits_.HitWritten(counts);
}

// ---- Storages ----

int CDataMan::QueryStart()
{
    std::lock_guard guard(lock_);
    stream_.SetDataStart(0);
    maxAmplitude_ = hardware_->GetMaxChannel() == 0 ? kDefaultMaxAmplitude
                                                    : hardware_->GetMaxAmplitude();
    callKernel([&] { kernel_->ClearHitStatistics(); });
    fileKeptAtStop_ = false;
    stopLocDue_ = false;
    // The records and waveforms after the last measurement's limit are this one's when its
    // restart is what prepares it (the records when it writes a data file: see below).
    const LimitRestart::Carry carried = limits_.Start(!dontWriteData_);
    stream_.SetFile(nullptr);
    stream_.HoldUntilFile(!dontWriteData_);
    if (!osc_.QueryStart())
        return 0;
    firstStart_ = true;
    firstAvgRecord_ = true;
    hitsWritten_ = carried.hits;
    countsWritten_ = carried.counts;
    carriedFrom_ = carried.firstSecond;
    refusedBeforeStart_ = dataThread_->GatewayHitsRefused();
    stream_.ClearHitsDropped();
    cycles_ = 0;
    settings_.ResetForStart();
    if (!stream_.Allocate()) {
        callKernel([&] {
            kernel_->MemFailed(text(dataman_ids::WRITE_BUFFER_FAILED),
                               CDataStream::kBufferWords * 4);
        });
        return 0;
    }
    // What was held for this measurement waits in the buffer's place for its file.
    if (carried.restarted && !dontWriteData_)
        FlushData();
    stream_.Empty();
    broadcastQueryStart();
    callKernel([&] { kernel_->N_ReadyLoc(); });
    hits_.ResetCycle();
    // The hits after the last measurement's limit begin this one's location, as its file.
    const std::vector<TAG_EV_DATA_OUT> forNext = limits_.TakeHitsForNext();
    for (const TAG_EV_DATA_OUT& hit : forNext)
        hits_.Add(hit, 0);
    loaded_.Clear();
    if (!avg_.Create(1, ChannelCount(), service_.GetMaxServ())) {
        log(dataman_ids::CREATE_AVG_STORAGE_FAILED);
        return 0;
    }
    clearChannelStates();
    // No averaged record of this measurement counts them yet.
    for (const TAG_EV_DATA_OUT& hit : forNext)
        if (ChannelState* state = Channel(hit.channel))
            state->uncounted.Add(hit);
    service_.ClearSlots();
    if (decoder_)
        decoder_->OnStoragesReset();
    return 1;
}

int CDataMan::CreateAvgStorage()
{
    std::lock_guard guard(lock_);
    return createAvgStorageLocked();
}

int CDataMan::ForgetData()
{
    std::lock_guard guard(lock_);
    hits_.ResetCycle();
    loaded_.Clear();
    return createAvgStorageLocked();
}

int CDataMan::createAvgStorageLocked()
{
    firstAvgRecord_ = true;
    cycles_ = 0;
    broadcastQueryStart();
    const std::uint32_t rows = kernel_->IsReplayHistory() ? CAvgStorage::kReplayRows : 1;
    if (decoder_)
        decoder_->OnStoragesReset();
    if (!avg_.Create(rows, ChannelCount(), service_.GetMaxServ())) {
        log(dataman_ids::CREATE_AVG_STORAGE_FAILED);
        return 0;
    }
    return 1;
}

void CDataMan::H_UpdateMaxChan()
{
    std::lock_guard guard(lock_);
    const std::uint32_t count = hardware_->GetMaxChannel();
    hits_.Free();
    channels_.clear();
    channels_.shrink_to_fit();
    if (decoder_)
        decoder_->OnStoragesReset();
    if (count == 0)
        return;
    if (!hits_.Create(count))
        log(dataman_ids::LOCATION_NOT_AVAILABLE);
    if (!createChannelStorages(count))
        log(dataman_ids::AVERAGING_NOT_AVAILABLE);
}

bool CDataMan::createChannelStorages(std::uint32_t count)
{
    try {
        channels_.resize(count);
    } catch (const std::bad_alloc&) {
        channels_.clear();
        return false;
    }
    if (!service_.CreateSlots())
        return false;
    // Windows read K elements per row: averages made for another channel count are rebuilt
    // with the rows they had.
    if (avg_.Rows() > 0 && avg_.Channels() != count)
        return avg_.Create(avg_.Rows(), count, service_.GetMaxServ());
    return true;
}

void CDataMan::clearChannelStates()
{
    for (ChannelState& channel : channels_)
        channel = ChannelState{};
}

std::uint32_t CDataMan::intervalNumber(TAG_AETIME intervalStart) const
{
    // No interval has begun yet (a stop before the first averaged record): the first place.
    if (firstAvgRecord_)
        return 0;
    const std::int64_t length = std::max<std::int64_t>(settings_.IntervalUs(), 1);
    const std::int64_t since = AeTimeToMicros(intervalStart) - AeTimeToMicros(firstIntervalStart_);
    const std::int64_t number = since < 0 ? 0 : (since + length / 2) / length;
    return static_cast<std::uint32_t>(std::min<std::int64_t>(number, UINT32_MAX));
}

void CDataMan::computeInterval(TAG_AETIME intervalStart)
{
    const std::uint32_t flags = kernel_->GetFlagWord();
    const bool restartCounts = (flags & (FLAG_COUNT_INTERVALS | FLAG_INTERVALS_COUNTED)) == 0;
    const bool liveThreshold = !kernel_->IsDataFileView();
    std::vector<std::uint32_t> changed;
    for (std::uint32_t ch = 0; ch < ChannelCount(); ++ch) {
        avg_.StoreChannel(ch, channels_[ch].current, channels_[ch].previous, restartCounts);
        if (liveThreshold)
            applyAutoThreshold(ch, &changed);
    }
    avg_.StoreService(service_.Slots());
    avg_.SetIntervalNo(intervalNumber(intervalStart));
    if (restartCounts)
        kernel_->SetFlagWord(flags | FLAG_INTERVALS_COUNTED);
    avg_.SetIntervalCount(avg_.IntervalCount() + 1);
    for (std::uint32_t ch = 0; ch < ChannelCount(); ++ch) {
        ChannelState& channel = channels_[ch];
        channel.previous = channel.current;
        channel.current = ChannelAccumulator{};
        avg_.StoreParametric(ch, channel.parametric);
        channel.parametric = ParametricAccumulator{};
    }
    // The windows hear of new thresholds once the storages are consistent again.
    for (std::uint32_t ch : changed)
        D_UpdateShowThresh(static_cast<plat::Messenger::LParam>(ch) + 1);
}

void CDataMan::applyAutoThreshold(std::uint32_t ch, std::vector<std::uint32_t>* changed)
{
    if (!hardware_->IsAutoThreshold(ch))
        return;
    CAutoThreshold::Channel channel;
    hardware_->GetThresholdRange(ch, &channel.low, &channel.high);
    channel.current = hardware_->GetChannelThreshold(ch);
    channel.microVoltsPerAdc = hardware_->GetMicroVoltsPerAdc(ch);
    const auto threshold = CAutoThreshold::Compute(hardware_->GetAutoThresholdSettings(), channel,
                                                   channels_[ch].noise);
    if (!threshold)
        return;
    hardware_->ApplyThreshold(ch, *threshold);
    changed->push_back(ch);
}

bool CDataMan::StoreLiveHit(const TAG_EV_DATA_OUT& hit)
{
    if (ChannelState* state = Channel(hit.channel); state != nullptr && !limits_.Holding())
        state->uncounted.Add(hit);
    return StoreHit(hit, 0);
}

bool CDataMan::StoreHit(const TAG_EV_DATA_OUT& hit, std::uint32_t filePosition)
{
    // After a restart's limit the hits are the next measurement's, as in its file: they wait
    // for its first interval instead of ending this one's location.
    if (limits_.KeepForNext(hit))
        return true;
    const auto result = hits_.Add(hit, filePosition);
    if (result == CHitStorage::AddResult::NoMemory)
        log(dataman_ids::LOCATION_NOT_AVAILABLE);
    return result == CHitStorage::AddResult::Added;
}

void CDataMan::resetLoadBatch()
{
    hits_.ResetCycle();
    loaded_.Clear();
}

int CDataMan::D_GetNoiseStatistics(std::uint32_t channel, std::uint16_t packs, float* mean,
                                   float* meanDb, float* deviation, float* deviationDb) const
{
    if (channel >= channels_.size() || packs == 0)
        return 0;
    channels_[channel].noise.Compute(packs).CopyTo(mean, meanDb, deviation, deviationDb);
    return 1;
}

// ---- Copy of the data file ----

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
        stream_.WaitWritten();
    }
    return DataFileCopier::Copy(source, *target, *kernel_);
}
