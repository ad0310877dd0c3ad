/*
 * Keeps the located events in parallel lists, place and scheme point under one index, and counts
 * them in cells whose values give the colour levels. In modes other than 2 the cells form a grid
 * over the model; in mode 2 each distinct scheme point has its own cell under the same index.
 * Reset comes before SetupCells, because the mode decides whether a grid is allocated, and events
 * are added after both. An added event finds its cell, is stored and counted, and then the redraw
 * flag is raised if the picture changes. While cleared, hits go to the saved cells as well, which
 * is what Restore relies on.
 */
#include "main/view3d/model/LocatedEvents.h"

#include "common/RoundToInt.h"
#include "main/view3d/model/ModelKind.h"

#include <algorithm>

namespace {

// Lowers a minimum that is not a multiple of the cell size to the next multiple below
// (integer division towards zero, as the stored settings have always done it), counts the
// cells and moves the maximum onto the last cell's end. A size of 0 makes the axis one cell.
void FitAxis(std::int32_t& lo, std::int32_t& hi, std::int32_t size, std::uint32_t& n, bool moveMaximum)
{
    // With size 10, a range of -25 to 30 gets the minimum -30, 60 / 10 + 1 = 7 cells and the
    // maximum 40. The extra cell gives the original maximum a cell of its own even when it lies on
    // a boundary. The sums are taken in 64 bits so that a wide range cannot overflow.
    if (size <= 0) {
        n = 1;
        return;
    }
    if (lo % size != 0)
        lo = size * (lo / size - 1);
    const std::int64_t count = (std::int64_t{hi} - lo) / size + 1;
    n = static_cast<std::uint32_t>(std::max<std::int64_t>(count, 1));
    if (moveMaximum)
        hi = static_cast<std::int32_t>(std::min<std::int64_t>(lo + std::int64_t{n} * size, INT32_MAX));
}

// The index of a coordinate's cell along one axis, or none outside.
std::optional<std::uint32_t> AxisCell(std::int32_t v, std::int32_t lo, std::int32_t hi, std::int32_t size,
                                      std::uint32_t n)
{
    if (v < lo || v > hi)
        return std::nullopt;
    if (size <= 0)
        return 0;
    const std::int64_t i = (std::int64_t{v} - lo) / size;
    // A moved maximum is the end of the last cell and belongs to none: with cells of 10 from -30
    // to 40, the value 40 gives index 7 of 7 and is refused.
    if (i >= n)
        return std::nullopt;
    return static_cast<std::uint32_t>(i);
}

} // namespace

void LocatedEvents::Reset(int pointMode)
{
    pointMode_ = pointMode;
    positions_.clear();
    scheme_.clear();
    counted_ = countedAtClear_ = largest_ = largestSaved_ = 0;
    firstShown_ = 0;
    cleared_ = false;
    saved_.clear();
    // In mode 2 the cells belong to the points just forgotten, so they go too; a grid keeps its
    // size and is only emptied.
    if (pointMode == 2)
        cells_.clear();
    else
        std::fill(cells_.begin(), cells_.end(), Cell{});
}

bool LocatedEvents::SetupCells(const ModelGeometry& geometry, const ClusterMapSettings& settings)
{
    settings_ = settings;
    // A depth of 0 means cells as deep as they are high.
    if (settings_.cellDepth == 0)
        settings_.cellDepth = settings_.cellHeight;
    kind_ = geometry.Kind();
    CellRange r;
    // The box's cells reach one full extent beyond it on either side, so events located somewhat
    // outside still count. The clamp keeps the doubled extents within 32 bits.
    if (kind_ == model_kind::BOX) {
        const auto whole = [](double v) { return static_cast<std::int32_t>(std::clamp(v, -7.0e8, 7.0e8)); };
        r.xMin = -whole(geometry.L), r.xMax = 2 * whole(geometry.L);
        r.yMin = -whole(geometry.W), r.yMax = 2 * whole(geometry.W);
        r.zMin = -whole(geometry.H), r.zMax = 2 * whole(geometry.H);
    } else {
        // Surface cells are in coordinates without the origin shift; it is added back wherever Map
        // is called. Z stays 0 to 0, which makes a single layer.
        const ModelGeometry::Range& s = geometry.schemeRange;
        r.xMin = s.xMin - geometry.originX, r.xMax = s.xMax - geometry.originX;
        r.yMin = s.yMin - geometry.originY, r.yMax = s.yMax - geometry.originY;
    }
    r.sizeX = settings_.cellWidth, r.sizeY = settings_.cellHeight, r.sizeZ = settings_.cellDepth;
    FitAxis(r.xMin, r.xMax, r.sizeX, r.nx, true);
    FitAxis(r.yMin, r.yMax, r.sizeY, r.ny, true);
    FitAxis(r.zMin, r.zMax, r.sizeZ, r.nz, false);
    // With a single layer the maximum stays as given; with more it must match the end of the last
    // layer, as on the other axes.
    if (r.nz >= 2 && r.sizeZ > 0)
        r.zMax = r.zMin + static_cast<std::int32_t>(r.nz) * r.sizeZ;
    // The number is checked before anything is allocated, and a refusal leaves the former range
    // and cells in place.
    const std::uint64_t cells = std::uint64_t{r.nx} * r.ny * r.nz;
    if (cells > kMaxCells)
        return false;
    range_ = r;
    cells_.clear();
    saved_.clear();
    if (pointMode_ == 2)
        return true;
    cells_.assign(cells, Cell{});
    if (kind_ == model_kind::BOTTOM) {
        for (std::uint32_t ix = 0; ix < r.nx; ++ix)
            for (std::uint32_t iy = 0; iy < r.ny; ++iy) {
                // A cell of the bottom is visible as soon as one of its corners maps inside. Bit 0
                // of the corner number steps in x, bit 1 in y.
                bool inside = false;
                for (int corner = 0; corner < 4 && !inside; ++corner) {
                    const double x = r.xMin + double(ix + (corner & 1)) * r.sizeX + geometry.originX;
                    const double y = r.yMin + double(iy + (corner >> 1)) * r.sizeY + geometry.originY;
                    bool outside = false;
                    geometry.Map(x, y, true, &outside);
                    inside = !outside;
                }
                for (std::uint32_t iz = 0; iz < r.nz; ++iz)
                    cells_[Index(ix, iy, iz)].visible = inside ? 1 : 0;
            }
    }
    return true;
}

std::uint32_t LocatedEvents::Index(std::uint32_t ix, std::uint32_t iy, std::uint32_t iz) const
{
    // Y runs fastest, then z, then x: with one layer and 7 cells in y, cell (2, 3) has index 2 * 7
    // + 3 = 17.
    return (ix * range_.nz + iz) * range_.ny + iy;
}

std::optional<std::uint32_t> LocatedEvents::CellAt(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    const CellRange& r = range_;
    const auto ix = AxisCell(x, r.xMin, r.xMax, r.sizeX, r.nx);
    const auto iy = AxisCell(y, r.yMin, r.yMax, r.sizeY, r.ny);
    const auto iz = AxisCell(z, r.zMin, r.zMax, r.sizeZ, r.nz);
    if (!ix || !iy || !iz)
        return std::nullopt;
    const std::uint32_t index = Index(*ix, *iy, *iz);
    // The size check also covers a grid that was not allocated, as after SetupCells in mode 2.
    return index < cells_.size() ? std::optional(index) : std::nullopt;
}

bool LocatedEvents::InRange(std::int32_t x, std::int32_t y) const
{
    return x >= range_.xMin && x <= range_.xMax && y >= range_.yMin && y <= range_.yMax;
}

bool LocatedEvents::AddVolumePoint(std::int32_t x, std::int32_t y, std::int32_t z)
{
    // The cell is looked up first, so a refused event leaves lists and counters untouched.
    const auto cell = CellAt(x, y, z);
    if (!cell)
        return false;
    positions_.push_back({float(x), float(y), float(z)});
    scheme_.push_back({x, y});
    ++counted_;
    CountCellHit(*cell);
    if (settings_.relativeMode != 0)
        RecomputePercents();
    redraw_ = true;
    return true;
}

bool LocatedEvents::AddSchemePoint(std::int32_t x, std::int32_t y, bool newEvent, const ModelGeometry& geometry)
{
    std::optional<std::uint32_t> cell;
    // In mode 2 a known point yields its index directly and adds no new place, only a hit. The
    // search goes through all the points so far.
    if (pointMode_ == 2) {
        const auto same = std::find(scheme_.begin(), scheme_.end(), GdiPoint{x, y});
        if (same != scheme_.end())
            cell = static_cast<std::uint32_t>(same - scheme_.begin());
    }
    if (!cell) {
        if (!InRange(x, y))
            return false;
        if (pointMode_ == 2) {
            cell = static_cast<std::uint32_t>(cells_.size());
            cells_.push_back({});
            // The saved cells need the same new slot, or the hit would be lost there because its
            // index is out of range.
            if (cleared_)
                saved_.push_back({});
        } else {
            cell = CellAt(x, y, range_.zMin);
            if (!cell)
                return false;
        }
        const Vec3 p = geometry.Map(double(x) + geometry.originX, double(y) + geometry.originY);
        positions_.push_back({float(p.x), float(p.y), float(p.z)});
        scheme_.push_back({x, y});
        redraw_ = newEvent;
    }
    // The value before the hit is kept so that, in the count mode, the view is redrawn only when
    // the cell changes its colour level.
    const std::uint32_t before = *cell < cells_.size() ? cells_[*cell].shown : 0;
    CountCellHit(*cell);
    if (newEvent) {
        ++counted_;
        if (settings_.relativeMode != 0) {
            // The recalculation stands on the left of the || so that it runs even when a redraw is
            // already due. One new event can shift the percentages of other cells too.
            redraw_ = RecomputePercents() || redraw_;
        } else if (*cell < cells_.size() && Level(before) != Level(cells_[*cell].shown)) {
            redraw_ = true;
        }
    }
    return true;
}

void LocatedEvents::CountCellHit(std::uint32_t cell)
{
    const auto count = [this, cell](std::vector<Cell>& cells, std::uint32_t& largest) {
        if (cell >= cells.size())
            return;
        // The percentage modes count in raw, as shown holds the derived percentage there. The
        // largest value is therefore a number of hits in every mode.
        std::uint32_t& value = settings_.relativeMode == 0 ? cells[cell].shown : cells[cell].raw;
        ++value;
        largest = std::max(largest, value);
    };
    count(cells_, largest_);
    if (cleared_)
        count(saved_, largestSaved_);
}

const std::uint32_t* LocatedEvents::Thresholds() const
{
    return settings_.relativeMode == 0 ? settings_.countThresholds : settings_.valueThresholds;
}

int LocatedEvents::Level(std::uint32_t value) const
{
    // Each threshold is the inclusive upper end of its level, so they need to ascend. With 1, 5,
    // 10, 20 a value of 5 has level 1 and 21 has level 4.
    const std::uint32_t* t = Thresholds();
    for (int level = 0; level < 4; ++level)
        if (value <= t[level])
            return level;
    return 4;
}

COLORREF LocatedEvents::LevelColour(int level) const
{
    return settings_.countPalette[std::clamp(level, 0, 4)];
}

bool LocatedEvents::RecomputeIn(std::vector<Cell>& cells, double total, double largest)
{
    // Mode 1 divides by the events, the other percentage mode by the fullest cell. With a
    // denominator of 12, 3 hits give 25; with 500, a single hit would round to 0 and is raised to
    // 1, so a cell with hits never shows as empty.
    const double denominator = settings_.relativeMode == 1 ? total : largest;
    bool crossed = false;
    for (Cell& c : cells) {
        if (c.raw == 0)
            continue;
        const std::uint32_t before = c.shown;
        const std::int32_t percent = denominator > 0 ? RoundToInt(c.raw * 100.0 / denominator) : 0;
        c.shown = static_cast<std::uint32_t>(std::max(percent, 1));
        crossed = crossed || Level(before) != Level(c.shown);
    }
    return crossed;
}

bool LocatedEvents::RecomputePercents()
{
    // The cells on view take only events since the clear, the saved ones all of them: with 50
    // events and a clear after 30, the totals are 20 and 50. Level changes in the saved cells do
    // not show and are ignored.
    const bool crossed = RecomputeIn(cells_, double(counted_) - countedAtClear_, largest_);
    if (cleared_)
        RecomputeIn(saved_, counted_, largestSaved_);
    return crossed;
}

void LocatedEvents::Clear()
{
    // After a first clear the saved cells already hold the whole count; copying again would
    // replace it with the part since that clear.
    if (!cleared_) {
        saved_ = cells_;
        largestSaved_ = largest_;
    }
    for (Cell& c : cells_) {
        // Visibility comes from the geometry, not from the hits, so it outlives the clear.
        const std::uint32_t visible = c.visible;
        c = Cell{};
        c.visible = visible;
    }
    // The events stay in the lists and are hidden by index alone, which lets Restore show them
    // again by setting this to 0.
    firstShown_ = Count();
    countedAtClear_ = counted_;
    largest_ = 0;
    cleared_ = true;
    redraw_ = true;
}

bool LocatedEvents::Restore()
{
    if (!cleared_)
        return false;
    cells_ = saved_;
    saved_.clear();
    largest_ = largestSaved_;
    largestSaved_ = 0;
    // The total must cover all events again and cleared_ must be off before the percentages are
    // worked out below.
    countedAtClear_ = 0;
    firstShown_ = 0;
    cleared_ = false;
    if (settings_.relativeMode != 0)
        RecomputePercents();
    redraw_ = true;
    return true;
}

std::optional<std::uint32_t> LocatedEvents::EventCell(std::uint32_t index) const
{
    if (index >= Count())
        return std::nullopt;
    if (pointMode_ == 2)
        return index < cells_.size() ? std::optional(index) : std::nullopt;
    // In the box the place is the scheme point itself, with z. On a surface the place is the
    // mapped one, so the cell has to come from the stored scheme coordinates.
    if (kind_ == model_kind::BOX) {
        const Position& p = positions_[index];
        return CellAt(RoundToInt(p.x), RoundToInt(p.y), RoundToInt(p.z));
    }
    const GdiPoint& s = scheme_[index];
    return CellAt(s.x, s.y, range_.zMin);
}

int LocatedEvents::EventLevel(std::uint32_t index) const
{
    const auto cell = EventCell(index);
    // On a surface an event without a cell keeps the value 0, which gives level 0 whatever the
    // thresholds are.
    std::uint32_t value = 0;
    if (cell && *cell < cells_.size())
        value = cells_[*cell].shown;
    else if (kind_ == model_kind::BOX && !cells_.empty())
        value = cells_[0].shown;
    return Level(value);
}

COLORREF LocatedEvents::EventColour(std::uint32_t index) const
{
    return LevelColour(EventLevel(index));
}

bool LocatedEvents::TakeRedraw()
{
    // Reading resets the flag, so a second call returns false until something changes again.
    const bool r = redraw_;
    redraw_ = false;
    return r;
}
