/*
 * Regroups the hits of incoming kernel blocks into intervals measured on the hits' own times. Cut
 * merges a block into one arrival sequence, asks the clock for each hit how many intervals it
 * closes, and collects hits in open_ until then. A closed interval is swapped into shown_, and
 * while the callback runs the D_GetEv... getters answer from it instead of from the kernel. Begin
 * must come before the first Cut of a run, as it resets the clock and drops held hits.
 */
#include "main/location/HitTimedBlocks.h"

#include "kernel/data/AeTimeMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The per-channel vectors are emptied but kept, so later intervals can reuse their memory.
void HitTimedBlocks::Block::Clear()
{
    for (auto& channel : hits)
        channel.clear();
    for (auto& channel : values)
        channel.clear();
    order.clear();
}

void HitTimedBlocks::Block::Add(std::uint32_t channel, const TAG_EV_DATA_OUT& hit, std::uint32_t value)
{
    if (channel >= hits.size()) {
        hits.resize(std::size_t(channel) + 1);
        values.resize(std::size_t(channel) + 1);
    }
    hits[channel].push_back(hit);
    values[channel].push_back(value);
    // Channels are stored in 16 bits here, so numbers must stay below 65536.
    order.push_back(std::uint16_t(channel));
}

void HitTimedBlocks::Begin(bool timed)
{
    timed_ = timed;
    showing_ = false;
    clock_.Reset();
    open_.Clear();
    shown_.Clear();
}

std::int64_t HitTimedBlocks::intervalUs()
{
    std::uint32_t cycles = 0, mantissa = 0, measTime = 0, power = 0;
    kernel_.D_GetAvgParam(&cycles, &mantissa, &measTime, &power);
    // The interval is mantissa × 10^(−power) seconds, in µs: mantissa 5 with power 1 gives 5 ×
    // 100000 = 500000.
    return std::int64_t(mantissa) * std::int64_t(std::llround(std::pow(10.0, 6.0 - double(power))));
}

// The result points into the kernel's own storage, so it must be used up before that storage
// changes.
std::vector<HitTimedBlocks::Arrival> HitTimedBlocks::arrivals() const
{
    const std::uint32_t channels = kernel_.H_GetMaxChannel();
    std::vector<const TAG_EV_DATA_OUT*> hits(channels, nullptr);
    std::vector<const std::uint32_t*> values(channels, nullptr);
    std::vector<std::uint32_t> counts(channels, 0), valueCounts(channels, 0), next(channels, 0);
    for (std::uint32_t c = 0; c < channels; ++c) {
        hits[c] = kernel_.D_GetEvData(c, &counts[c]);
        values[c] = kernel_.D_GetEvPos(c, &valueCounts[c]);
        if (hits[c] == nullptr)
            counts[c] = 0;
    }
    std::vector<Arrival> out;
    auto take = [&](std::uint32_t c) {
        // A hit without a companion value is still taken, with 0 in its place.
        const std::uint32_t i = next[c]++;
        out.push_back({c, &hits[c][i], values[c] != nullptr && i < valueCounts[c] ? values[c][i] : 0});
    };
    std::uint32_t ordered = 0;
    const std::uint16_t* order = kernel_.D_GetEvOrder(&ordered);
    // The list names only channels; next[] tells which hit of the channel is meant. With order 2,
    // 0, 2 the sequence is channel 2's first hit, channel 0's first, channel 2's second. Entries
    // for unknown or used-up channels are skipped.
    for (std::uint32_t k = 0; order != nullptr && k < ordered; ++k)
        if (order[k] < channels && next[order[k]] < counts[order[k]])
            take(order[k]);
    // Without the arrival list (or past it), the channels' hits meet in time order.
    for (;;) {
        // The value `channels` stands for "none found yet". The comparison is strict, so on equal
        // times the lower channel goes first.
        std::uint32_t earliest = channels;
        for (std::uint32_t c = 0; c < channels; ++c)
            if (next[c] < counts[c] &&
                (earliest == channels || AeTimeToMicros({hits[c][next[c]].sec, std::int32_t(hits[c][next[c]].usec)}) <
                                             AeTimeToMicros({hits[earliest][next[earliest]].sec,
                                                             std::int32_t(hits[earliest][next[earliest]].usec)})))
                earliest = c;
        if (earliest == channels)
            return out;
        take(earliest);
    }
}

void HitTimedBlocks::Cut(bool last, const std::function<void(bool last)>& locate)
{
    if (!timed_) {
        locate(last);
        return;
    }
    const std::int64_t length = intervalUs();
    for (const Arrival& arrival : arrivals()) {
        const std::int64_t at = AeTimeToMicros({arrival.hit->sec, std::int32_t(arrival.hit->usec)});
        // Intervals are handed over before the hit is added, so the hit that closes one falls into
        // the next. If Take answers 3, the first call shows the held hits and the other two show
        // empty blocks.
        for (int due = clock_.Take(at, length); due > 0; --due)
            hand(false, locate);
        // The hit is copied because it may wait in open_ after the kernel's block is gone.
        open_.Add(arrival.channel, *arrival.hit, arrival.value);
    }
    if (last) {
        // Runs even when no hits are held, so the groups still get their call with last set.
        hand(true, locate);
        // The run is over: whatever comes next (a reading for location) is cut already.
        clock_.Stop();
        timed_ = false;
    }
}

void HitTimedBlocks::hand(bool last, const std::function<void(bool last)>& locate)
{
    // Swapping moves the interval without copying hits. The callback must not keep pointers from
    // the getters, since shown_ is cleared as soon as it returns.
    std::swap(open_, shown_);
    open_.Clear();
    showing_ = true;
    locate(last);
    showing_ = false;
    shown_.Clear();
}

const TAG_EV_DATA_OUT* HitTimedBlocks::D_GetEvData(std::uint32_t channel, std::uint32_t* count) const
{
    if (!showing_)
        return kernel_.D_GetEvData(channel, count);
    *count = 0;
    // The block grows only up to the highest channel that had a hit, so a valid channel may lie
    // beyond its end; it reads as having no hits.
    if (channel >= shown_.hits.size() || shown_.hits[channel].empty())
        return nullptr;
    *count = std::uint32_t(shown_.hits[channel].size());
    return shown_.hits[channel].data();
}

const std::uint32_t* HitTimedBlocks::D_GetEvPos(std::uint32_t channel, std::uint32_t* count) const
{
    if (!showing_)
        return kernel_.D_GetEvPos(channel, count);
    *count = 0;
    if (channel >= shown_.values.size() || shown_.values[channel].empty())
        return nullptr;
    *count = std::uint32_t(shown_.values[channel].size());
    return shown_.values[channel].data();
}

const std::uint16_t* HitTimedBlocks::D_GetEvOrder(std::uint32_t* count) const
{
    if (!showing_)
        return kernel_.D_GetEvOrder(count);
    *count = std::uint32_t(shown_.order.size());
    return shown_.order.empty() ? nullptr : shown_.order.data();
}
