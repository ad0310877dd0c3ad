/*
 * Stores hits per channel in two blocks, so that one can be read while the other is filled. Add
 * writes to filling_, while the readers go through shown(), which picks handed_ between
 * BeginHandOver and EndHandOver and filling_ otherwise. The class takes no lock of its own.
 */
#include "kernel/data/CHitStorage.h"

#include <new>
#include <utility>

bool CHitStorage::Block::Create(std::uint32_t channelCount)
{
    try {
        channels.resize(channelCount);
        for (Channel& channel : channels) {
            channel.hits.resize(kInitialCapacity);
            channel.positions.resize(kInitialCapacity);
        }
        order.reserve(std::size_t(kInitialCapacity) * channelCount);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CHitStorage::Block::Free()
{
    channels.clear();
    channels.shrink_to_fit();
    order.clear();
    order.shrink_to_fit();
}

void CHitStorage::Block::Reset()
{
    // The vectors keep their size, so old records stay in place beyond count and are overwritten
    // by later hits.
    for (Channel& channel : channels)
        channel.count = 0;
    order.clear();
}

bool CHitStorage::Create(std::uint32_t channelCount)
{
    Free();
    // A block that fails halfway keeps what it had allocated, so a failure of either one frees
    // both.
    if (!filling_.Create(channelCount) || !handed_.Create(channelCount)) {
        Free();
        return false;
    }
    return true;
}

void CHitStorage::Free()
{
    filling_.Free();
    handed_.Free();
    handing_ = false;
}

bool CHitStorage::grow(Channel& channel)
{
    try {
        const std::size_t capacity = channel.hits.size() * 2;
        channel.hits.resize(capacity);
        channel.positions.resize(capacity);
    } catch (const std::bad_alloc&) {
        channel.positions.resize(channel.hits.size());
        return false;
    }
    return true;
}

CHitStorage::AddResult CHitStorage::Add(const TAG_EV_DATA_OUT& hit, std::uint32_t filePosition)
{
    if (hit.channel >= filling_.channels.size())
        return AddResult::BadChannel;
    Channel& channel = filling_.channels[hit.channel];
    if (channel.count == channel.hits.size() && !grow(channel))
        return AddResult::NoMemory;
    // The arrival entry goes in before the hit is counted: if it fails, count is unchanged, and
    // the length of order still equals the sum of the channel counts.
    try {
        filling_.order.push_back(hit.channel);
    } catch (const std::bad_alloc&) {
        return AddResult::NoMemory;
    }
    channel.hits[channel.count] = hit;
    channel.positions[channel.count] = filePosition;
    ++channel.count;
    return AddResult::Added;
}

// A hand-over under way stays under way: handing_ is not touched, so readers see the emptied
// handed_ until EndHandOver.
void CHitStorage::ResetCycle()
{
    filling_.Reset();
    handed_.Reset();
}

void CHitStorage::BeginHandOver()
{
    // The buffers handed over last time are empty since: they take the hits that come now.
    handed_.Reset();
    // Swapping vectors exchanges their buffers without moving elements, so pointers the readers
    // already hold stay valid.
    std::swap(filling_, handed_);
    handing_ = true;
}

void CHitStorage::EndHandOver()
{
    handing_ = false;
    handed_.Reset();
    // Nothing came meanwhile (the data thread itself told the end): the buffers that grew to
    // the cycle's size keep taking the hits.
    if (filling_.Empty())
        std::swap(filling_, handed_);
}

const TAG_EV_DATA_OUT* CHitStorage::Hits(std::uint32_t channel, std::uint32_t* count) const
{
    const Block& block = shown();
    if (channel >= block.channels.size()) {
        if (count)
            *count = 0;
        return nullptr;
    }
    if (count)
        *count = block.channels[channel].count;
    // Only the first count elements are hits of this cycle; the vector's size is the capacity.
    return block.channels[channel].hits.data();
}

std::uint32_t CHitStorage::Capacity(std::uint32_t channel) const
{
    const Block& block = shown();
    return channel < block.channels.size() ? static_cast<std::uint32_t>(block.channels[channel].hits.size()) : 0;
}

const std::uint32_t* CHitStorage::Positions(std::uint32_t channel, std::uint32_t* count) const
{
    const Block& block = shown();
    if (channel >= block.channels.size()) {
        if (count)
            *count = 0;
        return nullptr;
    }
    if (count)
        *count = block.channels[channel].count;
    return block.channels[channel].positions.data();
}

// The nth appearance of a channel here belongs to its nth stored hit: 2, 0, 2 means Hits(2)[0],
// Hits(0)[0], Hits(2)[1].
const std::uint16_t* CHitStorage::Order(std::uint32_t* count) const
{
    const Block& block = shown();
    if (count)
        *count = static_cast<std::uint32_t>(block.order.size());
    return block.order.data();
}
