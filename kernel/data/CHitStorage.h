#pragma once

#include "kernel/data/DataRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The hits of the current cycle, per channel and in arrival order, for location. Each
// channel's buffer starts with room for 1,024 hits and doubles when a hit arrives at a full
// buffer; a parallel buffer keeps each hit's file position (0 for live hits). Emptied at the
// end of every cycle.
class CHitStorage {
public:
    static constexpr std::uint32_t kInitialCapacity = 1024;

    // Rebuilds the storage for channelCount channels; false when memory ran out (the storage
    // is then empty and refuses hits).
    bool Create(std::uint32_t channelCount);
    void Free();
    std::uint32_t ChannelCount() const { return static_cast<std::uint32_t>(channels_.size()); }

    enum class AddResult { Added, BadChannel, NoMemory };
    // Appends the hit to its channel (the record's channel field) and its channel to the
    // arrival list. When a full buffer cannot grow the hit is not kept.
    AddResult Add(const TAG_EV_DATA_OUT& hit, std::uint32_t filePosition);
    // Every channel's count and the arrival list become 0 (capacities stay).
    void ResetCycle();

    // The channel's hits and their number; null for a channel beyond the count.
    const TAG_EV_DATA_OUT* Hits(std::uint32_t channel, std::uint32_t* count) const;
    std::uint32_t Capacity(std::uint32_t channel) const;
    const std::uint32_t* Positions(std::uint32_t channel, std::uint32_t* count) const;
    // One channel index per stored hit, in arrival order.
    const std::uint16_t* Order(std::uint32_t* count) const;
    std::uint32_t Total() const { return static_cast<std::uint32_t>(order_.size()); }

private:
    struct Channel {
        std::vector<TAG_EV_DATA_OUT> hits;   // size = capacity
        std::vector<std::uint32_t> positions; // size = capacity
        std::uint32_t count = 0;
    };

    bool grow(Channel& channel);

    std::vector<Channel> channels_;
    std::vector<std::uint16_t> order_;
};
