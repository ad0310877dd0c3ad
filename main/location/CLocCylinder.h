#pragma once

#include "main/location/CLocCellScheme.h"
#include "main/location/CVesselModel.h"

#include <string>
#include <vector>

// A cylindrical vessel, L long and D across, with optional covers. The shell is unrolled
// into a band (axial by circumferential) with each cover developed as a disc beside its
// end. Cells of sensors are located on the band or, for cells that touch a cover, in the
// cover's image plane; in belt mode each pack goes to the vessel surface model instead.
class CLocCylinder : public CLocCellScheme {
public:
    CLocCylinder(ILocKernel& kernel, ILocGroupSink* sink, std::int32_t orientation);

    static std::string MapTitle(int number, const std::string& name);

    // A cylinder without diameter stays not ready.
    void CalculateAll() override;
    bool PointInCell(PlanePoint point, int cell) const override;
    bool CellBoxesDecide() const override { return false; }
    // Whether a map point lies on the band (down to −2πR, before the wrap).
    bool CylinderRangeTest(PlanePoint point) const;
    std::int32_t LeftCoverRadius() const { return s1_; }
    std::int32_t RightCoverRadius() const { return s2_; }
    const CVesselModel& Vessel() const { return vessel_; }

protected:
    LocMapLayout MapLayout() const override;
    bool Setup3DWindow() override;
    void PrepareBeltModel() override;
    int LocatePack(int relocate, const std::uint32_t* channels, const std::uint32_t* indices, int count) override;
    void LoadTriangle(int* order, int cell, int reference) override;
    void LoadQuadrangle(int* order, int cell, int reference) override;
    bool AcceptPoint(PlanePoint& point, int cell) override;
    void ComputeSquares() override;

private:
    void CorrectDeltas();
    void ClassifyCell(int cell);
    void LoadCellVectors(int* order, const std::int32_t* sensors, int size, int reference);
    // Ring sum of a cell: +1 per left-joint sensor, −1 per right-joint one; and whether it
    // holds a cover centre.
    int RingSum(int cell, bool* hasCentre) const;
    bool LeftCoverMap(PlanePoint& point, double sx, double sy, int cell) const;
    bool RightCoverMap(PlanePoint& point, double sx, double sy, int cell) const;
    void Wrap(PlanePoint& point) const;
    PlanePoint ToHorizontal(PlanePoint p) const { return vertical_ ? PlanePoint{-p.y, p.x} : p; }
    PlanePoint FromHorizontal(PlanePoint p) const { return vertical_ ? PlanePoint{p.y, -p.x} : p; }

    bool vertical_;
    double R_ = 0, L_ = 0;
    std::int32_t s1_ = 0, s2_ = 0;
    int leftCentre_ = -1, rightCentre_ = -1;
    std::vector<PlanePoint> leftImage_, rightImage_;
    bool leftCell_ = false, rightCell_ = false;
    int reference_ = 0;
    CVesselModel vessel_;
    // Per cell, whether it can hold a shell point (RingSum's verdict, fixed by the set-up).
    std::vector<char> shellCells_;
};
