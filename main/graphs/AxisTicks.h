#pragma once

#include "main/graphs/AxisState.h"

#include <functional>
#include <string>
#include <vector>

// One tick of an axis: its logical position along the axis and its label (empty for a minor
// tick or a label equal to the one before).
struct AxisTick {
    int position = 0;
    std::string label;
};

// What the ticks of an axis depend on besides its state.
struct AxisTickInput {
    int requestedDivisions = 5;
    double valueFactor = 1.0;
    double timeFactor = 1.0;
    int decimals = 0;
    LogCoefficients log;
    // Position of a data value along the axis in logical units.
    std::function<int(int)> toLogical;
    // Set when ticks are labelled with channel names: the name of the channel index.
    std::function<std::string(int)> channelName;
    // Set when the axis shows lengths: the text of a length in millimetres in the length unit.
    std::function<std::string(double)> lengthText;
};

// Builds the tick list of an axis; the linear form writes back the division count it used.
std::vector<AxisTick> BuildAxisTicks(AxisState& state, const AxisTickInput& input);

// The label of one value as the axis shows it.
std::string AxisTickLabel(const AxisState& state, const AxisTickInput& input, int value);
