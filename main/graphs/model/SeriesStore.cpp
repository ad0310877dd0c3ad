/*
 * Owns the series with their point arrays and decides how each new point is kept. CreateFull makes
 * series without arrays, which ignore Add until Attach supplies points; CreateDiff builds on it
 * and gives every series a growable or a plain array. A plain array may be longer than its
 * contents, so the count, not the vector's size, tells which points are valid. Add reports what
 * became of the point and leaves the ranges to its caller.
 */
#include "main/graphs/model/SeriesStore.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <new>

namespace {

std::int32_t TenOver(double factor)
{
    // A factor of 0.5 gives 20; a factor of 0 gives 10 instead of a division by zero.
    return RoundToInt(factor != 0 ? 10.0 / factor : 10.0);
}

} // namespace

void SeriesStore::ResetRange(GraphSeries& s, double xFactor, double yFactor)
{
    s.xTop = TenOver(xFactor);
    s.yTop = TenOver(yFactor);
}

bool SeriesStore::CreateFull(std::uint32_t count, std::int32_t value, double xFactor,
                             double yFactor)
{
    if (count == 0)
        return false;
    try {
        // Built aside and moved in at the end, so a failed allocation leaves the existing series
        // untouched.
        std::vector<GraphSeries> series(count);
        for (GraphSeries& s : series) {
            s.callerValue = value;
            ResetRange(s, xFactor, yFactor);
        }
        series_ = std::move(series);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool SeriesStore::CreateDiff(std::uint32_t count, std::uint32_t points, std::int32_t value,
                             bool growable, double xFactor, double yFactor)
{
    if (!CreateFull(count, value, xFactor, yFactor))
        return false;
    pointsPerLine_ = points;
    try {
        for (GraphSeries& s : series_) {
            s.capacity = points;
            s.hasPoints = true;
            s.growable = growable;
            if (growable) {
                s.points.reserve(points != 0 ? points : 5000);
            } else {
                // Plain arrays get their full length at once and are filled by index, while
                // growable ones only reserve room.
                s.points.assign(points, PointXY{});
                s.extras.assign(points, 0);
                s.hasExtras = true;
            }
        }
    } catch (const std::bad_alloc&) {
        // CreateFull has already replaced the former series, so the partly allocated ones are
        // dropped as a whole.
        series_.clear();
        return false;
    }
    return true;
}

void SeriesStore::Release()
{
    series_.clear();
    pointsPerLine_ = 0;
}

void SeriesStore::Attach(std::uint32_t index, std::vector<PointXY> points)
{
    if (index >= series_.size())
        return;
    GraphSeries& s = series_[index];
    s.points = std::move(points);
    s.count = static_cast<std::uint32_t>(s.points.size());
    // Capacity equal to the count makes the next Add on these points go through GrowPlain first.
    s.capacity = s.count;
    s.hasPoints = true;
    s.growable = false;
}

bool SeriesStore::IsRepeat(const GraphSeries& s, const PointXY& p)
{
    // With 1500 points the search covers 500 to 1499; the fixed window keeps the cost of an Add
    // from rising with the count.
    const std::uint32_t from = s.count - std::min(s.count, REPEAT_WINDOW);
    return std::any_of(s.points.begin() + from, s.points.begin() + s.count,
                       [&](const PointXY& q) { return q == p; });
}

bool SeriesStore::GrowPlain(GraphSeries& s)
{
    // Half as much again; at least one more point, so an empty plain array can grow too.
    const std::uint32_t wanted =
        std::max<std::uint32_t>(static_cast<std::uint32_t>(RoundToInt(s.count * 1.5)), s.count + 1);
    // Both new arrays are complete before either replaces the old one, so a failure loses no
    // stored point. A count of 1000 grows to 1500, a count of 0 to 1.
    try {
        std::vector<PointXY> points(s.points.begin(), s.points.begin() + s.count);
        points.resize(wanted);
        std::vector<std::int32_t> extras;
        if (s.hasExtras) {
            extras.assign(s.extras.begin(), s.extras.begin() + std::min<std::size_t>(s.count, s.extras.size()));
            extras.resize(wanted, 0);
        }
        s.points = std::move(points);
        s.extras = std::move(extras);
    } catch (const std::bad_alloc&) {
        return false;
    }
    s.capacity = wanted;
    return true;
}

SeriesStore::Added SeriesStore::Add(std::uint32_t index, double x, double y, std::int32_t extra,
                                    bool running)
{
    if (index >= series_.size())
        return Added::Ignored;
    GraphSeries& s = series_[index];
    if (!s.hasPoints)
        return Added::Ignored;
    const PointXY p{x, y};
    if (s.growable) {
        try {
            s.points.resize(s.count);
            s.points.push_back(p);
            // A point's identifier (a hit's file position) is kept beside it once any point
            // has one: selected impulses are found among the points by it.
            if (s.hasExtras || extra != 0) {
                // Earlier points without an identifier get 0, so that an extra and its point share
                // the same index.
                s.extras.resize(s.count, 0);
                s.extras.push_back(extra);
                s.hasExtras = true;
            }
        } catch (const std::bad_alloc&) {
            // A growable series that runs out of memory gives up all its points and ignores later
            // ones; a plain series keeps what it has.
            s.points = {};
            s.extras = {};
            s.hasExtras = false;
            s.hasPoints = false;
            s.growable = false;
            s.count = 0;
            return Added::NoMemory;
        }
        ++s.count;
        return Added::Stored;
    }
    if (running && s.count >= REPEAT_WINDOW && IsRepeat(s, p))
        return Added::Repeat;
    if (s.count >= s.capacity && !GrowPlain(s))
        return Added::NoMemory;
    s.points[s.count] = p;
    // Attach replaces the points but not the extras, so the extras may be the shorter array.
    if (s.hasExtras && s.count < s.extras.size())
        s.extras[s.count] = extra;
    ++s.count;
    return Added::Stored;
}
