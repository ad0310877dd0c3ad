/*
 * Unrolls a sphere's belted sensors onto flat, lens-shaped gores and builds location triangles
 * over them. The constructor derives the gore's measures once and the methods only read them.
 * Build fills one point table whose order the rest relies on: the n_ sensors, m_ − 1 copies of the
 * top pole, m_ − 1 of the bottom pole, then m_ right-boundary images for each belt. NewZones and
 * SetHeight find points by their place in that order, so they need a table laid out by Build.
 * SetHeight moves points but leaves triangles alone; NewZones makes them afresh from the heights
 * it finds.
 */
#include "main/locsetup/model/GoreLayout.h"

#include "main/locsetup/model/VesselZones.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// m_ drops the remainder: 11 sensors in 2 belts give (11 − 2) / 2 = 4 a belt. Without belts, or
// with fewer than two sensors, it is 0 and the divisions below are skipped.
GoreLayout::GoreLayout(std::int32_t diameterMm, std::uint32_t sensors, std::uint32_t belts)
    : n_(sensors), belts_(belts), m_(belts != 0 && sensors >= 2 ? (sensors - 2) / belts : 0)
{
    const double r = diameterMm / 2.0;
    w_ = 2 * std::numbers::pi * r;
    q_ = std::numbers::pi * r / 2;
    s_ = m_ != 0 ? 4 * q_ / m_ : 0.0;
    // The boundary arc runs from (0, 0) on the equator to the tip (s_/2, q_) about the centre
    // (rp_, 0). So rp_·(1 − cos a_) = s_/2 and rp_·sin a_ = q_, whose quotient is tan(a_/2) =
    // 2/m_. With m_ = 4, a_ is 53.13°, rp_ is 1.25·q_ and the arc moves in by 0.5·q_, half of s_ =
    // q_.
    a_ = m_ != 0 ? 2 * std::atan(2.0 / m_) : 0.0;
    rp_ = a_ != 0 ? q_ / std::sin(a_) : 0.0;
}

std::size_t GoreLayout::PointCount() const
{
    // Ten sensors in two belts have m_ = 4: six pole copies and eight images make 10 + 4·4 − 2 =
    // 24 points.
    return m_ == 0 ? n_ : n_ + std::size_t(belts_ + 2) * m_ - 2;
}

std::int32_t GoreLayout::GoreAtX(std::int32_t x) const
{
    // Both ends count as inside. With s_ = 100, x = 230 lies in 200 … 250 and gives gore 2, while
    // 270 lies in a right half and gives 0, the same answer as for gore 0.
    for (std::uint32_t k = 0; k < m_; ++k)
        if (RoundToInt(k * s_) <= x && x <= RoundToInt((k + 0.5) * s_))
            return std::int32_t(k);
    return 0;
}

std::optional<GoreLayout::Layout> GoreLayout::Build(const std::vector<TAG_LOC_SENSOR>& sensors) const
{
    // The belt layout needs two sensors a belt; the set-up refuses fewer before it gets here.
    if (m_ < 2 || sensors.size() < n_)
        return std::nullopt;
    Layout layout;
    std::vector<TAG_LOC_SENSOR>& points = layout.points;
    points.assign(sensors.begin(), sensors.begin() + std::ptrdiff_t(n_));
    points.resize(PointCount());
    std::int32_t top = -1, bottom = -1;
    std::vector<std::vector<std::int32_t>> belt(belts_);
    std::uint32_t placed = 0;
    for (std::uint32_t i = 0; i < n_; ++i) {
        TAG_LOC_SENSOR& p = points[i];
        if (p.kind == 6 || p.kind == 7) {
            p.x = RoundToInt(s_ / 2);
            p.y = (p.kind == 6 ? 1 : -1) * RoundToInt(q_);
            (p.kind == 6 ? top : bottom) = std::int32_t(i);
        } else if (p.kind == 0 && placed < belts_ * m_) {
            // Sensors join the belts in table order, m_ at a time from the top belt down. A kind-0
            // sensor beyond belts_·m_ keeps the coordinates it came with.
            belt[placed / m_].push_back(std::int32_t(i));
            ++placed;
        }
    }
    if (top < 0 || bottom < 0 || placed < belts_ * m_)
        return std::nullopt;
    const std::size_t images = n_ + 2 * m_ - 2;
    for (std::uint32_t b = 0; b < belts_; ++b) {
        // The angles cut the arc from a_ to −a_ into belts_ + 1 equal steps and leave out the
        // tips: one belt gets 0, the equator, two get a_/3 and −a_/3.
        const double theta = a_ * (1 - 2.0 * (b + 1) / (belts_ + 1));
        const double d = rp_ * (1 - std::cos(theta)), h = rp_ * std::sin(theta);
        for (std::uint32_t k = 0; k < m_; ++k) {
            TAG_LOC_SENSOR& p = points[std::size_t(belt[b][k])];
            p.x = RoundToInt(d + k * s_);
            p.y = RoundToInt(h);
        }
        // Sensor k's image on the right boundary of gore k − 1; sensor 0's on the last gore's.
        for (std::uint32_t k = 1; k <= m_; ++k) {
            TAG_LOC_SENSOR image = points[std::size_t(belt[b][k % m_])];
            // Sensor k stands at k·s_ + d and its image at k·s_ − d, hence the 2d. For k = m_,
            // sensor 0 at d goes to the far end, w_ − d. Slot k − 1 is the number of the gore the
            // image bounds, on which right() and NewZones rely.
            image.x += k < m_ ? -RoundToInt(2 * d) : RoundToInt(w_ - 2 * d);
            points[images + b * m_ + (k - 1)] = image;
        }
    }
    // Gore 0 uses the pole sensors themselves, so copy i − 1 belongs to gore i and differs from
    // the pole only in x.
    for (std::uint32_t i = 1; i < m_; ++i) {
        const std::int32_t x = RoundToInt((i + 0.5) * s_);
        points[n_ + i - 1] = points[std::size_t(top)];
        points[n_ + i - 1].x = x;
        points[n_ + m_ + i - 2] = points[std::size_t(bottom)];
        points[n_ + m_ + i - 2].x = x;
    }
    // Gore i: its tips, its left sensor of each belt and the right image of each belt.
    const auto tip = [&](bool upper, std::uint32_t i) -> std::int32_t {
        if (i == 0)
            return upper ? top : bottom;
        return std::int32_t(upper ? n_ + i - 1 : n_ + m_ + i - 2);
    };
    const auto left = [&](std::uint32_t b, std::uint32_t i) { return belt[b][i]; };
    const auto right = [&](std::uint32_t b, std::uint32_t i) { return std::int32_t(images + b * m_ + i); };
    const auto add = [&](std::int32_t p, std::int32_t q, std::int32_t r) {
        const std::int32_t corners[3] = {VesselZones::FindSensor(points, points.size(), points[std::size_t(p)]),
                                         VesselZones::FindSensor(points, points.size(), points[std::size_t(q)]),
                                         VesselZones::FindSensor(points, points.size(), points[std::size_t(r)])};
        // A triangle is left out when FindSensor gives a negative index for one of its corners.
        if (corners[0] >= 0 && corners[1] >= 0 && corners[2] >= 0)
            layout.triangles.push_back(VesselZones::Triangle(points, corners[0], corners[1], corners[2]));
    };
    for (std::uint32_t i = 0; i < m_; ++i)
        add(tip(true, i), left(0, i), right(0, i));
    for (std::uint32_t i = 0; i < m_; ++i)
        add(tip(false, i), left(belts_ - 1, i), right(belts_ - 1, i));
    // Each gore's four corners between two belts are split along the diagonal from lower left to
    // upper right.
    for (std::uint32_t b = 0; b + 1 < belts_; ++b)
        for (std::uint32_t i = 0; i < m_; ++i) {
            add(left(b, i), left(b + 1, i), right(b, i));
            add(left(b + 1, i), right(b, i), right(b + 1, i));
        }
    return layout;
}

bool GoreLayout::SetHeight(std::vector<TAG_LOC_SENSOR>& points, std::size_t point, std::int32_t gore,
                           std::int32_t y) const
{
    if (point >= points.size() || points[point].kind == 6 || points[point].kind == 7)
        return false;
    if (y < -RoundToInt(q_) || y > RoundToInt(q_))
        return false;
    // The boundary at height y lies rp_ − root in from the gore's edge. For m_ = 2, rp_ equals q_,
    // and a y rounded up past q_ makes the difference slightly negative; the absolute value keeps
    // the root real.
    const double root = std::sqrt(std::abs(rp_ * rp_ - double(y) * y));
    TAG_LOC_SENSOR& p = points[point];
    p.x = RoundToInt(gore * s_ + rp_ - root);
    p.y = y;
    // Its image: the belt image of the same channel.
    const std::size_t images = n_ + 2 * m_ - 2;
    // The image of gore 0's sensor bounds the last gore, so it is measured from m_·s_ and not from
    // 0.
    const std::int32_t g = gore == 0 ? std::int32_t(m_) : gore;
    for (std::size_t i = images; i < points.size(); ++i)
        if (points[i].channel == p.channel) {
            points[i].x = RoundToInt(root + (g * s_ - rp_));
            points[i].y = y;
            break;
        }
    return true;
}

std::vector<TAG_LOC_TRIANGLE> GoreLayout::NewZones(const std::vector<TAG_LOC_SENSOR>& points) const
{
    std::vector<TAG_LOC_TRIANGLE> zones;
    if (m_ < 2 || points.size() < PointCount())
        return zones;
    std::int32_t top = -1, bottom = -1;
    std::vector<std::int32_t> shell; // the kind-0 sensors in table order
    for (std::uint32_t i = 0; i < n_; ++i) {
        const std::int32_t kind = points[i].kind;
        if (kind == 6 && top < 0)
            top = std::int32_t(i);
        else if (kind == 7 && bottom < 0)
            bottom = std::int32_t(i);
        else if (kind == 0)
            shell.push_back(std::int32_t(i));
    }
    if (top < 0 || bottom < 0)
        return zones;
    const std::size_t images = n_ + 2 * m_ - 2;
    for (std::uint32_t g = 0; g < m_; ++g) {
        const std::int32_t upper = g == 0 ? top : std::int32_t(n_ + g - 1);
        const std::int32_t lower = g == 0 ? bottom : std::int32_t(n_ + m_ + g - 2);
        std::vector<std::int32_t> left, right;
        // Sensor k belongs to gore k % m_ whatever height it was slid to; those past the full
        // belts go to gore 0.
        for (std::size_t k = 0; k < shell.size(); ++k)
            if ((k < std::size_t(belts_) * m_ && k % m_ == g) || (g == 0 && k >= std::size_t(belts_) * m_))
                left.push_back(shell[k]);
        for (std::uint32_t b = 0; b < belts_; ++b)
            right.push_back(std::int32_t(images + b * m_ + g));
        // Ascending height, without the tips' heights and without a height met already.
        const auto tidy = [&](std::vector<std::int32_t>& side) {
            // Being stable, the sort lets the earliest sensor in the table win among equal
            // heights. Equal heights on one boundary are the same point and would give a triangle
            // without area.
            std::stable_sort(side.begin(), side.end(), [&points](std::int32_t a, std::int32_t b) {
                return points[std::size_t(a)].y < points[std::size_t(b)].y;
            });
            std::vector<std::int32_t> kept;
            for (std::int32_t i : side) {
                const std::int32_t y = points[std::size_t(i)].y;
                const bool atTip = y == points[std::size_t(upper)].y || y == points[std::size_t(lower)].y;
                const bool seen = !kept.empty() && points[std::size_t(kept.back())].y == y;
                if (!atTip && !seen)
                    kept.push_back(i);
            }
            side = std::move(kept);
        };
        tidy(left);
        tidy(right);
        if (left.empty() || right.empty())
            continue;
        const auto l = [&left](std::size_t i) { return left[std::min(i, left.size() - 1)]; };
        const auto r = [&right](std::size_t i) { return right[std::min(i, right.size() - 1)]; };
        zones.push_back(VesselZones::Triangle(points, lower, left[0], right[0]));
        // Climbs both sides in step; once the shorter side ends, its last point serves for the
        // remaining steps. With three points left and one right, the steps give (l0, l1, r0) and
        // (l1, l2, r0), and with the two tip triangles that makes 3 + 1 = 4.
        for (std::size_t z = 1; z + 2 <= left.size() + right.size(); ++z) {
            if (z < right.size())
                zones.push_back(VesselZones::Triangle(points, l(z - 1), right[z - 1], right[z]));
            if (z < left.size())
                zones.push_back(VesselZones::Triangle(points, left[z - 1], left[z], r(z)));
        }
        zones.push_back(VesselZones::Triangle(points, upper, left.back(), right.back()));
    }
    return zones;
}
