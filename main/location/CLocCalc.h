#pragma once

#include "main/location/IAreaChooser.h"
#include "main/location/ILocFilterEditor.h"
#include "main/location/ILocGroupSink.h"
#include "main/location/ILocKernel.h"
#include "main/location/TagLocGroup.h"

#include "common/TagAeTime.h"
#include "common/TagEvDataOut.h"

#include "main/location/ILocOutputHost.h"

#include "common/TagMeasHeader.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CLocOutputFile;

// The root of every object that locates sources for one location group: its copy of the
// group's settings, the per-channel buffers of hits waiting for location, the parametric
// gate, the arrival-gap filter and the sorting of hits. The kernel is reached through a
// view and the group's windows through a sink, so the engine runs without any window.
namespace plat {
class WorkerPool;
}

class CLocCalc {
public:
    static constexpr std::uint32_t kInitialCapacity = 1536;

    CLocCalc(ILocKernel& kernel, ILocGroupSink* sink);
    virtual ~CLocCalc();
    CLocCalc(const CLocCalc&) = delete;
    CLocCalc& operator=(const CLocCalc&) = delete;

    virtual void CalculateAll();
    virtual int UpdateMaxChan(std::uint32_t channels);
    virtual void ProcessData(std::uint32_t interval, int flush, int relocate) = 0;
    using Deadline = std::chrono::steady_clock::time_point;
    // A block located in steps, for a caller that must not be held up for long: StartBlock
    // takes the interval's hits from the kernel (they are the kernel's only while it
    // notifies) and ContinueBlock goes on until the block is done (true) or the deadline has
    // passed. A scheme that cannot pause locates the whole block in StartBlock.
    virtual void StartBlock(std::uint32_t interval, int flush) { ProcessData(interval, flush, 0); }
    virtual bool ContinueBlock(Deadline) { return true; }
    // Whether the deadline has passed; Deadline::max() never does.
    static bool Due(Deadline deadline)
    {
        return deadline != Deadline::max() && std::chrono::steady_clock::now() >= deadline;
    }
    virtual int LocateRecords(std::uint32_t count, TAG_EV_DATA_OUT* records) = 0;
    virtual int SetupWindows(int resetMap, int resetAmp);
    // The group's windows drop their impulse marks.
    void HideImpulses()
    {
        if (sink_ != nullptr)
            sink_->HideImpulses();
    }

    // Takes every setting of the record, the bounds and tolerance before the velocity that
    // derives its squares from them.
    void Configure(const TAG_LOC_GROUP& group);
    // 0 keeps the velocity it had.
    void SetVelocity(std::uint32_t ms);
    int GetVelocityMs() const;
    void SetAreas(int on, const std::vector<TAG_LOC_AREA>& areas);
    const std::vector<TAG_LOC_AREA>& Areas() const { return settings_.Areas; }
    // 1 with the area when the index names one, else 0.
    int GetArea(std::uint32_t index, TAG_LOC_AREA* area) const;
    const TAG_LOC_GROUP& Settings() const { return settings_; }
    // The group's windows, or null when it has none.
    ILocGroupSink* Sink() const { return sink_; }

    // The name (display form) and picture group of one of the group's areas; 1 when the
    // index names an area, else 0 with the outputs untouched.
    int GetAreaInfo(std::uint32_t index, std::string* name, std::uint32_t* group) const;
    // Lets the user pick one of the group's areas; 1 with the choice, else 0 and the
    // outputs untouched.
    int ChooseArea(IAreaChooser& chooser, std::int32_t* index, std::string* name, std::uint32_t* group,
                   const std::vector<std::string>& groupNames, const std::vector<std::uint32_t>& groupIndices) const;
    // The areas as the manager and the picture groups reach them.
    std::vector<TAG_LOC_AREA>& MutableAreas() { return settings_.Areas; }

    int Ready() const { return ready_; }
    void SetSyncView(int on) { syncView_ = on; }
    int SyncView() const { return syncView_; }
    void SetPage(std::uint16_t page) { settings_.Page = page; }
    // The filter, output and check options; Z limits only for a 3-D group.
    LocFilterOptions FilterOptions() const;
    void ApplyFilterOptions(const LocFilterOptions& options);
    void SetConfigName(const std::string& name) { configName_ = name; }
    const std::string& ConfigName() const { return configName_; }

    // Located-event output: the run-on counts and the synchronous view are fed once a host
    // is attached; the file is written only between its creation and its rewrite.
    void SetOutputHost(ILocOutputHost* host);
    void CreateOutputFile(const TAG_MEAS_HEADER& header, const LocFileGeometry& geometry,
                          std::span<const std::filesystem::path> otherOutputs);
    void WriteLocatedEvents(int last);
    void RewriteOutputHeader(const TAG_MEAS_HEADER& header);
    const CLocOutputFile* Output() const { return output_.get(); }
    std::uint32_t ChannelCount() const { return channelCount_; }
    std::uint32_t HitCount(std::uint32_t channel) const { return hitCounts_.at(channel); }
    std::uint32_t HitCapacity(std::uint32_t channel) const { return hitCapacity_.at(channel); }
    const TAG_EV_DATA_OUT* Hits(std::uint32_t channel) const { return hitBuffers_.at(channel).data(); }
    const std::uint32_t* HitValues(std::uint32_t channel) const { return hitValues_.at(channel).data(); }
    int TimeWindowUs() const { return timeWindowUs_; }
    int PackDurationUs() const { return packDurationUs_; }
    double Velocity() const { return velocity_; }

    // Zeroes the counters of the run-on intervals and of every area; with a run-on window,
    // starts its intervals from the measurement start.
    int ResetCounters(int resetMap, int resetAmp);
    void SetMeasurementStart(const TAG_AETIME& start) { measurementStart_ = start; }
    void StartRunOn(std::uint32_t startSeconds);
    std::uint32_t RunOnIntervalUs() const { return runOnIntervalUs_; }
    const TAG_AETIME& NextBoundary() const { return nextBoundary_; }
    // A record at this time (µs) closes every run-on interval whose boundary it reached: the
    // counts go to the run-on window once for each.
    void PassRunOnBoundaries(std::int64_t timeUs);

    std::uint32_t IntervalCount(std::uint32_t channel) const { return intervalCounts_.at(channel); }
    // The threads a scheme may locate a block's independent packs or events on (the
    // process's pool unless set).
    void SetWorkerPool(plat::WorkerPool& pool) { pool_ = &pool; }

protected:
    // Whether the block's output merges a copy of the kernel's interval lists taken now (a
    // block finished after the notification) or the lists in place (a block done at once).
    void HoldIntervalLists(bool hold);
    friend class CLocOutputFile; // the output merge reads the hit buffers and run-on counters

    // Buffers the block's new hits (when the gate passes or the file wants them), resets
    // their location words, sorts them and applies the arrival-gap filter; the gate result.
    int PrepareLocStorage(std::uint32_t interval);
    int GateResult(std::uint32_t interval);
    void RejectCloseArrivals();
    void SortHits(std::uint32_t channel);
    bool CheckAmplitudeSpread(const std::uint16_t* values, int count) const;
    void ClearBlockTimes();
    // Moves each channel's hits from keepFrom[channel] on to the front of its buffer with
    // the hold-back mark cleared: they wait for the next block.
    void MoveHeldToFront(const std::vector<int>& keepFrom);
    // Arrival time in µs: the stamp, plus the rise time when the maximum is the reference.
    std::int64_t Arrival(const TAG_EV_DATA_OUT& hit) const
    {
        std::int64_t t = std::int64_t(std::int32_t(hit.sec)) * 1000000 + hit.usec;
        if (settings_.TimeReference == 1)
            t += hit.riseTime;
        return t;
    }
    // Room for `needed` hits on a channel, growing both buffers exactly; false (reported)
    // when memory runs out.
    bool EnsureCapacity(std::uint32_t channel, std::uint32_t needed, const char* label);

    ILocKernel& kernel_;
    ILocGroupSink* sink_;
    plat::WorkerPool* pool_;
    TAG_LOC_GROUP settings_;

    int ready_ = 0;
    int timeWindowUs_ = 0;
    int packDurationUs_ = 0;
    double velocity_ = 0.0;
    double velocitySq_ = 0.0;
    double velocityMaxSq_ = 0.0;
    double velocityMinSq_ = 0.0;
    double residualToleranceSq_ = 0.0;
    std::uint32_t sensorCount_ = 0;
    std::uint32_t cellCount_ = 0;
    int syncView_ = 0;

    std::uint32_t channelCount_ = 0;
    std::vector<std::int32_t> sensorChannels_;
    std::vector<std::int64_t> blockTimes_; // end of each channel's dead time, µs
    std::vector<std::uint32_t> intervalCounts_;
    std::uint32_t runOnIntervalUs_ = 0;
    // The intervals the run-on window's lines hold.
    std::uint32_t runOnCapacity_ = 0;
    TAG_AETIME nextBoundary_{};
    TAG_AETIME measurementStart_{};
    std::vector<std::vector<TAG_EV_DATA_OUT>> hitBuffers_;
    std::vector<std::vector<std::uint32_t>> hitValues_;
    std::vector<std::uint32_t> hitCounts_;
    std::vector<std::uint32_t> hitCapacity_;
    std::string configName_;
    std::unique_ptr<CLocOutputFile> output_;
};
