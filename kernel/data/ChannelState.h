#pragma once

#include "common/TagAeTime.h"
#include "kernel/data/CNoiseHistory.h"
#include "kernel/data/DataRecords.h"
#include "kernel/data/UncountedHits.h"

#include <cstdint>

// What the decoders add up for one channel during an averaging interval.
struct ChannelAccumulator {
    std::uint32_t avgRecords = 0;   // 0xAF31 records
    std::uint32_t auxRecords = 0;   // 0xAF51 records
    std::uint32_t lastAvgTicks = 0;
    std::uint32_t lastAuxTicks = 0;
    double energy = 0;
    std::int16_t maxAmplitude = 0;
    std::uint32_t amplitudeSum = 0;
    std::uint32_t events = 0;
    std::uint32_t durationSum = 0;
    std::uint32_t riseTimeSum = 0;
    std::uint32_t tigSum = 0;
    std::uint32_t noiseSum = 0;
    std::uint32_t noiseSamples = 0;
    std::uint32_t waveforms = 0;
    std::uint32_t lostEvents = 0;
    std::int32_t hitMaxAmplitude = 0;       // the hit with the largest amplitude …
    std::int32_t hitMaxAmplitudeCounts = 0; // … and its counts
    std::int32_t hitMaxCountsAmplitude = 0; // the hit with the most counts: its amplitude …
    std::int32_t hitMaxCounts = 0;          // … and its counts
    std::uint16_t radio[5] = {};
};

// Sums of the four parametric inputs and their sample counts.
struct ParametricAccumulator {
    std::uint32_t count[4] = {};
    std::uint32_t sum[4] = {};
};

// Everything the data manager keeps per channel besides the hits and the averages. (The
// averaged record under construction and the continuity of the averaged records are the
// decoder's own.)
struct ChannelState {
    ChannelAccumulator current;
    ChannelAccumulator previous;
    ParametricAccumulator parametric;
    CNoiseHistory noise;
    UncountedHits uncounted;
    // The hits a pause counted into the interval it ended: the modules' next averaged records
    // of the channel (the period the pause cut, closed after Continue) count them again, and
    // they are taken off those.
    UncountedHits countedAtPause;

    // The hits no averaged record counted into the current interval; whether it holds any
    // hit or averaged record now.
    bool CountUncounted()
    {
        current.events += uncounted.events;
        current.amplitudeSum += uncounted.amplitudeSum;
        current.durationSum += uncounted.durationSum;
        current.riseTimeSum += uncounted.riseTimeSum;
        current.tigSum += uncounted.tigSum;
        uncounted = UncountedHits{};
        return current.events != 0 || current.avgRecords != 0;
    }
    bool CountUncountedAtPause()
    {
        countedAtPause.Merge(uncounted);
        return CountUncounted();
    }
};
