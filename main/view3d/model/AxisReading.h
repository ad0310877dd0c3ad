#pragma once

#include "common/GdiTypes.h"

#include <cstdint>

// What the 3-D view reads of one of its axes to place values and draw the scale.
struct AxisReading {
    std::int32_t minimum = 0;
    std::int32_t maximum = 20;
    std::int32_t divisions = 6;
    bool autoRange = true;
    bool scaleShown = true;
    bool log = false;
    // A value v is placed at logA * log10(v) + logB on a logarithmic axis.
    double logA = 0;
    double logB = 0;
    // Axis units per unit of the value shown, and the labels' decimals.
    double labelFactor = 1.0;
    int decimals = 0;
    // Z values scaled so that each line's largest reaches 1000.
    bool normalised = false;
    // Values in millimetres, labelled in the length unit.
    bool lengths = false;
    COLORREF colour = 0x808080;
};

// The three axes as the lines see them: their readings, and the bounds the automatic ranges
// give them.
class ILineAxes {
public:
    virtual ~ILineAxes() = default;
    virtual AxisReading Reading(int axis) const = 0;
    virtual void SetBounds(int axis, std::int32_t minimum, std::int32_t maximum) = 0;
};
