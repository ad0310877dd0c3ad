#pragma once

#include "common/TagAeTime.h"
#include "common/TagEvAvgOut.h"
#include "common/TagEvDataOut.h"
#include "common/TagPreFilterData.h"
#include "kernel/acquisition/CPreFilter.h"
#include "kernel/acquisition/ParamRecord.h"

#include <cstdint>
#include <vector>

class IAcqHost;

// The decoders of the modules' parameter records: a hit is tested, converted, pre-filtered,
// stored, checked for alarms and written; the two averaged records of a channel and period
// are paired into one TAG_EV_AVG_OUT and added to the interval's accumulator; channel status,
// parametric sums, board states, service records and radio plans become their stored
// records. Everything outside the record goes through IAcqHost.
//
// Runs on the data thread with the data manager's lock held. Keeps per channel the averaged
// record under construction and the continuity pairs of the two averaged codes; the data
// manager calls ResetStorages whenever it resets its own storages.
class CAcqDecoder {
public:
    // Stream kinds of the records written.
    static constexpr std::uint16_t KIND_CHAN_STATUS = 1;
    static constexpr std::uint16_t KIND_COUNTERS = 3;
    static constexpr std::uint16_t KIND_EV_AVG = 4;
    static constexpr std::uint16_t KIND_EV_DATA = 5;
    static constexpr std::uint16_t KIND_MODULE_STATE = 9;
    static constexpr std::uint16_t KIND_RADIO_PLAN = 11;

    // The controller version from which averaged records carry a gain offset.
    static constexpr std::uint32_t kGainOffsetVersion = 0x01006202;

    // Hardware hit flags.
    static constexpr std::uint16_t HW_FLAG_D = 0x0200;
    static constexpr std::uint16_t HW_FLAG_A = 0x4000;

    // What became of a hit record.
    enum class HitOutcome {
        Stopped,           // the system is stopped
        UnknownChannel,    // no channel, or beyond the channel count
        AmplitudeTooLarge, // above the largest valid amplitude
        RiseTooLong,       // rise time above duration + 2
        OutsideWindow,     // not within two intervals of the interval start
        ZeroWhilePaused,   // amplitude 0 while paused
        Kept,              // passed the tests (the pre-filter may still have rejected it)
    };

    explicit CAcqDecoder(IAcqHost& host);

    void SetPreFilter(const TAGPreFilterData& data) { preFilter_.Set(data); }
    const CPreFilter& PreFilter() const { return preFilter_; }
    // Forgets the averaged records under construction; the continuity pairs start again from
    // the current interval's start at the next averaged record.
    void ResetStorages();
    // Acquisition continues after a pause. Modules that were stopped sent nothing, so their
    // time has moved on by the pause: the first averaged record of each code and channel
    // restarts its continuity pair, and a first hit beyond the interval's window ends the
    // interval the pause froze and starts the next at the intervals' boundary the modules'
    // next averaged record carries. Without this every record after a pause longer than two
    // intervals would be refused for good.
    void ResyncAfterPause();

    // Hands a record to the decoder of its code; false for codes it does not decode (the
    // board acknowledgement 0xAF71 goes to the hardware model).
    bool Dispatch(const ParamRecord& record);

    HitOutcome OnHit(const ParamRecord& record);
    bool OnModuleState(const ParamRecord& record);
    bool OnChanStatus(const ParamRecord& record);
    bool OnAvgData(const ParamRecord& record);
    bool OnCounters(const ParamRecord& record);
    bool OnAvgAux(const ParamRecord& record);
    bool OnRadioPlan(const ParamRecord& record);
    bool OnServiceRecord(const ParamRecord& record);

    // Steps 1 to 8 of a hit without any storage: the outcome and, when kept, the record.
    HitOutcome DecodeHit(const ParamRecord& record, TAG_EV_DATA_OUT* hit) const;

    // The averaged record under construction of a channel (null beyond the channels seen).
    const TAG_EV_AVG_OUT* Building(std::uint32_t channel) const;

private:
    // Aligned for the stored records' words: the records themselves are packed.
    struct alignas(8) AvgChannel {
        TAG_EV_AVG_OUT building{};
        TAG_AETIME current[2]{};  // per code: time of the last record passed …
        TAG_AETIME previous[2]{}; // … and the one before
        bool resync[2]{};         // per code: the next record restarts the pair (a pause)
    };

    bool mapChannel(std::uint32_t deviceId, std::uint32_t* channel) const;
    TAG_AETIME convert(std::uint32_t channel, std::uint32_t ticks, std::uint16_t fraction, bool withCorrection) const;
    bool onAveraged(const ParamRecord& record, bool aux);
    AvgChannel* avgChannel(std::uint32_t channel);
    // Where a channel's continuity pairs start before its first averaged record.
    TAG_AETIME pairAnchor() const;
    bool passContinuity(AvgChannel& state, int code, TAG_AETIME t);
    // After a pause: a hit beyond the window that lies ahead of the interval start (and not
    // ahead of the wall clock) ends the interval the pause froze and starts the next one at
    // the intervals' first boundary from the hit on.
    bool reanchorAfterPause(const ParamRecord& record);
    // The first boundary of the intervals' grid (the interval start plus whole intervals) at
    // or after a time in microseconds.
    TAG_AETIME nextBoundary(std::int64_t atUs) const;
    double energyToAdd(std::uint32_t channel, bool aux, bool sameSeconds, const TAG_EV_AVG_OUT& building) const;
    bool onBoardRecord(const ParamRecord& record, std::uint8_t subKind);

    IAcqHost& host_;
    CPreFilter preFilter_;
    std::vector<AvgChannel> avg_;
    bool pairsArmed_ = false;
    // Acquisition continued after a pause and no record has taken up its time yet.
    bool resyncAfterPause_ = false;
};
