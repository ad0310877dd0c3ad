/*
 * Chooses which of a group's two sensor lists counts.
 */
#include "main/location/TagLocGroup.h"

TAG_LOC_GROUP::TAG_LOC_GROUP(std::int32_t clusterSizeMm) : ResidualToleranceMm(clusterSizeMm) {}

bool TAG_LOC_GROUP::UsesSpatialSensors() const
{
    // CellKind 2 selects the spatial list under any scheme, CellKind 0 only for a picture group.
    return SchemeType == LOC_3DIM || SchemeType == LOC_ZONARY || CellKind == 2 ||
           (SchemeType == LOC_PICTURE && CellKind == 0);
}

std::uint32_t TAG_LOC_GROUP::UsedSensorCount() const
{
    return std::uint32_t(UsesSpatialSensors() ? Sensors3D.size() : Sensors.size());
}
