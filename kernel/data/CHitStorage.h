#pragma once

#include "kernel/data/DataRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The hits of the current cycle, per channel and in arrival order, for location. Each
// channel's buffer starts with room for 1,024 hits and doubles when a hit arrives at a full
// buffer; a parallel buffer keeps each hit's file position (0 for live hits). Emptied at the
// end of every cycle.
//
// A cycle's end is told to the windows with the data manager's lock let go, and when another
// thread than the data thread ends it (a stop, a restart) the data thread goes on storing
// meanwhile: a buffer that doubles then frees what the windows are reading. So the cycle's
// hits are handed over whole (BeginHandOver): until EndHandOver the readers see them and
// nothing else, and the hits stored meanwhile go into buffers of their own.
class CHitStorage {
public:
    static constexpr std::uint32_t kInitialCapacity = 1024;

    // Rebuilds the storage for channelCount channels; false when memory ran out (the storage
    // is then empty and refuses hits).
    bool Create(std::uint32_t channelCount);
    void Free();
    std::uint32_t ChannelCount() const { return static_cast<std::uint32_t>(filling_.channels.size()); }

    enum class AddResult { Added, BadChannel, NoMemory };
    // Appends the hit to its channel (the record's channel field) and its channel to the
    // arrival list. When a full buffer cannot grow the hit is not kept.
    AddResult Add(const TAG_EV_DATA_OUT& hit, std::uint32_t filePosition);
    // Every channel's count and the arrival list become 0 (capacities stay), the hits handed
    // over included.
    void ResetCycle();

    // The hits stored so far are the ones the readers see, and stay as they are, until
    // EndHandOver; hits added meanwhile wait apart for the next cycle.
    void BeginHandOver();
    // The handed hits are gone: the readers see the hits stored since BeginHandOver.
    void EndHandOver();

    // The channel's hits and their number; null for a channel beyond the count.
    const TAG_EV_DATA_OUT* Hits(std::uint32_t channel, std::uint32_t* count) const;
    std::uint32_t Capacity(std::uint32_t channel) const;
    const std::uint32_t* Positions(std::uint32_t channel, std::uint32_t* count) const;
    // One channel index per stored hit, in arrival order.
    const std::uint16_t* Order(std::uint32_t* count) const;
    std::uint32_t Total() const { return static_cast<std::uint32_t>(shown().order.size()); }

private:
    struct Channel {
        std::vector<TAG_EV_DATA_OUT> hits;   // size = capacity
        std::vector<std::uint32_t> positions; // size = capacity
        std::uint32_t count = 0;
    };
    struct Block {
        std::vector<Channel> channels;
        std::vector<std::uint16_t> order;
        bool Create(std::uint32_t channelCount);
        void Free();
        void Reset();
        bool Empty() const { return order.empty(); }
    };

    static bool grow(Channel& channel);
    const Block& shown() const { return handing_ ? handed_ : filling_; }

    // Where Add stores.
    Block filling_;
    // The hits of the cycle whose end is being told.
    Block handed_;
    bool handing_ = false;
};
