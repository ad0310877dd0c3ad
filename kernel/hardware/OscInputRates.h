#pragma once

#include <cstdint>
#include <vector>

// The sampling rates of the oscillogram inputs in a configuration's channel settings block,
// checked when a configuration is read. The rate divides every wave's time axis and length and
// the scale sent to the module, and is copied into every waveform the input records: a rate of
// 0, or one above any an input can have, which only a damaged or hand-edited file holds, is
// replaced by the standard rate of the channel's board kind before anything uses it.
class OscInputRates {
public:
    struct Repair {
        std::uint32_t channel = 0;  // channel index
        std::uint32_t input = 0;    // 0 or 1
        std::uint32_t was = 0;      // kHz as read
        std::uint32_t now = 0;      // kHz as used
    };

    static bool Possible(std::uint32_t rateKHz);
    // Repairs every record of the block (profileCount records per channel, the block whole
    // channels); one repair per channel and input, of the first profile that needed it.
    static std::vector<Repair> RepairBlock(std::vector<std::uint8_t>& block, std::uint32_t profileCount);
};
