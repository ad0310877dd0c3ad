#pragma once

#include <string>

// Drawing a new scatter point at once, outside a repaint: the graph window draws in lines
// or points mode and through the log conversions of its axes.
class IImmediateDraw {
public:
    virtual ~IImmediateDraw() = default;

    // hasPrevious false: the first point, drawn from (x, 0) in lines mode.
    virtual void DrawNewPoint(int series, bool hasPrevious, double prevX, double prevY,
                              double x, double y) = 0;
    // The point counter text in the graph's top right corner (never empty).
    virtual void DrawCounterText(const std::string& text) = 0;
};
