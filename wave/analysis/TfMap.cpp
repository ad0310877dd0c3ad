#include "wave/analysis/TfMap.h"

#include <algorithm>

void TfMap::Reset(std::size_t rows)
{
    const std::size_t cells = rows * RowPitch;
    if (cells == cells_.size()) {
        std::fill(cells_.begin(), cells_.end(), 0.0f);
    } else {
        // Release first, so that a large map is never held twice.
        cells_.clear();
        cells_.shrink_to_fit();
        cells_.assign(cells, 0.0f);
    }
    rows_ = rows;
}
