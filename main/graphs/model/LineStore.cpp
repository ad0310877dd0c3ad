/*
 * Keeps a set of value lines that grow together along a common time axis. Create sets the lines
 * and their room, PutInterval then writes one value to each line per interval and extends the room
 * through Append if allowed, and IsGap tells which intervals were skipped rather than measured.
 * The capacity and the gap list hold for all lines at once, so a line must not be changed alone.
 */
#include "main/graphs/model/LineStore.h"

#include <algorithm>
#include <iterator>
#include <new>

bool LineStore::Create(std::uint32_t count, std::uint32_t pointsPerLine, std::int32_t value,
                       bool append)
{
    if (count == 0 || pointsPerLine == 0)
        return false;
    if (append)
        return Append(pointsPerLine);
    try {
        // Built aside and moved in last, so a failed allocation leaves the old lines, capacity and
        // gaps as they were.
        std::vector<GraphLine> lines(count);
        for (GraphLine& line : lines) {
            line.values.assign(pointsPerLine, 0);
            line.callerValue = value;
        }
        lines_ = std::move(lines);
        capacity_ = pointsPerLine;
        gaps_.clear();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool LineStore::Append(std::uint32_t pointsPerLine)
{
    const std::uint64_t capacity = std::uint64_t{capacity_} + pointsPerLine;
    if (capacity > UINT32_MAX)
        return false;
    try {
        for (GraphLine& line : lines_)
            line.values.resize(capacity, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    capacity_ = static_cast<std::uint32_t>(capacity);
    return true;
}

void LineStore::Release()
{
    lines_.clear();
    capacity_ = 0;
    gaps_.clear();
}

std::optional<std::uint32_t> LineStore::PutInterval(std::uint32_t index, const std::int32_t* values,
                                                    bool makeRoom)
{
    if (lines_.empty())
        return std::nullopt;
    const std::uint32_t end = IntervalCount();
    // With 10 intervals stored, index 12 stays and leaves the gap [10, 12), while index 7 becomes
    // 10.
    if (index < end || index - end > kLongestGap)
        index = end;
    if (index >= capacity_ && !makeRoom)
        return std::nullopt;
    if (index >= capacity_) {
        // Half again as much as there is, so that the intervals after a gap do not each
        // copy every line.
        const std::uint64_t more = std::max<std::uint64_t>(std::uint64_t{index} + 1 - capacity_, capacity_ / 2);
        if (more > UINT32_MAX || !Append(static_cast<std::uint32_t>(more)))
            return std::nullopt;
    }
    if (index > end)
        gaps_.emplace_back(end, index);
    for (std::size_t li = 0; li < lines_.size(); ++li) {
        GraphLine& line = lines_[li];
        line.values[index] = values[li];
        line.numValues = index + 1;
    }
    return index;
}

bool LineStore::IsGap(std::uint32_t i) const
{
    // The gaps are sorted and do not overlap, so only the last one starting at or before i can
    // hold it: for [10, 12), 11 is inside and 12 is not.
    const auto after = std::upper_bound(gaps_.begin(), gaps_.end(), i,
                                        [](std::uint32_t v, const auto& gap) { return v < gap.first; });
    return after != gaps_.begin() && i < std::prev(after)->second;
}
