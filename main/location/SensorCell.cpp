/*
 * Compares, sorts and renumbers four-sensor cells. A sensor value and its channel share a place,
 * so sorting moves them together; the comparisons return 1 or 0, never a count.
 */
#include "main/location/SensorCell.h"

#include <utility>

namespace {

int sameValues(const std::uint32_t (&a)[4], const std::uint32_t (&b)[4])
{
    bool used[4] = {};
    int count = 0;
    // With a = {1,2,3,4} and b = {1,1,2,3}, the 1 takes two places and the result is 1; the other
    // way round only three are taken, giving 0.
    for (const std::uint32_t value : a)
        for (int place = 0; place < 4; ++place)
            if (value == b[place] && !used[place]) {
                used[place] = true;
                ++count;
            }
    return count == 4 ? 1 : 0;
}

} // namespace

int SameMembers4(const SensorCell4& a, const SensorCell4& b)
{
    return sameValues(a.sensors, b.sensors);
}

int SameChannels4(const SensorCell4& a, const SensorCell4& b)
{
    return sameValues(a.channels, b.channels);
}

int CountCommonChannels4(const SensorCell4& a, const SensorCell4& b)
{
    int count = 0;
    // Places are not marked as used here: {1,1,2,3} against itself makes six pairs, so the result
    // is 0.
    for (const std::uint32_t channel : a.channels)
        for (const std::uint32_t other : b.channels)
            count += channel == other ? 1 : 0;
    return count == 4 ? 1 : 0;
}

void SortChannels4(SensorCell4& a)
{
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (int place = 0; place < 3; ++place)
            if (a.channels[place] > a.channels[place + 1]) {
                std::swap(a.channels[place], a.channels[place + 1]);
                std::swap(a.sensors[place], a.sensors[place + 1]);
                exchanged = true;
            }
    }
}

void SwapChannels4(SensorCell4& a, std::uint32_t k1, std::uint32_t k2)
{
    for (std::uint32_t& channel : a.channels) {
        // The else keeps a channel just changed to k2 from being changed back.
        if (channel == k1)
            channel = k2;
        else if (channel == k2)
            channel = k1;
    }
    SortChannels4(a);
}
