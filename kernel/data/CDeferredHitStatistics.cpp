#include "kernel/data/CDeferredHitStatistics.h"

#include "kernel/data/CEnergyStatistics.h"
#include "kernel/data/CHitStatistics.h"
#include "kernel/data/IDataHardware.h"

#include <algorithm>

namespace {

// How far inside the known extremes a quantity compared through products must lie to be
// passed over: far wider than the rounding of the products, so that a hit within it of an
// extreme is compared exactly.
constexpr double kMargin = 1e-6;

} // namespace

void CDeferredHitStatistics::Begin(const IDataHardware* hardware, CHitStatistics* stats,
                                   CEnergyStatistics* energy)
{
    hardware_ = hardware;
    stats_ = stats;
    energy_ = energy;
    groups_.clear();
    lastGroup_.clear();
    historyNext_ = 0;
    historyPending_ = 0;
    anyPending_ = false;
}

void CDeferredHitStatistics::End()
{
    Settle();
    hardware_ = nullptr;
}

void CDeferredHitStatistics::Discard()
{
    groups_.clear();
    std::fill(lastGroup_.begin(), lastGroup_.end(), -1);
    historyPending_ = 0;
    anyPending_ = false;
}

std::int32_t CDeferredHitStatistics::findGroup(std::uint16_t channel, std::int32_t gain)
{
    if (channel >= lastGroup_.size())
        lastGroup_.resize(std::size_t{channel} + 1, -1);
    std::int32_t& last = lastGroup_[channel];
    // A channel's gain changes seldom within a file: the groups are few and searched.
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].channel == channel && groups_[i].gain == gain) {
            last = static_cast<std::int32_t>(i);
            return last;
        }
    }
    Group group;
    group.channel = channel;
    group.gain = gain;
    group.deferrable = hardware_->ConvertsByQuantity(channel);
    groups_.push_back(group);
    last = static_cast<std::int32_t>(groups_.size() - 1);
    return last;
}

void CDeferredHitStatistics::startPending(Group& g, const TAG_EV_DATA_OUT& hit, double factoredEnergy)
{
    const std::uint64_t recordedEnergy = HitEnergy(hit);
    const double n = hit.duration != 0 ? hit.duration : 1.0;
    g.pending = true;
    g.amplitudeLow = g.amplitudeHigh = hit.amplitude;
    g.factoredLow = g.factoredHigh = factoredEnergy;
    g.perCountLow = g.perCountHigh = static_cast<double>(recordedEnergy) / n;
    g.energyLow = g.energyHigh = recordedEnergy;
    g.durationLow = g.durationHigh = hit.duration;
    g.perCountLowInside = g.perCountLow * (1.0 + kMargin);
    g.perCountHighInside = g.perCountHigh * (1.0 - kMargin);
}

void CDeferredHitStatistics::keepPerCount(Group& g, const TAG_EV_DATA_OUT& hit, double perCount)
{
    if (perCount > g.perCountHigh) {
        g.perCountHigh = perCount;
        g.energyHigh = HitEnergy(hit);
        g.durationHigh = hit.duration;
        g.perCountHighInside = perCount * (1.0 - kMargin);
    }
    if (perCount < g.perCountLow) {
        g.perCountLow = perCount;
        g.energyLow = HitEnergy(hit);
        g.durationLow = hit.duration;
        g.perCountLowInside = perCount * (1.0 + kMargin);
    }
}

void CDeferredHitStatistics::convertNow(const TAG_EV_DATA_OUT& hit, double factoredEnergy, Group& group)
{
    HitValues values;
    hardware_->ConvertHit(hit, factoredEnergy, &values);
    stats_->AddConverted(values);
    energy_->AddToLargest(values.energy);
    pushHistory(values.energy, kConverted);
    const std::uint64_t recordedEnergy = HitEnergy(hit);
    if (hit.amplitude == 0 || recordedEnergy == 0)
        return;
    const double a = hit.amplitude;
    const double n = hit.duration != 0 ? hit.duration : 1.0;
    const double key = a * a * n / static_cast<double>(recordedEnergy);
    if (group.ratioKeyHigh == 0.0) {
        group.ratioKeyLow = group.ratioKeyHigh = key;
    } else {
        group.ratioKeyLow = std::min(group.ratioKeyLow, key);
        group.ratioKeyHigh = std::max(group.ratioKeyHigh, key);
    }
    group.ratioKeyLowInside = group.ratioKeyLow * (1.0 + kMargin);
    group.ratioKeyHighInside = group.ratioKeyHigh * (1.0 - kMargin);
}

void CDeferredHitStatistics::keepLargest(Group& group, double factoredEnergy)
{
    // The conversion to energy never decreases with the factored energy, so a channel's and
    // gain's largest energies come from its largest factored energies.
    if (!(factoredEnergy > group.largest[0]))
        return;
    std::uint32_t i = 0;
    while (i + 1 < kLargest && group.largest[i + 1] < factoredEnergy) {
        group.largest[i] = group.largest[i + 1];
        ++i;
    }
    group.largest[i] = factoredEnergy;
}

TAG_EV_DATA_OUT CDeferredHitStatistics::probe(const Group& group)
{
    TAG_EV_DATA_OUT hit{};
    hit.channel = group.channel;
    hit.gain = group.gain;
    return hit;
}

TAG_EV_DATA_OUT CDeferredHitStatistics::extreme(const Group& group, std::uint16_t amplitude,
                                                std::uint32_t duration, std::uint64_t energy)
{
    TAG_EV_DATA_OUT hit = probe(group);
    hit.amplitude = amplitude;
    hit.duration = duration;
    hit.energy[0] = static_cast<std::uint16_t>(energy);
    hit.energy[1] = static_cast<std::uint16_t>(energy >> 16);
    hit.energy[2] = static_cast<std::uint16_t>(energy >> 32);
    return hit;
}

double CDeferredHitStatistics::energyOf(const Group& group, double factoredEnergy) const
{
    return hardware_->EnergyValue(probe(group), factoredEnergy);
}

void CDeferredHitStatistics::settleHistory()
{
    const std::uint32_t count = historyPending_;
    std::uint32_t at = (historyNext_ + kHistory - count) % kHistory;
    // Neighbouring hits often repeat a channel's factored energy: converted once.
    std::int32_t lastGroup = kConverted;
    double lastFactored = 0;
    double lastEnergy = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const HistoryEntry& entry = history_[at];
        double value = entry.value;
        if (entry.group != kConverted) {
            if (entry.group != lastGroup || entry.value != lastFactored) {
                lastGroup = entry.group;
                lastFactored = entry.value;
                lastEnergy = energyOf(groups_[entry.group], entry.value);
            }
            value = lastEnergy;
        }
        energy_->AddToHistory(value);
        at = at + 1 == kHistory ? 0 : at + 1;
    }
    historyPending_ = 0;
}

void CDeferredHitStatistics::settleGroup(const Group& group)
{
    // Each converted value is monotonic in its quantity: the extremes of the group's values
    // are among those of its extreme quantities.
    HitValues values;
    hardware_->ConvertHit(
        extreme(group, group.amplitudeLow, group.durationLow, group.energyLow),
        group.factoredLow, &values);
    stats_->AddConvertedExtremes(values);
    hardware_->ConvertHit(
        extreme(group, group.amplitudeHigh, group.durationHigh, group.energyHigh),
        group.factoredHigh, &values);
    stats_->AddConvertedExtremes(values);
    // From the largest down: once one is not among the ten largest, the smaller are not.
    for (std::uint32_t i = kLargest; i-- > 0;) {
        if (!(group.largest[i] > 0.0))
            break;
        const double energy = energyOf(group, group.largest[i]);
        if (!(energy > energy_->SmallestOfLargest()))
            break;
        energy_->AddToLargest(energy);
    }
}

void CDeferredHitStatistics::Settle()
{
    if (!anyPending_)
        return;
    settleHistory();
    for (const Group& group : groups_)
        if (group.pending)
            settleGroup(group);
    // The settings may change now: the next hits start groups of their own.
    Discard();
}
