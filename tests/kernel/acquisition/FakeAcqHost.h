/*
 * Stands in for everything the decoders ask of their surroundings, so a test can set the state,
 * feed records and then inspect the calls. The interval calls feed back into the state: they move
 * intervalStart and clear firstAvg or the accumulators, and later queries from the decoder see
 * that. Most other calls are only appended to a vector, in call order. FromPayload, at the end,
 * turns encoded payloads into the records the decoders take.
 */
#pragma once

#include "tools/module-emulator/AcqRecordEncoder.h"
#include "kernel/acquisition/IAcqHost.h"
#include "kernel/acquisition/ParamRecord.h"

#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// A data manager, hardware model and kernel in one, as the decoders see them: plain fields to
// set the state, and a record of every call that changes something.
class FakeAcqHost : public IAcqHost {
public:
    struct Written {
        std::uint16_t kind;
        std::vector<std::uint8_t> body;
        // Copies at most body.size() bytes, so a body shorter than T leaves the rest of the result
        // zero. The copy also avoids reading a T from a byte buffer that may not be aligned for
        // it. T has to be trivially copyable.
        template <class T> T as() const
        {
            T t{};
            std::memcpy(&t, body.data(), sizeof t < body.size() ? sizeof t : body.size());
            return t;
        }
    };
    struct Accumulator {
        // Index 1 belongs to records with the code ParamCodeAux, index 0 to those with any other
        // code.
        std::uint32_t lastTicks[2] = {};
        std::uint32_t records[2] = {};
        double energy = 0;
        std::uint32_t events = 0, noiseSum = 0, noiseSamples = 0, lost = 0;
        std::uint32_t duration = 0, amplitude = 0, rise = 0, tig = 0;
        std::int16_t maxAmplitude = 0;
    };

    // Channel c is module (c % 4) + 1 of board (c / 4) + 1 unless `devices` says otherwise.
    explicit FakeAcqHost(std::uint32_t channels = 4) : channels(channels), accumulators(channels) {}

    // ---- state ----
    int state = 1;
    // The constructor sizes accumulators from the same number. Raising this field later does not
    // enlarge them, and the at() calls would then throw for the new channels.
    std::uint32_t channels;
    std::map<std::uint32_t, std::uint32_t> devices; // when not empty: the only mapping
    std::uint16_t maxAmplitude = 8191;
    // The time basis and intervalStart both begin at 1000 s, so a hit with zero ticks lies right
    // at the start of the interval. A test that moves one usually has to consider the other,
    // because the decoder checks stamps against a window around intervalStart.
    HardwareTime::Basis basis{{1000, 0}, HardwareTime::kDefaultQuant, 0, 0, 0};
    TAG_AETIME intervalStart{1000, 0};
    std::uint32_t intervalUs = 1000000;
    TAG_AETIME now{1000, 250000};
    std::int32_t baseGain = 20;
    std::uint32_t contrVersion = 0x01006202;
    std::uint16_t systemType = 1;
    std::uint32_t boardChannels = 4;
    std::uint32_t serviceBoards = 2;
    std::map<std::uint16_t, std::uint32_t> moduleOrder; // board → order (default board − 1)
    std::map<std::int32_t, std::uint32_t> radioModules;
    // Holds 64 entries whatever the channel count is; asking for a channel beyond them throws.
    std::vector<bool> active = std::vector<bool>(64, true);
    bool dontWriteData = false, dontWritePar = false, serviceSwitch = true, usePrefilter = false;
    bool maxAmpOption = true;
    int energyMode = 2;
    std::uint32_t flagWord = 0;
    WaveformMark::Inputs wave{};
    // Cleared by BeginFirstInterval. Set it to false to start a test with an interval already
    // running.
    bool firstAvg = true;
    // Half the interval ends it; EndInterval moves the start (as the data manager does).
    bool autoEndIntervals = true;

    // ---- what happened ----
    std::vector<TAG_EV_DATA_OUT> stored;
    std::vector<TAG_EV_DATA_OUT> alarmed;
    std::vector<Written> written;
    std::vector<std::uint16_t> hitsWritten;
    std::vector<TAG_AETIME> intervalEnds;
    std::vector<TAG_AETIME> firstIntervals;
    std::vector<TAG_AETIME> movedIntervalStarts;
    std::vector<Accumulator> accumulators;
    // Keeps every contribution, also after EndInterval has cleared the accumulators, so tests can
    // count them across intervals.
    std::vector<AvgContribution> contributions;
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::int32_t, bool>> noise;
    std::vector<std::pair<std::uint32_t, std::int32_t>> gains;
    std::vector<std::tuple<std::uint32_t, unsigned, std::uint16_t, unsigned, std::uint16_t>> tables;
    std::vector<std::uint32_t> dead;
    std::vector<std::pair<std::uint32_t, TAG_MODULE_STATE_OUT>> slots;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint16_t>>> radioValues;
    std::vector<std::vector<std::uint16_t>> radioStatus;
    std::vector<std::tuple<std::uint32_t, std::uint16_t, std::vector<std::uint16_t>>> parametric;

    std::vector<Written> WrittenOfKind(std::uint16_t kind) const
    {
        std::vector<Written> out;
        for (const auto& w : written)
            if (w.kind == kind)
                out.push_back(w);
        return out;
    }

    // IHitConversions
    int EnergyMode(std::uint32_t) const override { return energyMode; }
    // The three conversions are simple formulas with different results, so a test can tell which
    // one was applied: amplitude 300 gives 150 here.
    double AmplitudeDb(const TAG_EV_DATA_OUT& hit) const override { return hit.amplitude / 2.0; }
    double EnergyValue(const TAG_EV_DATA_OUT&, double factored) const override { return factored * 10; }
    double EnergySecondValue(const TAG_EV_DATA_OUT&, double factored) const override { return factored + 1; }
    std::uint32_t FlagWord() const override { return flagWord; }

    // IAcqHost: state
    int GetSystemState() const override { return state; }
    std::uint32_t ChannelCount() const override { return channels; }
    bool ChannelFromDevice(std::uint32_t deviceId, std::uint32_t* index) const override
    {
        // One entry in the map switches the default rule off for all identifiers, not just for the
        // one listed.
        if (!devices.empty()) {
            auto it = devices.find(deviceId);
            if (it == devices.end())
                return false;
            *index = it->second;
            return true;
        }
        const std::uint32_t board = deviceId >> 16, module = deviceId & 0xFFFF;
        // Zero would wrap in the unsigned subtractions below, and module 5 of board 1 would land
        // on channel 4, which is module 1 of board 2.
        if (board == 0 || module == 0 || module > 4)
            return false;
        *index = (board - 1) * 4 + (module - 1);
        return true;
    }
    std::uint16_t MaxAmplitude() const override { return maxAmplitude; }
    HardwareTime::Basis TimeBasis(std::uint32_t) const override { return basis; }
    TAG_AETIME IntervalStart() const override { return intervalStart; }
    std::uint32_t IntervalLengthUs() const override { return intervalUs; }
    TAG_AETIME Now() const override { return now; }

    // hardware model
    std::int32_t BaseGain(std::uint32_t) const override { return baseGain; }
    std::uint32_t ContrVersion() const override { return contrVersion; }
    std::uint16_t SystemType() const override { return systemType; }
    std::uint32_t BoardChannels(std::uint16_t) const override { return boardChannels; }
    std::uint32_t BoardName(std::uint16_t board) const override { return 0x1200u + board; }
    std::uint32_t ModuleOrder(std::uint16_t board) const override
    {
        auto it = moduleOrder.find(board);
        // Without an entry, board 3 has order 2.
        return it != moduleOrder.end() ? it->second : board - 1u;
    }
    std::uint32_t ServiceBoards() const override { return serviceBoards; }
    bool FindRadioModule(std::int32_t radio, std::uint32_t* channel) const override
    {
        auto it = radioModules.find(radio);
        if (it == radioModules.end())
            return false;
        *channel = it->second;
        return true;
    }
    bool IsChannelActive(std::uint32_t channel) const override { return active.at(channel); }
    void SetCurrentGain(std::uint32_t channel, std::int32_t gain) override { gains.emplace_back(channel, gain); }
    void SetModuleTables(std::uint32_t channel, unsigned i1, std::uint16_t v1, unsigned i2,
                         std::uint16_t v2) override
    {
        tables.emplace_back(channel, i1, v1, i2, v2);
    }
    void OnModuleDead(std::uint32_t channel) override
    {
        dead.push_back(channel);
        // From here on IsChannelActive answers false for the channel, as a decoder would see after
        // a real loss of the module.
        active.at(channel) = false;
    }
    void UpdateRadioStatus(const std::uint16_t (&entries)[2][5]) override
    {
        // Flattens the two rows of five into ten values: entries[1][0] is found at index 5.
        radioStatus.emplace_back(&entries[0][0], &entries[0][0] + 10);
    }

    // switches
    bool DontWriteData() const override { return dontWriteData; }
    bool DontWritePar() const override { return dontWritePar; }
    bool ServiceSwitch() const override { return serviceSwitch; }
    bool UsePrefilter() const override { return usePrefilter; }
    bool MaxAmpOption() const override { return maxAmpOption; }
    WaveformMark::Inputs WaveMark(std::uint32_t) const override { return wave; }

    // storages and stream
    bool StoreHit(const TAG_EV_DATA_OUT& hit) override
    {
        stored.push_back(hit);
        // Storing succeeds every time, so a refused hit cannot be simulated here.
        return true;
    }
    void CheckAlarms(const TAG_EV_DATA_OUT& hit) override { alarmed.push_back(hit); }
    void WriteRecord(const void* body, std::uint16_t kind) override
    {
        // The body arrives without a length, so its size in bytes is looked up by kind. A kind
        // missing from this table makes at() throw, and a new or resized record needs its entry
        // changed here.
        static const std::map<std::uint16_t, std::size_t> sizes = {{1, 28}, {3, 20}, {4, 72}, {5, 52}, {9, 36},
                                                                   {11, 20}};
        const auto* p = static_cast<const std::uint8_t*>(body);
        // The bytes are copied, so tests can read them after the caller's record is gone.
        written.push_back({kind, std::vector<std::uint8_t>(p, p + sizes.at(kind))});
    }
    void OnHitWritten(std::uint16_t counts) override { hitsWritten.push_back(counts); }
    bool IsFirstAvgRecord() const override { return firstAvg; }
    void BeginFirstInterval(TAG_AETIME t) override
    {
        firstIntervals.push_back(t);
        // The start moves and firstAvg falls together, so the next IsFirstAvgRecord answers false.
        intervalStart = t;
        firstAvg = false;
    }
    void MoveIntervalStart(TAG_AETIME t) override
    {
        movedIntervalStarts.push_back(t);
        // Unlike EndInterval, this leaves the accumulators alone, and unlike BeginFirstInterval it
        // leaves firstAvg as it is.
        intervalStart = t;
    }
    bool IsIntervalOver(TAG_AETIME t) const override
    {
        // Half the length is enough and the boundary counts: with a start of 1000 s and a length
        // of 1 s, the interval is over from 1000.5 s on.
        return HardwareTime::ToMicroseconds(t) >= HardwareTime::ToMicroseconds(intervalStart) + intervalUs / 2;
    }
    void EndInterval(TAG_AETIME t) override
    {
        intervalEnds.push_back(t);
        if (autoEndIntervals) {
            intervalStart = t;
            // This also resets lastTicks, so LastAccumulatedTicks returns 0 until the channel
            // contributes to the new interval.
            for (auto& a : accumulators)
                a = Accumulator{};
        }
    }
    std::uint32_t LastAccumulatedTicks(std::uint32_t channel, std::uint16_t code) const override
    {
        // A result of 0 stands both for no record yet and for a record with zero ticks.
        return accumulators.at(channel).lastTicks[code == ParamCodeAux ? 1 : 0];
    }
    void Accumulate(std::uint32_t channel, const AvgContribution& c) override
    {
        contributions.push_back(c);
        Accumulator& a = accumulators.at(channel);
        const int i = c.code == ParamCodeAux ? 1 : 0;
        // Replaced, not summed: LastAccumulatedTicks needs the newest record of this code.
        a.lastTicks[i] = c.ticks;
        ++a.records[i];
        a.energy += c.energy;
        a.events += c.events;
        a.noiseSum += c.noiseLevel;
        a.noiseSamples += c.noiseSamples;
        a.lost += c.lostEvents;
        a.duration += c.durationSum;
        a.amplitude += c.amplitudeSum;
        a.rise += c.riseTimeSum;
        a.tig += c.tigSum;
        // The maximum starts at 0 and rises only if the contribution asks for it; a lower value
        // never pulls it down.
        if (c.raiseMaxAmplitude && c.maxAmplitude > a.maxAmplitude)
            a.maxAmplitude = c.maxAmplitude;
    }
    void PushNoise(std::uint32_t channel, std::uint32_t level, std::int32_t gain, bool present) override
    {
        noise.emplace_back(channel, level, gain, present);
    }
    void AddParametric(std::uint32_t channel, std::uint16_t samples, const std::uint16_t (&sums)[4]) override
    {
        // Copies the four sums, since the array belongs to the caller.
        parametric.emplace_back(channel, samples, std::vector<std::uint16_t>(sums, sums + 4));
    }
    void StoreServiceSlot(std::uint32_t slot, const TAG_MODULE_STATE_OUT& s) override { slots.emplace_back(slot, s); }
    void SetRadioValues(std::uint32_t channel, const std::uint16_t (&values)[5]) override
    {
        radioValues.emplace_back(channel, std::vector<std::uint16_t>(values, values + 5));
    }

    static constexpr std::uint16_t ParamCodeAux = TAG_HW_AVG_AUX;
};

// A parameter record from an encoded payload, as the gateway path builds it.
inline ParamRecord FromPayload(std::uint32_t deviceId, const acqenc::Payload& payload)
{
    const auto bytes = payload.bytes();
    // The result is dereferenced without a test, so the payload has to be long enough for
    // FromGateway to accept it.
    return *ParamRecord::FromGateway(deviceId, bytes.data(), bytes.size());
}
