#pragma once

#include "common/GdiTypes.h"
#include "main/graphs/model/IGraphHost.h"
#include "main/view3d/model/ModelGeometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The located events of a location model and their counting cells: every event is kept with
// its place on the model and its scheme coordinates, and counted in the cell it falls in. The
// cells give the events their colour levels, by counts or, in the percentage modes, by the
// share of the events since the last clear or of the largest cell. A clear hides the events so
// far and starts the cells again, while a saved copy goes on counting everything, so that a
// restore brings the whole picture back.
class LocatedEvents {
public:
    // One cell: the shown value (a count, or a percentage in modes 1 and 2), the raw count of
    // the percentage modes, four unused words and, for the bottom, whether the cell touches the
    // disc.
    struct Cell {
        std::uint32_t shown = 0;
        std::uint32_t raw = 0;
        std::uint32_t unused[4] = {};
        std::uint32_t visible = 0;
    };
    struct CellRange {
        std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;
        std::int32_t sizeX = 0, sizeY = 0, sizeZ = 0;
        std::uint32_t nx = 0, ny = 0, nz = 0;
    };
    struct Position {
        float x = 0, y = 0, z = 0;
    };
    // More cells than this are refused as a failed allocation: a tiny cell size on a large
    // scheme would otherwise take all memory.
    static constexpr std::uint64_t kMaxCells = std::uint64_t{1} << 24;

    // Sets the located-point mode (0 points, 1 bars, 2 unique scheme points) and forgets every
    // event and counter.
    void Reset(int pointMode);
    int PointMode() const { return pointMode_; }

    // The cells for a prepared model and the cluster settings; false when there would be more
    // than kMaxCells.
    bool SetupCells(const ModelGeometry& geometry, const ClusterMapSettings& settings);

    // A located event of the volume, in scheme units; false when it lies outside the cells.
    bool AddVolumePoint(std::int32_t x, std::int32_t y, std::int32_t z);
    // A located event of a surface scheme (Map takes the coordinates plus the origin shift).
    // Only a new event is counted in the totals; a repeat of one already shown just counts in
    // its cell.
    bool AddSchemePoint(std::int32_t x, std::int32_t y, bool newEvent, const ModelGeometry& geometry);

    // Hides the events so far and zeroes the cells (a second clear keeps the first saved
    // copy); the restore brings the saved cells back and shows every event again.
    void Clear();
    bool Restore();
    bool Cleared() const { return cleared_; }

    // The colour level (0..4) and colour of an event's cell.
    int EventLevel(std::uint32_t index) const;
    COLORREF EventColour(std::uint32_t index) const;
    // The level of a value against the thresholds of the display mode.
    int Level(std::uint32_t value) const;
    COLORREF LevelColour(int level) const;

    // The cell an event lies in, by its scheme coordinates (its own index in mode 2) or its
    // place in the box.
    std::optional<std::uint32_t> EventCell(std::uint32_t index) const;
    std::optional<std::uint32_t> CellAt(std::int32_t x, std::int32_t y, std::int32_t z) const;

    const std::vector<Position>& Positions() const { return positions_; }
    const std::vector<GdiPoint>& SchemePoints() const { return scheme_; }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(positions_.size()); }
    std::uint32_t FirstShown() const { return firstShown_; }
    std::uint32_t Counted() const { return counted_; }
    std::uint32_t CountedAtClear() const { return countedAtClear_; }
    std::uint32_t Largest() const { return largest_; }
    const std::vector<Cell>& Cells() const { return cells_; }
    const CellRange& Range() const { return range_; }
    const ClusterMapSettings& Settings() const { return settings_; }
    // Whether the view must be drawn again; taking it clears it.
    bool TakeRedraw();

private:
    void CountCellHit(std::uint32_t cell);
    // Percentages of the cells with hits; true when some cell changed its colour level.
    bool RecomputePercents();
    bool RecomputeIn(std::vector<Cell>& cells, double total, double largest);
    bool InRange(std::int32_t x, std::int32_t y) const;
    std::uint32_t Index(std::uint32_t ix, std::uint32_t iy, std::uint32_t iz) const;
    const std::uint32_t* Thresholds() const;

    int pointMode_ = 1;
    int kind_ = 0;
    ClusterMapSettings settings_;
    CellRange range_;
    std::vector<Cell> cells_;
    std::vector<Cell> saved_;
    std::vector<Position> positions_;
    std::vector<GdiPoint> scheme_;
    std::uint32_t firstShown_ = 0;
    std::uint32_t counted_ = 0;
    std::uint32_t countedAtClear_ = 0;
    std::uint32_t largest_ = 0;
    std::uint32_t largestSaved_ = 0;
    bool cleared_ = false;
    bool redraw_ = false;
};
