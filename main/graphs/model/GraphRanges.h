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
    std::int32_t LogBottom(GraphAxis axis) const;

    RangeWords& words_;
    const GraphKindState& kind_;
    Stores stores_;
    SeriesRanges& seriesRanges_;
    IGraphFrame& frame_;
    IGraphKernel& kernel_;
};
