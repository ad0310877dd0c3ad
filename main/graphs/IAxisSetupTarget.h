#pragma once

#include "main/graphs/AxisState.h"

#include <cstdint>

// An axis as its set-up dialog edits it: a 2-D axis window or an axis of a 3-D view. The
// dialog starts from the axis's state and applies the edited one through SetState.
class IAxisSetupTarget {
public:
    virtual ~IAxisSetupTarget() = default;

    virtual const AxisState& State() const = 0;
    virtual bool IsX() const = 0;
    // The X axis of a time dependence: time units, scrolling and the range for every graph.
    virtual bool IsTimeAxis() const = 0;
    // A first-side Y axis whose partner X axis is a time axis.
    virtual bool FollowsTimeAxis() const = 0;
    // 1 oscilloscope, 3 normalisable, 6 fixed range; others plain.
    virtual int ValueKind() const = 0;
    virtual bool LogAllowed() const = 0;
    virtual int Decimals() const = 0;
    // Values are millimetres, shown and typed in the system's length unit.
    virtual bool ShowsLengths() const = 0;
    // Axis units times the value factor are the values shown; the time factor scales the
    // scroll size.
    virtual double ValueFactor() const = 0;
    virtual double TimeFactor() const = 0;
    virtual void SetValueFactor(double factor) = 0;
    // The scroll bar's position (-1 at its end) and its maximum.
    virtual int GetScrollPos(std::int32_t* maximum) const = 0;
    // Applies a state; 1 when applied or equal to the current one.
    virtual int SetState(const AxisState* state, bool fromDialog) = 0;
    // After the dialog applied a state: the 2-D graph drops its region polygon.
    virtual void AfterSetupApplied() = 0;
};
