#pragma once

#include "main/frame/menu/MenuConditions.h"

// The main frame as the command rules see it.
class IMenuState {
public:
    virtual ~IMenuState() = default;

    // The conditions as they are now.
    virtual MenuConditions ReadConditions() const = 0;

    // Commands whose rule belongs to someone else: the active graph window (the axis and
    // current-window commands), the calibration panel, the application (About, the recent
    // files). Disabled when nobody answers.
    virtual CommandUi DelegatedUi(int id) const
    {
        (void)id;
        return {};
    }
};
