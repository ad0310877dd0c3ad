#pragma once

// The frame's active graph window, as the cursor-mode commands use it.
class IActiveGraph {
public:
    virtual ~IActiveGraph() = default;

    // Zoom in: x (the first flag) and y (the second); both set zoom both axes.
    virtual void ZoomIn(bool x, bool y) = 0;
    virtual void ZoomOut() = 0;
    virtual void InitialScale() = 0;
    virtual void Refresh() = 0;
};
