#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The per-channel conversion tables of a recorded file, taken from its own configuration
// image: one entry per channel (k1 and k2 four per channel).
struct ExportChannels {
    double din = 1.0;
    std::vector<double> adcStep;
    std::vector<double> gainDb;
    std::vector<std::uint32_t> energyDivisor;  // 1000 for a channel whose value is 0
    std::vector<double> k1;
    std::vector<double> k2;
    std::vector<std::uint16_t> parametric;     // 0: no parametric input
    std::vector<std::string> name;             // the channel's name as the filters show it
    std::vector<std::string> radioSuffix;      // "[R%02d]" or empty

    std::size_t Count() const { return adcStep.size(); }
};
