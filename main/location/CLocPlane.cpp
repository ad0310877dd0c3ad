/*
 * Supplies what a flat or unrolled-wall scheme adds to the general cell scheme: window titles, the
 * map layout and the test that accepts a point for a cell. The type given at construction picks
 * the map's second axis, while the static titles take a type of their own, so callers must pass
 * the same value to both.
 */
#include "main/location/CLocPlane.h"

#include "main/location/LocTitle.h"

CLocPlane::CLocPlane(ILocKernel& kernel, ILocGroupSink* sink, std::int32_t type)
    : CLocCellScheme(kernel, sink), type_(type)
{
    // A plane cell accepts only points within 1 mm of itself as placed.
    SetTimeFilter(true);
}

std::string CLocPlane::MapTitle(int number, const std::string& name, std::int32_t type)
{
    return LocTitle(number, name, type == LOC_RVS_WALL ? " - Location/Size,[mm] [RVS wall]"
                                                       : " - Location/Size,[mm] [2DPlane]");
}

std::string CLocPlane::AmplitudeTitle(int number, const std::string& name, std::int32_t type)
{
    return LocTitle(number, name, type == LOC_RVS_WALL ? " - Loc.amplitude/Size,[mm] [RVS wall]"
                                                       : " - Loc.amplitude/Size,[mm] [2DPlane]");
}

LocMapLayout CLocPlane::MapLayout() const
{
    LocMapLayout layout;
    layout.schemeType = type_;
    layout.sensorCount = settings_.SensorCount;
    layout.typeScale = settings_.TypeScale;
    layout.sensorImageSize = settings_.SensorImageSize;
    layout.extent1 = settings_.LengthMm;
    // The second axis of an unrolled wall is its height; a flat plane uses its width.
    layout.extent2 = type_ == LOC_RVS_WALL ? settings_.HeightMm : settings_.WidthMm;
    layout.originShiftX = settings_.OriginShiftXMm;
    layout.originShiftY = settings_.OriginShiftYMm;
    layout.mapOption = settings_.MapOption;
    layout.sensors = settings_.Sensors;
    return layout;
}

bool CLocPlane::AcceptPoint(PlanePoint& point, int cell)
{
    // The reference would let a scheme move the point; here it is only tested.
    return NearCell(point, cell);
}
