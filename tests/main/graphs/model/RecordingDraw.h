/*
 * Implements the drawing interface without painting: each point and text is appended to a public
 * list in call order, so a test can compare what was asked to be drawn.
 */
#pragma once

#include "main/graphs/model/IImmediateDraw.h"

#include <vector>

class RecordingDraw : public IImmediateDraw {
public:
    struct Point {
        int series;
        bool hasPrevious;
        double prevX, prevY, x, y;
    };
    void DrawNewPoint(int series, bool hasPrevious, double prevX, double prevY, double x,
                      double y) override
    {
        points.push_back({series, hasPrevious, prevX, prevY, x, y});
    }
    void DrawCounterText(const std::string& text) override { texts.push_back(text); }

    std::vector<Point> points;
    std::vector<std::string> texts;
};
