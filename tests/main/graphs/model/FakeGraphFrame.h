/*
 * Stands in for the window around a graph: setters append to vectors, overwrite public fields or
 * count calls, and getters hand the fields back. A test writes the axes, the rectangle or the
 * flags first, calls the model, then reads what was recorded. SetRange leaves the axis fields
 * alone, so a test that needs another axis minimum sets x.minimum itself.
 */
#pragma once

#include "main/graphs/model/IGraphFrame.h"

#include <vector>

// A frame that records the range calls and keeps the data rectangle they set.
class FakeGraphFrame : public IGraphFrame {
public:
    struct Range {
        std::int32_t xMin, yMax, xMax, yMin;
        bool keepX;
        bool operator==(const Range&) const = default;
    };
    struct ScrollBar {
        std::int32_t range, position, page;
        bool operator==(const ScrollBar&) const = default;
    };

    void SetRange(std::int32_t xMin, std::int32_t yMax, std::int32_t xMax, std::int32_t yMin,
                  bool keepX) override
    {
        // The order is left, top, right, bottom in both records, so {0, 25, 120, 0, false} means x
        // 0..120 and y 0..25.
        ranges.push_back({xMin, yMax, xMax, yMin, keepX});
        rect = {xMin, yMax, xMax, yMin};
    }
    GraphDataRect DataRect() const override { return rect; }
    GraphAxisInfo Axis(GraphAxis axis) const override
    {
        // An axis other than X and Y falls to second, here as in SetAutoRange; the two must map
        // alike for a switched flag to be read back.
        return axis == GraphAxis::X ? x : axis == GraphAxis::Y ? y : second;
    }
    void SetScrollBar(std::int32_t range, std::int32_t position, std::int32_t page) override
    {
        scrollBars.push_back({range, position, page});
    }
    std::int32_t XScrollSize() const override { return scrollSize; }
    void SetXScrollSize(std::int32_t size) override { scrollSize = size; }
    void SetAutoRange(GraphAxis axis, bool on) override
    {
        (axis == GraphAxis::X ? x : axis == GraphAxis::Y ? y : second).autoRange = on;
    }
    void UseChannelLabels() override { ++channelLabels; }
    bool AddSecondYAxis(int exponent, double factor, const std::string& name) override
    {
        // Stored even when the answer is false, so a filled secondAxis does not prove that an axis
        // was granted.
        secondAxis = {exponent, factor, name};
        return canAddSecondAxis;
    }
    void RemoveSecondYAxis() override { ++secondAxisRemoved; }
    void SetSecondYRange(std::int32_t top, std::int32_t bottom) override
    {
        secondRanges.push_back({top, bottom});
    }
    bool IsMinimised() const override { return minimised; }
    bool IsSelectionFrame() const override { return selectionFrame; }
    void Repaint() override { ++repaints; }

    struct SecondAxis {
        int exponent = 0;
        double factor = 0;
        std::string name;
    };

    GraphDataRect rect;
    GraphAxisInfo x, y, second;
    std::vector<Range> ranges;
    std::vector<ScrollBar> scrollBars;
    std::vector<std::pair<std::int32_t, std::int32_t>> secondRanges;
    SecondAxis secondAxis;
    std::int32_t scrollSize = 60;
    int channelLabels = 0;
    int secondAxisRemoved = 0;
    int repaints = 0;
    bool canAddSecondAxis = true;
    bool minimised = false;
    bool selectionFrame = true;
};
