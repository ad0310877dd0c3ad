/*
 * Marks hits that arrive nearly together on several channels or that belong to pulse packs, using
 * a compact table of time entries. Allocate sets the limits, Add fills the table, and the two
 * marking passes read it through Walk, which merges the channels into one time order with a heap.
 * That order holds only if each channel's entries were added in time order. PackStartChannels
 * turns a pack's channel list into one flag per channel.
 */
#include "main/post/filter/engine/TimeEventTable.h"

#include "common/AeTimeCompare.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <queue>
#include <string>

namespace {

TAG_AETIME TimeOf(const FilterTimeEvent& e)
{
    return TAG_AETIME{e.sec, static_cast<std::int32_t>(e.usec)};
}

// The walk takes the earliest current entry; among equal times the lowest channel.
struct Current {
    std::int32_t sec;
    std::uint32_t usec;
    std::uint32_t channel;
    std::size_t index;
    bool operator>(const Current& o) const
    {
        if (sec != o.sec)
            return sec > o.sec;
        if (usec != o.usec)
            return usec > o.usec;
        return channel > o.channel;
    }
};

} // namespace

bool TimeEventTable::Allocate(std::uint64_t capacity, std::uint32_t channels, std::uint64_t expected)
{
    Free();
    // The cap keeps every index below UINT32_MAX, which Walk uses as its end of chain.
    capacity = std::min<std::uint64_t>(capacity, UINT32_MAX - 1);
    try {
        events_.reserve(std::min(capacity, expected));
        chanEventCount_.assign(channels, 0);
    } catch (const std::bad_alloc&) {
        Free();
        return false;
    } catch (const std::length_error&) {
        Free();
        return false;
    }
    // Set last: after a failure the capacity stays 0 and Add takes nothing.
    capacity_ = capacity;
    return true;
}

void TimeEventTable::Free()
{
    events_.clear();
    events_.shrink_to_fit();
    chanEventCount_.clear();
    capacity_ = 0;
}

void TimeEventTable::Add(std::uint32_t sec, std::uint32_t usec, std::uint16_t channel, std::int32_t amplitudeDb)
{
    if (events_.size() >= capacity_)
        return;
    try {
        events_.push_back({sec, usec, channel, static_cast<std::uint8_t>(amplitudeDb), 0});
    } catch (const std::bad_alloc&) {
        // The later hits get no entry, as in a table that is full.
        capacity_ = events_.size();
        return;
    }
    // A hit of a channel outside the table keeps its entry but is not counted, and Walk passes
    // over it, so it is never marked.
    if (channel < chanEventCount_.size())
        ++chanEventCount_[channel];
}

template <typename Visit>
void TimeEventTable::Walk(Visit visit)
{
    const std::uint32_t channels = static_cast<std::uint32_t>(chanEventCount_.size());
    // Each entry links to the next entry of its channel, so advancing a channel is one step
    // whatever the other channels hold; the heap holds every active channel's current entry.
    constexpr std::uint32_t kEnd = UINT32_MAX;
    std::vector<std::uint32_t> next(events_.size(), kEnd);
    std::vector<std::uint32_t> first(channels, kEnd);
    // Going backwards leaves first[k] at the channel's earliest entry and the links pointing
    // forward: for channel 3 at entries 2, 5 and 9, first[3] is 2, next[2] is 5 and next[5] is 9.
    for (std::size_t i = events_.size(); i-- > 0;) {
        const std::uint16_t k = events_[i].channel;
        if (k >= channels)
            continue;
        next[i] = first[k];
        first[k] = static_cast<std::uint32_t>(i);
    }
    std::priority_queue<Current, std::vector<Current>, std::greater<Current>> heap;
    const auto push = [&](std::uint32_t k, std::uint32_t index) {
        if (index == kEnd)
            return;
        const FilterTimeEvent& e = events_[index];
        heap.push({static_cast<std::int32_t>(e.sec), e.usec, k, index});
    };
    for (std::uint32_t k = 0; k < channels; ++k)
        push(k, first[k]);
    const auto advance = [&](const Current& current) { push(current.channel, next[current.index]); };
    // The visitor pops entries itself and must advance each one it pops, or the rest of that
    // channel is never seen.
    visit(heap, advance);
}

void TimeEventTable::MarkSyncInterference(std::uint32_t maxDiff)
{
    if (events_.empty())
        return;
    Walk([&](auto& heap, const auto& advance) {
        std::vector<Current> group;
        while (!heap.empty()) {
            const Current reference = heap.top();
            heap.pop();
            const TAG_AETIME at = TimeOf(events_[reference.index]);
            // Every other channel's current entry close enough to the reference: all of them
            // are at the top of the heap, since none is earlier than the reference.
            group.clear();
            while (!heap.empty() && AeTimeDiffExceeds(at, TimeOf(events_[heap.top().index]), maxDiff) == 0) {
                group.push_back(heap.top());
                heap.pop();
            }
            // Advancing only once the group is complete keeps a channel from joining twice.
            // Grouped entries are used up and never become references: with maxDiff 100 and single
            // hits on three channels at 0, 80 and 150, the first two are marked and the third,
            // compared with nothing later, is not.
            for (const Current& other : group) {
                events_[other.index].marks |= kSyncMark;
                advance(other);
            }
            if (!group.empty())
                events_[reference.index].marks |= kSyncMark;
            advance(reference);
        }
    });
}

void TimeEventTable::MarkPulsePacks(const TAG_PULSE_PACK& pack, const std::function<bool(std::uint32_t)>& startChannel)
{
    if (events_.empty())
        return;
    enum class State { Idle, InPack, DeadTime };
    const std::uint64_t duration = pack.packDuration;
    // Both limits run from the pack's start. With a duration of 1000 and a dead time of 5000, hits
    // up to 1000 belong to the pack and, if it had pulses, those up to 6000 are skipped; one at
    // 6001 may start a new pack.
    const std::uint64_t withDead = duration + pack.deadTime;
    const std::uint32_t channels = static_cast<std::uint32_t>(chanEventCount_.size());
    std::vector<std::int64_t> slot(channels, -1);
    State state = State::Idle;
    TAG_AETIME packStart{};
    std::uint32_t p = 0;
    std::size_t s = 0;
    std::uint32_t pulses = 0;
    bool startsMark = false;

    // The start is marked only here, since it needs at least one pulse after it. The pulse count
    // is left standing because the walk still reads it to decide on the dead time.
    const auto endPack = [&] {
        if (pulses != 0 && startsMark)
            events_[s].marks |= kPackMark;
        std::fill(slot.begin(), slot.end(), -1);
    };
    const auto mark = [&](std::size_t index) {
        if (startsMark)
            events_[index].marks |= kPackMark;
    };
    const auto choose = [&](std::size_t index, std::uint32_t k) {
        FilterTimeEvent& e = events_[index];
        switch (pack.pulseChoice) {
        case 0:
            mark(index);
            ++pulses;
            break;
        case 1:
        case 2:
            // The start hit already fills its own channel's slot, so later hits of that channel
            // are not chosen. Choice 1 keeps the first hit of each other channel, choice 2 the
            // loudest: with 50, 60 and 60 dB the mark moves to the second hit and the tie leaves
            // it there.
            if (slot[k] < 0) {
                mark(index);
                ++pulses;
                slot[k] = static_cast<std::int64_t>(index);
            } else if (pack.pulseChoice == 2 && k != p &&
                       e.amplitudeDb > events_[static_cast<std::size_t>(slot[k])].amplitudeDb) {
                mark(index);
                events_[static_cast<std::size_t>(slot[k])].marks &= static_cast<std::uint8_t>(~kPackMark);
                slot[k] = static_cast<std::int64_t>(index);
            }
            break;
        // Counted but not marked, so only the pack's start can get a mark.
        case 3: ++pulses; break;
        default: break;
        }
    };
    const auto examineIdle = [&](std::size_t index, std::uint32_t k) {
        const FilterTimeEvent& e = events_[index];
        if (e.amplitudeDb < pack.startAmplitudeDb)
            return;
        packStart = TimeOf(e);
        p = k;
        s = index;
        pulses = 0;
        // A pack begun on a channel that is not chosen still runs its course and takes up hits,
        // but marks nothing.
        startsMark = startChannel(k);
        slot[k] = static_cast<std::int64_t>(index);
        state = State::InPack;
    };

    Walk([&](auto& heap, const auto& advance) {
        while (!heap.empty()) {
            const Current current = heap.top();
            heap.pop();
            const std::size_t index = current.index;
            const std::uint32_t k = current.channel;
            const std::uint64_t d = AeTimeDiffAbs(packStart, TimeOf(events_[index]));
            if (state == State::InPack) {
                if (d <= duration) {
                    choose(index, k);
                } else {
                    endPack();
                    if (pulses != 0 && d <= withDead)
                        state = State::DeadTime;
                    else {
                        // Reached when the pack had no pulses, and so no dead time, or when the
                        // hit lies beyond it; this same hit may then start the next pack.
                        state = State::Idle;
                        examineIdle(index, k);
                    }
                }
            } else if (state == State::DeadTime) {
                if (d > withDead) {
                    state = State::Idle;
                    examineIdle(index, k);
                }
            } else {
                examineIdle(index, k);
            }
            advance(current);
        }
    });
    // No later entry closes a pack still open at the end of the table, so its start would
    // otherwise stay unmarked.
    if (state == State::InPack)
        endPack();
}

std::vector<bool> PackStartChannels(const TAG_PULSE_PACK& pack, std::uint32_t channels,
                                    const std::function<std::uint32_t(const std::string&)>& nameToChannel)
{
    std::vector<bool> start(channels, pack.startChannelMode == 0);
    if (pack.startChannelMode == 0)
        return start;
    const std::size_t length = std::find(pack.channelList, pack.channelList + sizeof pack.channelList, '\0') -
                               pack.channelList;
    const std::string list(pack.channelList, length);
    std::size_t from = 0;
    while (from <= list.size()) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        const std::string piece = list.substr(from, comma - from);
        from = comma + 1;
        if (piece.empty())
            continue;
        const std::size_t first = piece.find('-');
        if (first == std::string::npos) {
            const std::uint32_t channel = nameToChannel(piece);
            // Channel numbers count from 1, with 0 for a name not found, while the flags count
            // from 0.
            if (channel >= 1 && channel <= channels)
                start[channel - 1] = true;
            continue;
        }
        const std::uint32_t a = nameToChannel(piece.substr(0, first));
        const std::uint32_t b = nameToChannel(piece.substr(piece.rfind('-') + 1));
        // The ends may come in either order and are cut to the existing channels: if the names are
        // plain numbers, "8-5" among 6 channels sets channels 5 and 6.
        const std::uint32_t low = std::max<std::uint32_t>(std::min(a, b), 1);
        const std::uint32_t high = std::min(std::max(a, b), channels);
        for (std::uint32_t c = low; c <= high; ++c)
            start[c - 1] = true;
    }
    return start;
}
