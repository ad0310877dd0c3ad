#pragma once

#include <cstdint>

class IProgress;

// Passes a loop's progress to a progress display as whole percentages, each only once, so
// that a loop over many frames does not redraw the bar for every frame.
class PercentShown {
public:
    // lastShown: the percentage the display already shows (-1: none yet, so 0 % is shown).
    explicit PercentShown(IProgress* progress, int lastShown = -1);
    void show(std::uint64_t done, std::uint64_t total);

private:
    IProgress* progress_;
    int last_;
};
