#pragma once

#include "main/graphs/IGraphDrawObjects.h"

class CGDIContainer;

// The graph windows' drawing objects taken from the main window's shared container; an
// index the container does not hold gives its defaults.
class ContainerDrawObjects : public IGraphDrawObjects {
public:
    explicit ContainerDrawObjects(const CGDIContainer& container) : c_(container) {}

    GdiPen ChannelPen(unsigned channel) const override;
    GdiBrush ChannelBrush(unsigned channel) const override;
    GdiPen OscPen(unsigned channel) const override;
    GdiPen OscDotPen(unsigned channel) const override;
    COLORREF OscColor(unsigned channel) const override;
    GdiPen ServPen(unsigned type) const override;
    GdiBrush ServBrush(unsigned type) const override;
    GdiPen TotalPen() const override;
    GdiPen TotalDotPen() const override;
    GdiBrush TotalBrush() const override;
    GdiBrush BackBrush() const override;
    GdiFont Font(unsigned index) const override;

private:
    const CGDIContainer& c_;
};
