#pragma once

#include <cstdint>

#include "common/GdiTypes.h"

// The state of one scale of a data window, as the scale hands it to its set-up dialog and
// takes it back. Ranges are in the plot's internal units; the display range is kept for the
// microvolt amplitude scale so that it survives a change of frame.
struct WaveAxisState {
    static constexpr int UnitsAdc = 1;
    static constexpr int UnitsMicrovolts = 2;

    std::int32_t minimum = 0;
    std::int32_t maximum = 20;
    int automatic = 1;
    int visible = 1;
    int normalPosition = 1;
    COLORREF background = RGB(255, 255, 255);
    COLORREF text = RGB(0, 0, 0);
    std::uint32_t divisions = 4;
    int units = 0;
    float displayMinimum = 0.0f;
    float displayMaximum = 0.0f;
    int showThreshold = 1;

    friend bool operator==(const WaveAxisState&, const WaveAxisState&) = default;
};
