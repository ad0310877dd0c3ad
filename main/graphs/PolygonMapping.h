#pragma once

#include <cstdint>

// How the region polygon's logical units relate to data values in the view it was drawn in,
// so that data can be tested against the polygon without the window.
struct PolygonMapping {
    std::int32_t xParam = 0;
    std::int32_t yParam = 0;
    double xValueFactor = 1.0;
    double yValueFactor = 1.0;
    double xScale = 1.0;
    double yScale = 1.0;
    std::int32_t xOrigin = 0;
    std::int32_t yOrigin = 0;
    std::int32_t xMin = 0, xMax = 0;
    std::int32_t yMin = 0, yMax = 0;
    std::int32_t xLog = 0;
    std::int32_t yLog = 0;
    double xLogA = 0, xLogB = 0;
    double yLogA = 0, yLogB = 0;
};
