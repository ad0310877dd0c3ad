#pragma once

#include "main/location/TagLocElements.h"

#include <cstdint>
#include <vector>

// A cone's surface unrolled into the plane: an annular sector around the apex. Surface
// coordinates (u, v) are the position along the generatrix from end circle 1 (0 … L) and the
// arc length round the circle through the point from the symmetry generatrix; development
// coordinates are millimetres in the plane. Both are read and written in the display
// convention: (u, v) and (x, y) for a horizontal vessel, turned a quarter turn, (v, −u) and
// (y, −x), for a vertical one.
class ConeDevelopment {
public:
    // Length L and the end diameters D1, D2 (which must give different radii).
    ConeDevelopment(std::int32_t lengthMm, std::int32_t diameter1Mm, std::int32_t diameter2Mm, bool vertical);

    std::int32_t R1() const { return r1_; }
    std::int32_t R2() const { return r2_; }
    std::int32_t S1() const { return s1_; }
    std::int32_t Smin() const { return smin_; }
    std::int32_t Smax() const { return smax_; }
    std::int32_t K() const { return k_; }
    std::int32_t C() const { return c_; }
    double Alpha() const { return alpha_; }
    bool Vertical() const { return vertical_; }

    // In place, between the development (toDevelopment false reads development coordinates)
    // and the surface.
    void ConvertCoords(double& x, double& y, bool toDevelopment) const;
    // The generatrix position of a development point, in the display convention's axis.
    double Position(double x, double y) const;

    // The automatic layout of n sensors in `belts` belts from circle 1 to circle 2.
    struct Layout {
        std::vector<std::uint32_t> counts;          // sensors a belt
        std::vector<TAG_LOC_SENSOR> points;         // the sensors, then one wrap point a belt
        std::vector<double> x, y;                   // exact development coordinates a point
        std::vector<TAG_LOC_TRIANGLE> triangles;    // between neighbouring belts, by the shape
        std::vector<TAG_LOC_QUAD> quadrangles;
    };
    // The sensor counts a belt: in proportion to the belts' radii, at least two (one at the
    // apex), balanced to n.
    std::vector<std::uint32_t> BeltCounts(std::uint32_t n, std::uint32_t belts) const;
    // The sensors dealt out to the belts in list order, spread evenly round each belt (odd
    // belts half a step on for triangles), each belt closed by a copy of its first sensor one
    // turn earlier, and zones built between neighbouring belts. Fewer than two belts give no
    // layout.
    Layout ArrangeBelts(const std::vector<TAG_LOC_SENSOR>& sensors, std::uint32_t belts, bool triangles) const;

    // "New zones": zones generated over all points in the plane (sensors first, then the wrap
    // points from index n) by the planar builder, kept as the seam allows
    // (VesselZones::KeepAroundWraps); appended in generation order.
    void NewZones(const std::vector<TAG_LOC_SENSOR>& points, std::size_t n, bool triangles,
                  std::vector<TAG_LOC_TRIANGLE>& triangleZones, std::vector<TAG_LOC_QUAD>& quadZones) const;

    // Moves every point of the belt at generatrix position `from` (within 1 mm) to `to`,
    // keeping its angle; exact and rounded coordinates.
    void MoveBelt(std::vector<TAG_LOC_SENSOR>& points, std::vector<double>& x, std::vector<double>& y, double from,
                  double to) const;

private:
    // Surface (u, arc on the widest circle) to development, display convention.
    void Place(double u, double arc, double& x, double& y) const;

    std::int32_t length_, r1_, r2_, s1_, s2_, smin_, smax_, k_, c_;
    double alpha_;
    bool vertical_;
};
