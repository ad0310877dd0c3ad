#pragma once

#include "main/location/TagLocElements.h"

#include <cstdint>
#include <vector>

// A closed cylindrical vessel unrolled into one plane: the left cover as a disk of radius s1
// (its slant length) centred at (s1, 0), the shell from x = 2·s1 to Lt − 2·s2 with y the arc
// length round it (−πR … πR), the right cover's disk centred at (Lt − s2, 0). Coordinates are
// whole millimetres of this development frame; a vertical vessel stores its points turned a
// quarter, (y, −x), and the placement, images, spans and zones read and write that frame.
// Belt positions are axial development coordinates.
class CylinderLayout {
public:
    struct Geometry {
        std::int32_t lengthMm = 0;
        std::int32_t diameterMm = 0;
        std::uint32_t belts = 0;
        bool endBelts = false; // the first and last belt on the shell's ends
        bool leftCover = false;
        std::uint32_t leftHeightMm = 0;
        bool rightCover = false;
        std::uint32_t rightHeightMm = 0;
        bool vertical = false;
    };

    explicit CylinderLayout(const Geometry& geometry);

    std::int32_t R() const { return r_; }
    std::int32_t S1() const { return s1_; }
    std::int32_t S2() const { return s2_; }
    std::int32_t Lt() const { return lt_; }
    // The axial position of each belt.
    std::vector<std::int32_t> BeltPositions() const;
    // The longest path the location options offer: across the bare shell, or from one cover's
    // centre to the other's.
    std::int32_t GetOptionsLength() const;

    struct Placement {
        std::vector<TAG_LOC_SENSOR> points;      // the sensors, then one wrap point a ring
        std::vector<std::vector<std::int32_t>> rings; // point indices a belt, wrap point last
        std::vector<TAG_LOC_TRIANGLE> triangles; // left cover, shell, right cover
        std::vector<TAG_LOC_QUAD> quadrangles;
    };
    // The automatic placement: rim sensors on the end rings, cover centres at the disks'
    // centres, shell sensors spread evenly over the belts (odd belts half a step on for
    // triangles), each ring closed by a copy of its first sensor one turn earlier; then the
    // cover and shell cells.
    Placement PlaceSensors(const std::vector<TAG_LOC_SENSOR>& sensors, bool triangles) const;

    // The points as the covers show them, one table each, parallel to the point table: rim
    // points on the cover disk's rim at their angle round the shell (drawing images), or at
    // their axial distance from the disk's centre (polar images); other points as they are.
    struct CoverImages {
        std::vector<TAG_LOC_SENSOR> leftDrawing, rightDrawing, leftPolar, rightPolar;
    };
    CoverImages BuildCoverImages(const std::vector<TAG_LOC_SENSOR>& points) const;

    // The greatest cell span, by the cell's class: a shell cell across its corners, a cover's
    // cell across its corners' polar images, a rim cell twice the farthest polar image from its
    // cover's centre.
    std::uint32_t MaxCellSpan(const std::vector<TAG_LOC_SENSOR>& points,
                              const std::vector<TAG_LOC_TRIANGLE>& triangles) const;
    std::uint32_t MaxCellSpan(const std::vector<TAG_LOC_SENSOR>& points, const std::vector<TAG_LOC_QUAD>& quads) const;

    // "New zones": the shell's zones generated over every point and kept as the seam allows
    // (VesselZones::KeepAroundWraps), the right cover's generated over its rims and centre as
    // the cover shows them and appended, the left cover's likewise and put in front.
    void NewZones(const std::vector<TAG_LOC_SENSOR>& points, std::size_t n, bool triangles,
                  std::vector<TAG_LOC_TRIANGLE>& triangleZones, std::vector<TAG_LOC_QUAD>& quadZones) const;

private:
    template <typename Zone, int Corners>
    std::uint32_t GreatestSpan(const std::vector<TAG_LOC_SENSOR>& points, const std::vector<Zone>& zones) const;
    template <typename Zone, int Corners>
    std::uint32_t SpanOf(const std::vector<TAG_LOC_SENSOR>& points, const CoverImages& images, const Zone& zone) const;
    void CoverCells(Placement& p, const std::vector<std::int32_t>& ring, std::int32_t centre, bool fan,
                    bool triangles) const;

    Geometry g_;
    std::int32_t r_, s1_, s2_, lt_;
};
