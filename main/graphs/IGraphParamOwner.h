#pragma once

#include "main/graphs/model/IGraphFrame.h"
#include "main/graphs/model/LocationViewState.h"

#include <cstdint>

// The 2-D graph window as its parameters dialog acts on it at once: the axis set-up, the
// location view's clearing and smoothing, and what decides which controls the dialog offers.
class IGraphParamOwner {
public:
    virtual ~IGraphParamOwner() = default;

    virtual std::int32_t GraphKind() const = 0;
    // Set on the windows the location manager keeps.
    virtual bool IsSelectionFrame() const = 0;
    // The time-window flag of the frame that holds the graph's X axis: a parameter channel
    // may then be the additional line's source.
    virtual bool IsTimeWindow() const = 0;
    // Whether the axis shows lengths (its shifts then go through the length units).
    virtual bool AxisShowsLengths(GraphAxis axis) const = 0;
    // Opens the axis's set-up dialog; false when the axis window is gone.
    virtual bool RunAxisSetup(GraphAxis axis) = 0;

    virtual LocationViewState LocationView() const = 0;
    virtual bool ClearLocationView() = 0;
    virtual void RestoreClearedView() = 0;
    virtual bool FitClastMap() = 0;
    virtual void RestoreUnsmoothed() = 0;
    virtual void SetSmoothingRadius(std::int32_t radius) = 0;
    virtual void Invalidate() = 0;
    // True while acquisition runs.
    virtual bool IsSystemRunning() const = 0;
};
