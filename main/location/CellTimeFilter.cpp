#include "main/location/CellTimeFilter.h"

#include <algorithm>
#include <cmath>

namespace {

// Cells accept a rounded point within one millimetre of them: the solved point lies within
// 1.5 mm of the triangle both ways, so within this distance.
constexpr double kAcceptedReachMm = 2.2;
// Allowance for the rounding of the solver's arithmetic, µs.
constexpr double kRoundingUs = 2.0;
// Beyond this many samples (a cell far larger than its own vectors) the filter stays off.
constexpr double kMostSamples = 4.0e6;

double SquaredDistanceToSegment(double px, double py, PlanePoint a, PlanePoint b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double ex = px - a.x, ey = py - a.y;
    const double length = dx * dx + dy * dy;
    const double s = length > 0 ? std::clamp((ex * dx + ey * dy) / length, 0.0, 1.0) : 0.0;
    const double fx = ex - s * dx, fy = ey - s * dy;
    return fx * fx + fy * fy;
}

double SquaredDistanceToTriangle(double px, double py, const PlanePoint c[3])
{
    int positive = 0, negative = 0;
    for (int i = 0; i < 3; ++i) {
        const PlanePoint a = c[i], b = c[(i + 1) % 3];
        const double side = (double(b.x) - a.x) * (py - a.y) - (double(b.y) - a.y) * (px - a.x);
        positive += side > 0;
        negative += side < 0;
    }
    if (positive == 0 || negative == 0)
        return 0.0;
    double best = SquaredDistanceToSegment(px, py, c[0], c[1]);
    best = std::min(best, SquaredDistanceToSegment(px, py, c[1], c[2]));
    return std::min(best, SquaredDistanceToSegment(px, py, c[2], c[0]));
}

} // namespace

bool CellTimeFilter::Matches(const double wx[2], const double wy[2], const PlanePoint corners[3],
                             double velocitySq) const
{
    return built_ && velocitySq == velocitySq_ && wx[0] == wx_[0] && wx[1] == wx_[1] && wy[0] == wy_[0] &&
           wy[1] == wy_[1] && corners[0] == corners_[0] && corners[1] == corners_[1] && corners[2] == corners_[2];
}

void CellTimeFilter::Build(const double wx[2], const double wy[2], const PlanePoint corners[3], double velocitySq)
{
    built_ = true;
    active_ = false;
    std::copy(wx, wx + 2, wx_);
    std::copy(wy, wy + 2, wy_);
    std::copy(corners, corners + 3, corners_);
    velocitySq_ = velocitySq;
    bits_.assign(kSize * kSize / 64, 0);
    const double x1 = wx[0], y1 = wy[0], x2 = wx[1], y2 = wy[1];
    const double det = x1 * y2 - y1 * x2;
    const double length1 = std::hypot(x1, y1), length2 = std::hypot(x2, y2);
    if (!(velocitySq > 0) || !(std::fabs(det) > 1e-6 * length1 * length2))
        return;
    // The solver's slope, a = −v²(x2·t1 − x1·t2)/det and b = −v²(y1·t2 − y2·t1)/det.
    slope_[0] = -velocitySq * x2 / det;
    slope_[1] = velocitySq * x1 / det;
    slope_[2] = velocitySq * y2 / det;
    slope_[3] = -velocitySq * y1 / det;
    degenerate_ = 1e-3 * velocitySq;

    // |t_i| ≤ |w_i| / v for any point; the grid covers that and a margin, in equal steps.
    const double v = std::sqrt(velocitySq);
    const double extent = std::max(length1, length2) / v + 4 * kRoundingUs;
    const double step = 2 * extent / kSize;
    low_[0] = low_[1] = -extent;
    inverseStep_ = 1 / step;
    // Samples h apart: any accepted point is within h/√2 of one within reach + h of the
    // triangle, and the differences move at most twice as fast as the point, so growing
    // each sample's bucket range by √2·h/v (< 1.5 steps) and the rounding allowance covers
    // it. Coarse samples keep the building short (it runs on the first block).
    const double h = step * v;
    const double reachMm = kAcceptedReachMm + h;
    const double reachUs = 1.5 * step + kRoundingUs;
    double lowX = corners[0].x, highX = lowX, lowY = corners[0].y, highY = lowY;
    for (int i = 1; i < 3; ++i) {
        lowX = std::min(lowX, double(corners[i].x));
        highX = std::max(highX, double(corners[i].x));
        lowY = std::min(lowY, double(corners[i].y));
        highY = std::max(highY, double(corners[i].y));
    }
    const double columns = std::floor((highX - lowX + 2 * reachMm) / h) + 2;
    const double rows = std::floor((highY - lowY + 2 * reachMm) / h) + 2;
    if (!(columns * rows <= kMostSamples))
        return;
    for (int c = 0; c < int(columns); ++c)
        for (int r = 0; r < int(rows); ++r) {
            const double px = lowX - reachMm + c * h, py = lowY - reachMm + r * h;
            if (SquaredDistanceToTriangle(px, py, corners) > reachMm * reachMm)
                continue;
            const double d0 = std::sqrt(px * px + py * py);
            const double d1 = std::sqrt((px - x1) * (px - x1) + (py - y1) * (py - y1));
            const double d2 = std::sqrt((px - x2) * (px - x2) + (py - y2) * (py - y2));
            Mark((d1 - d0) / v, (d2 - d0) / v, reachUs);
        }
    active_ = true;
    FindBounds();
}

bool CellTimeFilter::Bounds(double low[2], double high[2]) const
{
    if (!active_)
        return false;
    std::copy(boundLow_, boundLow_ + 2, low);
    std::copy(boundHigh_, boundHigh_ + 2, high);
    return true;
}

// MayLocate accepts a marked bucket, and any pair in the near-degenerate band
// |S·t|² ≈ v² (S the slope's matrix), which lies inside the ellipse |S·t|² ≤ v² + margin.
// The bounds cover both, widened by a microsecond for the rounding of the products.
void CellTimeFilter::FindBounds()
{
    const double step = 1 / inverseStep_;
    int lowI = kSize, highI = -1, lowJ = kSize, highJ = -1;
    for (int i = 0; i < kSize; ++i)
        for (int j = 0; j < kSize; ++j) {
            if (!Marked(unsigned(i), unsigned(j)))
                continue;
            lowI = std::min(lowI, i);
            highI = std::max(highI, i);
            lowJ = std::min(lowJ, j);
            highJ = std::max(highJ, j);
        }
    const double s0 = slope_[0], s1 = slope_[1], s2 = slope_[2], s3 = slope_[3];
    const double det = std::fabs(s0 * s3 - s1 * s2);
    const double radius = std::sqrt(velocitySq_ + degenerate_);
    // An ellipse of a (near) singular slope reaches arbitrarily far: no bounds then.
    const double reach1 = det > 0 ? radius * std::hypot(s3, s1) / det : HUGE_VAL;
    const double reach2 = det > 0 ? radius * std::hypot(s2, s0) / det : HUGE_VAL;
    constexpr double kSlackUs = 1.0;
    boundLow_[0] = -reach1 - kSlackUs;
    boundHigh_[0] = reach1 + kSlackUs;
    boundLow_[1] = -reach2 - kSlackUs;
    boundHigh_[1] = reach2 + kSlackUs;
    if (highI < 0)
        return;
    boundLow_[0] = std::min(boundLow_[0], low_[0] + lowI * step - kSlackUs);
    boundHigh_[0] = std::max(boundHigh_[0], low_[0] + (highI + 1) * step + kSlackUs);
    boundLow_[1] = std::min(boundLow_[1], low_[1] + lowJ * step - kSlackUs);
    boundHigh_[1] = std::max(boundHigh_[1], low_[1] + (highJ + 1) * step + kSlackUs);
}

void CellTimeFilter::Mark(double t1, double t2, double reach)
{
    auto bucket = [&](double t, int axis) {
        return std::clamp(int(std::floor((t - low_[axis]) * inverseStep_)), 0, kSize - 1);
    };
    const int i0 = bucket(t1 - reach, 0), i1 = bucket(t1 + reach, 0);
    const int j0 = bucket(t2 - reach, 1), j1 = bucket(t2 + reach, 1);
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) {
            const unsigned bit = unsigned(i) * kSize + unsigned(j);
            bits_[bit >> 6] |= std::uint64_t(1) << (bit & 63);
        }
}
