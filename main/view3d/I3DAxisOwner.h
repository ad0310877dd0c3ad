#pragma once

#include <cstdint>

// The view an axis of a 3-D window belongs to: told the axis's range whenever a new state is
// taken, and repainted.
class I3DAxisOwner {
public:
    virtual ~I3DAxisOwner() = default;
    virtual void SetAxisRange(int axis, bool recompute, std::int32_t minimum, std::int32_t maximum) = 0;
    virtual void RepaintView() = 0;
    // The widget a dialog of the axis is shown over.
    virtual class QWidget* DialogParent() = 0;
};
