#pragma once

#include "wave/analysis/TfMapView.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Storage of one time-frequency map: rows of frequency lines, each as many float cells (one
// per time position) as the frame's map has columns, so that a map is one allocation and a
// column is written with a fixed stride. A row never holds more than MaxColumns cells.
class TfMap {
public:
    static constexpr std::size_t MaxColumns = 65536;

    // Replaces the contents with the given number of zeroed rows of `columns` cells each
    // (at most MaxColumns). Throws std::bad_alloc when the memory is not there; the map is
    // then empty.
    void Reset(std::size_t rows, std::size_t columns = MaxColumns);
    // Reset that reports a failed allocation by returning false instead.
    bool TryReset(std::size_t rows, std::size_t columns);
    // Makes the rows at least `columns` cells long, keeping every cell and zeroing the new
    // ones. Throws std::bad_alloc as Reset does, leaving the map as it was.
    void Widen(std::size_t columns);

    // Counts the replacements of the cells (Reset, TryReset, Widen): a reader that keeps
    // positions in the map, or works its cells out later, sees that they are another map's.
    std::uint64_t Generation() const { return generation_; }

    std::size_t Rows() const { return rows_; }
    std::size_t Columns() const { return columns_; }
    std::size_t Cells() const { return cells_.size(); }
    bool Empty() const { return rows_ == 0; }

    float* Data() { return cells_.data(); }
    const float* Data() const { return cells_.data(); }
    float* Row(std::size_t r) { return cells_.data() + r * columns_; }
    const float* Row(std::size_t r) const { return cells_.data() + r * columns_; }

    // The map as the outlining and mode recognition read it (not owning the cells).
    TfMapView View()
    {
        return TfMapView{cells_.data(), static_cast<int>(rows_), static_cast<int>(columns_)};
    }

private:
    std::vector<float> cells_;
    std::size_t rows_ = 0;
    std::size_t columns_ = 0;
    std::uint64_t generation_ = 0;
};
