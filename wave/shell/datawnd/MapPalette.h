#pragma once

#include "common/GdiTypes.h"

// The colour of one cell of a time-frequency map: a sine-based colour wheel (or grey) over
// the cell's share of the map maximum, stretched by the map's colour factor on a linear
// spectrum or taken on a 10-per-decade log scale on a logarithmic one.
class MapPalette {
public:
    struct Options {
        float maximum = 1.0f;        // the map maximum
        float factor = 1.0f;         // colour factor of the map type and file
        bool logarithmic = false;    // the file's spectrum is logarithmic
        bool greyscale = false;      // the black-and-white palette
        int thresholdPercent = 0;    // cells below it take the background
        COLORREF background = RGB(141, 11, 231);
    };

    // The cell's intensity in per cent of the maximum (rounded).
    static int Percent(float value, float maximum);
    // The cell's colour; a value of 0 is the caller's to skip.
    static COLORREF Colour(float value, const Options& options);
};
