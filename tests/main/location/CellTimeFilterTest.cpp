#include "main/location/CellTimeFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct Cell {
    PlanePoint corners[3]; // the reference sensor first, at the origin
    double velocityMmUs;
};

// Distance from a point to a segment and to a filled triangle, by projection.
double SegmentDistance(double px, double py, PlanePoint a, PlanePoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    double s = ((px - a.x) * dx + (py - a.y) * dy) / (dx * dx + dy * dy);
    s = std::clamp(s, 0.0, 1.0);
    return std::hypot(px - a.x - s * dx, py - a.y - s * dy);
}

double TriangleDistance(double px, double py, const PlanePoint c[3])
{
    auto cross = [&](PlanePoint a, PlanePoint b) { return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x); };
    const double s0 = cross(c[0], c[1]), s1 = cross(c[1], c[2]), s2 = cross(c[2], c[0]);
    if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))
        return 0;
    return std::min({SegmentDistance(px, py, c[0], c[1]), SegmentDistance(px, py, c[1], c[2]),
                     SegmentDistance(px, py, c[2], c[0])});
}

// Builds the filter of a cell and feeds it the time differences of sources on a fine grid:
// every source within 2.2 mm of the triangle (where a rounded point may still count for the
// cell) must pass; of the sources 200 mm or more away, the share refused is returned.
double FarRefusedShare(const Cell& cell)
{
    const double wx[2] = {double(cell.corners[1].x), double(cell.corners[2].x)};
    const double wy[2] = {double(cell.corners[1].y), double(cell.corners[2].y)};
    const double v = cell.velocityMmUs;
    CellTimeFilter filter;
    filter.Build(wx, wy, cell.corners, v * v);
    EXPECT_TRUE(filter.Matches(wx, wy, cell.corners, v * v));
    EXPECT_FALSE(filter.Matches(wx, wy, cell.corners, v * v * 1.01));
    int far = 0, refused = 0;
    for (double px = -2500; px <= 3500; px += 7.3)
        for (double py = -2500; py <= 3500; py += 6.1) {
            const double d0 = std::hypot(px, py);
            const double t1 = (std::hypot(px - wx[0], py - wy[0]) - d0) / v;
            const double t2 = (std::hypot(px - wx[1], py - wy[1]) - d0) / v;
            const double distance = TriangleDistance(px, py, cell.corners);
            if (distance <= 2.2) {
                EXPECT_TRUE(filter.MayLocate(t1, t2)) << px << ", " << py;
            } else if (distance >= 200) {
                ++far;
                refused += filter.MayLocate(t1, t2) ? 0 : 1;
            }
        }
    // Points just off the corners and edges, where the image of the cell is at its edge.
    for (int i = 0; i < 3; ++i)
        for (double a = 0; a < 6.3; a += 0.05) {
            const double px = cell.corners[i].x + 2.1 * std::cos(a), py = cell.corners[i].y + 2.1 * std::sin(a);
            const double d0 = std::hypot(px, py);
            EXPECT_TRUE(filter.MayLocate((std::hypot(px - wx[0], py - wy[0]) - d0) / v,
                                         (std::hypot(px - wx[1], py - wy[1]) - d0) / v))
                << px << ", " << py;
        }
    return far > 0 ? double(refused) / far : 0.0;
}

TEST(CellTimeFilter, PassesEverySourceNearTheCellAndRefusesMostFarOnes)
{
    const Cell cells[] = {
        {{{0, 0}, {1000, 0}, {0, 1000}}, 3.0},          // right angle at the reference
        {{{0, 0}, {-1000, 1000}, {0, 1000}}, 3.0},      // the reference at an acute corner
        {{{0, 0}, {1300, 200}, {-400, 900}}, 5.2},      // an uneven cell, clockwise
        {{{0, 0}, {60, 10}, {20, 90}}, 0.6},            // small and slow
    };
    for (const Cell& cell : cells)
        EXPECT_GT(FarRefusedShare(cell), 0.7) << cell.corners[1].x << ", " << cell.corners[2].y;
}

TEST(CellTimeFilter, TimesNoPointCanGiveAreRefusedAndAFlatCellRefusesNothing)
{
    const double wx[2] = {1000, 0}, wy[2] = {0, 1000};
    const PlanePoint corners[3] = {{0, 0}, {1000, 0}, {0, 1000}};
    CellTimeFilter filter;
    filter.Build(wx, wy, corners, 9.0);
    // A difference beyond the sensors' distance over the velocity has no source at all.
    EXPECT_FALSE(filter.MayLocate(400, 0));
    EXPECT_FALSE(filter.MayLocate(0, -400));
    const double flatX[2] = {1000, 2000}, flatY[2] = {0, 0};
    const PlanePoint flat[3] = {{0, 0}, {1000, 0}, {2000, 0}};
    filter.Build(flatX, flatY, flat, 9.0);
    EXPECT_TRUE(filter.MayLocate(400, 0));
    EXPECT_TRUE(filter.MayLocate(-333, 666));
}

// The matching steps over arrivals outside the filter's bounds without solving them, so
// nothing the filter passes may lie outside: scanned on a 0.25 µs grid over twice the
// reach of any source (the near-degenerate band included). A 1 m cell at 3 mm/µs reaches
// about ±471 µs, far less than a group's window; a flat cell has no bounds.
TEST(CellTimeFilter, BoundsHoldEveryDifferenceItPasses)
{
    const Cell cells[] = {
        {{{0, 0}, {1000, 0}, {0, 1000}}, 3.0},
        {{{0, 0}, {1300, 200}, {-400, 900}}, 5.2},
        {{{0, 0}, {60, 10}, {20, 90}}, 0.6},
    };
    for (const Cell& cell : cells) {
        const double wx[2] = {double(cell.corners[1].x), double(cell.corners[2].x)};
        const double wy[2] = {double(cell.corners[1].y), double(cell.corners[2].y)};
        const double v = cell.velocityMmUs;
        CellTimeFilter filter;
        filter.Build(wx, wy, cell.corners, v * v);
        double low[2] = {}, high[2] = {};
        ASSERT_TRUE(filter.Bounds(low, high));
        const double reach = 2 * std::max(std::hypot(wx[0], wy[0]), std::hypot(wx[1], wy[1])) / v;
        int passed = 0;
        for (double t1 = -reach; t1 <= reach; t1 += 0.25)
            for (double t2 = -reach; t2 <= reach; t2 += 0.25) {
                if (!filter.MayLocate(t1, t2))
                    continue;
                ++passed;
                ASSERT_TRUE(t1 >= low[0] && t1 <= high[0] && t2 >= low[1] && t2 <= high[1])
                    << t1 << ", " << t2 << " outside [" << low[0] << ", " << high[0] << "] x [" << low[1]
                    << ", " << high[1] << "]";
            }
        EXPECT_GT(passed, 0);
    }
    CellTimeFilter square;
    const double wx[2] = {1000, 0}, wy[2] = {0, 1000};
    const PlanePoint corners[3] = {{0, 0}, {1000, 0}, {0, 1000}};
    square.Build(wx, wy, corners, 9.0);
    double low[2] = {}, high[2] = {};
    ASSERT_TRUE(square.Bounds(low, high));
    EXPECT_LT(high[0] - low[0], 2 * 500.0);
    EXPECT_LT(high[1] - low[1], 2 * 500.0);
    const double flatX[2] = {1000, 2000}, flatY[2] = {0, 0};
    const PlanePoint flat[3] = {{0, 0}, {1000, 0}, {2000, 0}};
    square.Build(flatX, flatY, flat, 9.0);
    EXPECT_FALSE(square.Bounds(low, high)) << "a flat cell passes everything";
}

} // namespace
