/*
 * Works out the axis limits from the stored data and the kernel's settings and passes them to the
 * frame. A refit along one axis sends limits for that axis, whereas a refit without a direction
 * first updates which items are shown and what their tops are. The Grow and Fit methods run after
 * new values arrive and raise the tops of lines or bars in steps. All of them share the
 * RangeWords, where new tops are recorded even if the axis is not automatic, so that the automatic
 * flags mostly decide only what reaches the frame.
 */
#include "main/graphs/model/GraphRanges.h"

#include "common/RoundToInt.h"
#include "main/graphs/model/GraphRecords.h"
#include "main/graphs/model/RangeStepTable.h"

#include <algorithm>
#include <cmath>

GraphRanges::GraphRanges(RangeWords& words, const GraphKindState& kind, Stores stores,
                         SeriesRanges& seriesRanges, IGraphFrame& frame, IGraphKernel& kernel)
    : words_(words), kind_(kind), stores_(stores), seriesRanges_(seriesRanges), frame_(frame),
      kernel_(kernel)
{
}

// A logarithmic axis cannot show zero, so it starts at 1.
std::int32_t GraphRanges::LogBottom(GraphAxis axis) const
{
    return frame_.Axis(axis).log ? 1 : 0;
}

// The first shown line sets the top as it is, so the result may lie below 10: shown tops of 5 and
// 8 give 8, whatever a hidden line holds. The 10 is used only when no line is shown.
std::int32_t GraphRanges::LinesTop() const
{
    std::int32_t top = 0;
    bool any = false;
    for (const GraphLine& line : stores_.lines.Lines()) {
        if (line.shown) {
            top = any ? std::max(top, line.rangeTop) : line.rangeTop;
            any = true;
        }
    }
    return any ? top : 10;
}

// Never below 10. The tops are compared as unsigned numbers, so a stored -1 counts as 4294967295
// and comes out limited to INT32_MAX.
std::int32_t GraphRanges::RawBuffersTop() const
{
    std::uint32_t top = 10;
    for (const GraphBuffer& b : stores_.buffers.Buffers())
        if (b.numPoints != 0 && b.shown)
            top = std::max(top, static_cast<std::uint32_t>(b.rangeTop));
    return static_cast<std::int32_t>(std::min<std::uint32_t>(top, INT32_MAX));
}

// Converts each trace before comparing, because the factor depends on the channel. A raw top of
// 100 at 0.5 microvolts per unit gives 50, while a raw 60 at 2 gives 120 and wins.
std::int32_t GraphRanges::BuffersTopInUnit() const
{
    std::int64_t top = 10;
    for (const GraphBuffer& b : stores_.buffers.Buffers()) {
        if (b.numPoints == 0 || !b.shown)
            continue;
        const auto channel = static_cast<std::uint32_t>(b.channel);
        const auto raw = static_cast<std::uint32_t>(b.rangeTop);
        std::int64_t t = 0;
        switch (kind_.oscUnit) {
        case 0: t = raw; break;
        case 1: t = RoundToInt(kernel_.H_Get_K_mkV_sdo(channel) * static_cast<double>(raw)); break;
        case 2: t = RoundToInt(kernel_.H_Calc_sdo_dB(raw, channel)); break;
        // A unit other than these three skips the trace, so the result stays at 10.
        default: continue;
        }
        top = std::max(top, t);
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(top, INT32_MAX));
}

// Two false flags mean the full refit by kind, not that nothing is done. With both true, Y is
// handled before X.
void GraphRanges::Refit(bool alongY, bool alongX)
{
    if (!alongY && !alongX) {
        RefitBoth();
        return;
    }
    if (alongY)
        RefitAlongY();
    if (alongX)
        RefitAlongX();
}

// Sends new Y limits and gives the X limits back as the frame has them. Only oscillograms and
// spectra check autoY here; for the other kinds the stored top is sent regardless, so TakeYTop
// checks the flag before calling.
void GraphRanges::RefitAlongY()
{
    using namespace graph_kind;
    const int kind = kind_.kind;
    const GraphDataRect r = frame_.DataRect();
    if (kind == OSCILLOGRAM) {
        if (!words_.autoY)
            return;
        // Without the kernel's automatic scale an oscillogram spans the full ADC range. In both
        // cases the axis is symmetrical about zero, from -m to m.
        const auto m = kernel_.H_IsOSCAutoScale()
                           ? BuffersTopInUnit()
                           : static_cast<std::int32_t>(std::min<std::uint32_t>(
                                 kernel_.H_GetSdoMaxADCBit(), INT32_MAX));
        frame_.SetRange(r.left, m, r.right, -m, true);
    } else if (kind == SPECTRUM) {
        if (!words_.autoY)
            return;
        frame_.SetRange(r.left, RawBuffersTop(), r.right, 0, true);
    } else if (kind == TIME || kind == BARS || kind == NOISE_BARS || kind == HISTOGRAM) {
        frame_.SetRange(r.left, words_.yTop, r.right, LogBottom(GraphAxis::Y), true);
    } else if (kind == SCATTER) {
        // The scatter is the one kind here with a stored lower limit of its own, which a
        // logarithmic axis replaces by 1.
        const std::int32_t bottom = frame_.Axis(GraphAxis::Y).log ? 1 : words_.yBottom;
        frame_.SetRange(r.left, words_.yTop, r.right, bottom, true);
    } else if (IsLocation(kind)) {
        frame_.SetRange(r.left, words_.yTop, r.right, words_.schemeBottom, true);
    } else {
        return;
    }
    frame_.Repaint();
}

// Counterpart of RefitAlongY with the Y limits kept. For time and scatter graphs a repaint follows
// even if their own methods leave the range alone.
void GraphRanges::RefitAlongX()
{
    using namespace graph_kind;
    const int kind = kind_.kind;
    const GraphDataRect r = frame_.DataRect();
    if (kind == OSCILLOGRAM || kind == SPECTRUM) {
        if (!words_.autoX)
            return;
        frame_.SetRange(0, r.top, words_.xExtent, r.bottom, false);
    } else if (kind == TIME) {
        TimeAlongX();
    } else if (kind == BARS || kind == NOISE_BARS) {
        const auto n = static_cast<std::int32_t>(stores_.bars.Bars().size());
        frame_.SetRange(1, r.top, n + 1, r.bottom, false);
    } else if (kind == SCATTER) {
        ScatterAlongX();
    } else if (kind == HISTOGRAM) {
        frame_.SetRange(LogBottom(GraphAxis::X), r.top, words_.xWord, r.bottom, false);
    } else if (IsLocation(kind)) {
        frame_.SetRange(words_.schemeLeft, r.top, words_.schemeRight, r.bottom, false);
    } else {
        return;
    }
    frame_.Repaint();
}

// Brings the end of the data into a scrolling axis. With an end of 5000 and a span of 1000, p is
// 4000 and an axis starting at 0 moves to 4000..5000. If the axis already starts elsewhere, its
// window stays where it is, one span wide, and only the scroll bar is given the new position.
void GraphRanges::ScrollTo(std::int32_t end)
{
    const GraphDataRect r = frame_.DataRect();
    const std::int32_t span = words_.Span();
    const std::int32_t p = end - span;
    const std::int32_t minimum = frame_.Axis(GraphAxis::X).minimum;
    if (minimum != 0) {
        frame_.SetScrollBar(p, minimum, p);
        frame_.SetRange(minimum, r.top, minimum + span, r.bottom, false);
    } else {
        frame_.SetScrollBar(p, -1, 0);
        frame_.SetRange(p, r.top, end, r.bottom, false);
    }
}

void GraphRanges::TimeAlongX()
{
    const GraphDataRect r = frame_.DataRect();
    const std::int32_t span = words_.Span();
    if (words_.scrolling) {
        if (stores_.lines.Empty()) {
            frame_.SetRange(0, r.top, span, r.bottom, false);
            return;
        }
        const std::int64_t v =
            std::int64_t{words_.Interval()} * stores_.lines.Lines()[0].numValues;
        // Finds the first multiple of half a span beyond the data. With a span of 100 and 12
        // intervals of 10, v is 120 and the word runs 0, 50, 100, 150. The second condition stops
        // the sum before it leaves 32 bits.
        std::int64_t word = 0;
        const std::int32_t half = span / 2;
        while (word <= v && word <= INT32_MAX - half)
            word += half;
        // Short data still gets one whole span, so ScrollTo does not compute a negative start.
        words_.xWord = static_cast<std::int32_t>(std::max<std::int64_t>(word, span));
        ScrollTo(words_.xWord);
    } else if (words_.autoX) {
        frame_.SetRange(0, r.top, words_.XWord(), r.bottom, false);
    }
}

// Without series a scrolling axis shows one span from the stored left limit. Otherwise the end of
// the data comes from SeriesRanges, which knows the extent of the points.
void GraphRanges::ScatterAlongX()
{
    const GraphDataRect r = frame_.DataRect();
    if (words_.scrolling) {
        if (stores_.series.Empty()) {
            frame_.SetRange(words_.xBottom, r.top, words_.xBottom + words_.Span(), r.bottom, false);
            return;
        }
        ScrollTo(seriesRanges_.ScrollEnd());
    } else if (words_.autoX) {
        const std::int32_t left = frame_.Axis(GraphAxis::X).log ? 1 : words_.xBottom;
        frame_.SetRange(left, r.top, words_.xTop, r.bottom, false);
    }
}

// Kinds not listed, the location kinds among them, have no data to refit here and are left without
// a repaint.
void GraphRanges::RefitBoth()
{
    using namespace graph_kind;
    switch (kind_.kind) {
    case OSCILLOGRAM:
    case SPECTRUM: RefitBothBuffers(); break;
    case TIME: RefitBothLines(); break;
    case BARS:
    case NOISE_BARS: RefitBothBars(); break;
    case SCATTER: RefitBothScatter(); break;
    case HISTOGRAM: RefitBothHistogram(); break;
    default: break;
    }
}

void GraphRanges::RefitBothBuffers()
{
    if (stores_.buffers.Empty())
        return;
    // The flags are renewed before the Y refit because the tops are taken from shown traces only.
    for (GraphBuffer& b : stores_.buffers.Buffers())
        b.shown = kernel_.H_IsShowedChannel(b.channel) ? 1 : 0;
    RefitAlongY();
}

void GraphRanges::RefitBothLines()
{
    auto& lines = stores_.lines.Lines();
    if (lines.empty())
        return;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        // In sub-kind 3 the lines stand for service types and have their own visibility query.
        // Otherwise line i follows channel i, and a non-zero callerValue keeps it shown even if
        // that channel is hidden.
        const bool shown = kind_.subKind == 3
                               ? kernel_.H_IsShowedServ(index)
                               : kernel_.H_IsShowedChannel(static_cast<int>(i)) ||
                                     lines[i].callerValue != 0;
        lines[i].shown = shown ? 1 : 0;
    }
    TakeYTop(LinesTop());
}

void GraphRanges::RefitBothBars()
{
    auto& bars = stores_.bars.Bars();
    if (bars.empty())
        return;
    for (std::size_t i = 0; i < bars.size(); ++i)
        bars[i].shown = kernel_.H_IsShowedChannel(static_cast<int>(i)) ? 1 : 0;
    TakeYTop(stores_.bars.ShownTop());
}

// Records the new top even when Y is not automatic, but moves the axis only if it is automatic and
// the top changed. Both branches end in a repaint, because the shown flags may have changed
// without the top.
void GraphRanges::TakeYTop(std::int32_t top)
{
    const std::int32_t old = words_.yTop;
    words_.yTop = top;
    if (words_.autoY && words_.yTop != old)
        RefitAlongY();
    else
        frame_.Repaint();
}

// Recounts the points from nothing, which corrects the counters after channels were shown or
// hidden, and then takes new tops for the axes that are not fixed.
void GraphRanges::RefitBothScatter()
{
    auto& series = stores_.series.Series();
    if (series.empty())
        return;
    words_.allPoints = 0;
    words_.shownPoints = 0;
    for (std::size_t i = 0; i < series.size(); ++i) {
        GraphSeries& s = series[i];
        s.shown = kernel_.H_IsShowedChannel(static_cast<int>(i)) || s.callerValue != 0 ? 1 : 0;
        if (s.shown && s.growable) {
            words_.allPoints += s.count;
            // A series with 100 points and firstShown 30 adds 100 to all and 70 to the shown ones.
            // The min keeps the unsigned difference from wrapping when firstShown exceeds count.
            words_.shownPoints += s.count - std::min(s.firstShown, s.count);
        }
    }
    const std::int32_t oldY = words_.yTop;
    const std::int32_t oldX = words_.xTop;
    if (!words_.fixedY)
        words_.yTop = seriesRanges_.SeriesYTop();
    if (!words_.fixedX && !words_.scrolling)
        words_.xTop = seriesRanges_.SeriesXTop();
    // While scrolling, the right edge belongs to the scroll position, so the new X top must not
    // replace it.
    FinishSeriesRefit(oldY, oldX, words_.autoX && !words_.scrolling);
}

// Expects the tops from before the refit, so the caller has to save them before it writes yTop and
// xTop. The range is sent only if an automatic axis really changed; an axis that is not automatic
// keeps the frame's present limit. The repaint comes in either case.
void GraphRanges::FinishSeriesRefit(std::int32_t oldY, std::int32_t oldX, bool takeXTop)
{
    words_.xWord = words_.xTop;
    const bool yChanged = words_.autoY && words_.yTop != oldY;
    const bool xChanged = words_.autoX && words_.xTop != oldX;
    if (yChanged || xChanged) {
        const GraphDataRect r = frame_.DataRect();
        const std::int32_t top = words_.autoY ? words_.yTop : r.top;
        frame_.SetRange(r.left, top, takeXTop ? words_.xTop : r.right, r.bottom, false);
    }
    frame_.Repaint();
}

void GraphRanges::RefitBothHistogram()
{
    auto& series = stores_.series.Series();
    if (series.empty())
        return;
    // Unlike the scatter, a histogram follows the channel alone and ignores callerValue.
    for (std::size_t i = 0; i < series.size(); ++i)
        series[i].shown = kernel_.H_IsShowedChannel(static_cast<int>(i)) ? 1 : 0;
    const std::int32_t oldY = words_.yTop;
    const std::int32_t oldX = words_.xTop;
    // A normalised axis has a constant top of 1000, whatever the bin heights are.
    words_.yTop = frame_.Axis(GraphAxis::Y).normalises ? 1000 : seriesRanges_.SeriesYTop();
    words_.xTop = seriesRanges_.SeriesXTop();
    FinishSeriesRefit(oldY, oldX, words_.autoX != 0);
}

// Widens the time axis until n intervals fit and tells whether it grew. It loops, so it also copes
// with many intervals arriving at once.
bool GraphRanges::GrowTimeWord(std::uint32_t n)
{
    const std::int32_t old = words_.xWord;
    std::int64_t word = words_.XWord();
    const std::int64_t interval = words_.Interval();
    if (!words_.scrolling) {
        // About a tenth more than n must fit. With an interval of 10 and a word of 1000, 100
        // intervals need 110 places but have 100, so the word doubles to 2000.
        const auto target = static_cast<std::int64_t>(std::trunc(n * 1.1));
        while (word / interval < target && word <= INT32_MAX / 2)
            word *= 2;
    } else {
        const std::int32_t half = words_.Span() / 2;
        // A scrolling axis grows by half spans and keeps two intervals free: with a span and word
        // of 1000, an interval of 10 and n = 99, 101 places are needed and the word becomes 1500.
        while (word / interval < std::int64_t{n} + 2 && word <= INT32_MAX - half)
            word += half;
    }
    words_.xWord = static_cast<std::int32_t>(word);
    return words_.xWord > old;
}

// Fits a time graph to everything its lines hold, taking the number of intervals from the last
// line. True means there was data to fit, not that an axis moved.
bool GraphRanges::FitTimeAxis()
{
    auto& lines = stores_.lines.Lines();
    if (kind_.kind != graph_kind::TIME || lines.empty() || lines.back().numValues == 0)
        return false;
    const bool grew = GrowTimeWord(lines.back().numValues);
    for (GraphLine& line : lines) {
        const std::uint32_t n = std::min<std::size_t>(line.numValues, line.values.size());
        // Starting from the present top means that the scan can only raise it.
        std::int32_t b = line.rangeTop;
        for (std::uint32_t i = 0; i < n; ++i)
            b = std::max(b, line.values[i]);
        // Only lines still at step 0 are raised here; one that has already climbed keeps its top.
        if (line.stepIndex == 0)
            RangeStepTable::RaiseTop(line.rangeTop, line.stepIndex, RangeStepTable::Stretch(b));
    }
    const std::int32_t old = words_.yTop;
    words_.yTop = LinesTop();
    const bool rose = words_.yTop > old;
    SetTimeRange(rose, grew, 0);
    return true;
}

// One automatic axis outgrowing its limits is enough to send a range, and then both automatic axes
// take their current words. If neither did, the frame is not called at all.
void GraphRanges::SetTimeRange(bool rose, bool grew, std::int32_t bottom)
{
    if (!(words_.autoY && rose) && !(words_.autoX && grew))
        return;
    GraphDataRect r = frame_.DataRect();
    if (words_.autoY) {
        r.top = words_.yTop;
        r.bottom = bottom;
    }
    if (words_.autoX) {
        r.right = words_.xWord;
        r.left = words_.scrolling ? seriesRanges_.ScrollLeft(words_.xWord) : 0;
    }
    frame_.SetRange(r.left, r.top, r.right, r.bottom, false);
}

// Raises the tops of the bars for one set of new values, matched by position; surplus entries on
// either side are ignored.
void GraphRanges::GrowBarsForValues(const std::vector<std::int32_t>& newValues)
{
    auto& bars = stores_.bars.Bars();
    const bool noise = kind_.kind == graph_kind::NOISE_BARS;
    for (std::size_t i = 0; i < bars.size() && i < newValues.size(); ++i) {
        GraphBar& bar = bars[i];
        // A zero cannot raise an ordinary bar and is skipped. Noise bars go on, because their
        // threshold has to fit under the top as well.
        if (!noise && newValues[i] == 0)
            continue;
        RangeStepTable::RaiseTop(bar.rangeTop, bar.stepIndex, RangeStepTable::Stretch(newValues[i]));
        if (noise) {
            const double reference = kernel_.ThresholdDb(static_cast<std::uint32_t>(i));
            RangeStepTable::RaiseTop(bar.rangeTop, bar.stepIndex, RangeStepTable::Stretch(reference));
        }
    }
    const std::int32_t old = words_.yTop;
    words_.yTop = stores_.bars.ShownTop();
    // The axis is moved only upwards here. If the top did not rise, a repaint is enough, and it is
    // left out for a minimised window or during a replay.
    if (words_.autoY && words_.yTop > old) {
        const GraphDataRect r = frame_.DataRect();
        const std::int32_t bottom = noise ? 0 : LogBottom(GraphAxis::Y);
        frame_.SetRange(r.left, words_.yTop, r.right, bottom, false);
    } else if (!frame_.IsMinimised() && !kernel_.IsReplayHistory()) {
        frame_.Repaint();
    }
}

// Incremental partner of FitTimeAxis: it looks only at the value at index before in each line and
// does nothing during a replay.
void GraphRanges::GrowLinesForValues(std::uint32_t before)
{
    auto& lines = stores_.lines.Lines();
    if (lines.empty() || kernel_.IsReplayHistory())
        return;
    for (GraphLine& line : lines)
        if (before < line.values.size())
            RangeStepTable::RaiseTop(line.rangeTop, line.stepIndex,
                                     RangeStepTable::Stretch(line.values[before]));
    const std::int32_t old = words_.yTop;
    words_.yTop = LinesTop();
    const std::int32_t oldWord = words_.xWord;
    std::int64_t word = words_.XWord();
    const std::int64_t interval = words_.Interval();
    // At most one step is taken per call, unlike the loops in GrowTimeWord. With an interval of 10
    // and a word of 1000, index 91 needs 100 places and fits, while index 92 needs 101 and doubles
    // the word.
    if (words_.scrolling) {
        if (word / interval < std::int64_t{before} + 2)
            word += words_.Span() / 2;
    } else if (word / interval < static_cast<std::int64_t>(std::trunc(before * 1.1))) {
        word *= 2;
    }
    // The sum is formed in 64 bits and limited here, so a doubling near the top cannot turn
    // negative.
    words_.xWord = static_cast<std::int32_t>(std::min<std::int64_t>(word, INT32_MAX));
    SetTimeRange(words_.yTop > old, words_.xWord > oldWord, LogBottom(GraphAxis::Y));
}

// While scrolling, the given range also becomes the span, and the frame gets it in axis units:
// 3600 with a time factor of 60 is passed as 60. A factor of 0 means no conversion. The axis
// itself changes only with a later refit.
void GraphRanges::SetAvgParams(std::uint32_t interval, std::int32_t xRange)
{
    words_.avgInterval = interval;
    words_.xWord = xRange;
    if (words_.scrolling) {
        words_.scrollSpan = xRange;
        const double factor = frame_.Axis(GraphAxis::X).timeFactor;
        frame_.SetXScrollSize(RoundToInt(factor != 0 ? xRange / factor : xRange));
    }
}

// Only the first side has an automatic flag here; a call for the other side is ignored.
void GraphRanges::SetAutoScale(std::int32_t value, bool firstSide)
{
    if (firstSide)
        words_.autoY = value;
}

// Switching scrolling on takes the span from the frame, and switching it off leaves the old span
// stored. Nothing is refitted, so the caller has to do that.
void GraphRanges::SetAutoScaleX(bool automatic, bool scrolling)
{
    words_.autoX = automatic ? 1 : 0;
    words_.scrolling = scrolling ? 1 : 0;
    if (scrolling)
        words_.scrollSpan = frame_.XScrollSize();
}

// The limits are stored even when fixed is false, in which case the next full scatter refit
// replaces xTop unless the axis scrolls. Equal limits would give an axis without width, so 5 and 5
// become 5 to 15.
void GraphRanges::SetFixedXRange(bool fixed, std::int32_t minimum, std::int32_t maximum)
{
    words_.fixedX = fixed ? 1 : 0;
    words_.xBottom = minimum;
    words_.xTop = maximum == minimum ? minimum + 10 : maximum;
}

// Follows the same rule for equal limits as the X axis. With fixed set, a full scatter refit
// leaves yTop alone.
void GraphRanges::SetFixedYRange(bool fixed, std::int32_t minimum, std::int32_t maximum)
{
    words_.fixedY = fixed ? 1 : 0;
    words_.yBottom = minimum;
    words_.yTop = maximum == minimum ? minimum + 10 : maximum;
}
