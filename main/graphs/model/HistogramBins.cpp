/*
 * Keeps a histogram series as two parallel arrays sorted by position, with one bin per distinct
 * value. Add finds or inserts the bin in a linear walk; ClearOrRestore parks counts in the extras
 * and adds them back, leaving the bins in place.
 */
#include "main/graphs/model/HistogramBins.h"

#include "common/RoundToInt.h"

#include <cmath>
#include <new>

std::optional<double> HistogramBins::Add(GraphSeries& s, double x, bool cumulative)
{
    if (!(x >= 0) || std::isinf(x))  // also refuses NaN, which no bin could hold in order
        return std::nullopt;
    // Room for a new bin first, so that a value that cannot be counted changes nothing.
    try {
        s.points.resize(s.count);
        s.extras.resize(s.count, 0);
        // Reserved here, the inserts below need no reallocation that could fail after counts have
        // changed.
        s.points.reserve(s.count + 1);
        s.extras.reserve(s.count + 1);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    std::uint32_t place = 0;
    for (std::uint32_t i = 0; i < s.count; ++i) {
        PointXY& bin = s.points[i];
        if (bin.x == x) {
            bin.y += 1;
            return cumulative ? s.points[0].y : bin.y;
        }
        if (bin.x < x) {
            if (cumulative)
                bin.y += 1;
            place = i + 1;
        }
    }
    double count = 1;
    // The next higher bin already counts the values above x: with counts 5 at 10 and 2 at 30,
    // adding 20 gives 6, 3, 2.
    if (cumulative && place < s.count)
        count = s.points[place].y + 1;
    s.points.insert(s.points.begin() + place, PointXY{x, count});
    s.extras.insert(s.extras.begin() + place, 0);
    s.hasPoints = true;
    s.hasExtras = true;
    ++s.count;
    s.capacity = s.count;
    return cumulative ? s.points[0].y : s.points[place].y;
}

void HistogramBins::ClearOrRestore(GraphSeries& s, bool clear)
{
    s.extras.resize(s.points.size(), 0);
    for (std::uint32_t i = 0; i < s.count; ++i) {
        if (clear) {
            // Added rather than assigned, so a second clear keeps what the first one parked.
            s.extras[i] += RoundToInt(s.points[i].y);
            s.points[i].y = 0;
        } else {
            s.points[i].y += s.extras[i];
            s.extras[i] = 0;
        }
    }
}
