#pragma once

#include "common/TagAeTime.h"
#include "main/location/TagPulsePack.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#pragma pack(push, 1)
// One hit of the file as the time tests see it.
struct FilterTimeEvent {
    std::uint32_t sec;
    std::uint32_t usec;
    std::uint16_t channel;
    std::uint8_t amplitudeDb;
    std::uint8_t marks;  // bit 0 synchronous interference, bit 1 pulse pack
};
#pragma pack(pop)

static_assert(sizeof(FilterTimeEvent) == 12);

// The tests that look at a hit among the hits around it in time: synchronous interference
// (one disturbance reaching several channels at once) and pulse packs (bursts after a strong
// start pulse). Both mark all the file's hits at once on a compact table of their times,
// walking the channels' hits in time order (the earliest first; on equal times the lowest
// channel).
class TimeEventTable {
public:
    static constexpr std::uint8_t kSyncMark = 0x01;
    static constexpr std::uint8_t kPackMark = 0x02;

    // Room for up to `capacity` hits of `channels` channels (at most 2^32 - 1: the later hits
    // of a larger file get no entry), `expected` of them at once; false when the memory is
    // not there.
    bool Allocate(std::uint64_t capacity, std::uint32_t channels, std::uint64_t expected);
    void Free();

    // The next hit of the file while the table has room.
    void Add(std::uint32_t sec, std::uint32_t usec, std::uint16_t channel, std::int32_t amplitudeDb);
    // The marks of the hit with that index; 0 for a hit without an entry.
    std::uint8_t Marks(std::uint64_t index) const { return index < events_.size() ? events_[index].marks : 0; }
    const std::vector<FilterTimeEvent>& Events() const { return events_; }
    std::uint32_t ChannelEvents(std::uint32_t channel) const { return chanEventCount_[channel]; }

    // Groups of hits on different channels within maxDiff microseconds of the earliest are
    // marked whole; a hit alone is never marked.
    void MarkSyncInterference(std::uint32_t maxDiff);

    // Packs by the record; startChannel tells whether a 0-based channel may start one.
    void MarkPulsePacks(const TAG_PULSE_PACK& pack, const std::function<bool(std::uint32_t)>& startChannel);

private:
    // Hands visit the heap of the channels' current entries (earliest on top) and the step
    // that advances an entry's channel.
    template <typename Visit>
    void Walk(Visit visit);

    std::vector<FilterTimeEvent> events_;
    std::uint64_t capacity_ = 0;
    std::vector<std::uint32_t> chanEventCount_;
};

// The start channels of a pack's list "1,3,5-8": the 0-based channels named, ranges from
// the lower to the upper channel (either order). nameToChannel gives the 1-based channel a
// text names, 0 for none; only channels the file has count.
std::vector<bool> PackStartChannels(const TAG_PULSE_PACK& pack, std::uint32_t channels,
                                    const std::function<std::uint32_t(const std::string&)>& nameToChannel);
