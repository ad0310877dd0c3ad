#pragma once

#include "main/location/TagLocGroup.h"

#include <cstdint>

// What a group's record must keep to for the location engine to build a scheme of it: sensor
// positions whose differences, and the areas of cells between them, stay within the integers
// the engine sums them in; and a belt-mode sphere whose grid is within its bound. A record
// from a file or a dialog beyond them is refused before any group is replaced.
class LocGroupLimits {
public:
    // Over a thousand kilometres: no vessel comes near it, and the difference of two such
    // positions fits 32 bits.
    static constexpr std::int32_t kMaxCoordinateMm = (1 << 30) - 1;

    static bool SensorsWithinBound(const TAG_LOC_GROUP& group);
    static bool Buildable(const TAG_LOC_GROUP& group);
};
