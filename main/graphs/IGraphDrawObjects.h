#pragma once

#include "common/GdiTypes.h"

// The shared pens, brushes and fonts a graph draws with (the main window's drawing objects).
class IGraphDrawObjects {
public:
    virtual ~IGraphDrawObjects() = default;

    virtual GdiPen ChannelPen(unsigned channel) const = 0;
    virtual GdiBrush ChannelBrush(unsigned channel) const = 0;
    virtual GdiPen OscPen(unsigned channel) const = 0;
    virtual GdiPen OscDotPen(unsigned channel) const = 0;
    virtual COLORREF OscColor(unsigned channel) const = 0;
    virtual GdiPen ServPen(unsigned type) const = 0;
    virtual GdiBrush ServBrush(unsigned type) const = 0;
    virtual GdiPen TotalPen() const = 0;
    virtual GdiPen TotalDotPen() const = 0;
    virtual GdiBrush TotalBrush() const = 0;
    virtual GdiBrush BackBrush() const = 0;
    virtual GdiFont Font(unsigned index) const = 0;
};
