#pragma once

#include "main/view3d/model/AxisReading.h"

#include <string>
#include <vector>

// The divisions of one scale of the data box: where they lie along the box's extent, the
// value each stands for and whether it is labelled.
class AxisDivisions {
public:
    struct Division {
        double position = 0; // along the axis, in box units
        double value = 0;    // in axis units
        bool labelled = true;
    };

    // A linear axis: `divisions` equal steps over the extent, each labelled with its value.
    static std::vector<Division> Linear(int divisions, double extent, double scale, double origin);
    // A logarithmic axis: 1 to 9 times every decade inside the axis's range, labelled at the
    // decades only.
    static std::vector<Division> Logarithmic(const AxisReading& axis, double extent, double scale, double origin);
    // A value's label: the value times the label factor with the axis's decimals, or from a
    // million on a mantissa and a power of ten that is a multiple of 3 ("2.E6").
    static std::string LabelText(double value, double labelFactor, int decimals);
};
