#pragma once

#include "common/TagEvDataOut.h"
#include "kernel/data/HitRun.h"
#include "kernel/hardware/HitValues.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class CEnergyStatistics;
class CHitStatistics;
class IDataHardware;

// The converted values of a file's hits in the hit and energy statistics, for a hardware model
// whose conversions depend each on one quantity of the hit (IDataHardware::ConvertsByQuantity;
// the hits of other channels are converted in turn):
// a replay converts every hit of a file, and three logarithms per hit cost far more than
// reading it. Per channel and gain, only the quantities that decide an extreme are kept (the
// smallest and largest amplitude, factored energy and energy per count, the factored energies
// that may be among the ten largest, the factored energies of the newest hits), and Settle
// converts them into the statistics. A hit that may decide the ratio of two converted values,
// or whose quantity is 0 (where the conversions have values of their own), is converted at
// once. The statistics end up bit for bit as if every hit had been converted in turn.
//
// Settle before anything reads the statistics or changes the conversions' settings.
class CDeferredHitStatistics {
public:
    void Begin(const IDataHardware* hardware, CHitStatistics* stats, CEnergyStatistics* energy);
    // No conversions deferred from here on (the statistics are settled first).
    void End();
    bool IsActive() const { return hardware_ != nullptr; }

    // The converted values of one hit (its recorded values go to the statistics directly).
    // Every hit of a replayed file passes here: what most hits do is inline. recordedEnergy:
    // HitEnergy(hit), which the caller has worked out already.
    void Add(const TAG_EV_DATA_OUT& hit, std::uint64_t recordedEnergy, double factoredEnergy)
    {
        add(hit.channel, hit.gain, hit.amplitude, hit.duration, recordedEnergy, factoredEnergy,
            [&]() -> const TAG_EV_DATA_OUT& { return hit; });
    }
    // Add for every hit of a run, in turn, with the factored energies the run holds.
    void AddRun(const HitRun& run)
    {
        for (std::size_t i = 0; i < run.count; ++i)
            add(run.channel[i], run.gain[i], run.amplitude[i], run.duration[i], run.energy[i],
                run.factored[i], [&] { return run.Hit(i); });
    }
    void Settle();
    // Forgets what was not settled (the statistics are being cleared).
    void Discard();

private:
    static constexpr std::uint32_t kLargest = 10;
    static constexpr std::uint32_t kHistory = 200;
    static constexpr std::int32_t kConverted = -1;

    // What the deferred hits of one channel at one gain left to convert.
    struct Group {
        std::uint16_t channel = 0;
        std::int32_t gain = 0;
        bool deferrable = false; // the hardware model's conversions have the shape
        bool pending = false;
        std::uint16_t amplitudeLow = 0, amplitudeHigh = 0;
        double factoredLow = 0, factoredHigh = 0;
        // Energy per count, with the energy and duration that gave it.
        double perCountLow = 0, perCountHigh = 0;
        // The same a margin inside, against which a hit's quantities are compared.
        double perCountLowInside = 0, perCountHighInside = 0;
        std::uint64_t energyLow = 0, energyHigh = 0;
        std::uint32_t durationLow = 0, durationHigh = 0;
        // Bounds of amplitude² × count / energy over the hits converted at once: a hit
        // inside them cannot change the ratio's extremes.
        double ratioKeyLow = 0, ratioKeyHigh = 0;
        double ratioKeyLowInside = 0, ratioKeyHighInside = 0;
        double largest[kLargest] = {}; // factored energies, ascending
    };
    // A newest hit of the energy history: its factored energy and group, or its energy.
    struct HistoryEntry {
        double value;
        std::int32_t group;
    };

    // What most hits do: hitOf gives the whole hit for what only a few need.
    template <class HitOf>
    void add(std::uint16_t channel, std::int32_t gain, std::uint16_t amplitude, std::uint32_t duration,
             std::uint64_t recordedEnergy, double factoredEnergy, const HitOf& hitOf)
    {
        anyPending_ = true;
        const std::int32_t index = groupOf(channel, gain);
        Group& g = groups_[index];
        // At a quantity of 0 the conversions have values of their own.
        if (!g.deferrable || amplitude == 0 || recordedEnergy == 0 || !(factoredEnergy > 0.0)) {
            convertNow(hitOf(), factoredEnergy, g);
            return;
        }
        const double e = static_cast<double>(recordedEnergy);
        const double n = duration != 0 ? duration : 1.0;
        const double a = amplitude;
        // The ratio of microvolts to RMS amplitude goes with amplitude² × count / energy.
        const double key = a * a * n;
        if (!(key < g.ratioKeyHighInside * e && key > g.ratioKeyLowInside * e)) {
            convertNow(hitOf(), factoredEnergy, g);
            return;
        }
        if (!g.pending) {
            startPending(g, hitOf(), factoredEnergy);
        } else {
            g.amplitudeLow = std::min(g.amplitudeLow, amplitude);
            g.amplitudeHigh = std::max(g.amplitudeHigh, amplitude);
            g.factoredLow = std::min(g.factoredLow, factoredEnergy);
            g.factoredHigh = std::max(g.factoredHigh, factoredEnergy);
            if (e > g.perCountHighInside * n || e < g.perCountLowInside * n)
                keepPerCount(g, hitOf(), e / n);
        }
        if (factoredEnergy > g.largest[0])
            keepLargest(g, factoredEnergy);
        pushHistory(factoredEnergy, index);
    }
    // The newest hit of the energy history; the oldest of 200 drops out.
    void pushHistory(double value, std::int32_t group)
    {
        history_[historyNext_] = {value, group};
        historyNext_ = historyNext_ + 1 == kHistory ? 0 : historyNext_ + 1;
        historyPending_ = std::min(historyPending_ + 1, kHistory);
    }

    std::int32_t groupOf(std::uint16_t channel, std::int32_t gain)
    {
        if (channel < lastGroup_.size()) {
            const std::int32_t last = lastGroup_[channel];
            if (last >= 0 && groups_[last].gain == gain)
                return last;
        }
        return findGroup(channel, gain);
    }
    std::int32_t findGroup(std::uint16_t channel, std::int32_t gain);
    void startPending(Group& group, const TAG_EV_DATA_OUT& hit, double factoredEnergy);
    void keepPerCount(Group& group, const TAG_EV_DATA_OUT& hit, double perCount);
    void convertNow(const TAG_EV_DATA_OUT& hit, double factoredEnergy, Group& group);
    void keepLargest(Group& group, double factoredEnergy);
    void settleGroup(const Group& group);
    void settleHistory();
    double energyOf(const Group& group, double factoredEnergy) const;
    static TAG_EV_DATA_OUT probe(const Group& group);
    // A hit of the group with one end of its amplitude, duration and energy.
    static TAG_EV_DATA_OUT extreme(const Group& group, std::uint16_t amplitude,
                                   std::uint32_t duration, std::uint64_t energy);

    const IDataHardware* hardware_ = nullptr;
    CHitStatistics* stats_ = nullptr;
    CEnergyStatistics* energy_ = nullptr;
    std::vector<Group> groups_;
    // Per channel, the group of its last hit (−1 for none).
    std::vector<std::int32_t> lastGroup_;
    HistoryEntry history_[kHistory] = {};
    std::uint32_t historyNext_ = 0;
    std::uint32_t historyPending_ = 0;
    bool anyPending_ = false;
};
