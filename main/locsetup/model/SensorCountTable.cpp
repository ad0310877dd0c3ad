/*
 * Sizes the per-channel counts once, at construction; later changes outside that range are ignored
 * and a count at zero stays there.
 */
#include "main/locsetup/model/SensorCountTable.h"

#include <algorithm>

SensorCountTable::SensorCountTable(std::uint32_t channels, std::uint32_t sensors)
    : channels_(channels), counts_(std::max(channels, sensors), 0)
{
}

void SensorCountTable::Add(std::uint32_t channel)
{
    if (channel < counts_.size())
        ++counts_[channel];
}

void SensorCountTable::Remove(std::uint32_t channel)
{
    if (channel < counts_.size() && counts_[channel] > 0)
        --counts_[channel];
}
