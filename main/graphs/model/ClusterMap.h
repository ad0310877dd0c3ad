#pragma once

#include "main/graphs/model/GaussianSmoothing.h"
#include "main/graphs/model/GraphRecords.h"
#include "main/graphs/model/IGraphHost.h"

#include <cstdint>
#include <optional>
#include <vector>

// The cells of a location map: each counts the located points that fall in it, or keeps
// their average or maximum value; a copy is kept before a clear or a smoothing.
class ClusterMap {
public:
    // A layout from a damaged set-up must not ask for gigabytes: 16 M cells (128 MB) is far
    // beyond any scheme over cells of a few millimetres.
    static constexpr std::size_t MAX_CELLS = std::size_t{1} << 24;

    struct Rect {
        std::int32_t left = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
        std::int32_t top = 0;
    };

    // Lays the map over the scheme (left, bottom relative to the origin, width x height),
    // widened by the margin and aligned to whole cells, and makes it empty.
    bool Layout(std::int32_t left, std::int32_t bottom, std::int32_t width, std::int32_t height,
                std::int32_t margin, std::int32_t cellWidth, std::int32_t cellHeight);
    void Release();

    // The level of a cell or point: how many thresholds, in order, its word 0 exceeds before
    // the first it does not (0 to 4); it picks the palette colour.
    static int Level(std::uint32_t word0, const std::uint32_t (&thresholds)[4]);

    bool Inside(std::int32_t x, std::int32_t y) const;
    // The cell of a point inside the map. A point on the right or top edge belongs to the
    // last column or row: the inside test takes the edge in, and a cell one past would lie
    // outside the map.
    std::optional<std::size_t> CellIndex(std::int32_t x, std::int32_t y) const;

    void AddValue(std::size_t cell, std::uint32_t value, bool averageRule);
    void AddCount(std::size_t cell);
    void AddRelativeCount(std::size_t cell);
    // Percentages from the word-1 counts; true when a cell crossed one of the thresholds.
    bool UpdatePercent(bool copyToo, std::int32_t mode, std::uint32_t located,
                       std::uint32_t firstShown, const std::uint32_t (&thresholds)[4]);

    bool MakeSaved();
    bool HasSaved() const { return !saved_.empty(); }
    void RestoreSaved(bool takeLargest);
    void ClearCells();
    // One smoothing pass over word 1 (relative counts) or word 0.
    void Smooth(const GaussianSmoothing& smoothing, bool wordOne,
                const GaussianSmoothing::Progress& progress);

    const Rect& Bounds() const { return rect_; }
    std::int32_t CellWidth() const { return cellWidth_; }
    std::int32_t CellHeight() const { return cellHeight_; }
    std::int32_t Across() const { return across_; }
    std::int32_t Down() const { return down_; }
    std::int32_t ShorterSideCells() const { return shorterSide_; }
    std::vector<ClusterCell>& Cells() { return cells_; }
    const std::vector<ClusterCell>& Cells() const { return cells_; }
    std::uint32_t Largest() const { return largest_; }
    std::uint32_t SavedLargest() const { return savedLargest_; }
    void ResetLargest() { largest_ = savedLargest_ = 0; }

private:
    static void AddValueTo(ClusterCell& cell, std::uint32_t value, bool averageRule);

    Rect rect_;
    std::int32_t cellWidth_ = 200;
    std::int32_t cellHeight_ = 200;
    std::int32_t across_ = 0;
    std::int32_t down_ = 0;
    std::int32_t shorterSide_ = 0;
    std::vector<ClusterCell> cells_;
    std::vector<ClusterCell> saved_;
    std::uint32_t largest_ = 0;
    std::uint32_t savedLargest_ = 0;
};
