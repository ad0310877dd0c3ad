#pragma once

#include "main/graphs/model/AdditionalLineModel.h"
#include "main/graphs/model/AreaList.h"
#include "main/graphs/model/BarStore.h"
#include "main/graphs/model/BufferStore.h"
#include "main/graphs/model/GraphKindState.h"
#include "main/graphs/model/GraphRanges.h"
#include "main/graphs/model/GraphRecords.h"
#include "main/graphs/model/IGraphFrame.h"
#include "main/graphs/model/IGraphHost.h"
#include "main/graphs/model/IGraphKernel.h"
#include "main/graphs/model/IImmediateDraw.h"
#include "main/graphs/model/IProgressDialog.h"
#include "main/graphs/model/ImpulseSelection.h"
#include "main/graphs/model/LineStore.h"
#include "main/graphs/model/LocationModel.h"
#include "main/graphs/model/RangeWords.h"
#include "main/graphs/model/SeriesRanges.h"
#include "main/graphs/model/SeriesStore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {
class StringTable;
}

// Everything one 2-D graph shows, without a widget: the graph kind, its stores (lines,
// series, bars, buffers, location data), the automatic ranges and the additional line. The
// graph window paints from it and feeds it; the model tells the frame of range changes
// (SetRange), draws new scatter points at once through IImmediateDraw and reads the kernel
// through IGraphKernel. All calls come on the window's own thread.
class GraphModel {
public:
    struct Services {
        IGraphFrame& frame;
        IGraphKernel& kernel;
        IGraphHost& host;
        IImmediateDraw* draw = nullptr;       // none: nothing is drawn at once
        IProgressDialog* progress = nullptr;  // none: smoothing runs without a dialog
        const plat::StringTable& strings;
    };

    explicit GraphModel(Services services);
    GraphModel(const GraphModel&) = delete;
    GraphModel& operator=(const GraphModel&) = delete;

    // --- kind ------------------------------------------------------------------------------
    void SetGraphType(std::int32_t kind, std::int32_t subKind);
    std::int32_t Kind() const { return kind_.kind; }
    std::int32_t SubKind() const { return kind_.subKind; }
    void SetOscValueUnit(std::int32_t unit) { kind_.oscUnit = unit; }
    const GraphRanges& Ranges() const { return ranges_; }
    std::int32_t OscValueUnit() const { return kind_.oscUnit; }

    // --- stores ----------------------------------------------------------------------------
    bool CreateLines(std::uint32_t count, std::uint32_t pointsPerLine, std::int32_t value,
                     bool append);
    bool CreateFullLines(std::uint32_t count, std::uint32_t pointsPerLine, std::int32_t value);
    bool CreateLinesDiff(std::uint32_t count, std::uint32_t points, std::int32_t value,
                         bool growable);
    void AddPointXY(std::uint32_t series, double x, double y, std::int32_t extra);
    // The computed points of a series made by CreateFullLines.
    void AttachSeriesPoints(std::uint32_t series, std::vector<PointXY> points)
    {
        series_.Attach(series, std::move(points));
    }
    bool CreateBuffers(std::uint32_t count);
    // No traces at all (a group without inputs).
    void ReleaseBuffers() { buffers_.Release(); }
    bool FillBuffer(std::uint32_t index, std::uint32_t numPoints, std::int32_t channel,
                    std::int32_t input, std::int32_t threshold, std::int32_t marker,
                    std::int32_t step);
    std::vector<PointI>* GetBufferPoints(std::uint32_t index);
    // onQueryStart: refits first; else the X axis labels its ticks with channel names.
    bool CreateBars(std::uint32_t count, bool onQueryStart);
    void SetLinesParamInput(std::int32_t input);
    // One interval of a time dependence at its place on the time axis (LineStore).
    std::optional<std::uint32_t> PutInterval(std::uint32_t index, const std::int32_t* values, bool makeRoom)
    {
        return lines_.PutInterval(index, values, makeRoom);
    }

    // --- ranges ----------------------------------------------------------------------------
    void Refit(bool alongY, bool alongX) { ranges_.Refit(alongY, alongX); }
    void FitTimeAxis();
    void SetAvgParams(std::uint32_t interval, std::int32_t xRange) { ranges_.SetAvgParams(interval, xRange); }
    void SetAutoScale(std::int32_t value, bool firstSide) { ranges_.SetAutoScale(value, firstSide); }
    void SetAutoScaleX(bool automatic, bool scrolling) { ranges_.SetAutoScaleX(automatic, scrolling); }
    void SetFixedXRange(bool fixed, std::int32_t lo, std::int32_t hi) { ranges_.SetFixedXRange(fixed, lo, hi); }
    void SetFixedYRange(bool fixed, std::int32_t lo, std::int32_t hi) { ranges_.SetFixedYRange(fixed, lo, hi); }
    // The X maximum that oscillograms and spectra fit to.
    void SetXExtent(std::int32_t extent) { words_.xExtent = extent; }
    void GrowBarsForValues(const std::vector<std::int32_t>& newValues) { ranges_.GrowBarsForValues(newValues); }
    void GrowLinesForValues(std::uint32_t before) { ranges_.GrowLinesForValues(before); }
    void SetSinglePoint(std::uint32_t series, double x, double y);
    void AddHistogramValue(std::uint32_t series, double x);
    bool ClearOrRestoreData(bool clear);
    void SetBufferStats(std::uint32_t index, std::int32_t top, std::int32_t db, double rms);
    void ClearBuffers(bool keepThresholds);
    void SetBufferThreshold(std::uint32_t index, std::int32_t threshold);

    // --- additional line -------------------------------------------------------------------
    bool CreateImpLine(std::uint32_t points) { return additional_.Create(points); }
    void RebuildAdditionalLine();
    bool TakeAdditionalLineFromChannel();
    void SetAdditionalLine(const AdditionalLineSettings& settings, std::uint32_t numPoints,
                           const PointI* points, double bottom, double top);
    void RefreshAdditionalLine();
    void PassSecondAxisRange();
    std::pair<std::int32_t, std::int32_t> SecondAxisRange(double b, double t) const
    {
        return additional_.SecondAxisRange(b, t);
    }

    // --- settings and picture --------------------------------------------------------------
    void SetGraphSettings(const GraphSettings& settings);
    GraphSettings GetGraphSettings() const { return settings_; }
    void SetPicture(const std::string& fileName);
    // Finds the picture named in the settings (there, in the current folder, in the pictures'
    // folder) and keeps the name found; the picture window plays it.
    void LoadPicture();

    // --- location --------------------------------------------------------------------------
    LocationModel& Location() { return location_; }
    const LocationModel& Location() const { return location_; }

    // --- areas of the picture kind ---------------------------------------------------------
    void AddArea(IGraphArea* area);
    void RemoveArea(IGraphArea* area);
    void ClearAreaMarks();
    const AreaList& Areas() const { return areas_; }

    // --- what the windows read -------------------------------------------------------------
    const std::vector<GraphLine>& Lines() const { return lines_.Lines(); }
    const std::vector<GraphSeries>& Series() const { return series_.Series(); }
    const std::vector<GraphBar>& Bars() const { return bars_.Bars(); }
    std::vector<GraphBar>& Bars() { return bars_.Bars(); }
    std::vector<GraphLine>& Lines() { return lines_.Lines(); }
    // The intervals the lines hold, gaps included, and whether interval i is in a gap.
    std::uint32_t IntervalCount() const { return lines_.IntervalCount(); }
    bool IsGap(std::uint32_t i) const { return lines_.IsGap(i); }
    std::vector<GraphSeries>& Series() { return series_.Series(); }
    const std::vector<GraphBuffer>& Buffers() const { return buffers_.Buffers(); }
    std::uint32_t PointsPerLine() const { return pointsPerLine_; }
    const RangeWords& Words() const { return words_; }
    const AdditionalLineModel& Additional() const { return additional_; }
    const ImpulseSelection& Selection() const { return selection_; }
    ImpulseSelection& Selection() { return selection_; }
    // The scatter's point counters as the top right corner shows them (empty: none).
    std::string CounterText() const;

private:
    void DrawAddedPoint(std::uint32_t index);
    void ClearOrRestoreScatter(bool clear);
    void ClearOrRestoreHistogram(bool clear);

    Services s_;
    GraphKindState kind_;
    RangeWords words_;
    LineStore lines_;
    SeriesStore series_;
    BarStore bars_;
    BufferStore buffers_;
    SeriesRanges seriesRanges_;
    GraphRanges ranges_;
    AdditionalLineModel additional_;
    ImpulseSelection selection_;
    LocationModel location_;
    AreaList areas_;
    GraphSettings settings_{};
    std::uint32_t pointsPerLine_ = 0;
};
