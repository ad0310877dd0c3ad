#pragma once

#include <cstdint>
#include <functional>

// The shown wave of a reviewed waveform file and the next and previous commands. waveNo is
// the 1-based number of the shown wave (0 before the first); reading a wave counts it on.
class COscWaveCursor {
public:
    std::uint32_t waves = 0;
    std::uint32_t waveNo = 0;
    bool hasNext = false;
    bool hasPrev = false;
    // Reads and shows the wave of the 0-based index; false when it could not be read.
    std::function<bool(std::uint32_t index)> load;

    // Shows the wave after the shown one, when there is one.
    void Next();
    // Shows the wave before the shown one; from wave 2 the previous command is disabled.
    void Prev();
    // Makes the wave of the 0-based index the next one shown and shows it.
    void ShowAt(std::uint32_t index);
};
