/*
 * Surrounds the data manager with scripted inputs and recorded outputs, so that a test decides
 * what arrives and reads back what was done with it. Records are queued in ScriptedGateway or
 * ScriptedBoard, and what a decoder or device handler receives goes into a DeliveryLog that both
 * can share. FakeKernel and FakeHardware answer queries from plain fields and note the calls made
 * on them, with hooks that let a test act in the middle of a call. Members that have neither a
 * lock nor an atomic type must not be used by two threads at once.
 */
#pragma once

// Test doubles of what the data manager reaches through its interfaces.

#include "common/TagSdoWave.h"
#include "kernel/data/DataRecords.h"
#include "kernel/data/IBoardSource.h"
#include "kernel/data/ICycleAlarms.h"
#include "kernel/data/IDataHardware.h"
#include "kernel/data/IDataKernel.h"
#include "kernel/data/IDeviceRecordSink.h"
#include "kernel/data/IGatewaySource.h"
#include "kernel/data/IRecordDecoder.h"
#include "kernel/data/IStreamFile.h"
#include "platform/Event.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace datatest {

// Polls until the condition holds; false after the time-out (a safety net, not a measurement).
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    // The condition is tested before the clock, so one that already holds returns at once without
    // sleeping. A condition that blocks is not interrupted, because the time-out is looked at
    // between two tests of it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct Notice {
    std::string name;
    int value;
    bool operator==(const Notice&) const = default;
};

// Notices and log lines sit behind one mutex, waveform calls and watch times behind another. Both
// are held just for the append or the copy and are free again when a hook runs, so a hook may
// query this object or cause further notices without a deadlock.
class FakeKernel : public IDataKernel {
public:
    int GetSystemState() const override { return state; }
    bool IsDataFileView() const override { return dataFileView; }
    bool IsReplayHistory() const override { return replayHistory; }
    std::uint32_t GetFlagWord() const override { return flagWord; }
    void SetFlagWord(std::uint32_t flags) override { flagWord = flags; }
    // Counts the calls and does not touch diskFull, so IsDiskFull goes on answering what the test
    // has set.
    void SetDiskFull() override { ++diskFullSets; }
    void ClearHitStatistics() override { add("ClearHitStatistics", 0); }

    // The hook runs before the notice is added, so whatever the stop itself reports stands earlier
    // in the list: with a hook that ends the cycle, N_StopLoc comes before N_StopSystem.
    void N_StopSystem(int reason) override
    {
        if (onStop)
            onStop();
        add("N_StopSystem", reason);
    }
    // Goes through the same stop hook first, then adds the notice, and lets onRepeat start the
    // next measurement last, still inside the data manager's call.
    void N_RepeatSystem(int reason) override
    {
        if (onStop)
            onStop();
        add("N_RepeatSystem", reason);
        if (onRepeat)
            onRepeat();
    }
    // The notice is added before the hook runs, so a hook that reads Notices() already finds the
    // one that called it.
    void N_ReadyNew(unsigned value) override
    {
        add("N_ReadyNew", int(value));
        if (onReadyNew)
            onReadyNew();
    }
    void N_ReadyLoc() override { add("N_ReadyLoc", 0); }
    void N_StopLoc(unsigned value) override { add("N_StopLoc", int(value)); }

    void L_DirectMsg(const std::string& source, const std::string& text, int) override
    {
        std::lock_guard guard(mutex);
        logLines.push_back(source + text);
    }
    int MemFailed(const std::string& label, std::size_t bytes) override
    {
        add("MemFailed:" + label, int(bytes));
        return 0;
    }
    // The label becomes part of the name and the error code the value, so a test looks for
    // "ShowFileError:Copydata->Seek1" and finds ENOENT in it.
    void ShowFileError(const std::string& label, int osError) override
    {
        add("ShowFileError:" + label, osError);
    }

    std::vector<Notice> Notices() const
    {
        std::lock_guard guard(mutex);
        return notices;
    }
    // Filters a copy taken by Notices() and takes no lock of its own; locking here as well would
    // deadlock, since std::mutex is not recursive.
    std::vector<Notice> NoticesNamed(const std::string& name) const
    {
        std::vector<Notice> out;
        for (const Notice& n : Notices())
            if (n.name == name)
                out.push_back(n);
        return out;
    }
    std::vector<std::string> Log() const
    {
        std::lock_guard guard(mutex);
        return logLines;
    }
    void ClearNotices()
    {
        std::lock_guard guard(mutex);
        notices.clear();
    }

    std::atomic<int> state{1};
    bool dataFileView = false;
    bool replayHistory = false;
    std::uint32_t flagWord = 0xFFFFFFFF;
    std::atomic<int> diskFullSets{0};
    std::function<void()> onStop;
    // Runs on the data thread while the data manager has let go of its lock for the notice.
    std::function<void()> onReadyNew;
    std::function<void()> onRepeat;


    // ---- Data-file loaders ----
    bool IsReading() const override { return reading; }
    void SetDataFileView() override { dataFileView = true; }
    bool IsAvgClock() const override { return avgClock; }
    bool IsHitMaxOption() const override { return hitMaxOption; }
    bool IsMaxAmpOption() const override { return maxAmpOption; }
    bool IsCoordStatistics() const override { return coordStatistics; }
    int ReadSpeed() const override { return speed; }

    void ClearHitCounters() override { counters.clear(); }
    // The map gains an entry at a channel's first hit, so a channel without hits is absent and not
    // listed with 0. This matters when a test compares the whole map. The hook sees the count
    // already raised.
    void CountHit(std::uint32_t channel) override
    {
        ++counters[channel];
        if (onHit)
            onHit(channel);
    }
    void SetGainHistory(std::uint32_t channel, std::uint32_t row, std::int32_t gain) override
    {
        gainHistory[{channel, row}] = gain;
    }
    // Looks up with find because operator[] would insert an entry and cannot be used in a const
    // method; a gain that was not set reads as 0.
    std::int32_t GetGainHistory(std::uint32_t channel, std::uint32_t row) const override
    {
        auto it = gainHistory.find({channel, row});
        return it == gainHistory.end() ? 0 : it->second;
    }

    void N_SendMarker(std::int32_t seconds) override { markers.push_back(seconds); }
    void N_SendTime(std::int64_t seconds) override { times.push_back(seconds); }
    void CheckUserMessage() override
    {
        ++pumps;
        if (onPump)
            onPump();
    }

    std::atomic<bool> reading{true};
    bool avgClock = false;
    bool hitMaxOption = false;
    bool maxAmpOption = false;
    bool coordStatistics = false;
    int speed = 9;
    std::map<std::uint32_t, std::uint32_t> counters;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::int32_t> gainHistory;
    std::vector<std::int32_t> markers;
    std::vector<std::int64_t> times;
    int pumps = 0;
    std::function<void(std::uint32_t)> onHit;
    std::function<void()> onPump;

    // ---- Waveforms ----
    bool IsOscRecording() const override { return recording; }
    void SetOscRecording(bool on) override { recording = on; }
    bool IsDiskFull() const override { return diskFull; }
    bool IsOscFileView() const override { return oscFileView; }
    // Masking with 1 keeps the index inside the two entries: watch 0 and 1 read their own, and 2
    // would read entry 0 again.
    std::uint32_t GetWatchChannel(int watch) const override { return watchChannel[watch & 1]; }
    void SetWatchTime(int watch, TAG_AETIME time) override
    {
        std::lock_guard guard(oscMutex);
        watchTime[watch & 1] = time;
    }
    void H_SetOSCRecFlag(int on) override { addOsc("H_SetOSCRecFlag", on); }
    void N_ReadyNewOSC() override { addOsc("N_ReadyNewOSC", 0); }
    void N_UpdateSDONum(std::uint32_t count) override { addOsc("N_UpdateSDONum", int(count)); }

    std::vector<std::pair<std::string, int>> Calls() const
    {
        std::lock_guard guard(oscMutex);
        return calls;
    }
    std::vector<int> Values(const std::string& name) const
    {
        std::vector<int> out;
        for (const auto& [n, v] : Calls())
            if (n == name)
                out.push_back(v);
        return out;
    }
    TAG_AETIME WatchTime(int watch) const
    {
        std::lock_guard guard(oscMutex);
        return watchTime[watch & 1];
    }

    std::atomic<bool> recording{true};
    std::atomic<bool> diskFull{false};
    bool oscFileView = false;
    // 100 lies beyond the four channels FakeHardware has by default, so none of those is a watch
    // channel until a test sets one.
    std::uint32_t watchChannel[2] = {100, 100};

private:
    void add(const std::string& name, int value)
    {
        std::lock_guard guard(mutex);
        notices.push_back({name, value});
    }

    mutable std::mutex mutex;
    std::vector<Notice> notices;
    std::vector<std::string> logLines;
    void addOsc(const char* name, int value)
    {
        std::lock_guard guard(oscMutex);
        calls.emplace_back(name, value);
    }

    mutable std::mutex oscMutex;
    std::vector<std::pair<std::string, int>> calls;
    // Starts at a value other than zero, so a test can tell a watch time that was set to zero from
    // one that was not set.
    TAG_AETIME watchTime[2] = {{7, 7}, {7, 7}};
};

class FakeHardware : public IDataHardware {
public:
    std::uint32_t GetMaxChannel() const override { return channels; }
    // The low 16 bits of the device id are a module number counted from 1, and the high bits are
    // ignored. With four channels, 0x00010001 gives index 0 and module 4 gives index 3, while
    // modules 0 and 5 are refused and leave *index as it was.
    bool ChannelFromDevice(std::uint32_t deviceId, std::uint32_t* index) const override
    {
        const std::uint32_t module = deviceId & 0xFFFF;
        if (module == 0 || module > channels)
            return false;
        *index = module - 1;
        return true;
    }
    std::uint16_t GetMaxAmplitude() const override { return maxAmplitude; }
    TAG_AETIME GetStartTime() const override { return startTime; }
    bool IsAutoThreshold(std::uint32_t) const override { return autoThreshold; }
    AutoThresholdSettings GetAutoThresholdSettings() const override { return autoSettings; }
    void GetThresholdRange(std::uint32_t, std::uint32_t* low, std::uint32_t* high) const override
    {
        *low = rangeLow;
        *high = rangeHigh;
    }
    std::uint32_t GetChannelThreshold(std::uint32_t channel) const override
    {
        auto it = thresholds.find(channel);
        return it == thresholds.end() ? 0 : it->second;
    }
    double GetMicroVoltsPerAdc(std::uint32_t) const override { return microVoltsPerAdc; }
    // Keeps the newest value for GetChannelThreshold and also appends to applied, so a test can
    // see repeated settings and their order, which the map alone would lose.
    void ApplyThreshold(std::uint32_t channel, std::uint32_t threshold) override
    {
        thresholds[channel] = threshold;
        applied.push_back({channel, threshold});
    }

    std::uint32_t channels = 4;
    std::uint16_t maxAmplitude = 32767;
    TAG_AETIME startTime{1000, 0};
    bool autoThreshold = false;
    AutoThresholdSettings autoSettings;
    std::uint32_t rangeLow = 0;
    std::uint32_t rangeHigh = 0xFFFFFFFF;
    std::map<std::uint32_t, std::uint32_t> thresholds;
    double microVoltsPerAdc = 1.0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> applied;

    // ---- Data-file loaders: conversions simple enough to predict: µV = 10 × amplitude, dB =
    // amplitude / 100, energy as factored, the second energy unit twice that, RMS = 5 ×
    // amplitude and its dB amplitude / 50 ----
    std::int32_t GetChannelGain(std::uint32_t channel) const override { return 20 + std::int32_t(channel); }
    // Logged only: GetChannelGain goes on answering 20 + channel whatever is set here.
    void SetCurrentGain(std::uint32_t channel, std::int32_t gain) override
    {
        currentGains.push_back({channel, gain});
    }
    // Each record is logged, whether accepted or not. Types 3, 14 and 18 return 1 with the low 16
    // bits of the first value, so 0x1004D gives 0x4D, which is 77. Other types return 0 and leave
    // *output unwritten, so a caller has to check the result first.
    int ApplyChannelStatus(const TAG_CHAN_STATUS_OUT& record, std::uint32_t* output) override
    {
        appliedStatus.push_back(record);
        if (record.statusType == 3 || record.statusType == 18 || record.statusType == 14) {
            *output = record.value[0] & 0xFFFF;
            return 1;
        }
        return 0;
    }
    void RefreshThreshold(std::uint32_t channel) override { refreshed.push_back(channel); }
    int EnergyMode(std::uint32_t) const override { return energyMode; }
    double AmplitudeMicroVolts(const TAG_EV_DATA_OUT& hit) const override { return 10.0 * hit.amplitude; }
    double AmplitudeDb(const TAG_EV_DATA_OUT& hit) const override { return hit.amplitude / 100.0; }
    double EnergyValue(const TAG_EV_DATA_OUT&, double factored) const override { return factored; }
    double EnergySecondValue(const TAG_EV_DATA_OUT&, double factored) const override
    {
        return 2.0 * factored;
    }
    double AmpRmsDb(const TAG_EV_DATA_OUT& hit, double* rms) const override
    {
        *rms = 5.0 * hit.amplitude;
        return hit.amplitude / 50.0;
    }

    int energyMode = 2; // factor 1
    std::vector<std::pair<std::uint32_t, std::int32_t>> currentGains;
    std::vector<TAG_CHAN_STATUS_OUT> appliedStatus;
    std::vector<std::uint32_t> refreshed;

    // ---- Waveforms ----
    int GetSdoState() const override { return sdoState; }
    // Hands out a copy of the stored settings. An input that was neither configured nor set
    // returns false, and *block is left alone.
    bool GetOscInput(std::uint32_t channel, std::uint32_t input, TAG_SDO_WAVE* block) const override
    {
        auto it = blocks.find({channel, input});
        if (it == blocks.end())
            return false;
        *block = it->second;
        return true;
    }
    // Creates or replaces the stored block and counts the change. Configure writes to the map
    // directly, so the settings a test prepares do not show up in settingsChanges.
    void SetOscInput(std::uint32_t channel, std::uint32_t input, const TAG_SDO_WAVE& block) override
    {
        blocks[{channel, input}] = block;
        ++settingsChanges;
    }
    // A module's time: ticks are microseconds from second 5000; the fraction is kept aside.
    TAG_AETIME ConvertOscTime(std::uint32_t, std::uint32_t ticks, std::uint16_t fraction) const override
    {
        lastFraction = fraction;
        // Splits the ticks into whole seconds and microseconds: 2,500,000 ticks give second 5002
        // and 500,000 microseconds.
        return TAG_AETIME{5000 + ticks / 1000000, std::int32_t(ticks % 1000000)};
    }
    std::uint32_t GetChannelColor(std::uint32_t channel) const override { return 0x010203 + channel; }
    float GetChannelThresholdDb(std::uint32_t channel) const override { return 40.0f + float(channel); }
    void RestartOscCapture(std::uint32_t deviceId, std::int32_t input) override
    {
        restarts.emplace_back(deviceId, input);
    }

    // The settings of every input of `channels` channels: enabled, recorded, group 1 + input.
    void Configure(std::uint32_t channels, std::uint32_t samples)
    {
        for (std::uint32_t ch = 0; ch < channels; ++ch)
            for (std::uint32_t in = 0; in < 2; ++in) {
                TAG_SDO_WAVE w{};
                w.channel = std::int32_t(ch);
                w.input = std::int32_t(in);
                w.enabled = 1;
                w.recorded = 1;
                // Colour and dB threshold differ from what GetChannelColor and
                // GetChannelThresholdDb return, so a test can tell whether a value came from the
                // input's settings or from the channel.
                w.color = 0xAA0000 + ch;
                w.group = std::int32_t(1 + in);
                w.rateKHz = 1000;
                w.samples = samples;
                w.preTrigger = 250;
                w.thresholdDb = 30.0f;
                w.thresholdAdc = 55;
                w.mkvPerUnit = 0.5;
                w.marker1Us = 11; // fields this system does not interpret travel unchanged
                w.thicknessMm = 12.5f;
                blocks[{ch, in}] = w;
            }
    }

    int sdoState = 1;
    std::map<std::pair<std::uint32_t, std::uint32_t>, TAG_SDO_WAVE> blocks;
    std::vector<std::pair<std::uint32_t, std::int32_t>> restarts;
    int settingsChanges = 0;
    mutable std::uint16_t lastFraction = 0;
};

// What reached a decoder or the hardware's record handlers, in order.
struct Delivery {
    std::string handler;
    std::uint32_t source = 0;
    std::vector<std::uint8_t> bytes; // the 32-byte record or the payload
    std::uint32_t value = 0;         // device-message code, board-ack slot
};

// Decoder and device calls that go into the same log keep their order relative to each other,
// which two separate lists would lose. The lock lets a test poll while the data thread appends,
// and All returns a copy for the same reason.
class DeliveryLog {
public:
    void Add(Delivery d)
    {
        std::lock_guard guard(mutex_);
        deliveries_.push_back(std::move(d));
    }
    std::vector<Delivery> All() const
    {
        std::lock_guard guard(mutex_);
        return deliveries_;
    }
    std::size_t Size() const
    {
        std::lock_guard guard(mutex_);
        return deliveries_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Delivery> deliveries_;
};

// Writes what it receives into a log it refers to but does not own, so the log has to outlive the
// decoder. The record bytes are copied, and the caller may reuse its buffer after the call.
class RecordingDecoder : public IRecordDecoder {
public:
    explicit RecordingDecoder(DeliveryLog& log) : log_(log) {}
    void OnHit(const std::uint8_t* r) override { add("OnHit", r); }
    void OnModuleState(const std::uint8_t* r) override { add("OnModuleState", r); }
    void OnChanStatus(const std::uint8_t* r) override { add("OnChanStatus", r); }
    void OnAvgData(const std::uint8_t* r) override { add("OnAvgData", r); }
    void OnCounters(const std::uint8_t* r) override { add("OnCounters", r); }
    void OnAvgAux(const std::uint8_t* r) override { add("OnAvgAux", r); }
    void OnRadioPlan(const std::uint8_t* r) override { add("OnRadioPlan", r); }
    void OnServiceRecord(const std::uint8_t* r) override { add("OnServiceRecord", r); }

    // Runs after each hit is logged (a test's own step on the data thread).
    std::function<void(const std::uint8_t*)> afterHit;

private:
    // Reads 32 bytes from r whatever the record kind, so a caller must provide that many.
    void add(const char* name, const std::uint8_t* r)
    {
        std::uint32_t source;
        // The first four bytes are the source id. memcpy is used because a byte pointer need not
        // be aligned for a 32-bit read.
        std::memcpy(&source, r, 4);
        log_.Add({name, source, std::vector<std::uint8_t>(r, r + 32), 0});
        // The log's lock is already released here, so the hook may read the log and finds its own
        // hit in it. The name is turned into a string because comparing two char pointers would
        // compare addresses and not text.
        if (afterHit && std::string(name) == "OnHit")
            afterHit(r);
    }
    DeliveryLog& log_;
};

class RecordingDevices : public IDeviceRecordSink {
public:
    explicit RecordingDevices(DeliveryLog& log) : log_(log) {}
    void OnGatewayStatus(std::uint32_t s, std::uint32_t n, const std::uint8_t* p) override
    {
        log_.Add({"OnGatewayStatus", s, std::vector<std::uint8_t>(p, p + n), 0});
    }
    void OnDeviceInfo(std::uint32_t s, std::uint32_t n, const std::uint8_t* p) override
    {
        log_.Add({"OnDeviceInfo", s, std::vector<std::uint8_t>(p, p + n), 0});
    }
    void OnDeviceMessage(std::uint32_t code, std::uint32_t s) override
    {
        log_.Add({"OnDeviceMessage", s, {}, code});
    }
    void OnBoardAck(std::uint32_t s, std::uint16_t slot, std::uint16_t modules) override
    {
        // Packs both numbers into one value, slot in the high 16 bits and modules in the low ones:
        // slot 2 with modules 3 is 0x00020003.
        log_.Add({"OnBoardAck", s, {}, std::uint32_t(slot) << 16 | modules});
    }

private:
    DeliveryLog& log_;
};

class CountingAlarms : public ICycleAlarms {
public:
    void OnAlarmCycleEnd() override { ++calls; }
    // Counted so that a test sees the blocks opened and closed in pairs.
    void BeginAlarmBlock() override { ++blocksBegun; }
    void EndAlarmBlock() override { ++blocksEnded; }
    void DeliverAlarms() override { ++deliveries; }
    int calls = 0;
    int blocksBegun = 0, blocksEnded = 0, deliveries = 0;
};

// A gateway that hands out scripted records and failures.
class ScriptedGateway : public IGatewaySource {
public:
    struct Item {
        std::int32_t result; // 1 a record, -1 a failure
        std::uint32_t id;
        std::uint8_t type;
        std::uint8_t sub;
        std::vector<std::uint8_t> payload;
    };

    // Remembers the event that Push signals. Items pushed before this call are queued without a
    // signal.
    std::int32_t Init(plat::Event* dataEvent) override
    {
        event_ = dataEvent;
        return 0;
    }
    std::int32_t Done() override
    {
        ++doneCalls;
        event_ = nullptr;
        return 0;
    }
    // Takes the oldest item: 0 means the queue is empty, 1 a record, -1 a failure. The output
    // parameters are filled in for a record only, so a caller must not read them after 0 or -1.
    std::int32_t GetData(std::uint32_t* id, std::uint8_t* type, std::uint8_t* sub,
                         std::uint32_t* length, void* buffer, std::int32_t size) override
    {
        std::lock_guard guard(mutex_);
        if (items_.empty())
            return 0;
        Item item = std::move(items_.front());
        items_.pop_front();
        ++taken_;
        // A payload larger than the caller's buffer is reported as a failure and not cut short.
        // The item has left the queue by then, so the next call goes on with the one after it.
        if (item.result < 0 || item.payload.size() > std::size_t(size))
            return -1;
        *id = item.id;
        *type = item.type;
        *sub = item.sub;
        *length = static_cast<std::uint32_t>(item.payload.size());
        std::memcpy(buffer, item.payload.data(), item.payload.size());
        return 1;
    }

    // Queues items and signals the data event like the driver.
    void Push(std::vector<Item> items)
    {
        {
            // The items are in the queue and the lock is released before the event is set, so a
            // woken reader finds them and does not run into the lock. The event is set once for
            // the whole batch, and a reader gets the rest by calling GetData until it returns 0.
            std::lock_guard guard(mutex_);
            for (auto& item : items)
                items_.push_back(std::move(item));
        }
        if (event_)
            event_->set();
    }
    // Includes items that came back as failures, so a test can wait until a scripted error has
    // been consumed.
    std::size_t Taken() const
    {
        std::lock_guard guard(mutex_);
        return taken_;
    }

    std::uint64_t HitsRefused() override { return refused.load(); }

    std::atomic<int> doneCalls{0};
    // Hits the driver's ring refused, as the driver counts them from its load on.
    std::atomic<std::uint64_t> refused{0};

private:
    mutable std::mutex mutex_;
    std::deque<Item> items_;
    std::size_t taken_ = 0;
    plat::Event* event_ = nullptr;
};

// A board back-end that hands out scripted buffers of records.
class ScriptedBoard : public IBoardSource {
public:
    struct Batch {
        std::vector<std::uint8_t> bytes;
        std::uint32_t count;
    };

    // The return value is 0 in both cases, so the caller learns from *count whether there was
    // anything. Bytes beyond size are dropped with the batch, while the count is passed on as
    // scripted and is not recalculated from the bytes.
    std::int32_t GetData(void* buffer, std::uint32_t size, std::uint32_t* count) override
    {
        std::lock_guard guard(mutex_);
        // Empty polls are counted too, which lets a test see that the reader is still asking.
        ++calls;
        if (batches_.empty()) {
            *count = 0;
            return 0;
        }
        Batch batch = std::move(batches_.front());
        batches_.pop_front();
        std::memcpy(buffer, batch.bytes.data(), std::min<std::size_t>(batch.bytes.size(), size));
        *count = batch.count;
        return 0;
    }
    void Push(Batch batch)
    {
        std::lock_guard guard(mutex_);
        batches_.push_back(std::move(batch));
    }
    // Turns true when the last batch has been handed out, which can be before its records are
    // processed; a test that needs their effect has to wait for that separately.
    bool Drained() const
    {
        std::lock_guard guard(mutex_);
        return batches_.empty();
    }

    std::atomic<int> calls{0};

private:
    mutable std::mutex mutex_;
    std::deque<Batch> batches_;
};

// An in-memory data file whose writes can be made to fail.
class MemoryStreamFile : public IStreamFile {
public:
    // Takes the data whole or not at all: a failing write adds no bytes and sets *osError, which
    // stays untouched on success. Both kinds are counted in writes, so attempts can be compared
    // with what was stored.
    bool Write(const void* data, std::size_t size, int* osError) override
    {
        ++writes;
        if (failWrites) {
            *osError = failError;
            return false;
        }
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return true;
    }
    bool Length(std::uint64_t* length, int*) const override
    {
        *length = bytes.size();
        return true;
    }
    bool FlushToDisk(int*) override
    {
        ++syncs;
        return true;
    }

    std::vector<std::uint8_t> bytes;
    bool failWrites = false;
    // The error a failing write reports; ENOSPC is the system's code for a full disk, and a test
    // can put another one here.
    int failError = ENOSPC;
    int writes = 0;
    int syncs = 0;
};

inline TAG_EV_DATA_OUT MakeHit(std::uint16_t channel, std::uint16_t amplitude = 100,
                               std::uint32_t sec = 0, std::uint16_t counts = 1)
{
    // Value-initialised, so the fields not set below are zero and two hits made with the same
    // arguments have equal fields.
    TAG_EV_DATA_OUT hit{};
    hit.sec = sec;
    hit.channel = channel;
    hit.amplitude = amplitude;
    hit.duration = 10;
    hit.counts = counts;
    return hit;
}

} // namespace datatest
