#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

// The record a print command and the print setup dialog exchange: page options, header and
// footer, the windows that can be printed (titles and windows, in the same order) and the
// ones chosen. A value: commands keep a copy between runs.
struct CPrintSettings {
    std::int32_t accepted = 0;       // 1 once the dialog was confirmed
    std::int32_t graphsPerPage = 1;  // 1, 2 or 4
    std::int32_t copies = 1;         // 1 to 99
    std::int32_t pause = 0;          // not read by printing
    std::int32_t colour = 0;         // 1 colour, 0 black and white; not read by printing
    std::string header;
    std::string footer;
    std::vector<std::string> availableNames;
    // On entry the windows in the order of availableNames; after OK the windows to print,
    // in the order of the "Graphs to print" list, the rest null.
    std::vector<QWidget*> windows;
    // One entry per channel: the dialog zeroes the mark of each listed channel and grows the
    // bytes to the channel count; a nonzero flag lists the channel.
    std::vector<std::int16_t> channelMarks;
    std::vector<std::uint8_t> channelBytes;
    std::vector<std::uint32_t> channelFlags;
    std::vector<std::string> chosenNames;
};
