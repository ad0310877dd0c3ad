/*
 * Converts sensor positions on a round vessel bottom between plane coordinates and arc form, where
 * L is the length along the rim from 3 o'clock and H the distance outward from the rim.
 * References, differences, relative placing and turning all work in arc form and return to the
 * plane through FromArcHeight. The sensor whose index equals m_centre is exempt: its L and H
 * simply carry x and y.
 */
#include "main/locsetup/model/BottomSchemeGeometry.h"

#include "common/RoundToInt.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

BottomSchemeGeometry::BottomSchemeGeometry(double diameter, std::int32_t height)
    : m_radius(RoundToInt(diameter / 2.0)), m_height(height)
{
}

std::int32_t BottomSchemeGeometry::OuterRadius() const
{
    return RoundToInt(m_radius + m_height);
}

std::int32_t BottomSchemeGeometry::Circumference() const
{
    return RoundToInt(2.0 * std::numbers::pi * m_radius);
}

// The first sensor with a nonzero kind wins. The -1 for none matches no index, so it can serve as
// "no centre sensor".
std::int32_t BottomSchemeGeometry::FindCentreSensor(const std::vector<TAG_LOC_SENSOR>& sensors)
{
    for (std::size_t i = 0; i < sensors.size(); ++i)
        if (sensors[i].kind != 0)
            return static_cast<std::int32_t>(i);
    return -1;
}

// With radius 1000, the point (0, 1200) has the angle pi/2 and gives L = 1571, H = 200. Angles run
// from -pi to pi, so L is negative on the half with negative y. The origin takes the x = 0 branch
// and counts as -pi/2, with H = -1000.
ArcHeight BottomSchemeGeometry::ToArcHeight(std::int32_t sensor, std::int32_t x, std::int32_t y) const
{
    if (sensor == m_centre)
        return {x, y};
    const double angle = x != 0 ? std::atan2(double(y), double(x))
                                : (y > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2);
    return {RoundToInt(angle * m_radius), RoundToInt(std::hypot(double(x), double(y)) - m_radius)};
}

PlanePoint BottomSchemeGeometry::FromArcHeight(std::int32_t sensor, std::int32_t L, std::int32_t H) const
{
    if (sensor == m_centre)
        return {L, H};
    // A bottom without a radius has no arc to turn along; the sensor stays at 3 o'clock.
    const double a = m_radius != 0.0 ? L / m_radius : 0.0;
    const double r = double(H) + m_radius;
    return {RoundToInt(std::cos(a) * r), RoundToInt(std::sin(a) * r)};
}

// Codes below the sensor count name a sensor; the count itself names the rim point a quarter turn
// from 3 o'clock, and any other code the rim point at 3 o'clock. With four sensors, code 4 is the
// quarter-turn point.
ArcHeight BottomSchemeGeometry::GetReferencePoint(std::int32_t code, const std::vector<TAG_LOC_SENSOR>& sensors) const
{
    const auto n = static_cast<std::int32_t>(sensors.size());
    if (code >= 0 && code < n) {
        const TAG_LOC_SENSOR& s = sensors[static_cast<std::size_t>(code)];
        return ToArcHeight(code, s.x, s.y);
    }
    if (code == n)
        return {RoundToInt(m_radius * std::numbers::pi / 2), 0};
    return {0, 0};
}

// Takes the shorter way round. With radius 1000 the circumference is 6283; from reference -3000 to
// sensor 3000 the plain difference is 6000, but one turn less gives -283, which is returned. On a
// tie the plain difference stays.
ArcHeight BottomSchemeGeometry::ArcDifference(ArcHeight sensor, ArcHeight reference) const
{
    // 64 bits keep the subtraction and the added turn from overflowing.
    const std::int64_t U = Circumference();
    const std::int64_t d = std::int64_t(sensor.L) - reference.L;
    const std::int64_t down = d - U, up = d + U;
    std::int64_t arc = d;
    if (std::llabs(down) < std::llabs(d))
        arc = std::llabs(down) < std::llabs(up) ? down : up;
    else if (std::llabs(up) < std::llabs(d))
        arc = up;
    return {RoundToInt(double(arc)), RoundToInt(double(std::int64_t(sensor.H) - reference.H))};
}

// Reverses ArcDifference: reference -3000 with difference -283 gives L = -3283, which is one turn
// of 6283 away from 3000 and so the same place. L needs no wrapping, as sine and cosine repeat.
PlanePoint BottomSchemeGeometry::ApplyRelative(std::int32_t sensor, ArcHeight reference, ArcHeight difference) const
{
    return FromArcHeight(sensor, RoundToInt(double(reference.L) + difference.L),
                         RoundToInt(double(reference.H) + difference.H));
}

// Moves each sensor along the arc by the same length and keeps its height. The centre sensor is
// skipped because its L and H are plane coordinates. Positions are rounded each time, so many
// small shifts can drift from one large shift.
void BottomSchemeGeometry::ShiftAllSensors(std::vector<TAG_LOC_SENSOR>& sensors, std::int32_t shift) const
{
    for (std::size_t i = 0; i < sensors.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        if (index == m_centre)
            continue;
        TAG_LOC_SENSOR& s = sensors[i];
        const ArcHeight at = ToArcHeight(index, s.x, s.y);
        const PlanePoint p = FromArcHeight(index, RoundToInt(double(at.L) + shift), at.H);
        s.x = p.x;
        s.y = p.y;
    }
}

// Keeps the centre sensor within the radius and the others in the ring between the radius and the
// outer edge, scaling along the line from the centre so that the direction stays. With radius 1000
// and height 500, (3000, 4000) lies at 5000, the scale is 0.3 and the result (900, 1200).
PlanePoint BottomSchemeGeometry::LimitDrag(std::int32_t sensor, double x, double y) const
{
    const double v = x * x + y * y;
    const double outer = m_radius + m_height;
    double scale = 1.0;
    if (sensor == m_centre) {
        if (v > m_radius * m_radius)
            scale = m_radius / std::sqrt(v);
    } else if (v > outer * outer) {
        scale = outer / std::sqrt(v);
    } else if (v < m_radius * m_radius) {
        // The centre itself has no direction to push along: the sensor goes to 3 o'clock.
        if (v == 0.0)
            return {RoundToInt(m_radius), 0};
        scale = m_radius / std::sqrt(v);
    }
    return {RoundToInt(x * scale), RoundToInt(y * scale)};
}
