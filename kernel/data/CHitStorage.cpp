#include "kernel/data/CHitStorage.h"

#include <new>

bool CHitStorage::Create(std::uint32_t channelCount)
{
    Free();
    try {
        channels_.resize(channelCount);
        for (Channel& channel : channels_) {
            channel.hits.resize(kInitialCapacity);
            channel.positions.resize(kInitialCapacity);
        }
        order_.reserve(std::size_t(kInitialCapacity) * channelCount);
    } catch (const std::bad_alloc&) {
        Free();
        return false;
    }
    return true;
}

void CHitStorage::Free()
{
    channels_.clear();
    channels_.shrink_to_fit();
    order_.clear();
    order_.shrink_to_fit();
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
    if (hit.channel >= channels_.size())
        return AddResult::BadChannel;
    Channel& channel = channels_[hit.channel];
    if (channel.count == channel.hits.size() && !grow(channel))
        return AddResult::NoMemory;
    try {
        order_.push_back(hit.channel);
    } catch (const std::bad_alloc&) {
        return AddResult::NoMemory;
    }
    channel.hits[channel.count] = hit;
    channel.positions[channel.count] = filePosition;
    ++channel.count;
    return AddResult::Added;
}

void CHitStorage::ResetCycle()
{
    for (Channel& channel : channels_)
        channel.count = 0;
    order_.clear();
}

const TAG_EV_DATA_OUT* CHitStorage::Hits(std::uint32_t channel, std::uint32_t* count) const
{
    if (channel >= channels_.size()) {
        if (count)
            *count = 0;
        return nullptr;
    }
    if (count)
        *count = channels_[channel].count;
    return channels_[channel].hits.data();
}

std::uint32_t CHitStorage::Capacity(std::uint32_t channel) const
{
    return channel < channels_.size() ? static_cast<std::uint32_t>(channels_[channel].hits.size())
                                      : 0;
}

const std::uint32_t* CHitStorage::Positions(std::uint32_t channel, std::uint32_t* count) const
{
    if (channel >= channels_.size()) {
        if (count)
            *count = 0;
        return nullptr;
    }
    if (count)
        *count = channels_[channel].count;
    return channels_[channel].positions.data();
}

const std::uint16_t* CHitStorage::Order(std::uint32_t* count) const
{
    if (count)
        *count = static_cast<std::uint32_t>(order_.size());
    return order_.data();
}
