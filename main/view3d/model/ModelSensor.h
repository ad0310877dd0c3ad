#pragma once

#include "common/GdiTypes.h"
#include "main/view3d/model/Vec3.h"

#include <cstdint>

// A sensor as a 3-D view shows it: a small sphere in its channel's colour on the model.
struct ModelSensor {
    COLORREF colour = 0;
    Vec3 position;       // model coordinates
    std::int32_t channel = 0; // counted from 1
    std::int32_t extra = 0;   // passed through from the scheme's record
};
