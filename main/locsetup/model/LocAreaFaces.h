#pragma once

#include "main/location/TagLocArea.h"

#include <vector>

// The solid by which the 3-D model shows an area: its display points moved by half the layer
// thickness along the normal of the plane through display points 1 to 3, face A to one side
// and face B to the other. The normal is the cross product of the unit vectors from points 2
// and 3 to point 1 (not made unit again), so a skewed quadrilateral gets a thinner solid; a
// point that coincides with point 1 gives a zero vector and flat faces. The thickness is read
// as an unsigned number, as the stored record has always been read.
void ComputeLayerFaces(TAG_LOC_AREA& area);
void ComputeLayerFaces(std::vector<TAG_LOC_AREA>& areas);
