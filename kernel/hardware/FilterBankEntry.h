#pragma once

#include <cstdint>

// One filter bank loaded into a board's filter memory: channels choose a bank by their
// high-pass and low-pass frequencies and their sampling rate.
struct FilterBankEntry {
    std::uint32_t bank;            // bank number from the image file, 0 when none
    std::uint32_t slot;            // filter memory slot (the value the driver takes)
    std::uint32_t lowCut;          // kHz: the channel's high-pass frequency
    std::uint32_t highCut;         // kHz: the channel's low-pass frequency
    std::uint16_t kind;            // board kind
    std::uint32_t adcFrequency;    // kHz: the channel's sampling rate
    std::uint32_t type;            // 3, 8 or 11
};
