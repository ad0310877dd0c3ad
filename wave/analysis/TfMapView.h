#pragma once

#include <cstddef>

// A time-frequency map as the processing manager keeps it: rows of frequency lines, each
// a fixed pitch of floats (65536 in the program), column = time position. The view does
// not own the cells.
struct TfMapView {
    static constexpr int kDefaultPitch = 65536;

    float* cells = nullptr;
    int rows = 0;                 // rows present in the buffer
    int pitch = kDefaultPitch;    // floats per row

    float& at(int row, int column) const
    {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(pitch) +
                     static_cast<std::size_t>(column)];
    }
    bool valid() const { return cells != nullptr && rows > 0 && pitch > 0; }
};
