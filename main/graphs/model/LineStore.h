#pragma once

#include "main/graphs/model/GraphLine.h"

#include <cstdint>
#include <optional>
#include <utility>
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

    // The intervals the lines hold so far, gaps included.
    std::uint32_t IntervalCount() const { return lines_.empty() ? 0 : lines_.front().numValues; }
    // Puts one interval's values (one per line) at interval `index` of the time axis. An
    // index past the lines' end leaves the intervals between as a gap: nothing was measured
    // then (the system was paused). One before the end takes the next place, as time never
    // runs back, and so does a jump no measurement can make. With makeRoom the lines grow as
    // needed (a pause moves the intervals past the room the measurement's time gave them);
    // without, an interval past the room is dropped. The index used, or none when dropped.
    std::optional<std::uint32_t> PutInterval(std::uint32_t index, const std::int32_t* values, bool makeRoom);
    // Whether interval i lies in a gap.
    bool IsGap(std::uint32_t i) const;

    // The longest gap kept: longer ones (a clock gone wrong) are closed up.
    static constexpr std::uint32_t kLongestGap = 1u << 18;

private:
    bool Append(std::uint32_t pointsPerLine);

    std::vector<GraphLine> lines_;
    std::uint32_t capacity_ = 0;
    // The gaps as [first, end) interval ranges, in time order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> gaps_;
};
