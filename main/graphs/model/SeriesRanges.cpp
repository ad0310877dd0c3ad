/*
 * Keeps a range for each series and derives the shown range from them. The Grow methods widen one
 * series for a new point; the Refit methods then take the extremes over the series that count,
 * store them in the shared range words and hand them to the frame only when an automatic range
 * calls for it. Growing must therefore come before refitting. The words change even when the
 * frame's range stays as it is.
 */
#include "main/graphs/model/SeriesRanges.h"

#include "common/RoundToInt.h"
#include "main/graphs/model/RangeStepTable.h"

#include <algorithm>

SeriesRanges::SeriesRanges(RangeWords& words, SeriesStore& store, IGraphFrame& frame)
    : words_(words), store_(store), frame_(frame)
{
}

void SeriesRanges::GrowSeriesRange(GraphSeries& s, double x, double y)
{
    const std::int64_t vy = RangeStepTable::Stretch(y);
    RangeStepTable::RaiseTop(s.yTop, s.stepYTop, vy);
    RangeStepTable::LowerBottom(s.yBottom, s.stepYBottom, vy);
    const std::int64_t vx = RangeStepTable::Stretch(x);
    RangeStepTable::RaiseTop(s.xTop, s.stepXTop, vx);
    RangeStepTable::LowerBottom(s.xBottom, s.stepXBottom, vx);
    // For these series the field holds the largest X, which ScrollEnd reads; GrowHistogramRange
    // keeps the largest Y in it.
    s.largest = std::max(s.largest, RoundToInt(x));
}

std::int32_t SeriesRanges::ScrollEnd() const
{
    std::int32_t e = 0;
    bool any = false;
    for (const GraphSeries& s : store_.Series()) {
        e = any ? std::max(e, s.largest) : s.largest;
        any = true;
    }
    const std::int32_t span = words_.Span();
    const std::int64_t h = span / 2;
    // The end moves in half-span steps and lies beyond the newest value: with span 60, both 120
    // and 130 give 150. Span() is at least 2, so h is never 0. The clamp below keeps the first
    // view a full span wide.
    const std::int64_t end = std::int64_t{e} + h - (std::int64_t{e} % h);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(end, span, INT32_MAX));
}

namespace {

// The largest (or smallest) of one bound over the series that count.
template <typename Pick>
std::int32_t OverShown(const SeriesStore& store, std::int32_t start, std::int32_t GraphSeries::*bound,
                       Pick pick)
{
    // The start value is also a limit: tops never fall below it, bottoms never rise above it, and
    // it is the answer when no series counts.
    std::int32_t value = start;
    for (const GraphSeries& s : store.Series())
        if (s.Counts())
            value = pick(value, s.*bound);
    return value;
}

std::int32_t Larger(std::int32_t a, std::int32_t b)
{
    return std::max(a, b);
}

std::int32_t Smaller(std::int32_t a, std::int32_t b)
{
    return std::min(a, b);
}

} // namespace

std::int32_t SeriesRanges::SeriesXTop() const
{
    const std::int32_t start = RoundToInt(10.0 / frame_.Axis(GraphAxis::X).timeFactor);
    return OverShown(store_, start, &GraphSeries::xTop, Larger);
}

std::int32_t SeriesRanges::SeriesYTop() const
{
    const std::int32_t start = RoundToInt(10.0 / frame_.Axis(GraphAxis::Y).timeFactor);
    return OverShown(store_, start, &GraphSeries::yTop, Larger);
}

std::int32_t SeriesRanges::SeriesXBottom() const
{
    return OverShown(store_, 0, &GraphSeries::xBottom, Smaller);
}

std::int32_t SeriesRanges::SeriesYBottom() const
{
    return OverShown(store_, 0, &GraphSeries::yBottom, Smaller);
}

// Also moves the scroll bar to the new left edge, so it is called only when the shown X range
// really follows the end.
std::int32_t SeriesRanges::ScrollLeft(std::int32_t end)
{
    const std::int32_t left = end - words_.Span();
    frame_.SetScrollBar(left, -1, 0);
    return left;
}

void SeriesRanges::RefitSeries()
{
    // The old tops are kept because only a rise under an automatic range is passed to the frame.
    const std::int32_t oldY = words_.yTop;
    const std::int32_t oldX = words_.xTop;
    if (!words_.fixedY) {
        words_.yTop = SeriesYTop();
        words_.yBottom = SeriesYBottom();
    }
    if (!words_.fixedX) {
        words_.xTop = words_.scrolling ? ScrollEnd() : SeriesXTop();
        words_.xBottom = SeriesXBottom();
    }
    words_.xWord = words_.xTop;
    const bool yRose = words_.autoY && words_.yTop > oldY;
    const bool xRose = words_.autoX && words_.xTop > oldX;
    if (!yRose && !xRose)
        return;
    // SetRange takes all four bounds at once, so an axis without automatic range is given the
    // frame's present bounds back.
    const GraphDataRect rect = frame_.DataRect();
    std::int32_t yMin = words_.autoY ? words_.yBottom : rect.bottom;
    const std::int32_t yMax = words_.autoY ? words_.yTop : rect.top;
    // A logarithmic axis cannot show 0 or less, so its lower bound becomes 1.
    if (frame_.Axis(GraphAxis::Y).log && yMin <= 0)
        yMin = 1;
    std::int32_t xMin = rect.left;
    std::int32_t xMax = rect.right;
    if (words_.autoX) {
        xMax = words_.xTop;
        xMin = words_.scrolling ? ScrollLeft(words_.xTop) : words_.xBottom;
    }
    if (frame_.Axis(GraphAxis::X).log && xMin <= 0)
        xMin = 1;
    frame_.SetRange(xMin, yMax, xMax, yMin, false);
    frame_.Repaint();
}

void SeriesRanges::GrowHistogramRange(GraphSeries& s, double x, double y)
{
    RangeStepTable::RaiseTop(s.yTop, s.stepYTop, RangeStepTable::Stretch(y));
    if (RoundToInt(y) > s.largest) {
        s.largest = RoundToInt(y);
        // A new peak of 250 gives the multiplier 4, which brings that peak to 1000, the top
        // RefitHistogram uses for a normalising axis.
        s.yMultiplier = 1000.0 / y;
    }
    const std::int64_t vx = RangeStepTable::Stretch(x);
    // Empty bins do not widen X. The top takes the stretched value itself instead of a table step:
    // a filled bin at 200 gives 210.
    if (y > 0 && vx > s.xTop)
        s.xTop = static_cast<std::int32_t>(vx);
}

void SeriesRanges::RefitHistogram()
{
    const std::int32_t oldY = words_.yTop;
    const std::int32_t oldX = words_.xTop;
    words_.yTop = frame_.Axis(GraphAxis::Y).normalises ? 1000 : SeriesYTop();
    words_.xTop = SeriesXTop();
    words_.xWord = words_.xTop;
    // Y is compared for any change, not only a rise, because switching normalising on or off can
    // also lower the top.
    const bool yChanged = words_.autoY && words_.yTop != oldY;
    const bool xRose = words_.autoX && words_.xTop > oldX;
    if (!yChanged && !xRose) {
        // The contents may have changed within the same range, so the graph is drawn again even
        // here.
        frame_.Repaint();
        return;
    }
    const GraphDataRect rect = frame_.DataRect();
    std::int32_t xMin = rect.left, xMax = rect.right, yMin = rect.bottom, yMax = rect.top;
    if (words_.autoX) {
        xMin = frame_.Axis(GraphAxis::X).log ? 1 : 0;
        xMax = words_.xTop;
    }
    if (words_.autoY) {
        yMin = frame_.Axis(GraphAxis::Y).log ? 1 : 0;
        yMax = words_.yTop;
    }
    frame_.SetRange(xMin, yMax, xMax, yMin, false);
    frame_.Repaint();
}

void SeriesRanges::SetSinglePoint(std::uint32_t index, double x, double y, bool drawNow)
{
    if (index >= store_.Series().size())
        return;
    GraphSeries& s = store_.Series()[index];
    // Whatever the series held before, it now counts one point, which replaces the first entry.
    s.count = 1;
    if (s.hasPoints) {
        if (s.points.empty())
            s.points.resize(1);
        s.points[0] = PointXY{x, y};
        if (drawNow && s.shown)
            frame_.Repaint();
    }
    // The words and the series' own tops take the same 1000 by 150 that the frame is given, so the
    // three agree.
    words_.xTop = 1000;
    s.xTop = 1000;
    words_.yTop = 150;
    s.yTop = 150;
    frame_.SetRange(0, 150, 1000, 0, false);
}
