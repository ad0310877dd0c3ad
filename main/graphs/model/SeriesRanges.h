#pragma once

#include "main/graphs/model/GraphKindState.h"
#include "main/graphs/model/IGraphFrame.h"
#include "main/graphs/model/RangeWords.h"
#include "main/graphs/model/SeriesStore.h"

#include <cstdint>

// The ranges of the scatter and histogram kinds: each series keeps its own range, and the
// shown range follows them.
class SeriesRanges {
public:
    SeriesRanges(RangeWords& words, SeriesStore& store, IGraphFrame& frame);

    void GrowSeriesRange(GraphSeries& s, double x, double y);
    void RefitSeries();
    void GrowHistogramRange(GraphSeries& s, double x, double y);
    void RefitHistogram();
    void SetSinglePoint(std::uint32_t index, double x, double y, bool drawNow);

    // The X top that keeps the newest scatter data at a half-span step.
    std::int32_t ScrollEnd() const;
    // Largest tops of the shown series, from 10 over the axes' time factors.
    std::int32_t SeriesXTop() const;
    std::int32_t SeriesYTop() const;
    // Smallest bottoms of the shown series, from 0.
    std::int32_t SeriesXBottom() const;
    std::int32_t SeriesYBottom() const;

    // The X range of a scrolling view that ends at `end`: scroll bar and left edge.
    std::int32_t ScrollLeft(std::int32_t end);

private:
    RangeWords& words_;
    SeriesStore& store_;
    IGraphFrame& frame_;
};
