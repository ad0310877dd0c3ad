#pragma once

#include "main/locsetup/model/LocDetailsFields.h"
#include "main/locsetup/model/LocOptions.h"

#include <cstdint>

// What a scheme's details dialog hands its "Advanced..." options and takes back after their
// OK: the window and attenuation options, the arrival time, the areas and (for the planar
// schemes) the surface options; the picture groups go in only.
class SchemeAdvancedOptions {
public:
    static LocOptions Of(const LocDetailsCommon& common, std::int32_t timeReference);
    static void Take(const LocOptions& options, LocDetailsCommon& common, std::int32_t& timeReference);
    static void LoadSurface(const LocSurfaceOptions& surface, LocOptions& options);
    static void StoreSurface(const LocOptions& options, LocSurfaceOptions& surface);

    // A new origin moves the filter's bounds along one axis: the lower bound and a set upper
    // bound by the origin's step back, an unset (0) upper bound to the far end of the extent
    // seen from the new origin.
    static void MoveFilterBounds(std::int32_t& lower, std::int32_t& upper, std::int32_t oldOrigin,
                                 std::int32_t newOrigin, std::int32_t extent);
};
