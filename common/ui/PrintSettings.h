#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

// The record the print setup dialog edits: page options, header and footer, the graphs that
// can be printed (names and windows, in the same order) and the ones chosen.
struct PrintSettings {
    std::int32_t option0 = 0;
    std::int32_t graphsPerPage = 1;     // 1, 2 or 4
    std::int32_t copies = 1;            // 1 to 99
    std::int32_t option3 = 0;
    std::int32_t option4 = 0;
    std::string header;
    std::string footer;
    std::vector<std::string> availableNames;
    // On entry the windows in the order of availableNames; after OK the windows to print,
    // in the order of the "Graphs to print" list, the rest null.
    std::vector<QWidget*> windows;
    std::vector<std::int16_t> shorts;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> unsigneds;
    std::vector<std::string> chosenNames;
};
