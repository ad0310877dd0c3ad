#pragma once

#include <cstdint>

// What one averaged hardware record adds to its channel's interval accumulator. The data
// manager counts the record for its code, keeps `ticks` as the ticks last accumulated for the
// code, and adds the fields of that code.
struct AvgContribution {
    std::uint16_t code = 0;          // TAG_HW_AVG_AE or TAG_HW_AVG_AUX
    std::uint32_t ticks = 0;
    // TAG_HW_AVG_AE
    std::uint32_t noiseSamples = 0;
    std::uint32_t noiseLevel = 0;
    std::uint32_t events = 0;
    std::uint32_t lostEvents = 0;
    // TAG_HW_AVG_AUX
    std::uint32_t durationSum = 0;
    std::uint32_t amplitudeSum = 0;
    std::uint32_t riseTimeSum = 0;
    std::uint32_t tigSum = 0;
    bool raiseMaxAmplitude = false;  // the maximum-amplitude option is on
    std::int16_t maxAmplitude = 0;   // raise the interval's maximum to this when larger
    // Either code, by the channel's energy mode.
    double energy = 0;
};
