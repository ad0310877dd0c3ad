#pragma once

#include "wave/analysis/TfMapView.h"

#include <cstddef>
#include <vector>

// Storage of one time-frequency map: rows of frequency lines, each a fixed pitch of 65536
// float cells (one per time position) whatever the number of columns in use, so that a
// map is one allocation, a column is written with a fixed stride and the spectrum file
// stores the rows as they are.
class TfMap {
public:
    static constexpr std::size_t RowPitch = 65536;

    // Replaces the contents with the given number of zeroed rows.
    void Reset(std::size_t rows);

    std::size_t Rows() const { return rows_; }
    bool Empty() const { return rows_ == 0; }

    float* Data() { return cells_.data(); }
    const float* Data() const { return cells_.data(); }
    float* Row(std::size_t r) { return cells_.data() + r * RowPitch; }
    const float* Row(std::size_t r) const { return cells_.data() + r * RowPitch; }

    // The map as the outlining and mode recognition read it (not owning the cells).
    TfMapView View() { return TfMapView{cells_.data(), static_cast<int>(rows_), static_cast<int>(RowPitch)}; }

private:
    std::vector<float> cells_;
    std::size_t rows_ = 0;
};
