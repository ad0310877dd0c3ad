#pragma once

// Test doubles of what the data-file loaders reach through their interfaces, and a builder
// of record streams.

#include "DataFakes.h"

#include "kernel/data/DataRecords.h"
#include "kernel/data/ILoadHardware.h"
#include "kernel/data/ILoadKernel.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace datatest {

// A kernel whose location notifications can be watched as they happen.
class LoadKernel : public FakeKernel {
public:
    void N_ReadyNew(unsigned value) override
    {
        FakeKernel::N_ReadyNew(value);
        if (onReadyNew)
            onReadyNew(value);
    }
    std::function<void(unsigned)> onReadyNew;
};

class FakeLoadKernel : public ILoadKernel {
public:
    explicit FakeLoadKernel(FakeKernel& kernel) : kernel_(kernel) {}

    bool IsReading() const override { return reading; }
    void SetDataFileView() override { kernel_.dataFileView = true; }
    bool IsAvgClock() const override { return avgClock; }
    bool IsHitMaxOption() const override { return hitMaxOption; }
    bool IsMaxAmpOption() const override { return maxAmpOption; }
    bool IsCoordStatistics() const override { return coordStatistics; }
    int ReadSpeed() const override { return speed; }

    void ClearHitCounters() override { counters.clear(); }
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

private:
    FakeKernel& kernel_;
};

// Conversions simple enough to predict: µV = 10 × amplitude, dB = amplitude / 100, energy as
// factored, the second energy unit twice that, RMS = 5 × amplitude and its dB amplitude / 50.
class FakeLoadHardware : public ILoadHardware {
public:
    std::int32_t GetChannelGain(std::uint32_t channel) const override { return 20 + std::int32_t(channel); }
    void SetCurrentGain(std::uint32_t channel, std::int32_t gain) override
    {
        currentGains.push_back({channel, gain});
    }
    int ApplyChannelStatus(const TAG_CHAN_STATUS_OUT& record, std::uint32_t* output) override
    {
        applied.push_back(record);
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
    std::vector<TAG_CHAN_STATUS_OUT> applied;
    std::vector<std::uint32_t> refreshed;
};

// A record stream as a data file holds it after its head.
class StreamBuilder {
public:
    template <class T>
    StreamBuilder& Add(std::uint16_t kind, const T& body)
    {
        return Raw(std::uint32_t(kind) | std::uint32_t(sizeof(T)) << 16, &body, sizeof body);
    }
    // A tag and body bytes as given, true or not.
    StreamBuilder& Raw(std::uint32_t tag, const void* body, std::size_t size)
    {
        positions.push_back(bytes.size());
        const auto* t = reinterpret_cast<const std::uint8_t*>(&tag);
        bytes.insert(bytes.end(), t, t + 4);
        const auto* b = static_cast<const std::uint8_t*>(body);
        bytes.insert(bytes.end(), b, b + size);
        return *this;
    }
    StreamBuilder& Hit(const TAG_EV_DATA_OUT& hit) { return Add(KIND_EV_DATA, hit); }
    // The first 44 bytes of the hit as an old hit record.
    StreamBuilder& OldHit(const TAG_EV_DATA_OUT& hit)
    {
        return Raw(std::uint32_t(KIND_EV_DATA_OLD) | 44u << 16, &hit, 44);
    }

    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> positions; // of every record's tag
};

inline TAG_EV_DATA_OUT TimedHit(std::uint16_t channel, std::uint32_t sec, std::uint32_t usec = 0,
                                std::uint16_t amplitude = 100)
{
    TAG_EV_DATA_OUT hit = MakeHit(channel, amplitude, sec, 3);
    hit.usec = usec;
    hit.riseTime = 4;
    hit.energy[0] = 50;
    return hit;
}

} // namespace datatest
