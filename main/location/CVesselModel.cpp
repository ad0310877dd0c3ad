/*
 * Locates a source on a cylindrical vessel with optional covers by testing a grid of surface
 * points against the arrival times of a group of hits. Prepare must succeed first: it scales
 * lengths by the vessel's radius, lays out the grid and converts the sensors. Locate then walks
 * the grid, keeps the points whose distances to the sensors fit the times, and averages them into
 * one position. A point carries s1 and s2, its path lengths from the two ends, which add up to S_,
 * and the angle phi around the axis. MapPoint turns it back into millimetres on the developed
 * surface.
 */
#include "main/location/CVesselModel.h"

#include "main/location/VesselGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr long kEllipseChords = 1000000;
}

// Replaces the elliptical cover by a spherical cap with the same meridian length, so paths along
// the cover keep their length while the angles become simple. Lengths here are in vessel radii.
void CVesselModel::BuildCover(Cover& cover, double h) const
{
    cover.meridian = QuarterEllipseLength(h * invR_, kEllipseChords);
    cover.capAngle = SolveCapAngle(1 / cover.meridian, 1e-15);
    cover.sphereRadius = cover.meridian / cover.capAngle;
    // Rounded up so that rings lie no more than one cell apart: a meridian of 1.57 with cells of
    // 0.5 gives 4 steps of 0.39.
    const int k = std::max(1, int(std::ceil(cover.meridian / g_)));
    const double meridianStep = cover.meridian / k;
    const double angleStep = cover.capAngle / k;
    cover.capHeight = (1 - std::cos(cover.capAngle)) * cover.sphereRadius;
    cover.rings.clear();
    // The apex is a single point. The loop stops before ring k, the cover's edge, because the
    // cylinder's end row lies there.
    cover.rings.push_back({0, 0, 0, kTwoPi, 1});
    for (int i = 1; i < k; ++i) {
        Ring r{};
        r.position = i * meridianStep;
        r.angle = i * angleStep;
        r.radius = cover.sphereRadius * std::sin(r.angle);
        r.points = std::max(1, int(std::ceil(r.radius * kTwoPi / g_)));
        r.angularStep = kTwoPi / r.points;
        cover.rings.push_back(r);
    }
}

bool CVesselModel::Prepare(const VesselInput& in)
{
    // Cleared first, so a rejected input leaves a model for which Locate answers 0.
    prepared_ = false;
    kept_ = 0;
    // Written as !(x > 0) so that NaN is refused too. A cover's height matters only when the cover
    // is on.
    if (!(in.radiusMm > 0) || !(in.lengthMm >= 0) || !(in.cellSizeMm > 0) || !(in.vFarMs > 0) ||
        !(in.vNearMs > 0) || (in.firstCoverOn == 1 && !(in.h1Mm > 0)) || (in.secondCoverOn == 1 && !(in.h2Mm > 0)))
        return false;
    on_[0] = in.firstCoverOn == 1;
    on_[1] = in.secondCoverOn == 1;
    R_ = in.radiusMm;
    invR_ = 1 / R_;
    L_ = in.lengthMm * invR_;
    c_[0] = on_[0] ? in.h1Mm * invR_ : 0;
    c_[1] = on_[1] ? in.h2Mm * invR_ : 0;
    // m/s times 0.001 is mm/µs, then radii per µs: 5000 m/s on a radius of 1000 mm is 0.005. Hit
    // times are therefore in µs.
    wfar_ = in.vFarMs * 0.001 * invR_;
    wnear_ = in.vNearMs * 0.001 * invR_;
    g_ = in.cellSizeMm * invR_;
    // A little more than half the diagonal of a square cell (0.71 of its side), so the circles
    // around neighbouring grid points leave no gap on the cylinder.
    extent_ = 0.75 * g_;
    silentLimit_ = in.silentLimit;
    for (int i = 0; i < 2; ++i) {
        cover_[i] = Cover{};
        if (on_[i])
            BuildCover(cover_[i], i == 0 ? in.h1Mm : in.h2Mm);
    }
    // One row more than there are steps, so both ends get a row: a length of 2 with cells of 0.3
    // gives 8 rows, 0.286 apart. A length of 0 leaves one row and a step of 0.
    rows_ = int(std::ceil(L_ / g_)) + 1;
    rowPoints_ = int(std::ceil(kTwoPi / g_));
    rowStep_ = rows_ > 1 ? L_ / (rows_ - 1) : 0;
    angularStep_ = kTwoPi / rowPoints_;
    S_ = L_ + cover_[0].meridian + cover_[1].meridian;
    Z_ = L_ + cover_[0].capHeight + cover_[1].capHeight;

    candidateCount_ = std::size_t(rows_) * std::size_t(rowPoints_);
    for (const Cover& c : cover_)
        for (const Ring& r : c.rings)
            candidateCount_ += std::size_t(r.points);
    // The region may not hold more points than the surface has: that bounds the result
    // list for any area and cell size.
    const double area = in.largestAreaM2 * 1e6 * invR_ * invR_;
    // The largest area in cells: 1 m² on a radius of 1000 mm with 100 mm cells is 100 points. An
    // area of 0 or less gives 0, and Locate then finds nothing.
    const double wanted = std::ceil(area / (g_ * g_));
    cap_ = wanted >= double(candidateCount_) ? candidateCount_ : std::size_t(std::max(0.0, wanted));

    sensors_.clear();
    // Has to follow the covers and S_, which ConvertSensor reads.
    for (const VesselSensorEntry& e : in.sensors)
        sensors_.push_back(ConvertSensor(e));
    hitFlags_.assign(sensors_.size(), 0);
    keptPoints_.clear();
    keptPoints_.reserve(cap_);
    prepared_ = true;
    return true;
}

// The path length from the apex over the sphere's radius is the angle at its centre. Points on the
// cylinder stay as they are.
void CVesselModel::SetCoverAngles(SurfacePoint& p) const
{
    if (p.zone == 1) {
        p.polarAngle = p.s1 / cover_[0].sphereRadius;
        p.ringRadius = cover_[0].sphereRadius * std::sin(p.polarAngle);
    } else if (p.zone == 2) {
        p.polarAngle = p.s2 / cover_[1].sphereRadius;
        p.ringRadius = cover_[1].sphereRadius * std::sin(p.polarAngle);
    }
}

CVesselModel::SurfacePoint CVesselModel::ConvertSensor(const VesselSensorEntry& e) const
{
    SurfacePoint p;
    const double b = e.b * invR_;
    // Brings the angle into one turn from 0, for negative arcs as well.
    p.phi = b - std::floor(b / kTwoPi) * kTwoPi;
    p.extent = e.c * invR_;
    const double a = e.a * invR_;
    const double m1 = cover_[0].meridian;
    const double m2 = cover_[1].meridian;
    // Kinds 0 and 1 measure from the far end of the first or the second side, over the cover if
    // there is one. The others measure from the cylinder's edge, with negative values on the
    // cover: -0.2 with a meridian of 1.2 lies 1.0 from the apex.
    switch (e.kind) {
    case 0:
    case 1:
        if (e.kind == 0) {
            p.s1 = a;
            p.s2 = S_ - a;
        } else {
            p.s2 = a;
            p.s1 = S_ - a;
        }
        p.zone = 0;
        // Both tests cannot hold at once, since s1 and s2 add up to the cylinder's length plus
        // both meridians.
        if (on_[0] && p.s1 < m1)
            p.zone = 1;
        if (on_[1] && p.s2 < m2)
            p.zone = 2;
        break;
    case 2:
        if (e.a < 0) {
            p.zone = 1;
            p.s1 = a + m1;
        } else {
            p.s1 = a + m1;
        }
        p.s2 = S_ - p.s1;
        break;
    default:
        if (e.a < 0) {
            p.zone = 2;
            p.s2 = a + m2;
        } else {
            p.s2 = a + m2;
        }
        p.s1 = S_ - p.s2;
        break;
    }
    SetCoverAngles(p);
    return p;
}

CVesselModel::SurfacePoint CVesselModel::FromDeveloped(double s1Mm, double arcMm) const
{
    return ConvertSensor({0, s1Mm, arcMm, 0});
}

void CVesselModel::DistanceBounds(const SurfacePoint& p, const SurfacePoint& q, double* lower, double* upper) const
{
    // Folds the difference into 0 to pi, the short way round: angles of 0.1 and 6.2 are 0.18
    // apart, not 6.1. At radius 1 this is also the arc length on the cylinder.
    const double dphi = ClampedAcos(std::cos(p.phi - q.phi));
    // Points on opposite covers would be taken for the first cover here, so callers sort them out
    // with OppositeCovers first.
    if (p.zone == 1 || q.zone == 1) {
        CoverBounds(p.s1, q.s1, dphi, c_[0], lower, upper);
    } else if (p.zone == 2 || q.zone == 2) {
        CoverBounds(p.s2, q.s2, dphi, c_[1], lower, upper);
    } else {
        *lower = *upper = std::hypot(p.s1 - q.s1, dphi);
        // Between two points on the cylinder the way over a cover may be shorter than the straight
        // line on the developed surface, so the bounds take the smaller of the two.
        for (int i = 0; i < 2; ++i) {
            if (!on_[i])
                continue;
            const double ps = i == 0 ? p.s1 : p.s2;
            const double qs = i == 0 ? q.s1 : q.s2;
            const double m = cover_[i].meridian;
            if (!MayCrossCover(ps - m, qs - m, dphi, c_[i]))
                continue;
            double lo = 0, hi = 0;
            CoverBounds(ps, qs, dphi, c_[i], &lo, &hi);
            *lower = std::min(*lower, lo);
            *upper = std::min(*upper, hi);
        }
    }
    // Both points stand for patches, so the true distance may be shorter or longer by their
    // extents together.
    const double e = p.extent + q.extent;
    *lower = std::max(0.0, *lower - e);
    *upper += e;
}

bool CVesselModel::OppositeCovers(const SurfacePoint& p, const SurfacePoint& q)
{
    return (p.zone == 1 && q.zone == 2) || (p.zone == 2 && q.zone == 1);
}

double CVesselModel::MeanDistance(const SurfacePoint& p, const SurfacePoint& q) const
{
    // No bounds exist for this pair; the distance is estimated from the smaller ring's arc and the
    // difference along the vessel.
    if (OppositeCovers(p, q))
        return std::hypot(ClampedAcos(std::cos(p.phi - q.phi)) * std::min(p.ringRadius, q.ringRadius),
                          std::fabs(p.s1 - q.s1));
    double lo = 0, hi = 0;
    DistanceBounds(p, q, &lo, &hi);
    return (lo + hi) / 2;
}

int CVesselModel::TestCandidate(const SurfacePoint& p, int n, const VesselHit* hits)
{
    int counted = 0;
    double latestEarliest = 0, earliestLatest = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t s = std::size_t(hits[i].sensor);
        if (s >= sensors_.size())
            continue;
        // The flags are not cleared between candidates: Locate clears them once and tests every
        // point with the same hits.
        hitFlags_[s] = 1;
        const SurfacePoint& q = sensors_[s];
        if (OppositeCovers(p, q))
            continue;
        double lo = 0, hi = 0;
        DistanceBounds(p, q, &lo, &hi);
        // Each hit allows a span of source times, from the longest path at wfar_ to the shortest
        // at wnear_. The spans must share a moment: 10 to 40 and 35 to 60 leave 35 to 40, and a
        // third starting at 42 rejects the point.
        const double earliest = hits[i].time - hi / wfar_;
        const double latest = hits[i].time - lo / wnear_;
        if (counted == 0) {
            latestEarliest = earliest;
            earliestLatest = latest;
        } else {
            latestEarliest = std::max(latestEarliest, earliest);
            earliestLatest = std::min(earliestLatest, latest);
            if (earliestLatest < latestEarliest)
                return 0;
        }
        ++counted;
    }
    // Hits from the opposite cover are not counted, so three or more hits can still be too few
    // here.
    if (counted < 3)
        return 0;
    if (silentLimit_ != -1) {
        // Counted from the latest possible source time, so a sensor is called silent only if even
        // its longest path would have ended by the last hit. The last entry is taken as the
        // latest, so hits must come in time order.
        const double span = hits[n - 1].time - earliestLatest;
        int silent = 0;
        for (std::size_t s = 0; s < sensors_.size(); ++s) {
            if (hitFlags_[s] || OppositeCovers(p, sensors_[s]))
                continue;
            double lo = 0, hi = 0;
            DistanceBounds(p, sensors_[s], &lo, &hi);
            if (hi / wfar_ < span)
                ++silent;
        }
        if (silent > silentLimit_)
            return 0;
    }
    return counted;
}

// True means the list is full and the search must stop, not that the point was kept.
bool CVesselModel::Keep(const SurfacePoint& p, int n, const VesselHit* hits)
{
    if (TestCandidate(p, n, hits) == 0)
        return false;
    keptPoints_.push_back(MapPoint(p));
    double v[3];
    UnitPosition(p, v);
    for (int i = 0; i < 3; ++i)
        sum_[i] += v[i];
    ++kept_;
    return std::size_t(kept_) >= cap_;
}

int CVesselModel::Locate(int n, VesselHit* hits)
{
    kept_ = 0;
    keptPoints_.clear();
    sum_[0] = sum_[1] = sum_[2] = 0;
    std::fill(hitFlags_.begin(), hitFlags_.end(), 0);
    if (!prepared_ || n < 3 || hits == nullptr || cap_ == 0)
        return 0;
    bool full = false;
    auto coverPoint = [&](int zone, const Ring& r, int j) {
        SurfacePoint p;
        p.zone = zone;
        p.extent = extent_;
        if (zone == 1) {
            p.s1 = r.position;
            p.s2 = S_ - p.s1;
        } else {
            p.s2 = r.position;
            p.s1 = S_ - p.s2;
        }
        p.phi = j * r.angularStep;
        p.ringRadius = r.radius;
        p.polarAngle = r.angle;
        return p;
    };
    if (on_[0])
        for (std::size_t i = 0; i < cover_[0].rings.size() && !full; ++i)
            for (int j = 0; j < cover_[0].rings[i].points && !full; ++j)
                full = Keep(coverPoint(1, cover_[0].rings[i], j), n, hits);
    // The grid is walked from the first end to the second, so when the list fills up the points
    // further along are not tested.
    for (int i = 0; i < rows_ && !full; ++i)
        for (int j = 0; j < rowPoints_ && !full; ++j) {
            SurfacePoint p;
            p.extent = extent_;
            p.s1 = i * rowStep_ + cover_[0].meridian;
            p.s2 = S_ - p.s1;
            p.phi = j * angularStep_;
            full = Keep(p, n, hits);
        }
    if (on_[1])
        for (std::size_t i = cover_[1].rings.size(); i-- > 0 && !full;)
            for (int j = 0; j < cover_[1].rings[i].points && !full; ++j)
                full = Keep(coverPoint(2, cover_[1].rings[i], j), n, hits);
    if (kept_ == 0)
        return 0;
    // Averaged in space rather than in phi: angles of 0.1 and 6.2 would average to the opposite
    // side of the vessel. The mean lies inside the surface, and FromUnit puts it back on it.
    const double mean[3] = {sum_[0] / kept_, sum_[1] / kept_, sum_[2] / kept_};
    mean_ = FromUnit(mean);
    resultPoint_ = MapPoint(mean_);
    for (int i = 0; i < n; ++i) {
        const std::size_t s = std::size_t(hits[i].sensor);
        if (s >= sensors_.size())
            continue;
        // A copy without its extent, so the distance goes to the sensor's centre. Distances are
        // written only when a source was found, in millimetres.
        SurfacePoint q = sensors_[s];
        q.extent = 0;
        hits[i].distance = MeanDistance(mean_, q) * R_;
    }
    return kept_;
}

void CVesselModel::UnitPosition(const SurfacePoint& p, double out[3]) const
{
    const double r = p.zone == 0 ? 1.0 : p.ringRadius;
    out[0] = r * std::cos(p.phi);
    out[1] = r * std::sin(p.phi);
    // Height runs from 0 at the second end to Z_ at the first. A cover is lower than its meridian
    // is long, hence the correction on the cylinder.
    if (p.zone == 0)
        out[2] = p.s2 + (on_[1] ? cover_[1].capHeight - cover_[1].meridian : 0);
    else if (p.zone == 1)
        out[2] = Z_ - (1 - std::cos(p.polarAngle)) * cover_[0].sphereRadius;
    else
        out[2] = (1 - std::cos(p.polarAngle)) * cover_[1].sphereRadius;
}

CVesselModel::SurfacePoint CVesselModel::FromUnit(const double v[3]) const
{
    SurfacePoint p;
    p.phi = std::atan2(v[1], v[0]);
    if (p.phi < 0)
        p.phi += kTwoPi;
    const double ring = std::hypot(v[0], v[1]);
    if (on_[0] && v[2] > Z_ - cover_[0].capHeight) {
        p.zone = 1;
        p.ringRadius = ring;
        // Taken from the sphere's centre, so a mean inside the cap moves straight outwards onto
        // it. On the cylinder the height is kept and the distance from the axis ignored.
        p.polarAngle = std::atan2(ring, v[2] - (Z_ - cover_[0].sphereRadius));
        p.s1 = p.polarAngle * cover_[0].sphereRadius;
        p.s2 = S_ - p.s1;
    } else if (on_[1] && v[2] < cover_[1].capHeight) {
        p.zone = 2;
        p.ringRadius = ring;
        p.polarAngle = std::atan2(ring, cover_[1].sphereRadius - v[2]);
        p.s2 = p.polarAngle * cover_[1].sphereRadius;
        p.s1 = S_ - p.s2;
    } else {
        p.s2 = v[2] + (on_[1] ? cover_[1].meridian - cover_[1].capHeight : 0);
        p.s1 = S_ - p.s2;
    }
    return p;
}

VesselMapPoint CVesselModel::MapPoint(const SurfacePoint& p) const
{
    VesselMapPoint m{};
    m.x = std::int32_t(std::floor(p.s1 * R_ + 0.5));
    // At an apex every angle is the same point, so y is set to 0 there and at the second cover's
    // apex below.
    if (on_[0] && m.x == 0)
        return {0, 0};
    if (on_[1] && std::floor(S_ * R_) <= m.x)
        return {std::int32_t(std::floor(S_ * R_ + 0.5)), 0};
    // Makes y run both ways from the zero line: phi 6.0 on a radius of 1000 mm becomes -283 mm.
    const double phi = p.phi > std::numbers::pi ? p.phi - kTwoPi : p.phi;
    m.y = std::int32_t(std::floor(R_ * phi + 0.5));
    return m;
}
