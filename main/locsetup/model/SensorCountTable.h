#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The sensors of a planar group counted per channel: the nth sensor on a channel has the kind
// n − 1 (its ordinal on the channel). The table spans the channels of the system, or the group's
// sensor count when that is larger; a sensor on a channel beyond the table is not counted.
class SensorCountTable {
public:
    SensorCountTable(std::uint32_t channels, std::uint32_t sensors);

    std::size_t Size() const { return counts_.size(); }
    std::int32_t Count(std::uint32_t channel) const { return channel < counts_.size() ? counts_[channel] : 0; }
    void Add(std::uint32_t channel);
    void Remove(std::uint32_t channel);

    // Counts the first `count` sensors of the list.
    template <typename Sensor>
    void CountSensors(const std::vector<Sensor>& sensors, std::size_t count)
    {
        for (std::size_t i = 0; i < count && i < sensors.size(); ++i)
            Add(std::uint32_t(sensors[i].channel));
    }

    // The group's new sensors from the counts of the system's channels, in channel order, each
    // keeping the position of the old sensor of the same channel and ordinal (of the first
    // `oldCount` old ones); the last word takes the channel's colour.
    template <typename Sensor, typename Colour>
    std::vector<Sensor> Rebuild(const std::vector<Sensor>& old, std::size_t oldCount, Colour colourOf) const
    {
        std::vector<Sensor> built;
        for (std::uint32_t channel = 0; channel < channels_ && channel < counts_.size(); ++channel)
            for (std::int32_t ordinal = 0; ordinal < counts_[channel]; ++ordinal) {
                Sensor s{};
                s.channel = std::int32_t(channel);
                s.kind = ordinal;
                for (std::size_t i = 0; i < oldCount && i < old.size(); ++i)
                    if (old[i].channel == s.channel && old[i].kind == ordinal) {
                        s = old[i];
                        break;
                    }
                s.colour = colourOf(channel);
                built.push_back(s);
            }
        return built;
    }

private:
    std::uint32_t channels_;
    std::vector<std::int32_t> counts_;
};
