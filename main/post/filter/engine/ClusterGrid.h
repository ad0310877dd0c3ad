#pragma once

#include "common/TagEvDataOut.h"
#include "common/TagMeasHeader.h"

#include <cstdint>
#include <optional>
#include <vector>

// The grid of cells over a located file's area in which the filter counts located hits (the
// "locations per cluster" parameter). Built from the measurement header's extent and cell
// sizes; the counts are filled by a pass over the file.
class ClusterGrid {
public:
    // No grid holds more cells than this: a header with wild extents or tiny cells asks for
    // an allocation no file justifies.
    static constexpr std::uint64_t kMaxCells = std::uint64_t{1} << 26;

    // Sets the grid up from the header; false when the header has no grid (X cell size 0)
    // or asks for one the arithmetic cannot hold.
    bool Setup(const TAG_MEAS_HEADER& header);
    bool Valid() const { return valid_; }
    std::uint64_t Cells() const { return cells_; }
    // The bytes of counts the header asks for (held at the largest value when they overflow).
    std::uint64_t RequestedBytes() const { return requestedBytes_; }

    // The hit's cell, when its coordinates lie on the grid and are located. A hit on an upper
    // bound lies in the last cell of that axis.
    std::optional<std::uint64_t> CellOf(const TAG_EV_DATA_OUT& hit) const;

    // The counts: zeroed for the cells; false when the memory is not there.
    bool AllocateCounts();
    void FreeCounts() { counts_.clear(); counts_.shrink_to_fit(); }
    bool HasCounts() const { return !counts_.empty(); }
    void Count(const TAG_EV_DATA_OUT& hit);
    // Each located event adds this many hit records: the counts are divided by it.
    void DivideCounts(const TAG_MEAS_HEADER& header);
    // The count of the hit's cell; 0 off the grid.
    std::uint32_t CountOf(const TAG_EV_DATA_OUT& hit) const;

    std::int64_t xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;
    std::uint32_t nx = 0, ny = 0, nz = 0;

private:
    std::uint32_t schemeType_ = 0;
    std::uint32_t cellX_ = 0, cellY_ = 0, cellZ_ = 0;
    std::uint64_t cells_ = 0;
    std::uint64_t requestedBytes_ = 0;
    bool valid_ = false;
    std::vector<std::uint32_t> counts_;
};
