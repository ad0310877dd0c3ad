#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The radio status panel's station words without any window. The kernel's data thread
// writes a station's five words while the user-interface thread paints from them, so each
// word is atomic: a paint may mix two successive records of a station (the next update
// repaints), but it never reads a word being written.
class RadioStatusWords {
public:
    static constexpr int kStations = 16;
    static constexpr int kWords = 5;
    static constexpr int kBars = 5;
    // Bars are drawn in statics 130 pixels high.
    static constexpr int kBarHeight = 130;

    void SetSlot(int slot, const std::uint16_t words[kWords]);
    std::array<std::uint16_t, kWords> Slot(int slot) const;

    // The top of bar 0..4 of a station's words (pixels from the static's top): 130 is an
    // empty bar, 0 a full one, and a value beyond full stays at the top.
    static int BarTop(int bar, const std::array<std::uint16_t, kWords>& words);

private:
    std::array<std::array<std::atomic<std::uint16_t>, kWords>, kStations> words_{};
};
