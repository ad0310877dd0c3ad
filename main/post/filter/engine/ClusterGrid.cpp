/*
 * Divides the location area of a measurement into cells and counts the hits in each. Setup derives
 * bounds and cell numbers from the header and drops earlier counts, so AllocateCounts must follow
 * it before Count has any effect. DivideCounts then scales the totals, and CountOf looks up the
 * value for a hit's cell. CellOf gives both counting and lookup the same cell for the same hit.
 * The scheme decides whether the grid has one, two or three axes.
 */
#include "main/post/filter/engine/ClusterGrid.h"

#include <bit>
#include <cstdint>
#include <new>

namespace {

constexpr std::int32_t kNotLocated = static_cast<std::int32_t>(0xC46535FEu);

std::int32_t Coordinate(float field)
{
    // The field carries an integer in the bits of a float, so the bits are reinterpreted; an
    // ordinary cast would convert the number instead.
    return std::bit_cast<std::int32_t>(field);
}

// Lowers a bound to a cell boundary, as the grid's cells start on multiples of the cell.
std::int64_t LowerToCell(std::int64_t value, std::int64_t cell)
{
    if (value % cell == 0)
        return value;
    // Division truncates towards zero, so a negative bound needs the extra step down: -250 with
    // cell 100 gives 100 * (-2 - 1) = -300.
    return cell * (value / cell - 1);
}

// Cells of an axis from its bounds; the upper bound moves to the end of the last cell.
std::uint64_t AxisCells(std::int64_t low, std::int64_t& high, std::int64_t cell)
{
    if (high < low)
        return 0;
    // From -300 to 500 with cell 100 this gives 800 / 100 + 1 = 9 cells, and the upper bound moves
    // to 600.
    const std::uint64_t n = static_cast<std::uint64_t>(high - low) / static_cast<std::uint64_t>(cell) + 1;
    high = low + static_cast<std::int64_t>(n) * cell;
    return n;
}

} // namespace

bool ClusterGrid::Setup(const TAG_MEAS_HEADER& header)
{
    // Cleared first, so a Setup that fails leaves a grid in which CellOf finds no cell.
    valid_ = false;
    requestedBytes_ = 0;
    counts_.clear();
    schemeType_ = header.locSchemeType;
    cellX_ = header.locScales[0];
    cellY_ = header.locScales[1];
    // The x cell is a divisor below and may not be 0; a y cell of 0 instead selects a grid without
    // a y axis.
    if (cellX_ == 0)
        return false;
    // Extents are signed; the arithmetic is done wide, so that no header can overflow it.
    const auto extent = [&](int i) { return static_cast<std::int64_t>(static_cast<std::int32_t>(header.locExtents[i])); };
    // For scheme 5 this header value is the z cell; otherwise it widens the bounds on both sides.
    const std::int64_t m = header.locScales[2];
    if (schemeType_ == 5) {
        cellZ_ = header.locScales[2] != 0 ? header.locScales[2] : cellX_;
        xMin = -extent(0);
        xMax = 2 * extent(0);
        yMin = -extent(1);
        yMax = 2 * extent(1);
        zMin = LowerToCell(-extent(3), cellZ_);
        zMax = 2 * extent(3);
    } else {
        cellZ_ = 0;
        xMax = extent(0) + m;
        xMin = extent(3) - m;
        yMax = extent(1) + m;
        yMin = extent(2) - m;
        zMin = zMax = 0;
    }
    xMin = LowerToCell(xMin, cellX_);
    yMin = cellY_ != 0 ? LowerToCell(yMin, cellY_) : 0;
    const std::uint64_t cx = AxisCells(xMin, xMax, cellX_);
    const std::uint64_t cy = cellY_ != 0 ? AxisCells(yMin, yMax, cellY_) : 1;
    const std::uint64_t cz = schemeType_ == 5 ? AxisCells(zMin, zMax, cellZ_) : 1;
    const auto times = [](std::uint64_t a, std::uint64_t b) {
        // Saturates instead of wrapping, so an enormous grid is never reported as a small one.
        return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
    };
    // Set before the size test, so the memory a refused grid would have needed can still be told;
    // each count takes 4 bytes.
    requestedBytes_ = times(times(times(cx, cy), cz), 4);
    // Multiplied only while the product stays within the bound.
    if (cx == 0 || cy == 0 || cz == 0 || cx > kMaxCells || cy > kMaxCells / cx || cz > kMaxCells / (cx * cy))
        return false;
    cells_ = cx * cy * cz;
    nx = static_cast<std::uint32_t>(cx);
    ny = static_cast<std::uint32_t>(cy);
    nz = static_cast<std::uint32_t>(cz);
    valid_ = true;
    return true;
}

std::optional<std::uint64_t> ClusterGrid::CellOf(const TAG_EV_DATA_OUT& hit) const
{
    if (!valid_)
        return std::nullopt;
    const std::int32_t x = Coordinate(hit.x);
    const std::int32_t y = Coordinate(hit.y);
    const std::int32_t z = Coordinate(hit.z);
    if (x == kNotLocated || x < xMin || x > xMax)
        return std::nullopt;
    if (cellY_ != 0 && (y == kNotLocated || y < yMin || y > yMax))
        return std::nullopt;
    if (schemeType_ == 5 && (z == kNotLocated || z < zMin || z > zMax))
        return std::nullopt;
    // A coordinate on the upper bound belongs to the last cell, not to one past it.
    const auto index = [](std::int64_t v, std::int64_t low, std::uint32_t cell, std::uint32_t n) {
        const std::uint64_t i = static_cast<std::uint64_t>(v - low) / cell;
        // With low -300, cell 100 and 9 cells, 600 gives 900 / 100 = 9 and is moved back to cell
        // 8.
        return i < n ? i : n - 1;
    };
    const std::uint64_t ix = index(x, xMin, cellX_, nx);
    if (cellY_ == 0)
        return ix;
    const std::uint64_t iy = index(y, yMin, cellY_, ny);
    if (schemeType_ != 5)
        return ix * ny + iy;
    const std::uint64_t iz = index(z, zMin, cellZ_, nz);
    // Y runs fastest, then z, then x: with ny = 4 and nz = 3, ix 1, iz 2, iy 3 give (1 * 3 + 2) *
    // 4 + 3 = 23.
    return (ix * nz + iz) * ny + iy;
}

bool ClusterGrid::AllocateCounts()
{
    if (!valid_)
        return false;
    try {
        counts_.assign(cells_, 0);
    } catch (const std::bad_alloc&) {
        // Empty counts turn Count and CountOf into no-ops, so a failed allocation needs no further
        // flag.
        counts_.clear();
        return false;
    }
    return true;
}

void ClusterGrid::Count(const TAG_EV_DATA_OUT& hit)
{
    if (counts_.empty())
        return;
    if (const auto cell = CellOf(hit))
        ++counts_[*cell];
}

void ClusterGrid::DivideCounts(const TAG_MEAS_HEADER& header)
{
    std::uint32_t divisor = 0;
    // The missing y axis is tested first and so takes precedence over scheme 5.
    if (header.locScales[1] == 0)
        divisor = 2;
    else if (header.locSchemeType == 5)
        divisor = 5;
    else
        divisor = (header.locContentFlags & 3u) == 3u ? 4 : 3;
    for (std::uint32_t& count : counts_)
        count /= divisor;
}

std::uint32_t ClusterGrid::CountOf(const TAG_EV_DATA_OUT& hit) const
{
    if (counts_.empty())
        return 0;
    const auto cell = CellOf(hit);
    // A hit outside the grid reads as 0, the same as an empty cell.
    return cell ? counts_[*cell] : 0;
}
