#pragma once

#include "common/PlaneGeometry.h"
#include "main/location/TagLocElements.h"

#include <cstdint>
#include <vector>

// The working record of one candidate location zone while zones are chosen; never stored.
// A triangle uses its first three corners and has dropped corner 3; a quadrangle has
// dropped corner −1 until ClassifyQuad finds a corner inside the triangle of the others.
struct LocZoneCandidate {
    std::int32_t sensor[4] = {0, 0, 0, 0}; // indices into the group's sensor list
    PlanePoint corner[4] = {};              // those sensors' coordinates, in the same order
    // Four times the mean of the used corners, x then y: orders the built zones left to right.
    std::int64_t key[2] = {0, 0};
    double greatestDistance = 0.0; // greatest distance between two corners
    double area = 0.0;             // 0 marks a zone that cannot be used
    std::int32_t accepted = 0;     // 1 when taken (or, in the zone list, among the current zones)
    std::int32_t dropped = -1;     // −1 all four corners used; 0 to 3 the corner left out

    // Drops a corner that lies in the triangle of the other three (area 1, or 0 when it
    // lies on a corner of that triangle: two sensors at one place). Returns 1 when a corner
    // was dropped, 0 when the four corners form a quadrangle without a reflex corner.
    int ClassifyQuad();
    // Puts the four corners (with their sensors) in an order in which no two sides cross,
    // and moves the six squared distances, indexed by the corner pairs (0,1), (2,0), (2,1),
    // (3,0), (3,1), (3,2), along with them.
    void OrderCorners(double distances[6]);
    void ComputeCentreKey();
    // Takes the corners of the quadrangle's four sensors, classifies them and writes the
    // sensor index of the dropped corner (or −1) into the record's ninth word. Returns what
    // ClassifyQuad returned.
    int SetQuadFromSensors(TAG_LOC_QUAD& quad, const std::vector<TAG_LOC_SENSOR>& sensors);
};
