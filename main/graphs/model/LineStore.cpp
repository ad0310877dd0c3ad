#include "main/graphs/model/LineStore.h"

#include <new>

bool LineStore::Create(std::uint32_t count, std::uint32_t pointsPerLine, std::int32_t value,
                       bool append)
{
    if (count == 0 || pointsPerLine == 0)
        return false;
    if (append)
        return Append(pointsPerLine);
    try {
        std::vector<GraphLine> lines(count);
        for (GraphLine& line : lines) {
            line.values.assign(pointsPerLine, 0);
            line.callerValue = value;
        }
        lines_ = std::move(lines);
        capacity_ = pointsPerLine;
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
}
