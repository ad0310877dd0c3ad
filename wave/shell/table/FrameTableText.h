#pragma once

#include <string>

// The header lines of the frame-table text: a ruler under the values and a line of column
// numbers, both shaped by one values text (each value followed by a TAB).
class FrameTableText {
public:
    // Every character but TAB becomes "-".
    static std::string Ruler(const std::string& values);
    // For the k-th non-empty TAB-separated token of length L: k right-aligned in L − 1
    // characters, a blank, a TAB.
    static std::string ColumnNumbers(const std::string& values);
};
