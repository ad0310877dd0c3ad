/*
 * Compares and reorders the three corners of a triangle record. The strict tests share SameValues,
 * and SwapChannels3 ends in SortThree so that the record stays in channel order.
 */
#include "main/locsetup/model/TriangleRecord.h"

#include <utility>

namespace {

bool SameValues(const std::int32_t p[3], const std::int32_t q[3])
{
    bool claimed[3] = {};
    int count = 0;
    // There is no break after a claim: one value may take several places.
    for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l)
            if (p[k] == q[l] && !claimed[l]) {
                claimed[l] = true;
                ++count;
            }
    return count == 3;
}

} // namespace

void SortThree(TAG_LOC_TRIANGLE& zone)
{
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (int place = 0; place < 2; ++place)
            if (static_cast<std::uint32_t>(zone.channel[place]) >
                static_cast<std::uint32_t>(zone.channel[place + 1])) {
                std::swap(zone.channel[place], zone.channel[place + 1]);
                std::swap(zone.sensor[place], zone.sensor[place + 1]);
                exchanged = true;
            }
    }
}

void SwapChannels3(TAG_LOC_TRIANGLE& zone, std::int32_t a, std::int32_t b)
{
    // The else keeps a channel just changed to b from being changed back.
    for (std::int32_t& channel : zone.channel) {
        if (channel == a)
            channel = b;
        else if (channel == b)
            channel = a;
    }
    SortThree(zone);
}

bool SameSensorTriple(const std::int32_t p[3], const std::int32_t q[3])
{
    return SameValues(p, q);
}

bool SameTriangle(const TAG_LOC_TRIANGLE& a, const TAG_LOC_TRIANGLE& b)
{
    return SameValues(a.channel, b.channel);
}

bool SameTriangleLoose(const TAG_LOC_TRIANGLE& a, const TAG_LOC_TRIANGLE& b)
{
    // Repeated channels count once per pair, so (1, 1, 2) against itself gives 5 and is false.
    int count = 0;
    for (const std::int32_t channel : a.channel)
        for (const std::int32_t other : b.channel)
            count += channel == other ? 1 : 0;
    return count == 3;
}
