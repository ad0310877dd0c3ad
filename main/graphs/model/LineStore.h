#pragma once

#include "main/graphs/model/GraphLine.h"

#include <cstdint>
#include <vector>

// The lines of a time dependence and their common capacity.
class LineStore {
public:
    // A new set of lines (append false), or room for pointsPerLine more values in every line
    // (append true), keeping the stored values. False, with nothing changed, for 0 lines or 0
    // points, or when the memory is not there.
    bool Create(std::uint32_t count, std::uint32_t pointsPerLine, std::int32_t value, bool append);
    void Release();

    std::vector<GraphLine>& Lines() { return lines_; }
    const std::vector<GraphLine>& Lines() const { return lines_; }
    std::uint32_t Capacity() const { return capacity_; }
    bool Empty() const { return lines_.empty(); }

private:
    bool Append(std::uint32_t pointsPerLine);

    std::vector<GraphLine> lines_;
    std::uint32_t capacity_ = 0;
};
