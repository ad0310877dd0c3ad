#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CHardModule;

// One consistent state of the channel list and the board tables. A table is never changed
// once published: a change builds a new one and publishes it whole, so a reader on another
// thread (the data thread decodes records while the module configuration thread rebuilds the
// channels) always sees a complete table, and the channel objects it holds stay alive.
struct HardTopology {
    std::vector<std::shared_ptr<CHardModule>> channels;   // in channel index order
    std::vector<std::uint32_t> boardChannels;             // by board position
    std::vector<std::uint32_t> boardNames;                // by board position
    std::vector<std::uint16_t> boardAddresses;            // by board position
    std::vector<std::uint16_t> boardKinds;                // by board position
    std::vector<std::uint32_t> boardFlags;                // by board position; bit 1: fast mode

    std::uint32_t ChannelCount() const { return static_cast<std::uint32_t>(channels.size()); }
};
