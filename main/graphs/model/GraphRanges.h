#pragma once

#include "main/graphs/model/BarStore.h"
#include "main/graphs/model/BufferStore.h"
#include "main/graphs/model/GraphKindState.h"
#include "main/graphs/model/IGraphFrame.h"
#include "main/graphs/model/IGraphKernel.h"
#include "main/graphs/model/LineStore.h"
#include "main/graphs/model/RangeWords.h"
#include "main/graphs/model/SeriesRanges.h"

#include <cstdint>
#include <vector>

// The shown range recomputed from the data for each graph kind, the growing and scrolling
// time axis, and the switches of the automatic ranges.
class GraphRanges {
public:
    struct Stores {
        LineStore& lines;
        BarStore& bars;
        BufferStore& buffers;
        SeriesStore& series;
    };

    GraphRanges(RangeWords& words, const GraphKindState& kind, Stores stores,
                SeriesRanges& seriesRanges, IGraphFrame& frame, IGraphKernel& kernel);

    void Refit(bool alongY, bool alongX);
    // False when there was nothing to fit (another kind, no lines, no values).
    bool FitTimeAxis();
    void SetAvgParams(std::uint32_t interval, std::int32_t xRange);
    void SetAutoScale(std::int32_t value, bool firstSide);
    void SetAutoScaleX(bool automatic, bool scrolling);
    void SetFixedXRange(bool fixed, std::int32_t minimum, std::int32_t maximum);
    void SetFixedYRange(bool fixed, std::int32_t minimum, std::int32_t maximum);

    // Before the values of a new interval are stored and drawn: every bar of the bars kind
    // takes in its non-zero new value, every noise bar its value and its channel's
    // threshold; the Y range follows.
    void GrowBarsForValues(const std::vector<std::int32_t>& newValues);
    // The same for lines whose first new value is at index `before` (the values each line
    // held until now); the X range word grows once for the new interval.
    void GrowLinesForValues(std::uint32_t before);

    // The largest range top of the shown lines, 10 when none is shown.
    std::int32_t LinesTop() const;
    // Oscillograms and spectra: largest top of the shown buffers with points, at least 10,
    // raw or in the oscillogram unit.
    std::int32_t RawBuffersTop() const;
    std::int32_t BuffersTopInUnit() const;

private:
    void RefitAlongY();
    void RefitAlongX();
    void RefitBoth();
    void RefitBothBuffers();
    void RefitBothLines();
    void RefitBothBars();
    void RefitBothScatter();
    void RefitBothHistogram();
    void TimeAlongX();
    void ScatterAlongX();
    // Scrolling to the window that ends at `end`, or to the X axis's own position.
    void ScrollTo(std::int32_t end);
    bool GrowTimeWord(std::uint32_t n);
    // The time dependence's range after its top rose or its X word grew.
    void SetTimeRange(bool rose, bool grew, std::int32_t bottom);
    // The Y range top from the lines or bars; the range follows when automatic.
    void TakeYTop(std::int32_t top);
    // The end of a scatter or histogram refit with both arguments 0.
    void FinishSeriesRefit(std::int32_t oldY, std::int32_t oldX, bool takeXTop);
    std::int32_t LogBottom(GraphAxis axis) const;

    RangeWords& words_;
    const GraphKindState& kind_;
    Stores stores_;
    SeriesRanges& seriesRanges_;
    IGraphFrame& frame_;
    IGraphKernel& kernel_;
};
