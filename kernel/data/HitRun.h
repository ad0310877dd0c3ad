#pragma once

#include "common/TagEvDataOut.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Hits of a data file that a replay takes together, straight from the reader's buffer: the
// quantities that every hit adds to the statistics and sums, column by column, so that each
// is gone over in one tight loop.
struct HitRun {
    static constexpr std::size_t kMost = 128;

    // Takes the hit whose record body lies at hitBody as hit i; its channel and its time in
    // microseconds the caller has read already.
    void Set(std::size_t i, const std::uint8_t* hitBody, std::uint16_t hitChannel, std::int64_t hitMicros)
    {
        body[i] = hitBody;
        channel[i] = hitChannel;
        micros[i] = hitMicros;
        std::memcpy(&amplitude[i], hitBody + offsetof(TAG_EV_DATA_OUT, amplitude), 2);
        std::memcpy(&counts[i], hitBody + offsetof(TAG_EV_DATA_OUT, counts), 2);
        std::memcpy(&flags[i], hitBody + offsetof(TAG_EV_DATA_OUT, flags), 2);
        std::memcpy(&gain[i], hitBody + offsetof(TAG_EV_DATA_OUT, gain), 4);
        std::memcpy(&duration[i], hitBody + offsetof(TAG_EV_DATA_OUT, duration), 4);
        std::memcpy(&riseTime[i], hitBody + offsetof(TAG_EV_DATA_OUT, riseTime), 4);
        // The 48-bit energy and the flags after it in one load: a load of six bytes would
        // wait for the two stores that assembled them.
        std::uint64_t energyAndFlags;
        std::memcpy(&energyAndFlags, hitBody + offsetof(TAG_EV_DATA_OUT, energy), 8);
        energy[i] = energyAndFlags & 0xFFFFFFFFFFFFu;
    }
    // A location coordinate of hit i: the float at `offset` in its record body.
    float Coordinate(std::size_t i, std::size_t offset) const
    {
        float value;
        std::memcpy(&value, body[i] + offset, sizeof value);
        return value;
    }
    // Hit i whole, for what only a few hits need.
    TAG_EV_DATA_OUT Hit(std::size_t i) const
    {
        TAG_EV_DATA_OUT hit;
        std::memcpy(&hit, body[i], sizeof hit);
        return hit;
    }

    std::size_t count = 0;
    const std::uint8_t* body[kMost];
    std::uint16_t channel[kMost];
    std::int64_t micros[kMost];
    std::uint16_t amplitude[kMost];
    std::uint16_t counts[kMost];
    std::uint16_t flags[kMost];
    std::int32_t gain[kMost];
    std::uint32_t duration[kMost];
    std::uint32_t riseTime[kMost];
    std::uint64_t energy[kMost];
    // The hit's energy times its channel's energy factor, worked out by the statistics.
    double factored[kMost];
};

static_assert(offsetof(TAG_EV_DATA_OUT, energy) + 8 <= sizeof(TAG_EV_DATA_OUT),
              "the energy's load stays inside the record");
