#pragma once

#include "main/graphs/model/GraphSeries.h"

#include <optional>

// The bins of a histogram series: points (position, count) in ascending position. A
// cumulative histogram counts in each bin the values at or above its position.
class HistogramBins {
public:
    // Counts x; the count that sets the series' range (the first bin's when cumulative, else
    // the counted bin's), or nothing when x is below 0 or not finite, or its bin cannot be added.
    static std::optional<double> Add(GraphSeries& s, double x, bool cumulative);
    // Clearing moves every count into the bin's extra value; restoring moves it back.
    static void ClearOrRestore(GraphSeries& s, bool clear);
};
