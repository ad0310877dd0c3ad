#pragma once

#include "kernel/data/CAvgStorage.h"
#include "kernel/data/CDataFileLoader.h"
#include "kernel/data/CHitStatistics.h"
#include "kernel/data/CDataStream.h"
#include "kernel/data/CDataThread.h"
#include "kernel/data/CEnergyStatistics.h"
#include "kernel/data/CHandlerLists.h"
#include "kernel/data/CLoadContext.h"
#include "kernel/data/CHitStorage.h"
#include "kernel/data/CMeasSettings.h"
#include "kernel/data/CServiceData.h"
#include "kernel/data/ChannelState.h"
#include "kernel/data/DataManLock.h"
#include "kernel/data/MeasurementLimits.h"
#include "kernel/data/LoaderRecords.h"
#include "kernel/data/LocationLoader.h"
#include "kernel/data/OscStream.h"
#include "kernel/data/ReplayLoader.h"
#include "platform/Event.h"
#include "platform/Messenger.h"
#include "platform/StoppableThread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class BinaryFile;
class IBoardSource;
class ICycleAlarms;
class IDataHardware;
class IDataKernel;
class IDeviceRecordSink;
class IGatewaySource;
class IRecordDecoder;
class CMarkerTexts;
class IStreamFile;
namespace plat {
class IClock;
}

// The kernel's data manager: the eight handler lists that tell windows about new data, the
// data thread that drains the driver and dispatches its records, the record stream of the
// open data file, the per-channel storages and averages, the measurement limits, and the
// waveforms: capture into the sample buffer, the waveform stream and browsing a waveform file.
//
// Threads. The data thread holds the data manager's lock while it decodes a record; code on
// the UI thread that changes the stream or the storages takes it too. Every send to a window
// or to the main frame releases the lock for its duration (the handler may call back), so the
// data thread re-reads the channel count and storages after each send. Windows read the
// storages without the lock while they handle a message that the data thread sends, because
// the data thread waits meanwhile.
class CDataMan {
public:
    struct Services {
        plat::Messenger* messenger = nullptr;
        IDataKernel* kernel = nullptr;
        IDataHardware* hardware = nullptr;
        IDeviceRecordSink* devices = nullptr;
        IRecordDecoder* decoder = nullptr;
        ICycleAlarms* alarms = nullptr;
    };

    // The messages a board driver posts to the data manager's window.
    static constexpr std::uint32_t WM_AE_SDO_MESSAGE = 0xC101;
    static constexpr std::uint32_t WM_AE_ERR_MESSAGE = 0xC102;

    static constexpr std::uint32_t kReceiveBufferSize = 0x10000;
    static constexpr std::uint32_t kDefaultBoardStride = 24;

    // messenger, kernel and hardware are required.
    explicit CDataMan(const Services& services);
    // Stops and joins the data thread, then stops the driver's gateway, before anything the
    // thread uses is freed.
    ~CDataMan();
    CDataMan(const CDataMan&) = delete;
    CDataMan& operator=(const CDataMan&) = delete;

    void SetDecoder(IRecordDecoder* decoder) { decoder_ = decoder; }
    void SetAlarms(ICycleAlarms* alarms) { alarms_ = alarms; }
    void SetDeviceSink(IDeviceRecordSink* devices) { devices_ = devices; }
    DataManLock& Lock() { return lock_; }
    // The data manager's own target: board drivers post their messages to it.
    plat::Messenger::Handle WindowHandle() const { return window_; }

    // ---- Handler lists and broadcasts ----
    std::uint32_t RegisterHandler(int list, plat::Messenger::Handle window, std::uint32_t message);
    void UnRegisterHandler(std::uint32_t handle);
    bool GetHandlerList(int list, std::vector<CHandlerLists::Entry>* entries) const;
    // Sends to every live window of the list in index order (results ignored).
    void Broadcast(int list, plat::Messenger::WParam wParam, plat::Messenger::LParam lParam);
    // The same; returns how many live windows answered 0.
    int BroadcastChecked(int list, plat::Messenger::WParam wParam, plat::Messenger::LParam lParam);
    void D_UpdateShowChannel();
    void D_UpdateShowThresh(plat::Messenger::LParam value);
    void D_UpdateColorChannel();
    void D_SetColorToAll();
    void D_SetBackColorToAll();
    // QUERYSTART with the caller's value to the oscilloscope windows (restart of waveforms).
    void BroadcastOscRestart(plat::Messenger::LParam value);

    // ---- Data threads and dispatch ----
    // Creates the data-available event and starts the gateway with it: the gateway's result
    // (0 started).
    int InitGateway(IGatewaySource* gateway) { return dataThread_->InitGateway(gateway); }
    bool StartGatewayThread() { return dataThread_->StartGatewayThread(); }
    bool StartBoardThread(IBoardSource* board) { return dataThread_->StartBoardThread(board); }
    // While a data thread runs, the data file is written on a writer thread of its own.
    void SetBackgroundWriting(bool on)
    {
        std::lock_guard guard(lock_);
        stream_.SetBackgroundWriting(on);
    }
    // Asks the data thread to end and waits for it (serving the UI's sends meanwhile).
    void StopDataThread() { dataThread_->Stop(); }
    bool IsDataThreadRunning() const { return dataThread_->IsRunning(); }
    // Waits until the data thread has decoded every record that the driver held at the call
    // and no hit has come in for a moment since (serving the UI's sends meanwhile when called
    // on the UI thread): the modules' last hits, still on their way when they were told to
    // stop, belong to the measurement. True at once without a data thread or on it; false
    // when timeoutMs passed first.
    bool WaitDataDrained(int timeoutMs) { return dataThread_->WaitQuiet(timeoutMs, kStopQuietMs); }
    // Hits of this measurement lost on their way to the file: refused by the driver's full
    // data ring, or dropped by the record stream. Any thread.
    std::uint64_t HitsLost() const;
    // Of those, the hits the program took that its data file does not hold: the file could
    // not take them (a full disk), or it never came. Any thread.
    std::uint64_t HitsNotWritten() const { return stream_.HitsDropped(); }
    // The waveforms of this measurement its waveform file could not take.
    std::uint64_t WavesNotWritten() const { return osc_.WavesNotWritten(); }
    // Hits of this measurement that its data file holds (once the file is let go).
    std::uint64_t HitsInFile() const;
    // How long no hit may come in before the data after a stop counts as complete.
    static constexpr int kStopQuietMs = 150;
    // Hit records taken from the driver since the start (any thread).
    std::uint64_t HitsReceived() const { return hitsReceived_.load(std::memory_order_relaxed); }
    // The board record stride; 0 is refused (every record would be the first one).
    void H_SetDataSize(std::uint32_t stride)
    {
        if (stride != 0)
            stride_ = stride;
    }
    std::uint32_t DataSize() const { return stride_.load(); }

    void DispatchGatewayRecord(std::uint32_t source, std::uint8_t type, std::uint8_t sub,
                               std::uint32_t length, const std::uint8_t* payload);
    // bufferSize bounds the walk: records beyond it are not read, whatever count says. The
    // buffer must stay readable 32 bytes past bufferSize (a record is read up to offset 31).
    void DispatchBoardRecords(const std::uint8_t* records, std::uint32_t count,
                              std::uint32_t bufferSize);
    // A device record of the gateway (type 29): 14 big-endian words into a parameter record.
    void DecodeDeviceRecord(std::uint32_t source, std::uint32_t length, const std::uint8_t* payload);
    // A parameter record of at least 32 bytes to the handler of its code (lock held).
    void DispatchParameterRecord(const std::uint8_t* record);

    // ---- Data stream ----
    void D_SetDataFilePtr(IStreamFile* file);
    // Appends a record (lock held); 1, or 0 when it was refused (no buffer, bad kind).
    int WriteRecord(const void* body, std::uint16_t kind);
    // Writes the buffered words (lock held); 0 when the write failed.
    int FlushData();
    std::size_t BufferedWords() const { return stream_.WordCount(); }
    // Words flushed at the start of a measurement, held until its file is handed over.
    std::size_t HeldWords() const { return stream_.HeldWords(); }

    void D_SetMeasTime(std::uint32_t hours, std::uint32_t minutes)
    {
        std::lock_guard guard(lock_);
        settings_.D_SetMeasTime(hours, minutes);
    }
    bool D_SetUpperLimitTime(std::uint32_t hours, std::uint32_t minutes, std::uint32_t intervalUs);
    bool D_SetRealLimitTime(std::int64_t startSec, std::int64_t endSec, std::uint32_t intervalUs);
    void D_StartTime(std::int64_t seconds)
    {
        std::lock_guard guard(lock_);
        settings_.D_StartTime(seconds);
    }
    void D_SetMeasType(std::uint32_t hitLimit, std::uint32_t countsLimit, std::uint32_t fileSizeLimit,
                       std::uint32_t waveformLimit)
    {
        std::lock_guard guard(lock_);
        settings_.D_SetMeasType(hitLimit, countsLimit, fileSizeLimit, waveformLimit);
    }
    void D_SetIsType(int timeOn, int hitsOn, int countsOn, int fileSizeOn, int waveformsOn)
    {
        std::lock_guard guard(lock_);
        settings_.D_SetIsType(timeOn, hitsOn, countsOn, fileSizeOn, waveformsOn);
    }
    void D_SetRepeat(int repeat)
    {
        std::lock_guard guard(lock_);
        settings_.D_SetRepeat(repeat);
    }
    void D_DontWriteData(int on) { dontWriteData_ = on != 0; }
    void D_DontWritePar(int on) { dontWritePar_ = on != 0; }
    void D_DontWriteNoise(int on) { dontWriteNoise_ = on != 0; }
    void D_DontWriteSDO(int on) { dontWriteSdo_ = on != 0; }
    bool IsDontWriteData() const { return dontWriteData_; }
    bool IsDontWritePar() const { return dontWritePar_; }
    bool IsDontWriteSDO() const { return dontWriteSdo_; }
    int D_IsUnsavedData() const { return dataSaved_ ? 0 : 1; }
    void D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa, std::uint32_t* measTime,
                       std::uint32_t* exponent);
    const CMeasSettings& Settings() const { return settings_; }

    // Writes a time marker; returns the seconds from the start to the current interval start.
    std::int32_t H_InsertTimeMarker(std::uint32_t value);
    void H_InsertMarkerText(const std::string& textUtf8, std::uint32_t value);

    // The data manager's part of starting, pausing and stopping the system (UI thread).
    void OnStart();
    void OnPause();
    // Acquisition continues after a pause: the decoders take up the modules' time again.
    void OnContinue();
    // drainFollows: the hardware stops the modules next and drains what they send until then
    // (OnStopDrained locates the last cycle); otherwise the last cycle is located here.
    void OnStop(bool drainFollows = false);
    // The hardware has stopped the modules and the data thread has decoded what they sent
    // until then: the stop's last cycle is located now, with every hit of the measurement.
    void OnStopDrained();
    // The modules were told to stop capturing waveforms (a pause, a stop, the operator): the
    // waveforms they sent before that are still taken while the measurement lasts.
    void OnOscCaptureStopped();
    // Longest wait of a stop for a cycle end that the data thread has under way.
    static constexpr int kStopWaitForCycleEndMs = 2000;
    bool IsPaused() const { return paused_; }

    // End of an averaging cycle (lock held): averages, windows, main frame, time limit.
    void OnCycleEnd(int stopLoc);
    // Whether an averaged record of time t ends the interval.
    bool IsIntervalOver(TAG_AETIME t) const;
    // An interval is over at time t (lock held): channels lacking one of the two averaged
    // records take the previous interval's, the cycle ends, the next interval starts at t and
    // the autosave check runs.
    void EndInterval(TAG_AETIME t);
    // The autosave check with the seconds of the record that ended the interval (lock held).
    void AutosaveCheck(std::uint32_t seconds);
    // A hit was written (lock held): counts it and tests the hit and counts limits. A hit after
    // a limit that restarts the measurement is counted for the next measurement instead.
    void OnHitWritten(std::uint16_t counts);
    // The main program prepares a new measurement: the restart at a limit (restart) takes over
    // the records that came after the limit; any other drops them, counted lost.
    void OnNewMeas(bool restart);
    // The operator's Stop ends a series of restarts: a limit's restart it meets before the
    // next files came ends in the files under way, with what the restart held for the next
    // ones, and no limit acts again until the next start.
    void EndSeries();
    // The seconds of the first record that the measurement took over from the one its limit
    // ended, or 0 when it took none: the measurement begins there (any thread).
    std::uint32_t CarriedFrom() const { return carriedFrom_.load(); }
    // A limit (without restart) has stopped the measurement under way, or is stopping it.
    bool LimitStopped() const { return limits_.LimitStopped(); }
    // The cause of that stop, as its notice gives it; -1 while no limit has stopped it.
    int LimitStopCause() const { return limits_.LimitStopCause(); }
    // A limit's restart prepared the next measurement and QueryStart has not yet given it what
    // the restart holds.
    bool RestartAwaitsStart();
    // Marks the data unsaved after a decoder wrote a record.
    void MarkDataUnsaved() { dataSaved_ = false; }

    // ---- Storages ----
    // Prepares a measurement: resets the stream and the storages and tells every window.
    // 0 when an allocation failed.
    int QueryStart();
    // Re-creates the averages (61 rows while the replay history is on), telling every window.
    int CreateAvgStorage();
    // Drops the data of before another configuration (the cycle's hits, a file's loaded
    // arrays, the averages) and tells every window to start again; the stream and its file
    // are left as they are.
    int ForgetData();
    // Rebuilds the per-channel storages for the hardware's channel count.
    void H_UpdateMaxChan();
    std::uint32_t ChannelCount() const { return static_cast<std::uint32_t>(channels_.size()); }
    std::uint16_t MaxAmplitude() const { return maxAmplitude_; }
    bool IsFirstAvgRecord() const { return firstAvgRecord_; }
    void SetFirstAvgRecord(bool first) { firstAvgRecord_ = first; }
    // The first averaged record since the storages were reset starts the interval at t.
    void BeginFirstInterval(TAG_AETIME t)
    {
        settings_.SetIntervalStart(t);
        firstIntervalStart_ = t;
        firstAvgRecord_ = false;
    }
    // The interval to come starts at t (a pause before any averaged record began one).
    void MoveIntervalStart(TAG_AETIME t) { settings_.SetIntervalStart(t); }

    // Keeps a hit of the current cycle (lock held); false when it could not be kept.
    bool StoreHit(const TAG_EV_DATA_OUT& hit, std::uint32_t filePosition);
    // Keeps a hit the modules sent (lock held), counted until an averaged record counts it.
    bool StoreLiveHit(const TAG_EV_DATA_OUT& hit);
    // Per-channel state for the decoders; null beyond the channel count.
    ChannelState* Channel(std::uint32_t channel)
    {
        return channel < channels_.size() ? &channels_[channel] : nullptr;
    }
    CServiceData& Service() { return service_; }
    CEnergyStatistics& EnergyStatistics() { return energy_; }
    LoaderRecords& Loaded() { return loaded_; }

    // ---- Data access (pointers valid while the caller handles a message) ----
    const CAvgStorage& Averages() const { return avg_; }
    const double* D_GetAvgAmp(std::uint32_t row) const { return avg_.D_GetAvgAmp(row); }
    const double* D_GetAvgEnergy(std::uint32_t row) const { return avg_.D_GetAvgEnergy(row); }
    const double* D_GetAvgRiseTime(std::uint32_t row) const { return avg_.D_GetAvgRiseTime(row); }
    const double* D_GetAvgDuration(std::uint32_t row) const { return avg_.D_GetAvgDuration(row); }
    const std::uint32_t* D_GetAvgEvents(std::uint32_t row) const { return avg_.D_GetAvgEvents(row); }
    const std::uint32_t* D_GetLostEvents(std::uint32_t row) const { return avg_.D_GetLostEvents(row); }
    const double* D_GetNoiseEvents(std::uint32_t row) const { return avg_.D_GetNoiseEvents(row); }
    const double* D_GetAvgTig(std::uint32_t row) const { return avg_.D_GetAvgTig(row); }
    const double* D_GetAvgParamet(std::uint32_t row, std::uint32_t input) const
    {
        return avg_.D_GetAvgParamet(row, input);
    }
    const std::uint32_t* D_GetAvgRadioPar(std::uint32_t row, std::uint32_t value) const
    {
        return avg_.D_GetAvgRadioPar(row, value);
    }
    const std::uint32_t* D_GetAvgThresh(std::uint32_t row) const { return avg_.D_GetAvgThresh(row); }
    const std::int32_t* D_GetAvgGain(std::uint32_t row) const { return avg_.D_GetAvgGain(row); }
    const std::int16_t* D_GetMaxAmp(std::uint32_t row) const { return avg_.D_GetMaxAmp(row); }
    const AvgPoint* D_GetMaxMaxAmp(std::uint32_t row) const { return avg_.D_GetMaxMaxAmp(row); }
    const AvgPoint* D_GetMaxCount(std::uint32_t row) const { return avg_.D_GetMaxCount(row); }
    const std::int32_t* D_GetServData(std::uint32_t row) const { return avg_.D_GetServData(row); }
    const std::uint32_t* D_GetAvgIntervalNo(std::uint32_t row) const { return avg_.D_GetAvgIntervalNo(row); }
    // Noise statistics of a channel over the first packs entries of its history; 0 for a
    // channel beyond the count or packs 0. Null outputs are skipped.
    int D_GetNoiseStatistics(std::uint32_t channel, std::uint16_t packs, float* mean, float* meanDb,
                             float* deviation, float* deviationDb) const;

    int InitServ(std::int32_t boards, int reset) { return service_.InitServ(boards, reset); }
    std::uint16_t GetMaxServ() const { return service_.GetMaxServ(); }

    void D_SetDataSaved() { dataSaved_ = true; }
    std::uint64_t D_GetDataStart() const { return stream_.DataStart(); }
    void D_SetDataStart(std::uint64_t offset) { stream_.SetDataStart(offset); }
    const TAG_EV_DATA_OUT* D_GetEvData(std::uint32_t channel, std::uint32_t* count) const
    {
        return hits_.Hits(channel, count);
    }
    std::uint32_t D_GetEvCapacity(std::uint32_t channel) const { return hits_.Capacity(channel); }
    const std::uint32_t* D_GetEvPos(std::uint32_t channel, std::uint32_t* count) const
    {
        return hits_.Positions(channel, count);
    }
    const std::uint16_t* D_GetEvOrder(std::uint32_t* count) const { return hits_.Order(count); }
    const TAG_EV_AVG_OUT* D_GetAvgRecords(std::uint32_t* count) const { return LoaderRecords::Of(loaded_.avg, count); }
    const TAG_COUNTERS_OUT* D_GetParRecords(std::uint32_t* count) const { return LoaderRecords::Of(loaded_.par, count); }
    const TAG_CHAN_STATUS_OUT* D_GetStatusRecords(std::uint32_t* count) const { return LoaderRecords::Of(loaded_.status, count); }
    const TAG_TIME_MARKER_OUT* D_GetTimeMarkers(std::uint32_t* count) const { return LoaderRecords::Of(loaded_.markers, count); }
    const TAG_EXT_RECORD* D_GetExtRecords(std::uint32_t* count) const { return LoaderRecords::Of(loaded_.ext, count); }
    double H_GetSValue(std::uint32_t n) const { return energy_.H_GetSValue(n); }
    double H_GetSkValue(std::uint32_t n) const { return energy_.H_GetSkValue(n); }

    // ---- Oscillograms and the waveform stream ----
    // Oscillogram inputs of every channel.
    static constexpr std::uint32_t kOscInputs = 2;
    static constexpr std::uint32_t kDefaultOscSize = OscStream::kDefaultSize;
    // The largest frame the system handles, in samples of one input.
    static constexpr std::uint32_t kLargestFrameSamples = 65536;

    // The waveform file that receives the waveforms (kept open by the caller), or null.
    void D_SetSDOFilePtr(BinaryFile* file) { osc_.D_SetSDOFilePtr(file); }
    // Gateway record type 31 (lock held): the waveform into the sample buffer, to the windows
    // and to the waveform file. A record that does not fit is dropped with a log line.
    void OnOscData(std::uint32_t source, std::uint32_t length, const std::uint8_t* payload)
    {
        takeStartWhenRunning();
        osc_.OnOscData(source, length, payload);
    }
    // Writes the pending waveform when everything allows it (lock held).
    void WriteSdoWave() { osc_.WriteSdoWave(); }
    void D_WriteSdoWave() { osc_.D_WriteSdoWave(); }
    // Reads the waveform whose descriptor lies at `position` of a waveform file and shows
    // it, for browsing; bufferSize (samples) reallocates the sample buffer unless 0, reset
    // then rebuilds the averages instead of restarting the windows, force restarts the
    // windows whatever the waveform's layout. 1 shown, 0 not (after a message).
    int D_LoadOSC(BinaryFile* file, std::uint64_t position, std::uint32_t bufferSize, int reset,
                  int force)
    {
        return osc_.D_LoadOSC(file, position, bufferSize, reset, force);
    }
    // The sample buffer (null before its first allocation) and its reported size. Valid
    // while the caller handles a new-waveform message.
    std::uint32_t D_GetOSCData(std::int16_t** buffer) { return osc_.D_GetOSCData(buffer); }
    const std::int16_t* OscSamples() const { return osc_.OscSamples(); }
    std::uint32_t OscBufferCapacity() const { return osc_.OscBufferCapacity(); }
    // The oscillogram size S: samples of the buffer that QueryStart allocates.
    void H_SetOscSize(std::uint32_t samples) { osc_.H_SetOscSize(samples); }
    std::uint32_t H_GetOscSize() const { return osc_.H_GetOscSize(); }
    void D_SetNumSDO(std::uint32_t count) { osc_.D_SetNumSDO(count); }
    std::uint32_t D_GetNumSDO() const { return osc_.D_GetNumSDO(); }
    // The one-shot stop mark of the board path: D_StopSDO sets it, a start of capture clears it.
    void D_StopSDO() { osc_.D_StopSDO(); }
    void OnStartSdo() { osc_.OnStartSdo(); }
    bool IsSdoStopMarked() const { return osc_.IsSdoStopMarked(); }
    int D_IsUnsavedSDO() const { return osc_.D_IsUnsavedSDO(); }
    void D_SetSDOSaved() { osc_.D_SetSDOSaved(); }
    // Waveforms written; while browsing, the number of the waveform shown.
    std::uint32_t D_GetSDONum() const { return osc_.D_GetSDONum(); }
    void D_SetSDONum(std::uint32_t count) { osc_.D_SetSDONum(count); }
    int D_IsSDONext() const { return osc_.D_IsSDONext(); }
    void D_SetSDONext(int flag) { osc_.D_SetSDONext(flag); }
    int D_IsSDOPrev() const { return osc_.D_IsSDOPrev(); }
    void D_SetSDOPrev(int flag) { osc_.D_SetSDOPrev(flag); }
    // The oscillogram group of the waveform in the sample buffer.
    std::int32_t D_GetSDOGroup() const { return osc_.D_GetSDOGroup(); }
    // The descriptor of the waveform in the sample buffer.
    const TAG_SDO_WAVE& PendingWave() const { return osc_.PendingWave(); }
    bool IsWavePending() const { return osc_.IsWavePending(); }
    // The channel whose record flag decides, or -1 for the kernel's waveform-recording flag.
    std::int32_t RecordingChannel() const { return osc_.RecordingChannel(); }
    // A channel's waveform state (lock held); null beyond the channels prepared at the start.
    const OscChannelState* OscChannel(std::uint32_t channel) const { return osc_.OscChannel(channel); }

    // ---- Loading and replaying data files ----
    // Each loader reads the file's records from its position (the main program has read the
    // head) to its end, and refuses to run while another loader runs on the same thread
    // (a replay serves the user interface while it paces). 1, or 0 without a file, memory or
    // a readable file.
    // The clock that paces a replay and the sleep that it waits with; null and empty: the
    // system's clock and a real sleep.
    void SetReplayClock(const plat::IClock* clock, std::function<void(std::chrono::nanoseconds)> sleep = {})
    {
        load_.SetReplayClock(clock, std::move(sleep));
    }
    // Replays the file through the storages and the windows as if it were measured. location:
    // the hits also go to the location manager; resume: go on where a paused replay stopped;
    // markerTexts: the main program's marker texts that the file's marker records fill (may
    // be null); coordFlags: which stored coordinates the hits keep (0 none, 3 all, else X and Y).
    int D_LoadData(BinaryFile* file, int location, int resume, CMarkerTexts* markerTexts,
                   std::uint32_t coordFlags)
    {
        return replayLoader_.D_LoadData(file, location, resume, markerTexts, coordFlags);
    }
    // Reads the file's hits and records into the hit storage and the loader arrays for
    // location, announced interval by interval as a replay announces them, so that a file
    // located again gives what its replay gave.
    int D_LoadLocalData(BinaryFile* file, std::uint32_t coordFlags)
    {
        return replayLoader_.D_LoadLocalData(file, coordFlags);
    }
    // The hit statistics over the file's hits, and the positions of its gain records.
    int D_UpdatePostWndMassiv(BinaryFile* file, std::uint32_t coordFlags)
    {
        return locationLoader_.D_UpdatePostWndMassiv(file, coordFlags);
    }
    // One hit at the file's position, its gain taken from the file's gain records when the
    // record has none. 0 for another kind of record or a record cut short.
    int H_ReadDataOnPosition(BinaryFile* file, TAG_EV_DATA_OUT* record)
    {
        return locationLoader_.H_ReadDataOnPosition(file, record);
    }
    // Copies the data file, as written so far, into target; the result is also the
    // data-saved flag. The data file stays open and where it was.
    int D_WriteEvData(BinaryFile* target);
    int CopyData(BinaryFile* target);
    // The hit statistics of the last file read (the kernel's, which the main program shows).
    const CHitStatistics& HitStatistics() const { return load_.HitStatistics(); }
    void ClearHitStatistics() { load_.ClearHitStatistics(ChannelCount()); }
    bool IsLoading() const { return load_.IsLoading(); }
    // Intervals stepped by the replay since its start (or since the history last wrapped).
    std::uint32_t ReplayRows() const { return replayLoader_.Rows(); }
    std::uint64_t ResumePosition() const { return replayLoader_.ResumePosition(); }
    // Records of the last file read that were skipped: their length does not fit their kind,
    // or the channel, board or marker that they name does not exist.
    std::uint32_t LoadSkipped() const { return load_.Skipped(); }
    // The last reading to the end of a data file met a record cut off by the file's end.
    bool D_LoadEndedCut() const { return load_.EndedCut(); }

    // Counters of the measurement.
    std::uint32_t HitsWritten() const { return hitsWritten_.load(std::memory_order_relaxed); }
    std::uint32_t CyclesCounted() const { return cycles_; }
    bool IsLimitReached() const { return limits_.LimitReached(); }

private:
    plat::Messenger::LResult onWindowMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                             plat::Messenger::LParam lParam);
    int walkList(int list, plat::Messenger::WParam wParam, plat::Messenger::LParam lParam);
    // QUERYSTART to list 7, then 1, 2, 3, 5, 4 and 6.
    void broadcastQueryStart();
    // Runs a call to the kernel without the lock.
    void callKernel(const std::function<void()>& call);
    void log(std::uint32_t stringId);
    void logText(const std::string& textUtf8);
    // Pushes the data file to the disk (lock held); a failure ends its writing as a failed
    // flush does, and is reported as one.
    bool SyncDataFile(CDataStream::Sync sync);
    // A flush or push failed: disk full, reported once per file.
    void reportFlushFailure(const CDataStream::FlushFailure& failure);
    // Tells the hits not written since the count stood at droppedBefore, where the modules'
    // stop told the losses before them.
    void tellNotWrittenSince(std::uint64_t droppedBefore);
    int createAvgStorageLocked();
    // The limits work on the stream, the counts and the kernel as the data thread does.
    friend class MeasurementLimits;
    // The data manager's part of the start, as soon as the modules count as running: records
    // the data thread decodes before the start's own call has reached it are converted with
    // the measurement's start time too (lock held).
    void takeStartWhenRunning();
    // The hits no averaged record counted go into each channel's current interval (lock
    // held); whether any channel has something to show.
    bool countUncountedHits();
    // While paused the windows show every hit the file holds: the pause ends the intervals the
    // modules' records would end after Continue (lock held).
    void showPausedIntervals();

    // The data thread hands the data manager what it takes from the driver.
    friend class CDataThread;
    // A block of gateway records: device and waveform records under one hold of the lock.
    void dispatchBlock(const std::uint8_t* block, std::size_t size, std::int32_t count);

    bool createChannelStorages(std::uint32_t channels);
    void clearChannelStates();
    // Closes the interval that started at intervalStart into the averages' fill row.
    void computeInterval(TAG_AETIME intervalStart);
    // The place of an interval on the windows' time axis: intervals since the first one of
    // the measurement, so that only a time without records (a pause) leaves some out.
    std::uint32_t intervalNumber(TAG_AETIME intervalStart) const;
    void applyAutoThreshold(std::uint32_t channel, std::vector<std::uint32_t>* changed);

    // The waveform stream works on the lock, the storages and the windows as the data
    // thread does.
    friend class OscStream;

    // The loaders work on the storages and the stream as the data thread does.
    friend class CLoadContext;
    friend class ReplayLoader;
    friend class LocationLoader;
    // The hit storage's cycle and the loader arrays start again (a batch went to location).
    void resetLoadBatch();

    plat::Messenger* messenger_;
    IDataKernel* kernel_;
    IDataHardware* hardware_;
    IDeviceRecordSink* devices_;
    IRecordDecoder* decoder_;
    ICycleAlarms* alarms_;
    plat::Messenger::Handle window_ = 0;

    DataManLock lock_;
    CHandlerLists lists_;

    // Data thread (made in the constructor, ended first in the destructor).
    std::unique_ptr<CDataThread> dataThread_;
    std::atomic<std::uint64_t> hitsReceived_{0};
    // The driver's refusals before this measurement began: they belong to no measurement.
    std::atomic<std::uint64_t> refusedBeforeStart_{0};
    std::atomic<std::uint32_t> stride_{kDefaultBoardStride};

    // Stream and measurement.
    CDataStream stream_;
    CMeasSettings settings_;
    // Switches and flags that the UI thread sets while the data thread reads them.
    std::atomic<bool> dataSaved_{true};
    std::atomic<bool> dontWriteData_{false};
    std::atomic<bool> dontWritePar_{false};
    std::atomic<bool> dontWriteNoise_{false};
    std::atomic<bool> dontWriteSdo_{true};
    // The stop left the data file with the stream because the modules were still sending.
    bool fileKeptAtStop_ = false;
    // The stop ends, or has ended, the measurement's last cycle (lock held). Averaged records
    // that come meanwhile or before the modules stop end no further interval: the windows would be handed the last
    // interval's values again for the channels whose records had not come yet.
    bool lastCycleEnded_ = false;
    // The modules close no averaging period at a pause, and send the record of the one it cut
    // after Continue. The pause showed that interval from its hits (showPausedIntervals):
    // the records of it then end no interval, nor does a stop before them (lock held).
    bool pauseShown_ = false;
    // The location of the stop's last cycle waits for the modules' last records
    // (OnStopDrained; lock held).
    bool stopLocDue_ = false;
    std::atomic<bool> paused_{false};
    // A cycle end is handing the cycle's hits to the windows (its lock released for a send).
    std::atomic<bool> cycleEnding_{false};
    bool firstStart_ = false;
    bool firstAvgRecord_ = false;
    // Where the measurement's first interval began, which the time axis counts from.
    TAG_AETIME firstIntervalStart_{};
    // Counted by the data thread, read by the windows at any time (the view bar, the heads).
    std::atomic<std::uint32_t> hitsWritten_{0};
    std::uint32_t countsWritten_ = 0;
    std::atomic<std::uint32_t> carriedFrom_{0};
    std::uint32_t cycles_ = 0;

    // Storages.
    std::vector<ChannelState> channels_;
    CHitStorage hits_;
    CAvgStorage avg_;
    CServiceData service_;
    CEnergyStatistics energy_;
    LoaderRecords loaded_;
    std::uint16_t maxAmplitude_ = 0;

    // Waveforms.
    OscStream osc_{*this};
    // The limits, and a limit's restart between the file it ended and the next measurement's
    // start.
    MeasurementLimits limits_{*this, stream_, osc_};

    // Loaders.
    CLoadContext load_{*this, kernel_, hardware_};
    ReplayLoader replayLoader_{*this, load_};
    LocationLoader locationLoader_{*this, load_};
};
