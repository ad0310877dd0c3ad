#pragma once

#include "main/location/CLocCellScheme.h"

#include <string>
#include <vector>

// The wall of a conical shell between ends of diameters W and H, L long. Sensors and cells
// lie in the wall's flat development (a fan about the apex); a located point is shown as
// its distance along the wall and the arc at that distance, wrapped into one turn.
class CLocCone : public CLocCellScheme {
public:
    CLocCone(ILocKernel& kernel, ILocGroupSink* sink, std::int32_t orientation);

    static std::string MapTitle(int number, const std::string& name);

    // A cone without length or with equal end radii stays not ready.
    void CalculateAll() override;
    // Developed point to map point, in place.
    void ConeMapPoint(PlanePoint& point) const;
    bool PointInCell(PlanePoint point, int cell) const override;
    bool CellBoxesDecide() const override { return false; }

protected:
    LocMapLayout MapLayout() const override;
    bool Setup3DWindow() override;
    void ComputeSquares() override;
    bool AcceptPoint(PlanePoint& point, int cell) override;

private:
    std::vector<PlanePoint> MappedCorners(int cell) const;
    std::vector<TAG_LOC_SENSOR> LayoutSensors() const;

    std::int32_t orientation_;
    double r1_ = 0, r2_ = 0, length_ = 0;
    std::int32_t apex1_ = 0, apex2_ = 0;
    int direction_ = 1;
    double offset_ = 0;
    double arcFactor_ = 0;
    bool geometry_ = false;
    std::vector<PlanePoint> mapped_;
    std::vector<std::uint64_t> mappedAreas_;
    std::vector<CellShape> mappedCells_;
};
