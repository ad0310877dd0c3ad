#pragma once

#include <array>
#include <cstdint>
#include <optional>

// The three danger levels of one criterion of an area: their thresholds rise strictly from
// level 1 to level 3, and a level is used only while the levels below it are.
class LocAreaLevels {
public:
    using Thresholds = std::array<std::optional<std::uint32_t>, 3>;

    // One step of a level's threshold (+1 raises it). Level 1 never goes below 0, level 2
    // below 1, level 3 below 2, nor any past the largest count: such a step is refused
    // (false), as is one on an undetermined threshold. After a step the levels are put back
    // in order: a raised level pushes those above it up, a lowered one pulls those below it
    // down, each to one past (or before) its neighbour.
    static bool Step(Thresholds& thresholds, int level, int step);

    // Switching a level off switches off every level above it.
    static void SwitchOff(std::array<int, 3>& on, int level);
};
