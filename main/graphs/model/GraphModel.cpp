/*
 * Fills a graph's stores and keeps its axes, point counters and additional line in step with them.
 * Refits choose their work by the graph kind, so the kind has to be set before lines or series are
 * created. New scatter points and histogram values widen the range of their own series, refit, and
 * in the scatter case may be drawn at once. The range classes work on the same RangeWords as this
 * class, so a yTop written here is what the next growth is compared with. The additional line
 * takes its points either from the caller or from a line of another graph.
 */
#include "main/graphs/model/GraphModel.h"

#include "common/RoundToInt.h"
#include "main/graphs/model/HistogramBins.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Added to a parameter index to form the type number under which the host finds the source graph:
// index 3 asks for type 203.
constexpr std::int32_t PARAMETRIC_WINDOW_BASE = 200;

// strnlen stops at the end of the field, so a field filled to its last byte without a terminator
// still gives a string of at most 260 characters.
std::string FieldText(const char (&field)[260])
{
    return std::string(field, strnlen(field, sizeof field));
}

// Clears the whole field and copies at most 259 bytes, so the last byte stays zero and the result
// is terminated. A longer text is cut.
void SetFieldText(char (&field)[260], const std::string& text)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

// The error_code form does not throw: a path that cannot be examined simply counts as not being a
// file.
bool IsFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

// The range and location members are handed references to the words, stores, kind and selection.
// Members are built in the order of their declaration, so those have to stay declared before the
// members that use them.
GraphModel::GraphModel(Services services)
    : s_(services), seriesRanges_(words_, series_, s_.frame),
      ranges_(words_, kind_, GraphRanges::Stores{lines_, bars_, buffers_, series_},
              seriesRanges_, s_.frame, s_.kernel),
      location_(LocationModel::Services{s_.frame, s_.kernel, s_.host, s_.progress, s_.strings},
                words_, kind_, selection_)
{
}

// Changes the kind and resets only the location state or the areas. The other stores keep their
// contents and no range is refitted, so a caller that needs new axes has to refit afterwards.
void GraphModel::SetGraphType(std::int32_t kind, std::int32_t subKind)
{
    kind_.kind = kind;
    kind_.subKind = subKind;
    if (graph_kind::IsMap(kind))
        location_.ResetLocationState();
    else if (kind == graph_kind::PICTURE)
        areas_.Reset();
}

void GraphModel::AddArea(IGraphArea* area)
{
    areas_.Add(area);
    s_.frame.Repaint();
}

// Repaints when the area was in the list, and also for a null pointer whatever Remove answers. An
// area that is not listed causes no repaint.
void GraphModel::RemoveArea(IGraphArea* area)
{
    if (areas_.Remove(area) || area == nullptr)
        s_.frame.Repaint();
}

void GraphModel::ClearAreaMarks()
{
    if (kind_.kind == graph_kind::PICTURE && areas_.ClearMarks())
        s_.frame.Repaint();
}

// A zero count or size is refused silently; only a failed allocation is reported to the kernel.
bool GraphModel::CreateLines(std::uint32_t count, std::uint32_t pointsPerLine,
                             std::int32_t value, bool append)
{
    if (count == 0 || pointsPerLine == 0)
        return false;
    if (!lines_.Create(count, pointsPerLine, value, append)) {
        // The count is widened first so that the product is formed in size_t: 64 lines of 1000
        // points report 256000 bytes.
        s_.kernel.MemFailed("CGraphWnd::CreateLines",
                            std::size_t{count} * pointsPerLine * sizeof(std::int32_t));
        return false;
    }
    // Read back from the store instead of the argument, because other graphs size their additional
    // line by this number.
    pointsPerLine_ = lines_.Capacity();
    RebuildAdditionalLine();
    ranges_.Refit(false, false);
    // Has to follow the refit, which writes yTop itself. The next growth then sees a rise as soon
    // as a shown line's top exceeds 10.
    words_.yTop = 10;
    return true;
}

// Creates series without computing their points, which arrive later through AttachSeriesPoints.
// Here pointsPerLine is only recorded. The axis value factors go to the store, as they do again
// when the ranges are reset.
bool GraphModel::CreateFullLines(std::uint32_t count, std::uint32_t pointsPerLine,
                                 std::int32_t value)
{
    const GraphAxisInfo x = s_.frame.Axis(GraphAxis::X);
    const GraphAxisInfo y = s_.frame.Axis(GraphAxis::Y);
    if (!series_.CreateFull(count, value, x.valueFactor, y.valueFactor)) {
        if (count != 0)
            s_.kernel.MemFailed("CGraphWnd::CreateFullLines", count * sizeof(GraphSeries));
        return false;
    }
    pointsPerLine_ = pointsPerLine;
    ranges_.Refit(false, false);
    words_.yTop = 10;
    return true;
}

// Works like CreateFullLines but has the store allocate the points as well, which is why the
// reported size counts PointXY entries. It also empties the impulse selection and resizes an
// additional line that follows another graph.
bool GraphModel::CreateLinesDiff(std::uint32_t count, std::uint32_t points, std::int32_t value,
                                 bool growable)
{
    const GraphAxisInfo x = s_.frame.Axis(GraphAxis::X);
    const GraphAxisInfo y = s_.frame.Axis(GraphAxis::Y);
    if (!series_.CreateDiff(count, points, value, growable, x.valueFactor, y.valueFactor)) {
        if (count != 0)
            s_.kernel.MemFailed("CGraphWnd::CreateLinesDiff",
                                std::size_t{count} * points * sizeof(PointXY));
        return false;
    }
    pointsPerLine_ = points;
    selection_.Clear();
    RebuildAdditionalLine();
    ranges_.Refit(false, false);
    words_.yTop = 10;
    return true;
}

// Widens and refits the axes before storing the point, so a point drawn at once already falls on
// the new scale. An unknown index is ignored.
void GraphModel::AddPointXY(std::uint32_t index, double x, double y, std::int32_t extra)
{
    auto& all = series_.Series();
    if (all.empty() || index >= all.size())
        return;
    seriesRanges_.GrowSeriesRange(all[index], x, y);
    seriesRanges_.RefitSeries();
    // Read before Add, because a failed growable series has been cleared by the time the message
    // is chosen.
    const bool growable = all[index].growable;
    const bool running = s_.kernel.GetSystemState() == 1;
    switch (series_.Add(index, x, y, extra, running)) {
    case SeriesStore::Added::Stored: break;
    case SeriesStore::Added::NoMemory:
        // A growable array that failed has been cleared: say so. A plain array that could
        // not grow only drops the point.
        if (growable)
            s_.host.ShowMessage("Memory allocation failed in CGraphWnd::AddPointXY.");
        return;
    default: return;
    }
    // Only growable series take part in the counters and in drawing at once, the same rule by
    // which the scatter refit recounts them.
    if (!growable)
        return;
    const GraphSeries& s = all[index];
    if (s.shown) {
        ++words_.allPoints;
        ++words_.shownPoints;
    }
    // By now the point is stored and counted; these conditions only skip the immediate drawing.
    if (s_.frame.IsMinimised() || !s.shown || s_.kernel.IsReplayHistory() || !s_.draw)
        return;
    DrawAddedPoint(index);
}

// Needs at least one stored point, since count - 1 would wrap round at zero; AddPointXY calls it
// only after a point was stored. For a first point (5, 7) the previous one is passed as (5, 0)
// with hasPrevious false.
void GraphModel::DrawAddedPoint(std::uint32_t index)
{
    const GraphSeries& s = series_.Series()[index];
    const PointXY& p = s.points[s.count - 1];
    const bool hasPrevious = s.count > 1;
    const PointXY previous = hasPrevious ? s.points[s.count - 2] : PointXY{p.x, 0};
    s_.draw->DrawNewPoint(static_cast<int>(index), hasPrevious, previous.x, previous.y, p.x, p.y);
    const std::string text = CounterText();
    if (!text.empty())
        s_.draw->DrawCounterText(text);
}

// With 40 of 100 points shown the text is "40(100)", with none shown "(100)", and with all shown
// just "100". No points at all give an empty string, which DrawAddedPoint takes as nothing to
// draw.
std::string GraphModel::CounterText() const
{
    const std::uint32_t shown = words_.shownPoints;
    const std::uint32_t all = words_.allPoints;
    if (shown != all)
        return shown != 0 ? std::to_string(shown) + "(" + std::to_string(all) + ")"
                          : "(" + std::to_string(all) + ")";
    return all != 0 ? std::to_string(all) : std::string();
}

// Makes the trace records only. No range is touched, and FillBuffer later gives a trace its
// points.
bool GraphModel::CreateBuffers(std::uint32_t count)
{
    if (count == 0)
        return false;
    if (!buffers_.Create(count)) {
        s_.kernel.MemFailed("CGraphWnd::CreateBuffers", count * sizeof(GraphBuffer));
        return false;
    }
    return true;
}

// The channel's visibility is asked once here and stored with the trace; a full refit asks for it
// again.
bool GraphModel::FillBuffer(std::uint32_t index, std::uint32_t numPoints, std::int32_t channel,
                            std::int32_t input, std::int32_t threshold, std::int32_t marker,
                            std::int32_t step)
{
    const bool shown = s_.kernel.H_IsShowedChannel(channel);
    const bool filled =
        buffers_.Fill(index, numPoints, channel, input, shown, threshold, marker, step);
    // Fill also fails for a missing buffer, a bad index or zero points. Those cases are ruled out
    // here so that they are not reported as lack of memory.
    if (!filled && !buffers_.Empty() && index < buffers_.Buffers().size() && numPoints != 0)
        s_.kernel.MemFailed("CGraphWnd::FillBuffer", std::size_t{numPoints} * sizeof(PointI));
    return filled;
}

std::vector<PointI>* GraphModel::GetBufferPoints(std::uint32_t index)
{
    return buffers_.Empty() ? nullptr : buffers_.Points(index);
}

// Sets up the axes even without a query start: an automatic axis gets fresh limits, while a fixed
// one is given back the limits it has.
bool GraphModel::CreateBars(std::uint32_t count, bool onQueryStart)
{
    if (count == 0)
        return false;
    if (!bars_.Create(count)) {
        s_.kernel.MemFailed("CGraphWnd::CreateBars", count * sizeof(GraphBar));
        return false;
    }
    // Set before the refit here, so the refit may replace it with the top of the shown bars.
    words_.yTop = 10;
    if (onQueryStart)
        ranges_.Refit(false, false);
    else
        s_.frame.UseChannelLabels();
    const GraphAxisInfo x = s_.frame.Axis(GraphAxis::X);
    const GraphAxisInfo y = s_.frame.Axis(GraphAxis::Y);
    // Bar i covers the stretch from i to i + 1, so 16 bars need an axis from 1 to 17. RefitAlongX
    // uses the same limits.
    const auto right = static_cast<std::int32_t>(count) + 1;
    // The arguments go left, top, right, bottom, so the Y maximum comes before the X maximum.
    s_.frame.SetRange(x.autoRange ? 1 : x.minimum, y.autoRange ? 10 : y.maximum,
                      x.autoRange ? right : x.maximum, y.autoRange ? 0 : y.minimum, false);
    s_.frame.Repaint();
    return true;
}

void GraphModel::SetLinesParamInput(std::int32_t input)
{
    for (GraphLine& line : lines_.Lines())
        line.paramInput = input;
}

// The fit answers true whenever the last line holds intervals, even if no axis moved, so a shown
// additional line has its stored limits sent again each time.
void GraphModel::FitTimeAxis()
{
    if (ranges_.FitTimeAxis() && additional_.Settings().shown)
        PassSecondAxisRange();
}

// The point is handed on in either case; a minimised window or a history replay only stops it from
// being drawn now.
void GraphModel::SetSinglePoint(std::uint32_t index, double x, double y)
{
    const bool drawNow = !s_.frame.IsMinimised() && !s_.kernel.IsReplayHistory();
    seriesRanges_.SetSinglePoint(index, x, y, drawNow);
}

// Negative values and unknown series are dropped. The bin's new height comes back from
// HistogramBins::Add, and if there is none the axes stay as they are.
void GraphModel::AddHistogramValue(std::uint32_t index, double x)
{
    auto& all = series_.Series();
    if (all.empty() || index >= all.size() || x < 0)
        return;
    GraphSeries& s = all[index];
    // A non-zero sub-kind selects the cumulative form, here and when the histogram is cleared or
    // restored.
    const auto y = HistogramBins::Add(s, x, kind_.subKind != 0);
    if (!y)
        return;
    seriesRanges_.GrowHistogramRange(s, x, *y);
    seriesRanges_.RefitHistogram();
}

// Clearing and restoring share one path: reset the ranges, grow them again from the points that
// remain visible, then repaint. Without series it returns false and does nothing.
bool GraphModel::ClearOrRestoreData(bool clear)
{
    if (series_.Empty())
        return false;
    const GraphAxisInfo x = s_.frame.Axis(GraphAxis::X);
    const GraphAxisInfo y = s_.frame.Axis(GraphAxis::Y);
    // The ranges and step indices go back to their start first. Growth only widens, so without
    // this a cleared graph would keep the scale of its old data.
    for (GraphSeries& s : series_.Series()) {
        SeriesStore::ResetRange(s, x.valueFactor, y.valueFactor);
        s.stepXTop = 0;
        s.stepYTop = 0;
        s.largest = 0;
    }
    if (kind_.kind == graph_kind::SCATTER)
        ClearOrRestoreScatter(clear);
    else if (kind_.kind == graph_kind::HISTOGRAM)
        ClearOrRestoreHistogram(clear);
    s_.frame.Repaint();
    return true;
}

// Clearing deletes no points; it only moves firstShown. With 500 points a clear sets it to 500 and
// the loop finds nothing to measure, while a restore sets it to 0 and measures them all again.
void GraphModel::ClearOrRestoreScatter(bool clear)
{
    words_.shownPoints = clear ? 0 : words_.allPoints;
    for (GraphSeries& s : series_.Series()) {
        s.firstShown = clear ? s.count : 0;
        // The second bound matters for a series whose count is larger than its point array.
        for (std::uint32_t i = s.firstShown; i < s.count && i < s.points.size(); ++i)
            seriesRanges_.GrowSeriesRange(s, s.points[i].x, s.points[i].y);
    }
    seriesRanges_.RefitSeries();
}

// The bins are changed first because the range is then grown from their new heights. In the
// cumulative form the height of the first bin is used for every bin.
void GraphModel::ClearOrRestoreHistogram(bool clear)
{
    const bool cumulative = kind_.subKind != 0;
    for (GraphSeries& s : series_.Series()) {
        HistogramBins::ClearOrRestore(s, clear);
        for (std::uint32_t i = 0; i < s.count && i < s.points.size(); ++i)
            seriesRanges_.GrowHistogramRange(s, s.points[i].x,
                                             cumulative ? s.points[0].y : s.points[i].y);
    }
    seriesRanges_.RefitHistogram();
}

// Stores the figures that the automatic Y range of oscillograms and spectra reads, but does not
// refit. The marker returns to the position that was given for the trace.
void GraphModel::SetBufferStats(std::uint32_t index, std::int32_t top, std::int32_t db, double rms)
{
    auto& all = buffers_.Buffers();
    if (index >= all.size())
        return;
    GraphBuffer& b = all[index];
    b.rangeTop = top;
    b.amplitudeDb = db;
    b.rms = rms;
    b.markerPos = b.markerGiven;
}

// Zeroes the points in place and keeps the arrays at their size, so the traces can be refilled
// without a new allocation. Traces without points are skipped whole, their thresholds included,
// and no repaint is requested.
void GraphModel::ClearBuffers(bool keepThresholds)
{
    if (kind_.kind != graph_kind::OSCILLOGRAM && kind_.kind != graph_kind::SPECTRUM)
        return;
    auto& all = buffers_.Buffers();
    for (std::uint32_t i = 0; i < all.size(); ++i) {
        std::vector<PointI>* points = buffers_.Points(i);
        if (!points || points->empty())
            continue;
        if (!keepThresholds)
            all[i].threshold = 0;
        all[i].amplitudeDb = 0;
        all[i].rangeTop = 0;
        all[i].workThreshold = 0;
        std::fill(points->begin(), points->end(), PointI{});
    }
}

// Applies to oscillograms only. With a fixed threshold the trace taken under the old value is
// zeroed; with an automatic one it stays on screen.
void GraphModel::SetBufferThreshold(std::uint32_t index, std::int32_t threshold)
{
    if (kind_.kind != graph_kind::OSCILLOGRAM || index >= buffers_.Buffers().size())
        return;
    buffers_.Buffers()[index].threshold = threshold;
    if (!s_.kernel.H_IsAutoThreshold())
        if (std::vector<PointI>* points = buffers_.Points(index))
            std::fill(points->begin(), points->end(), PointI{});
    s_.frame.Repaint();
}

// Acts only on a shown line that follows another graph (source 1). It resizes the line to that
// graph's points per line but copies no values, which is left to TakeAdditionalLineFromChannel. If
// the source graph is not found the line stays as it was.
void GraphModel::RebuildAdditionalLine()
{
    AdditionalLineSettings& settings = additional_.Settings();
    if (!settings.shown || settings.source != 1)
        return;
    const GraphModel* source =
        s_.host.FindGraphByType(PARAMETRIC_WINDOW_BASE + settings.paramIndex);
    if (!source)
        return;
    // A failed allocation switches the line off in the settings.
    settings.shown = additional_.Create(source->PointsPerLine()) ? 1 : 0;
    s_.frame.SetAutoRange(GraphAxis::SecondY, true);
    s_.frame.SetSecondYRange(additional_.Line().axisTop, additional_.Line().axisBottom);
}

// Copies one line of the source graph into the additional line and fits the second axis to it. It
// does not look at whether the line is shown, so callers check that. False means that the source
// graph or the memory was missing.
bool GraphModel::TakeAdditionalLineFromChannel()
{
    const AdditionalLineSettings& settings = additional_.Settings();
    const GraphModel* source =
        s_.host.FindGraphByType(PARAMETRIC_WINDOW_BASE + settings.paramIndex);
    if (!source || !additional_.Create(source->PointsPerLine()))
        return false;
    // Both limits start at 0, so the range always contains zero: values from 5 to 8 give 0 to 8.
    // The same 0 and 0 are used when the channel number is out of range.
    std::int32_t lo = 0, hi = 0;
    const auto& lines = source->Lines();
    const auto m = static_cast<std::size_t>(settings.paramChannel);
    if (settings.paramChannel >= 0 && m < lines.size()) {
        const GraphLine& line = lines[m];
        std::vector<PointI>& points = additional_.Points();
        // Point i reads value i - 1, so the values allow one point more than their number; the
        // count is also held to the allocated points.
        const std::uint32_t n = std::min<std::size_t>(
            {line.numValues, points.size(), line.values.size() + 1});
        const auto interval = static_cast<std::int64_t>(source->Words().Interval());
        for (std::uint32_t i = 1; i < n; ++i) {
            const std::int32_t v = line.values[i - 1];
            // A value belongs to the end of its interval: with an interval of 10, values[1]
            // becomes the point at x = 20. The origin is put in front as point 0.
            points[i] = PointI{static_cast<std::int32_t>(i * interval), v};
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        if (n > 0)
            points[0] = PointI{0, 0};
        additional_.Line().numPoints = static_cast<std::int32_t>(n);
    }
    const auto [bottom, top] = additional_.SecondAxisRange(lo, hi);
    additional_.Line().axisBottom = bottom;
    additional_.Line().axisTop = top;
    s_.frame.SetAutoRange(GraphAxis::SecondY, true);
    // SetSecondYRange takes the top first, while SecondAxisRange returns the bottom first.
    s_.frame.SetSecondYRange(top, bottom);
    return true;
}

// Replaces the additional line in a fixed order: free the old points, take the settings, rebuild
// the second axis, then fill in points and range. The settings are held by reference, so switching
// shown off here is seen by later refreshes.
void GraphModel::SetAdditionalLine(const AdditionalLineSettings& settings,
                                   std::uint32_t numPoints, const PointI* points, double bottom,
                                   double top)
{
    additional_.Release();
    additional_.Settings() = settings;
    AdditionalLineSettings& own = additional_.Settings();
    // A hidden line, or one due to bring its own points but without them, ends with the second
    // axis removed.
    if (!own.shown || ((numPoints == 0 || points == nullptr) && own.source == 0)) {
        s_.frame.RemoveSecondYAxis();
        s_.frame.Repaint();
        return;
    }
    s_.frame.RemoveSecondYAxis();
    // The exponent is held within -9 to 9 and turned into the axis factor 10^-k, so an exponent of
    // 3 gives 0.001.
    const double k = std::clamp(own.exponent, -9.0, 9.0);
    if (!s_.frame.AddSecondYAxis(std::min(1, RoundToInt(k)), std::pow(10.0, -k),
                                 FieldText(own.lineName))) {
        // Without a second axis the line has no scale to be drawn on, so it is switched off.
        own.shown = 0;
        return;
    }
    if (own.source == 1) {
        // Points passed by the caller are ignored for this source; they come from the other graph.
        TakeAdditionalLineFromChannel();
    } else {
        own.shown = additional_.Create(numPoints) ? 1 : 0;
        if (!own.shown) {
            s_.frame.Repaint();
            return;
        }
        std::copy(points, points + numPoints, additional_.Points().begin());
        additional_.Line().numPoints = static_cast<std::int32_t>(numPoints);
        const GraphAxisInfo x = s_.frame.Axis(GraphAxis::X);
        const double lastX = points[numPoints - 1].x;
        // A time factor of 0 stands for no conversion and is replaced by 1 to keep the divisions
        // defined.
        const double factor = x.timeFactor != 0 ? x.timeFactor : 1.0;
        // The X axis is extended only if it is automatic and the line runs past it. With factor 1,
        // a last x of 2000 and an xWord of 1000, the new right end is 2100, which leaves 5 percent
        // of room. The Y limits are passed back unchanged.
        if (RoundToInt(lastX / factor) > words_.xWord && x.autoRange) {
            words_.xWord = RoundToInt(lastX * 1.05 / factor);
            const GraphAxisInfo y = s_.frame.Axis(GraphAxis::Y);
            s_.frame.SetRange(x.minimum, y.maximum, words_.xWord, y.minimum, false);
        }
        const auto [b, t] = additional_.SecondAxisRange(bottom, top);
        additional_.Line().axisBottom = b;
        additional_.Line().axisTop = t;
        s_.frame.SetAutoRange(GraphAxis::SecondY, true);
        s_.frame.SetSecondYRange(t, b);
    }
    s_.frame.Repaint();
}

// Only a line that follows another graph can be refreshed; points given by the caller have no
// source to read again.
void GraphModel::RefreshAdditionalLine()
{
    if (additional_.Settings().shown && additional_.Settings().source == 1)
        TakeAdditionalLineFromChannel();
}

void GraphModel::PassSecondAxisRange()
{
    s_.frame.SetSecondYRange(additional_.Line().axisTop, additional_.Line().axisBottom);
}

// LoadPicture may replace the file name, so GetGraphSettings can return another path than the one
// passed in.
void GraphModel::SetGraphSettings(const GraphSettings& settings)
{
    settings_ = settings;
    LoadPicture();
}

// Places the picture over the current scheme width and Y maximum. The linear kind also gives up
// its automatic Y range and keeps the picture's proportions, with the bottom left as set before;
// other kinds take the axis minimum as the bottom.
void GraphModel::SetPicture(const std::string& fileName)
{
    settings_.pictureShown = 1;
    settings_.right = words_.schemeRight;
    const GraphAxisInfo y = s_.frame.Axis(GraphAxis::Y);
    settings_.top = y.maximum;
    if (kind_.kind == graph_kind::LINEAR) {
        s_.frame.SetAutoRange(GraphAxis::Y, false);
        settings_.keepProportions = 1;
    } else {
        settings_.bottom = y.minimum;
        settings_.keepProportions = 0;
    }
    SetFieldText(settings_.pictureFile, fileName);
    const std::string extension = std::filesystem::path(fileName).extension().string();
    std::string lower(extension);
    // tolower is undefined for negative values, hence the unsigned char. The lower case makes
    // "PLAN.EMF" count as enhanced like "plan.emf".
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    settings_.enhanced = lower == ".emf" ? 1 : 0;
    LoadPicture();
}

void GraphModel::LoadPicture()
{
    if (settings_.pictureShown) {
        const std::filesystem::path named(FieldText(settings_.pictureFile));
        if (!named.empty() && !IsFile(named)) {
            // Only the file name is carried over, so "maps/plan.bmp" is looked for as "plan.bmp"
            // in each folder. The first hit wins, and if there is none the stored name stays.
            for (const std::filesystem::path& folder :
                 {s_.host.CurrentFolder(), s_.host.PictureFolder()}) {
                const std::filesystem::path candidate = folder / named.filename();
                // An empty folder is skipped, since joining it would leave a bare file name that
                // is resolved against the process's working directory.
                if (!folder.empty() && IsFile(candidate)) {
                    SetFieldText(settings_.pictureFile, candidate.string());
                    break;
                }
            }
        }
    }
    s_.frame.Repaint();
}
