/*
 * Takes located events and layouts and keeps what the location graphs show: bars for the linear
 * kind, a cell map and a point list for the map kinds. PreparePixel lays out the map and
 * CreateLocalBars the bars that later events fall into. Events and new layouts go through guard_,
 * which holds them back while a smoothing pass runs and releases them in order afterwards.
 * Clearing and smoothing each save a copy first and exclude one another; view_ records which is in
 * effect and so which restore may run.
 */
#include "main/graphs/model/LocationModel.h"

#include "common/RoundToInt.h"
#include "main/graphs/model/GraphRecords.h"
#include "main/graphs/model/RangeStepTable.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t SMOOTHING_CAPTION = 20221;

} // namespace

LocationModel::LocationModel(Services services, RangeWords& words, const GraphKindState& kind,
                             ImpulseSelection& selection)
    : s_(services), words_(words), kind_(kind), selection_(selection)
{
}

bool LocationModel::IsMapKind() const
{
    return graph_kind::IsMap(kind_.kind);
}

std::int32_t LocationModel::MapMargin(std::int32_t extent)
{
    return std::int32_t(std::ceil(std::max(extent, 0) * kMapMarginShare));
}

bool LocationModel::IsLinear() const
{
    return kind_.kind == graph_kind::LINEAR;
}

void LocationModel::ResetLocationState()
{
    guard_.RunOrDefer([this] {
        located_.Reset();
        selection_.Clear();
        map_.ResetLargest();
        ResetClassStats();
    });
}

void LocationModel::ResetClassStats()
{
    classes_.Reset(s_.host.AmpCriterion());
}

void LocationModel::ClassifyValue(std::uint32_t value)
{
    classes_.Classify(value);
}

void LocationModel::AddMapPoint(std::int32_t x, std::int32_t y, std::uint32_t value,
                                std::uint32_t n, const std::uint32_t* waves,
                                const std::uint16_t* channels, const std::uint16_t* modules)
{
    // The kernel's arrays are valid only during its call: copy them before anything waits.
    WaveList list = WaveList::From(n, waves, channels, modules);
    guard_.RunOrDefer([this, x, y, value, list = std::move(list)] {
        AddMapPointNow(x, y, value, list);
    });
}

// Reached only through the guard, so no pass is using the stores. A nonzero value counts in the
// class statistics even when the point lies outside the map. A point inside is listed before its
// cell is looked up, so a missing cell loses the count but not the point.
void LocationModel::AddMapPointNow(std::int32_t x, std::int32_t y, std::uint32_t value,
                                   const WaveList& waves)
{
    if (value != 0)
        classes_.Classify(value);
    if (!map_.Inside(x, y))
        return;
    located_.Add(x, y, waves);
    const auto cell = map_.CellIndex(x, y);
    if (!cell)
        return;
    if (layout_.ValueMode()) {
        map_.AddValue(*cell, value, layout_.AverageRule());
    } else if (s_.host.ClusterSettings().relativeMode == 0) {
        map_.AddCount(*cell);
    } else {
        map_.AddRelativeCount(*cell);
        // A new point changes the total handed to the percentage calculation, so the percentages
        // are worked out again at once.
        UpdatePercentNow(true);
    }
}

bool LocationModel::UpdateClusterPercent(bool copyToo)
{
    // The map is the smoothing pass's own until it ends.
    return !guard_.Busy() && UpdatePercentNow(copyToo);
}

// The form without the busy check, which SmoothMap needs: it runs inside a pass, when
// UpdateClusterPercent would return false and do nothing.
bool LocationModel::UpdatePercentNow(bool copyToo)
{
    const ClusterMapSettings settings = s_.host.ClusterSettings();
    return map_.UpdatePercent(copyToo, settings.relativeMode, located_.Count(),
                              located_.FirstShown(), settings.valueThresholds);
}

void LocationModel::MarkMaxBar()
{
    guard_.RunOrDefer([this] {
        if (IsLinear()) {
            // The marked index is a bar number here but a point index in the map branch. With no
            // hits since the last call the result is -1 and the old mark stays.
            const std::int32_t index = bars_.TakeMaxBar();
            if (index >= 0)
                located_.SetMarkedIndex(static_cast<std::uint32_t>(index));
            located_.RememberCount();
        } else {
            located_.Mark();
        }
        s_.frame.Repaint();
    });
}

// The view flags are checked at the call, while the restore itself may wait for a pass. The pass
// count returns to 0 so that the next smoothing caption starts from 1 again.
void LocationModel::RestoreUnsmoothed()
{
    if (!s_.frame.IsSelectionFrame() || view_.cleared || !view_.smoothed)
        return;
    guard_.RunOrDefer([this] {
        if (IsLinear())
            bars_.RestoreSaved();
        else if (IsMapKind())
            map_.RestoreSaved(false);
        view_.smoothed = 0;
        view_.passes = 0;
        view_.savedExists = 0;
    });
}

void LocationModel::RestoreClearedView()
{
    if (!s_.frame.IsSelectionFrame() || view_.smoothed || !view_.cleared)
        return;
    guard_.RunOrDefer([this] {
        if (IsLinear()) {
            bars_.RestoreSaved();
            // Without this the next clear could find the hit counter unchanged since the last one
            // and leave the restored bars standing.
            bars_.ForgetClear();
            bars_.SetHitsAtRepaint(0);
            // A bar cleared from 100 to 0 that took 10 hits since shows 10 but returns as 110, so
            // the top may have to rise.
            RaiseBarsTop(bars_.LargestValue());
        } else if (IsMapKind()) {
            map_.RestoreSaved(true);
            located_.SetFirstShown(0);
        }
        view_.cleared = 0;
        view_.savedExists = 0;
        s_.frame.Repaint();
    });
}

void LocationModel::UpdateSensorColours()
{
    layout_.Recolour([this](std::uint32_t n) { return s_.kernel.H_GetChannelColor(n); });
    s_.frame.Repaint();
}

bool LocationModel::CreateLocalBars(std::uint32_t count, std::int32_t length,
                                    std::int32_t resetValue, std::int32_t offset)
{
    if (count == 0)
        return false;
    if (guard_.Busy()) {
        // A new layout waits for the pass; the caller learns of it by the bars themselves.
        guard_.RunOrDefer([=, this] { CreateLocalBars(count, length, resetValue, offset); });
        return true;
    }
    if (!bars_.Create(count, length, resetValue, offset)) {
        s_.kernel.MemFailed("CGraphWnd::CreateLocalBars", std::size_t{count} * sizeof(LocalBar));
        return false;
    }
    view_.savedExists = 1;
    view_.barsOrCells = static_cast<std::int32_t>(count);
    selection_.Clear();
    // RaiseBarsTop only climbs, so the top and its step start low again here; otherwise new bars
    // would keep the old range.
    words_.yTop = 10;
    words_.yStepIndex = 0;
    ResetClassStats();
    return true;
}

void LocationModel::AddLocalPoint(std::uint32_t bar, std::int32_t value, std::uint32_t n,
                                  const std::uint32_t* waves, const std::uint16_t* channels,
                                  const std::uint16_t* modules)
{
    WaveList list = WaveList::From(n, waves, channels, modules);
    guard_.RunOrDefer([this, bar, value, list = std::move(list)] {
        AddLocalPointNow(bar, value, list);
    });
}

void LocationModel::AddLocalPointNow(std::uint32_t bar, std::int32_t value, const WaveList& waves)
{
    // Checked here rather than on arrival, since a layout that waited ahead of this event may have
    // changed the number of bars.
    if (bar >= bars_.Bars().size())
        return;
    if (!layout_.ValueMode() && value != 0)
        classes_.Classify(static_cast<std::uint32_t>(value));
    const auto newValue = bars_.Add(bar, value, waves, layout_.ValueMode(), layout_.AverageRule());
    if (newValue)
        RaiseBarsTop(*newValue);
}

// Climbs the range table until the top leaves 5% headroom, so a value of 200 asks for 210; at the
// last step it stops even if that is too low. The stored top is updated in any case, but the shown
// range follows only when autoY is set and the top really rose.
void LocationModel::RaiseBarsTop(std::int32_t v)
{
    const std::int32_t target = RoundToInt(v * 1.05);
    const std::int32_t old = words_.yTop;
    while (words_.yTop < target && words_.yStepIndex < RangeStepTable::LAST) {
        ++words_.yStepIndex;
        words_.yTop = RangeStepTable::Top(words_.yStepIndex);
        if (words_.schemeBottom != 0)
            words_.schemeBottom = RangeStepTable::Bottom(words_.yStepIndex);
    }
    if (!words_.autoY || words_.yTop <= old)
        return;
    const GraphDataRect r = s_.frame.DataRect();
    const std::int32_t bottom =
        words_.schemeBottom != 0 ? RangeStepTable::Bottom(words_.yStepIndex) : 0;
    s_.frame.SetRange(r.left, words_.yTop, r.right, bottom, false);
}

bool LocationModel::PreparePixel(const LocationLayout::Input& input)
{
    // The outcome is not known yet: true only means that the layout was taken on, and a later
    // failure is reported through MemFailed.
    if (guard_.Busy()) {
        guard_.RunOrDefer([this, input] { PreparePixel(input); });
        return true;
    }
    layout_.Prepare(input);
    // A map shows a margin round the scheme, so that a sensor on its edge is drawn whole.
    const std::int32_t marginX = IsMapKind() ? MapMargin(layout_.Right() - layout_.Left()) : 0;
    const std::int32_t marginY = IsMapKind() ? MapMargin(layout_.Top() - layout_.Bottom()) : 0;
    words_.schemeLeft = layout_.Left() - marginX;
    words_.schemeRight = layout_.Right() + marginX;
    words_.schemeBottom = layout_.Bottom() - marginY;
    words_.yTop = layout_.Top() + marginY;
    const GraphAxisInfo x = s_.frame.Axis(GraphAxis::X);
    const GraphAxisInfo y = s_.frame.Axis(GraphAxis::Y);
    // Each axis decides for itself: with automatic range it takes the scheme's widened edges,
    // otherwise its present limits are passed back.
    s_.frame.SetRange(x.autoRange ? words_.schemeLeft : x.minimum,
                      y.autoRange ? words_.yTop : y.maximum,
                      x.autoRange ? words_.schemeRight : x.maximum,
                      y.autoRange ? words_.schemeBottom : y.minimum, false);
    if (IsLinear())
        return true;
    const ClusterMapSettings settings = s_.host.ClusterSettings();
    if (!map_.Layout(layout_.Left(), layout_.Bottom(), input.width, input.height, input.margin,
                     settings.cellWidth, settings.cellHeight)) {
        s_.kernel.MemFailed("CGraphWnd::PrepareSensorImage",
                            std::size_t(map_.Across()) * std::size_t(map_.Down()) * sizeof(ClusterCell));
        return false;
    }
    view_.barsOrCells = map_.ShorterSideCells();
    return true;
}

bool LocationModel::CreateLocalbarsOriginal()
{
    return MakeSavedCopy(bars_.Bars().empty(), [this] { return bars_.MakeSaved(); },
                         "CGraphWnd::CreateLocalbarsOriginal", bars_.Bars().size() * sizeof(LocalBar));
}

bool LocationModel::CreateLocCounterOriginal()
{
    return MakeSavedCopy(map_.Cells().empty(), [this] { return map_.MakeSaved(); },
                         "CGraphWnd::CreateLocCounterOriginal",
                         map_.Cells().size() * sizeof(ClusterCell));
}

bool LocationModel::MakeSavedCopy(bool empty, const std::function<bool()>& make,
                                  const char* label, std::size_t bytes)
{
    if (empty) {
        view_.savedExists = 0;
        return false;
    }
    view_.savedExists = make() ? 1 : 0;
    if (!view_.savedExists)
        s_.kernel.MemFailed(label, bytes);
    return view_.savedExists != 0;
}

// Refused while smoothed, because the saved copy then holds the unsmoothed values and cannot serve
// to undo a clear as well. Clearing an already cleared view is allowed, and for the bars the first
// copy is kept.
bool LocationModel::ClearLocationView()
{
    if (!s_.frame.IsSelectionFrame() || view_.smoothed || guard_.Busy())
        return false;
    if (IsMapKind()) {
        if (!CreateLocCounterOriginal())
            return false;
        map_.ClearCells();
        // The points stay stored; with 30 of them the first shown becomes 30, so only later
        // arrivals count as shown.
        located_.SetFirstShown(located_.Count());
    } else if (IsLinear()) {
        if (!CreateLocalbarsOriginal())
            return false;
        bars_.Clear(layout_.ValueMode());
    }
    view_.cleared = 1;
    s_.frame.Repaint();
    return true;
}

std::string LocationModel::SmoothingCaption() const
{
    return s_.strings.get(SMOOTHING_CAPTION) + " " + std::to_string(view_.passes) + " ...";
}

// The copy is made at the first pass and kept by later ones, so pass 2 smooths the result of pass
// 1 while RestoreUnsmoothed still returns to the values before both.
bool LocationModel::SmoothBars(const GaussianSmoothing& smoothing,
                               const GaussianSmoothing::Progress& progress)
{
    if (!CreateLocalbarsOriginal())
        return false;
    bars_.Smooth(smoothing, progress);
    return true;
}

bool LocationModel::SmoothMap(const GaussianSmoothing& smoothing,
                              const GaussianSmoothing::Progress& progress)
{
    if (!CreateLocCounterOriginal())
        return false;
    const bool relative = s_.host.ClusterSettings().relativeMode != 0 && !layout_.ValueMode();
    map_.Smooth(smoothing, relative, progress);
    if (relative)
        UpdatePercentNow(false);
    return true;
}

bool LocationModel::FitClastMap()
{
    // A request arriving through the progress dialog is refused here: a nested pass would remove
    // the busy mark at its end while the outer one is still working.
    if (!s_.frame.IsSelectionFrame() || view_.cleared || guard_.Busy())
        return false;
    if (IsLinear() ? bars_.Bars().empty() : !IsMapKind() || map_.Cells().empty())
        return false;
    bool done = false;
    {
        // The dialog serves messages: until this pass ends, nothing may free or change the
        // bars, the points or the map it works on.
        LocationGuard::Pass pass(guard_);
        done = SmoothingPass();
    }
    // Has to come after the block above: until the pass object is destroyed the guard is busy and
    // nothing that waits would run.
    guard_.RunWaiting();
    return done;
}

bool LocationModel::SmoothingPass()
{
    ++view_.passes;
    if (s_.progress) {
        s_.progress->Open(SmoothingCaption(), 0, 100);
        s_.progress->SetPos(0);
    }
    const GaussianSmoothing smoothing(view_.radius);
    const GaussianSmoothing::Progress progress = [this](int percent) {
        if (s_.progress)
            s_.progress->SetPos(percent);
    };
    const bool done = IsLinear() ? SmoothBars(smoothing, progress) : SmoothMap(smoothing, progress);
    if (s_.progress)
        s_.progress->Close();
    if (!done) {
        const std::size_t bytes = IsLinear() ? bars_.Bars().size() * sizeof(LocalBar)
                                             : map_.Cells().size() * sizeof(ClusterCell);
        s_.kernel.MemFailed("CGraphWnd::FitClastMap", bytes);
        view_.savedExists = 0;
        return false;
    }
    selection_.Clear();
    // From here on RestoreUnsmoothed can act and ClearLocationView refuses.
    view_.smoothed = 1;
    return true;
}
