#pragma once

#include "main/location/ILocFilterEditor.h"
#include "main/location/TagLocGroup.h"

#include <cstdint>

// A group's filter, output and check fields as the location filter dialog edits them, with
// the axes the group's scheme locates on (1 linear, 3 three-dimensional, 0 zonal, 2 the others)
// and the system's channel count. The Z limits travel only when asked for: the schemes that
// locate in space use them.
LocFilterOptions GroupFilterOptions(const TAG_LOC_GROUP& group, std::uint32_t channels, bool zLimits);
void ApplyGroupFilterOptions(TAG_LOC_GROUP& group, const LocFilterOptions& options, bool zLimits);
