/*
 * Sizes and resizes the single block of cells behind a map, keeping row and column counts in step
 * with it and advancing the generation so that readers notice.
 */
#include "wave/analysis/TfMap.h"

#include <algorithm>
#include <new>

void TfMap::Reset(std::size_t rows, std::size_t columns)
{
    // Counted before anything can throw, since a failed Reset also discards the old cells.
    ++generation_;
    columns = std::min(columns, MaxColumns);
    if (columns != 0 && rows > cells_.max_size() / columns) {
        // No memory holds that many cells; the product would wrap around.
        cells_ = {};
        rows_ = columns_ = 0;
        throw std::bad_alloc();
    }
    const std::size_t cells = rows * columns;
    // Only the total matters: 100 x 200 reuses the block of 200 x 100.
    if (cells == cells_.size()) {
        std::fill(cells_.begin(), cells_.end(), 0.0f);
    } else {
        // Release first, so that a large map is never held twice.
        cells_.clear();
        cells_.shrink_to_fit();
        rows_ = columns_ = 0;
        cells_.assign(cells, 0.0f);
    }
    rows_ = rows;
    columns_ = columns;
}

bool TfMap::TryReset(std::size_t rows, std::size_t columns)
{
    try {
        Reset(rows, columns);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void TfMap::Widen(std::size_t columns)
{
    columns = std::min(columns, MaxColumns);
    if (columns <= columns_)
        return;
    // Allocated before any member changes, so a throw leaves map and generation untouched.
    std::vector<float> wider(rows_ * columns, 0.0f);
    ++generation_;
    for (std::size_t r = 0; r < rows_; ++r)
        std::copy_n(Row(r), columns_, wider.data() + r * columns);
    cells_.swap(wider);
    columns_ = columns;
}
