#pragma once

#include "common/TagEvDataOut.h"

#include <cstdint>

// The hits of a channel that no averaged record has counted yet: those decoded since its last
// averaged records. The modules close no averaging period at their stop, so the hits of the
// period a stop cuts short are counted from the hits themselves, as a reading of the
// recording counts every interval.
struct UncountedHits {
    std::uint32_t events = 0;
    std::uint32_t amplitudeSum = 0;
    std::uint32_t durationSum = 0;
    std::uint32_t riseTimeSum = 0;
    std::uint32_t tigSum = 0;

    void Add(const TAG_EV_DATA_OUT& hit)
    {
        ++events;
        amplitudeSum += hit.amplitude;
        durationSum += hit.duration;
        riseTimeSum += hit.riseTime;
        tigSum += hit.counts;
    }
    // An averaged record counted the hits before it: its events (the first record of a
    // period) or its sums (the second).
    void CountedEvents() { events = 0; }
    void CountedSums() { amplitudeSum = durationSum = riseTimeSum = tigSum = 0; }
    void Merge(const UncountedHits& more)
    {
        events += more.events;
        amplitudeSum += more.amplitudeSum;
        durationSum += more.durationSum;
        riseTimeSum += more.riseTimeSum;
        tigSum += more.tigSum;
    }
    // What of an averaged record's value (from one of these sums) these hits make up, when they
    // are counted already: the rest is new. The sum is then spent.
    static std::uint32_t Beyond(std::uint32_t recordValue, std::uint32_t& counted)
    {
        const std::uint32_t off = recordValue < counted ? recordValue : counted;
        counted = 0;
        return recordValue - off;
    }
};
