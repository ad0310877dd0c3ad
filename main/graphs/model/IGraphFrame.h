#pragma once

#include <cstdint>
#include <string>

// What the graph reads of one axis window.
struct GraphAxisInfo {
    std::int32_t minimum = 0;   // the axis state's first word
    std::int32_t maximum = 10;
    bool autoRange = true;
    bool log = false;
    bool normalises = false;    // a Y axis that shows histograms normalised to 1000
    double valueFactor = 1.0;
    double timeFactor = 1.0;
};

// The graph's data rectangle in data units (left is the X minimum, top the Y maximum).
struct GraphDataRect {
    std::int32_t left = 0;
    std::int32_t top = 10;
    std::int32_t right = 60;
    std::int32_t bottom = 0;
};

// Z: the third axis of the 3-D views.
enum class GraphAxis { X, Y, SecondY, Z };

// The frame that owns a graph: every change of the shown range goes through SetRange, which
// sets the data rectangle and the axis states; the graph writes nothing else of the axes
// but the scroll bar, the X scroll size and the automatic-range switches.
class IGraphFrame {
public:
    virtual ~IGraphFrame() = default;

    virtual void SetRange(std::int32_t xMin, std::int32_t yMax, std::int32_t xMax,
                          std::int32_t yMin, bool keepX) = 0;
    virtual GraphDataRect DataRect() const = 0;
    virtual GraphAxisInfo Axis(GraphAxis axis) const = 0;
    // The X axis's scroll bar: range 0..range with the thumb at position (-1: at its end).
    virtual void SetScrollBar(std::int32_t range, std::int32_t position, std::int32_t page) = 0;
    virtual std::int32_t XScrollSize() const = 0;
    virtual void SetXScrollSize(std::int32_t size) = 0;
    virtual void SetAutoRange(GraphAxis axis, bool on) = 0;
    virtual void UseChannelLabels() = 0;

    virtual bool AddSecondYAxis(int exponent, double factor, const std::string& name) = 0;
    virtual void RemoveSecondYAxis() = 0;
    virtual void SetSecondYRange(std::int32_t top, std::int32_t bottom) = 0;

    virtual bool IsMinimised() const = 0;
    // Set on the windows the location manager keeps; clearing and smoothing need it.
    virtual bool IsSelectionFrame() const = 0;
    virtual void Repaint() = 0;
};
