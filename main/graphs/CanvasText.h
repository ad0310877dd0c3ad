#pragma once

#include "common/ui/GdiCanvas.h"

#include <string>

// The size of a text in the canvas's logical units, as the canvas will draw it with the font
// (measured with the same font the image canvas draws in).
GdiPoint MeasureText(const GdiCanvas& dc, const GdiFont& font, const std::string& utf8);
// The same in device pixels.
GdiPoint MeasureTextPixels(const GdiCanvas& dc, const GdiFont& font, const std::string& utf8);
// Where a text drawn with TextOut at the logical point `at` and the alignment lands, in device
// pixels (right and bottom exclusive), as the image canvas places it.
GdiRect TextBox(const GdiCanvas& dc, const GdiFont& font, GdiPoint at, unsigned align, const std::string& utf8);

// Switches a canvas to device units for a while (legends laid out in pixels) and back.
class DeviceUnitsScope {
public:
    explicit DeviceUnitsScope(GdiCanvas& dc);
    ~DeviceUnitsScope();
    DeviceUnitsScope(const DeviceUnitsScope&) = delete;
    DeviceUnitsScope& operator=(const DeviceUnitsScope&) = delete;

private:
    GdiCanvas& dc_;
    int mode_;
    GdiPoint viewportOrg_;
};
