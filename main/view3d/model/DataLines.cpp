/*
 * Collects points or counted bins per line and works out where they lie in the data box. A create
 * call sets up the lines and their starting limits. Each added value then widens its line's limits
 * through the step table, and UpdateAutoRange condenses the limits of the lines that count into
 * one origin and scale per axis. Place and BarOf read those shared places to turn stored values
 * into box coordinates, so whatever changes limits or shown flags has to be followed by
 * UpdateAutoRange before drawing.
 */
#include "main/view3d/model/DataLines.h"

#include "common/RoundToInt.h"
#include "main/graphs/model/RangeStepTable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

constexpr int kLastStep = RangeStepTable::LAST;

// The first table index whose entry is not below the limit.
int IndexFor(std::int32_t limit)
{
    // A limit above the whole table yields the last index, from which StepUp and StepDown no
    // longer move.
    int index = 0;
    while (index < kLastStep && RangeStepTable::Top(index) < limit)
        ++index;
    return index;
}

// Raises an upper limit through the table while the value reaches it.
bool StepUp(std::int32_t& limit, int& index, double value)
{
    // A value equal to the limit also steps, so the limit ends strictly above the value unless the
    // table runs out. The index moves with the limit, and the next call continues from there.
    bool changed = false;
    while (limit <= value && index <= kLastStep - 1) {
        limit = RangeStepTable::Top(++index);
        changed = true;
    }
    return changed;
}

// Lower limits are the table entries with a minus sign. Unlike in StepUp, a value equal to the
// limit does not step.
bool StepDown(std::int32_t& limit, int& index, double value)
{
    bool changed = false;
    while (value < limit && index <= kLastStep - 1) {
        limit = -RangeStepTable::Top(++index);
        changed = true;
    }
    return changed;
}

// A value as a point stores it: within a float's range (NaN as 0).
float Stored(double v)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    return std::isnan(v) ? 0.0f : static_cast<float>(std::clamp(v, -kMax, kMax));
}

// Orders bins by x and then y. The search in AddHistogramValue relies on the bins being stored in
// this same order.
bool Before(const DataLines::Point& a, float x, float y)
{
    return a.x < x || (a.x == x && a.y < y);
}

} // namespace

void DataLines::Free()
{
    lines_.clear();
}

// Sets a line's limits back to those of an empty line without touching its points, so the caller
// has to grow them again from the data that is visible.
void DataLines::StartLimits(Line& line, const ILineAxes& axes) const
{
    for (int i = 0; i < 3; ++i) {
        const double factor = axes.Reading(i).labelFactor;
        // Labels show a value times the factor, so this limit is the one labelled 10: a factor of
        // 0.1 gives 100. A factor of 0 cannot be divided by and falls back to 10.
        line.upper[i] = factor != 0 ? RoundToInt(10.0 / factor) : 10;
        line.upperIndex[i] = IndexFor(line.upper[i]);
        line.lower[i] = 0;
        line.lowerIndex[i] = 0;
    }
    line.largestZ = 0;
    line.normalisation = 1.0;
}

// A request for 0 lines returns before Free and leaves the present lines alone, while a failed
// allocation has already dropped them.
bool DataLines::Allocate(std::uint32_t lines, const char* label, const ILineAxes& axes, const ShownFn& shown,
                        const FailFn& failed)
{
    if (lines == 0)
        return false;
    Free();
    try {
        lines_.resize(lines);
    } catch (const std::bad_alloc&) {
        failed(label, std::size_t{lines} * sizeof(Line));
        return false;
    }
    for (std::uint32_t i = 0; i < lines; ++i) {
        lines_[i].shown = shown(int(i));
        StartLimits(lines_[i], axes);
    }
    return true;
}

bool DataLines::CreateDiff(std::uint32_t lines, std::uint32_t capacity, const ILineAxes& axes, const ShownFn& shown,
                           const FailFn& failed)
{
    if (!Allocate(lines, "C3DGraphWnd::CreateLinesDiff", axes, shown, failed))
        return false;
    bars_ = false;
    for (Line& line : lines_) {
        try {
            line.points.reserve(capacity);
        } catch (const std::bad_alloc&) {
            // One line without its memory discards them all, so the caller gets either the full
            // set or none. The failure callback is not called here; it reports only the line array
            // itself.
            Free();
            return false;
        }
        // The requested capacity is kept apart from the vector's own, because AddDependencePoint
        // decides by this number when to grow.
        line.capacity = capacity;
    }
    return true;
}

bool DataLines::CreateFull(std::uint32_t lines, std::int32_t binX, std::int32_t binY, bool cumulative,
                           bool allChannels, const ILineAxes& axes, const ShownFn& shown, const FailFn& failed)
{
    if (!Allocate(lines, "C3DGraphWnd::CreateFullLines", axes, shown, failed))
        return false;
    bars_ = true;
    binX_ = binX;
    binY_ = binY;
    for (Line& line : lines_) {
        line.cumulative = cumulative;
        line.allChannels = allChannels;
    }
    return true;
}

void DataLines::GrowLineRange(Line& line, double x, double y, double z) const
{
    // Bins emptied by a clear have a count of 0 and must not widen the X and Y limits; only bins
    // with a visible count do.
    if (z > 0) {
        StepUp(line.upper[1], line.upperIndex[1], y);
        StepUp(line.upper[0], line.upperIndex[0], x);
    }
    StepUp(line.upper[2], line.upperIndex[2], z);
    const std::int32_t rounded = RoundToInt(z);
    // largestZ starts at 0, so z is above 0 whenever it divides 1000. A largest count of 4 gives a
    // normalisation of 250.
    if (rounded > line.largestZ) {
        line.largestZ = rounded;
        line.normalisation = 1000.0 / z;
    }
}

bool DataLines::UpdateLineRange(Line& line, double x, double y, double z) const
{
    bool changed = StepUp(line.upper[2], line.upperIndex[2], z);
    // The step call stands before the ||, so it runs even when an earlier axis has already
    // changed. Swapping the operands would skip the remaining limits.
    changed = StepUp(line.upper[1], line.upperIndex[1], y) || changed;
    changed = StepUp(line.upper[0], line.upperIndex[0], x) || changed;
    changed = StepDown(line.lower[2], line.lowerIndex[2], z) || changed;
    changed = StepDown(line.lower[1], line.lowerIndex[1], y) || changed;
    changed = StepDown(line.lower[0], line.lowerIndex[0], x) || changed;
    // A normalised Z axis shows each line's largest value at 1000.
    if (RoundToInt(z) > line.largestZ) {
        // A new largest value alone is not reported as a change; the result speaks only of the six
        // limits.
        line.largestZ = RoundToInt(z);
        line.normalisation = 1000.0 / z;
    }
    return changed;
}

bool DataLines::AddHistogramValue(std::uint32_t index, double x, double y, ILineAxes& axes)
{
    // Written as negated comparisons so that NaN is turned away together with negative values.
    if (index >= lines_.size() || !(x >= 0) || !(y >= 0))
        return false;
    Line& line = lines_[index];
    auto& bins = line.points;
    // Bins are kept as they are stored (floats) and stay sorted by x, then y: the insertion
    // point is found by halving.
    const float fx = Stored(x), fy = Stored(y);
    // Finds the first bin not before the value, which is either its own bin or the place where a
    // new one keeps the order.
    const auto at = std::lower_bound(bins.begin(), bins.end(), std::pair{fx, fy},
                                     [](const Point& b, const std::pair<float, float>& v) {
                                         return Before(b, v.first, v.second);
                                     });
    // Kept as an index because the insertion below invalidates the iterator.
    std::size_t position = static_cast<std::size_t>(at - bins.begin());
    if (at != bins.end() && at->x == fx && at->y == fy) {
        at->z += 1;
    } else {
        // A cumulative bin also counts the values of the bins after it. With counts 3 at x = 1 and
        // 2 at x = 4, a value at x = 2 opens a bin with 1 + 2 = 3, and the loop below raises the
        // first bin to 4.
        const float above = line.cumulative && position < bins.size() ? bins[position].z : 0.0f;
        try {
            bins.insert(bins.begin() + std::ptrdiff_t(position), Point{fx, fy, 1.0f + above});
            // The stash takes an entry at the same index, because ClearOrRestore pairs bins and
            // hidden counts by position.
            line.stash.insert(line.stash.begin() + std::ptrdiff_t(std::min(position, line.stash.size())), 0.0f);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    if (line.cumulative)
        for (std::size_t i = 0; i < position; ++i)
            bins[i].z += 1;
    // Each new value raises the first bin of a cumulative line, so that count is the one to hold
    // against the Z limit.
    const Point& grown = line.cumulative ? bins.front() : bins[position];
    GrowLineRange(line, grown.x, grown.y, grown.z);
    UpdateAutoRange(axes);
    return true;
}

bool DataLines::AddDependencePoint(std::uint32_t index, double x, double y, double z, ILineAxes& axes)
{
    if (index >= lines_.size())
        return false;
    Line& line = lines_[index];
    // The limits take the unrounded values, and do so before the repeat check, so a point that is
    // then skipped has still been accounted for.
    const bool changed = UpdateLineRange(line, x, y, z);
    UpdateAutoRange(axes);
    const Point p{Stored(x), Stored(y), Stored(z)};
    auto& points = line.points;
    // The size check also keeps the search's start inside the vector. Points are compared as
    // stored floats, where NaN has become 0 and can match.
    if (points.size() > kRepeatWindow &&
        std::find(points.end() - kRepeatWindow, points.end(), p) != points.end())
        return changed;
    if (points.size() >= line.capacity) {
        // Grows by half, but by one at least: 1000 becomes 1500, 1 becomes 2, and 0, which half
        // again would leave at 0, becomes 1.
        const std::uint32_t grown = std::max<std::uint32_t>(static_cast<std::uint32_t>(std::lround(line.capacity * 1.5)),
                                                            line.capacity + 1);
        try {
            points.reserve(grown);
        } catch (const std::bad_alloc&) {
            return false;
        }
        line.capacity = grown;
    }
    points.push_back(p);
    return changed;
}

// Works in three passes: reset each automatic axis to its default range, lower the origins to the
// lowest limit, then widen the tops. The tops come last because their scale depends on the final
// origin. Axes with a fixed range keep the place SetAxisRange gave them.
void DataLines::UpdateAutoRange(ILineAxes& axes)
{
    std::array<AxisReading, 3> r;
    std::array<std::int32_t, 3> lo{}, hi{};
    for (int i = 0; i < 3; ++i) {
        r[i] = axes.Reading(i);
        if (!r[i].autoRange)
            continue;
        places_[i].origin = r[i].log ? 1 : 0;
        // With an extent of 319 this is 31.9 on a linear axis and 319 / 9, about 35.4, on a
        // logarithmic one. New extents take effect in the scale only when it is computed again.
        places_[i].scale = extent_[i] / (10.0 - places_[i].origin);
        lo[i] = 0;
        hi[i] = 10;
    }
    // A line that holds all channels counts whatever its shown flag says.
    const auto counts = [](const Line& line) { return line.shown || line.allChannels; };
    for (const Line& line : lines_) {
        if (!counts(line))
            continue;
        for (int i = 0; i < 3; ++i)
            if (r[i].autoRange && line.lower[i] != 0 && line.lower[i] < places_[i].origin) {
                places_[i].origin = line.lower[i];
                const double span = double(line.upper[i]) - line.lower[i];
                places_[i].scale = span != 0 ? extent_[i] / span : 1.0;
                lo[i] = line.lower[i];
            }
    }
    for (const Line& line : lines_) {
        if (!counts(line))
            continue;
        for (int i = 0; i < 3; ++i) {
            if (!r[i].autoRange)
                continue;
            std::int32_t top = line.upper[i];
            if (i == 2)
                top = r[2].normalised ? 1000 : RangeStepTable::Top(line.upperIndex[2]);
            // The value at the far end of the axis under the present scale. At 31.9 over 319 it is
            // 10, so a top of 50 is taken and the scale becomes 6.38; a later line with a top of
            // 20 then falls short of 50 and changes nothing.
            const double shown = places_[i].scale != 0 ? extent_[i] / places_[i].scale + places_[i].origin : top;
            if (top >= RoundToInt(shown) && top != places_[i].origin) {
                places_[i].scale = extent_[i] / (double(top) - places_[i].origin);
                hi[i] = top;
            }
        }
    }
    for (int i = 0; i < 3; ++i)
        if (r[i].autoRange)
            axes.SetBounds(i, lo[i], hi[i]);
}

void DataLines::UpdateShown(const ShownFn& shown, ILineAxes& axes)
{
    for (std::size_t i = 0; i < lines_.size(); ++i)
        lines_[i].shown = shown(int(i));
    UpdateAutoRange(axes);
}

void DataLines::SetAxisRange(int axis, bool recompute, std::int32_t minimum, std::int32_t maximum, ILineAxes& axes)
{
    if (lines_.empty() || axis < 0 || axis > 2)
        return;
    // An automatic axis loses this place again when recompute is set, since UpdateAutoRange starts
    // it afresh.
    places_[axis].origin = minimum;
    // The subtraction is done in double, as the span of two 32-bit limits can overflow an int. An
    // empty range gets scale 1 instead of a division by zero.
    places_[axis].scale = maximum != minimum ? extent_[axis] / (double(maximum) - minimum) : 1.0;
    if (recompute)
        UpdateAutoRange(axes);
}

void DataLines::ClearOrRestore(bool clear, ILineAxes& axes)
{
    for (Line& line : lines_) {
        StartLimits(line, axes);
        if (bars_) {
            // Brings the stash to one entry per bin before the two are walked by the same index.
            line.stash.resize(line.points.size(), 0.0f);
            for (std::size_t i = 0; i < line.points.size(); ++i) {
                Point& bin = line.points[i];
                if (clear) {
                    // Added rather than assigned, so a second clear keeps the counts hidden by the
                    // first.
                    line.stash[i] += bin.z;
                    bin.z = 0;
                } else {
                    bin.z += line.stash[i];
                    line.stash[i] = 0;
                }
            }
            // After a clear the counts are 0, so this leaves the starting limits as they are;
            // after a restore it grows them from the full counts.
            for (const Point& bin : line.points)
                GrowLineRange(line, bin.x, bin.y, bin.z);
        } else {
            // Points stay stored and are only skipped. A clear moves the start past the last
            // point, so the loop below has nothing to replay; a restore replays them all.
            line.firstShown = clear ? static_cast<std::uint32_t>(line.points.size()) : 0;
            for (std::size_t i = line.firstShown; i < line.points.size(); ++i)
                UpdateLineRange(line, line.points[i].x, line.points[i].y, line.points[i].z);
        }
    }
    UpdateAutoRange(axes);
}

std::optional<Vec3> DataLines::Place(const Line& line, const Point& p, const std::array<AxisReading, 3>& axes) const
{
    const double values[3] = {p.x, p.y, p.z};
    double out[3];
    for (int i = 0; i < 3; ++i) {
        // Normalisation comes before the logarithm, and the origin is taken off after it, because
        // the origin is in the axis's own units. With origin 0, scale 31.9 and extent 319, a value
        // of 5 lands at 159.5, while 11 would land at 350.9 and has no place.
        double v = values[i];
        if (i == 2 && axes[2].normalised)
            v *= line.normalisation;
        if (axes[i].log) {
            if (v < 1)
                return std::nullopt;
            v = std::log10(v) * axes[i].logA + axes[i].logB;
        }
        v -= places_[i].origin;
        if (v < 0)
            return std::nullopt;
        v *= places_[i].scale;
        if (v > extent_[i])
            return std::nullopt;
        out[i] = v;
    }
    return Vec3{out[0], out[1], out[2]};
}

DataLines::Bar DataLines::BarOf(const Line& line, const Point& bin, const std::array<AxisReading, 3>& axes) const
{
    const auto placed = [&](int i, double v) {
        if (i == 2 && axes[2].normalised)
            v *= line.normalisation;
        if (axes[i].log)
            v = v < 1 ? 0 : std::log10(v) * axes[i].logA + axes[i].logB;
        return std::clamp((v - places_[i].origin) * places_[i].scale, 0.0, extent_[i]);
    };
    // The footprint is the bin size in box units, with a floor of 0.05 so that a narrow bin on a
    // wide range still has an area to draw.
    Bar bar{placed(0, bin.x), placed(1, bin.y), std::max(binX_ * places_[0].scale, 0.05),
            std::max(binY_ * places_[1].scale, 0.05), placed(2, bin.z)};
    if (line.cumulative) {
        // A cumulative bar reaches from the box's corner to the far edge of its bin, so the
        // position has to be added to the size before it is set to 0.
        bar.width += bar.x;
        bar.depth += bar.y;
        bar.x = bar.y = 0;
    }
    return bar;
}
