#pragma once

#include "common/PlaneGeometry.h"
#include "main/location/TagLocElements.h"

#include <cstdint>
#include <vector>

// A sensor position on a tank bottom edited as arc and height: L millimetres along the
// circumference from 3 o'clock (anticlockwise positive) and H millimetres up the wall.
struct ArcHeight {
    std::int32_t L = 0;
    std::int32_t H = 0;
    bool operator==(const ArcHeight&) const = default;
};

// The plane of a tank bottom of radius R with the wall band of height h folded down around
// it: a wall sensor at height H lies at radius R + H. Sensors are stored as x, y with the
// origin at the centre of the bottom and y up; the centre sensor (at most one, on the
// bottom itself) is always edited as x, y.
class BottomSchemeGeometry {
public:
    BottomSchemeGeometry() = default;
    // R is half the diameter rounded to whole millimetres.
    BottomSchemeGeometry(double diameter, std::int32_t height);

    double Radius() const { return m_radius; }
    std::int32_t Height() const { return m_height; }
    // R + h, the outer circle where the wall band ends.
    std::int32_t OuterRadius() const;
    // 2 (R + h), the side of the square the picture shows.
    double Extent() const { return 2.0 * (m_radius + m_height); }
    // The circumference of the bottom, rounded: the period of the arc.
    std::int32_t Circumference() const;

    // The first sensor whose point kind is not 0, −1 when there is none.
    static std::int32_t FindCentreSensor(const std::vector<TAG_LOC_SENSOR>& sensors);
    void SetCentreSensor(std::int32_t index) { m_centre = index; }
    std::int32_t CentreSensor() const { return m_centre; }

    ArcHeight ToArcHeight(std::int32_t sensor, std::int32_t x, std::int32_t y) const;
    PlanePoint FromArcHeight(std::int32_t sensor, std::int32_t L, std::int32_t H) const;
    // Codes 0 to n − 1 are the sensors, n "Bottom,12-hour", n + 1 "Bottom,3-hour".
    ArcHeight GetReferencePoint(std::int32_t code, const std::vector<TAG_LOC_SENSOR>& sensors) const;
    // The arc from the reference to the sensor the short way round (the plain difference
    // wins a tie, then the one a circumference up), and the plain height difference.
    ArcHeight ArcDifference(ArcHeight sensor, ArcHeight reference) const;
    // The plane point of a sensor placed at a difference from a reference.
    PlanePoint ApplyRelative(std::int32_t sensor, ArcHeight reference, ArcHeight difference) const;
    // Turns every wall sensor by shift millimetres along the circumference; the centre sensor
    // stays where it is.
    void ShiftAllSensors(std::vector<TAG_LOC_SENSOR>& sensors, std::int32_t shift) const;
    // Keeps a dragged sensor where it may stand: a wall sensor between the bottom circle and
    // the outer circle, the centre sensor on the bottom. Rounded to whole millimetres.
    PlanePoint LimitDrag(std::int32_t sensor, double x, double y) const;

private:
    double m_radius = 0.0;
    std::int32_t m_height = 0;
    std::int32_t m_centre = -1;
};
