/*
 * Unrolls the wall of a cone into a flat sector and back, and lays out belts of sensors with their
 * zones on it. Internally a runs along the axis from end 1 and b across it; a vertical cone shows
 * a as −y and b as x. ArrangeBelts shares out the sensors with BeltCounts, builds the zones on a
 * rectangle of position and arc, and only then bends the points into the sector with Place.
 * MoveBelt shifts one belt of such a layout, and NewZones builds zones afresh from given points.
 */
#include "main/locsetup/model/ConeDevelopment.h"

#include "main/locsetup/model/PlanarZoneBuilder.h"
#include "main/locsetup/model/VesselZones.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

ConeDevelopment::ConeDevelopment(std::int32_t lengthMm, std::int32_t diameter1Mm, std::int32_t diameter2Mm,
                                 bool vertical)
    : length_(lengthMm), vertical_(vertical)
{
    r1_ = RoundToInt(diameter1Mm * 0.5);
    r2_ = RoundToInt(diameter2Mm * 0.5);
    // Equal radii have no apex; the set-up refuses such a cone before any layout.
    const double slope = r1_ != r2_ ? double(length_) / std::abs(r1_ - r2_) : 0.0;
    // By similar triangles these are the distances of the two ends from the apex. Length 1000 with
    // diameters 400 and 1000 gives radii 200 and 500, slope 3.33, s1_ 667, s2_ 1667, k_ 1 and c_
    // 0.
    s1_ = RoundToInt(r1_ * slope);
    s2_ = RoundToInt(r2_ * slope);
    smin_ = std::min(s1_, s2_);
    smax_ = std::max(s1_, s2_);
    // With 1 the distance from the apex grows along a, with −1 it shrinks; the formulas below use
    // this sign to serve both directions.
    k_ = s1_ == smin_ ? 1 : -1;
    c_ = k_ == 1 ? smin_ - smax_ + length_ : 0;
    // Half the opening angle of the sector: the wide end's circumference, laid out at distance
    // smax_, spans twice this.
    alpha_ = smax_ != 0 ? std::numbers::pi * std::max(r1_, r2_) / smax_ : 0.0;
}

void ConeDevelopment::ConvertCoords(double& x, double& y, bool toDevelopment) const
{
    const double a0 = vertical_ ? -y : x, b0 = vertical_ ? x : y;
    double a = 0, b = 0;
    if (!toDevelopment) {
        const double t = (a0 - c_) + k_ * s1_;
        const double r = std::hypot(t, b0);
        // asin reaches only a quarter turn either way, so wider angles need the correction below.
        // At r = 0, the apex, there is no angle to find.
        double theta = r != 0 ? std::asin(b0 / r) : 0.0;
        // At or behind the apex the angle lies on the far side.
        if (s1_ <= k_ * (c_ - a0))
            theta = b0 > 0 ? std::numbers::pi - theta : -std::numbers::pi - theta;
        a = a0 + k_ * r * (1 - std::cos(theta));
        b = r * theta;
    } else {
        // Here b0 is an arc at the point's own distance r from the apex. With r = 1000 and an arc
        // of 500 the angle is 0.5, so the point lands 479 across and 122 towards the apex.
        const double r = k_ * a0 + s1_;
        const double phi = r != 0 ? b0 / r : 0.0;
        a = a0 - k_ * r * (1 - std::cos(phi)) + c_;
        b = r * std::sin(phi);
    }
    x = vertical_ ? b : a;
    y = vertical_ ? -a : b;
}

double ConeDevelopment::Position(double x, double y) const
{
    // On a vertical cone the result is −a, so it falls from end 1 onwards; MoveBelt takes from and
    // to in this same measure.
    ConvertCoords(x, y, false);
    return vertical_ ? y : x;
}

std::vector<std::uint32_t> ConeDevelopment::BeltCounts(std::uint32_t n, std::uint32_t belts) const
{
    if (belts < 2)
        return {};
    const std::int32_t b = std::int32_t(belts);
    // Sensors per millimetre of radius, chosen so that the belts add up to roughly n. For 10
    // sensors, 4 belts and radii 100 and 300, f is 0.0125 and the counts start as 2, 2, 3, 4; the
    // one too many comes off the last belt, leaving 2, 2, 3, 3.
    const double f = double(n) / (double((belts + 1) / 2) * (r1_ + r2_));
    std::vector<std::int64_t> count(belts);
    const auto end = [f](std::int32_t radius) -> std::int64_t {
        const std::int64_t c = RoundToInt(radius * f);
        // An end belt gets at least two sensors, but an end that is the apex itself needs only
        // one.
        return c >= 2 ? c : radius == 0 ? 1 : 2;
    };
    count[0] = end(r1_);
    count[belts - 1] = end(r2_);
    for (std::int32_t j = 1; j + 1 < b; ++j) {
        const std::int64_t rj = r1_ + std::int64_t(r2_ - r1_) * j / (b - 1);
        count[std::size_t(j)] = std::max<std::int64_t>(RoundToInt(double(rj) * f), 2);
    }
    std::int64_t total = 0;
    for (std::int64_t c : count)
        total += c;
    // One sensor a pass is added to the thinnest or taken from the fullest belt, scanning on
    // from the belt changed last.
    const bool adding = total < std::int64_t(n);
    const std::int64_t step = adding ? 1 : -1;
    const std::int64_t passes = std::abs(total - std::int64_t(n));
    const bool lowFirst = count[0] < count[belts - 1];
    std::int32_t index = adding ? 0 : b - 1;
    for (std::int64_t pass = 0; pass < passes; ++pass) {
        std::int64_t best = lowFirst ? count[belts - 1] : count[0];
        std::int32_t pick = -1;
        const auto consider = [&](std::int32_t j) {
            const std::int64_t c = count[std::size_t(j)];
            // Equality counts too, so among equal belts the one scanned last is picked.
            if (adding ? c <= best : c >= best) {
                pick = j;
                best = c;
            }
        };
        if (lowFirst && adding)
            for (std::int32_t j = std::max(index, r1_ == 0 ? 1 : 0); j < b; ++j)
                consider(j);
        else if (lowFirst)
            for (std::int32_t j = std::min(index, b - 1); j >= 0; --j)
                consider(j);
        else if (adding)
            for (std::int32_t j = std::min(index, r2_ == 0 ? b - 2 : b - 1); j >= 0; --j)
                consider(j);
        else
            for (std::int32_t j = 0; j < b; ++j)
                consider(j);
        // A scan that starts past the fullest belt may find none; the belt changed last is then
        // changed again.
        if (pick >= 0)
            index = pick;
        // A belt is never left with fewer than no sensors.
        if (!adding && count[std::size_t(index)] == 0)
            for (std::int32_t j = 0; j < b; ++j)
                if (count[std::size_t(j)] > 0)
                    index = j;
        count[std::size_t(index)] += step;
    }
    return std::vector<std::uint32_t>(count.begin(), count.end());
}

void ConeDevelopment::Place(double u, double arc, double& x, double& y) const
{
    // Unlike in ConvertCoords, the arc is measured on the wide end's circle, so equal arcs mean
    // equal angles on every belt.
    const double r = k_ == 1 ? smin_ + u : smax_ - u;
    const double phi = smax_ != 0 ? arc / smax_ : 0.0;
    const double a = u - (1 - std::cos(phi)) * k_ * r + c_;
    const double b = r * std::sin(phi);
    x = vertical_ ? b : a;
    y = vertical_ ? -a : b;
}

ConeDevelopment::Layout ConeDevelopment::ArrangeBelts(const std::vector<TAG_LOC_SENSOR>& sensors,
                                                      std::uint32_t belts, bool triangles) const
{
    Layout layout;
    layout.counts = BeltCounts(std::uint32_t(sensors.size()), belts);
    if (layout.counts.empty())
        return layout;
    const double rmax = std::max(r1_, r2_);
    const std::int32_t turn = RoundToInt(2 * std::numbers::pi * rmax);
    std::vector<std::vector<TAG_LOC_SENSOR>> rings(belts);
    std::vector<double> arcs;
    std::size_t next = 0;
    // Copies whole records, so only the coordinates change; belts take the sensors in their given
    // order.
    layout.points = sensors;
    for (std::uint32_t b = 0; b < belts; ++b) {
        const std::int32_t u = RoundToInt(double(b) * length_ / (belts - 1));
        const std::uint32_t count = layout.counts[b];
        const double s = count != 0 ? 2 * std::numbers::pi * rmax / count : 0.0;
        // For triangles every other belt is turned by half a spacing, so its sensors face the gaps
        // of its neighbours.
        const double h = triangles && b % 2 == 1 ? s / 2 : 0.0;
        for (std::uint32_t i = 0; i < count && next < sensors.size(); ++i, ++next) {
            TAG_LOC_SENSOR& p = layout.points[next];
            p.x = u;
            // With rmax 500 and four sensors, y runs 1571, 785, 0, −785.
            p.y = RoundToInt(std::numbers::pi * rmax - i * s - h);
            rings[b].push_back(p);
        }
    }
    for (std::vector<TAG_LOC_SENSOR>& ring : rings) {
        if (ring.size() < 2)
            continue;
        // The first sensor is repeated one turn on, at −1571 in that example, so that zones can
        // close across the seam. The copies stand after the real sensors in points.
        TAG_LOC_SENSOR wrap = ring.front();
        wrap.y -= turn;
        ring.push_back(wrap);
        layout.points.push_back(wrap);
    }
    // Must run before the points are placed, while belts are still straight lines in x and y.
    for (std::uint32_t b = 1; b < belts; ++b) {
        if (triangles)
            VesselZones::BuildBeltTriangles(layout.points, rings[b - 1], rings[b], layout.triangles);
        else
            VesselZones::BuildBeltQuads(layout.points, rings[b - 1], rings[b], layout.quadrangles);
    }
    layout.x.resize(layout.points.size());
    layout.y.resize(layout.points.size());
    for (std::size_t i = 0; i < layout.points.size(); ++i) {
        TAG_LOC_SENSOR& p = layout.points[i];
        // The unrounded positions are kept beside the rounded ones; MoveBelt starts from them, so
        // repeated moves do not add up rounding errors.
        Place(p.x, p.y, layout.x[i], layout.y[i]);
        p.x = RoundToInt(layout.x[i]);
        p.y = RoundToInt(layout.y[i]);
    }
    return layout;
}

void ConeDevelopment::MoveBelt(std::vector<TAG_LOC_SENSOR>& points, std::vector<double>& x, std::vector<double>& y,
                               double from, double to) const
{
    const std::size_t n = std::min({points.size(), x.size(), y.size()});
    // Ratio of the new to the old distance from the apex. Going from 1000 to 1200 turns an arc of
    // 500 into 600, so the angle stays 0.5 and the sensors keep their places round the cone.
    const double scale = vertical_ ? (s1_ - k_ * to) / (s1_ - k_ * from) : (k_ * to + s1_) / (k_ * from + s1_);
    for (std::size_t i = 0; i < n; ++i) {
        double a = x[i], b = y[i];
        ConvertCoords(a, b, false);
        // References into a and b, so the changes below reach the conversion back.
        double& position = vertical_ ? b : a;
        double& arc = vertical_ ? a : b;
        if (std::abs(position - from) > 1.0)
            continue;
        position = to;
        arc *= scale;
        ConvertCoords(a, b, true);
        x[i] = a;
        y[i] = b;
        points[i].x = RoundToInt(a);
        points[i].y = RoundToInt(b);
    }
}

void ConeDevelopment::NewZones(const std::vector<TAG_LOC_SENSOR>& points, std::size_t n, bool triangles,
                               std::vector<TAG_LOC_TRIANGLE>& triangleZones, std::vector<TAG_LOC_QUAD>& quadZones) const
{
    // Cleared first, so both lists are empty if the rebuild fails.
    triangleZones.clear();
    quadZones.clear();
    PlanarZoneBuilder builder;
    builder.SetSensors(points);
    builder.SetZoneForm(triangles ? PlanarZoneBuilder::Triangular : PlanarZoneBuilder::Rectangular);
    if (!builder.RebuildZones())
        return;
    if (triangles)
        triangleZones = VesselZones::KeepAroundWraps(points, n, builder.Triangles(), vertical_);
    else
        quadZones = VesselZones::KeepAroundWraps(points, n, builder.Quadrangles(), vertical_);
}
