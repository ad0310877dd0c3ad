#pragma once

#include "main/view3d/model/AxisReading.h"

#include <array>
#include <cmath>

// Three axes whose readings a test sets; the bounds the lines give them are kept, and a
// logarithmic axis raises its minimum to 1 as the 3-D axis does.
class FakeLineAxes : public ILineAxes {
public:
    FakeLineAxes()
    {
        for (AxisReading& r : readings)
            r.divisions = 5;
    }
    AxisReading Reading(int axis) const override { return readings[axis]; }
    void SetBounds(int axis, std::int32_t minimum, std::int32_t maximum) override
    {
        AxisReading& r = readings[axis];
        r.minimum = r.log && minimum < 1 ? 1 : minimum;
        r.maximum = maximum;
        if (r.log && r.maximum > r.minimum) {
            const double L = std::log10(double(r.maximum) / r.minimum);
            r.logA = (r.maximum - r.minimum) / L;
            r.logB = (r.minimum * std::log10(double(r.maximum)) - r.maximum * std::log10(double(r.minimum))) / L;
        }
    }
    std::array<AxisReading, 3> readings;
};
