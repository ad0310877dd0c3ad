/*
 * Turns a graph's data into tab-separated text and saves it. Text picks a writer by the model's
 * kind, and the writer appends a header and then its rows to one string, which Write converts and
 * saves. HasData tests the container that the kind's writer reads, so the two switches have to
 * change together; both treat a kind they don't list as a location map.
 */
#include "main/graphs/GraphTextExport.h"

#include "common/RoundToInt.h"
#include "main/graphs/model/GraphModel.h"
#include "platform/Format.h"
#include "platform/ReplacingFile.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Builds a number format from a count of decimals: 3 gives "%.3f", and a negative count is taken
// as 0.
std::string Decimals(int n)
{
    return plat::format("%%.%uf", unsigned(std::max(n, 0)));
}

void Buffers(const GraphModel& m, const GraphTextExport::Axes& a, std::string& out)
{
    out += "X";
    // INT64_MAX stands for no buffer with points yet; if it is still there after the loop, only
    // the header is written.
    std::int64_t step = INT64_MAX, end = 0;
    for (const GraphBuffer& b : m.Buffers()) {
        out += plat::format("\tY%d", b.channel + 1);
        if (b.numPoints > 0) {
            // The rows follow the smallest step and run to the longest buffer. Steps 2 and 4 with
            // 100 and 60 points give a step of 2 and an end of 240, so the last row is at 238. A
            // step below 1 counts as 1, otherwise the row loop would not advance.
            step = std::min<std::int64_t>(step, std::max(b.step, 1));
            end = std::max<std::int64_t>(end, std::int64_t{std::max(b.step, 1)} * b.numPoints);
        }
    }
    out += "\r\n";
    if (step == INT64_MAX)
        return;
    std::vector<std::map<std::int32_t, std::int32_t>> byX(m.Buffers().size());
    for (std::uint32_t i = 0; i < m.Buffers().size(); ++i) {
        // GetBufferPoints is not const, hence the cast. A null result counts as no points, and the
        // buffer's own count is limited to the points really there.
        const auto* points = const_cast<GraphModel&>(m).GetBufferPoints(i);
        const auto n = std::min<std::size_t>(std::max(m.Buffers()[i].numPoints, 0), points ? points->size() : 0);
        for (std::size_t k = 0; k < n; ++k)
            byX[i].emplace((*points)[k].x, (*points)[k].y);
    }
    for (std::int64_t x = 0; x < end; x += step) {
        std::string row = plat::format("%.2f", x * a.xFactor);
        bool any = false;
        for (const auto& buffer : byX) {
            const auto it = buffer.find(static_cast<std::int32_t>(x));
            if (it != buffer.end()) {
                row += plat::format("\t%ld", it->second);
                any = true;
            } else {
                // The empty column keeps later buffers under their own headings. A row in which no
                // buffer has a point is dropped.
                row += "\t";
            }
        }
        if (any)
            out += row + "\r\n";
    }
}

void Lines(const GraphModel& m, const GraphTextExport::Axes& a, std::string& out)
{
    out += "X";
    for (std::size_t i = 0; i < m.Lines().size(); ++i)
        out += plat::format("\tY%d", int(i + 1));
    out += "\r\n";
    if (m.Lines().empty())
        return;
    // The powers of ten combine to interval / 10^xDecimals: an interval of 5 with 1 decimal gives
    // 0.5.
    const double d = m.Words().Interval() * std::pow(10.0, 6 - a.xDecimals) * 0.000001;
    const std::string format = Decimals(a.xDecimals);
    // Rows count from 1, so value k - 1 is written at the end of its interval, the first at d
    // rather than 0. The first line sets the number of rows, and a line with fewer values gets 0.
    for (std::uint32_t k = 1; k <= m.Lines()[0].numValues; ++k) {
        // A pause measured nothing: its intervals have no rows, as the data file has none.
        if (m.IsGap(k - 1))
            continue;
        out += plat::format(format, k * d);
        for (const GraphLine& line : m.Lines())
            out += plat::format("\t%ld", k - 1 < line.values.size() ? line.values[k - 1] : 0);
        out += "\r\n";
    }
}

void Scatter(const GraphModel& m, const GraphTextExport::Axes& a, const plat::StringTable& strings,
             std::string& out)
{
    out += strings.get(GraphTextExport::kScatterHeader) + "\r\n";
    const double xFactor = a.timeWindow ? a.xTimeFactor : a.xFactor;
    for (std::size_t s = 0; s < m.Series().size(); ++s) {
        const GraphSeries& one = m.Series()[s];
        // The series number is already put into the format here, so only X and Y are left to fill:
        // 2 and 0 decimals give "%.2f", "%.0f" and a plain 1 for the first series.
        const std::string format = plat::format("%%.%uf\t%%.%uf\t%d\r\n", unsigned(std::max(a.xDecimals, 0)),
                                                unsigned(std::max(a.yDecimals, 0)), int(s + 1));
        const std::size_t n = std::min<std::size_t>(one.count, one.points.size());
        for (std::size_t i = 0; i < n; ++i)
            out += plat::format(format, one.points[i].x * xFactor, one.points[i].y * a.yFactor);
    }
}

void Histogram(const GraphModel& m, const GraphTextExport::Axes& a, std::string& out)
{
    out += "X";
    for (std::size_t i = 0; i < m.Series().size(); ++i)
        out += plat::format("\tY%d", int(i + 1));
    out += "\r\n";
    // At least 1, as the width is divided by below.
    const std::int64_t width = std::max<std::int64_t>(m.PointsPerLine(), 1);
    const std::string format = Decimals(a.xDecimals);
    // The last start is included: a range of 100 with a width of 10 gives 11 rows, from 0 to 100.
    for (std::int64_t h = 0; h <= a.xRangeWord / width; ++h) {
        const double start = double(width * h);
        out += plat::format(format, start * a.xFactor);
        for (const GraphSeries& one : m.Series()) {
            const std::size_t n = std::min<std::size_t>(one.count, one.points.size());
            // Subkind 0 needs a point exactly at the start; other subkinds take the first stored
            // point at or past it. The search ends at count, so points stored beyond it are not
            // seen, and a miss writes 0.
            const auto it = std::find_if(one.points.begin(), one.points.begin() + n, [&](const PointXY& p) {
                return m.SubKind() == 0 ? p.x == start : p.x >= start;
            });
            if (it == one.points.begin() + n) {
                out += "\t0";
                continue;
            }
            const double c = a.normalise ? it->y * one.yMultiplier : it->y;
            out += plat::format("\t%ld", RoundToInt(c));
        }
        out += "\r\n";
    }
}

void Bars(const GraphModel& m, const IGraphKernel& kernel, std::string& out)
{
    const int kind = m.Kind();
    // Linear location takes its bars from the location data and writes their left ends; the other
    // kinds use the model's own bars, numbered from 1.
    if (kind == graph_kind::LINEAR) {
        out += "X\tN\r\n";
        for (const LocalBar& b : m.Location().Bars().Bars())
            out += plat::format("%ld\t%ld\r\n", b.left, b.value);
        return;
    }
    out += kind == graph_kind::NOISE_BARS ? "X\tY1\tY2\tY3\r\n" : "X\tY\r\n";
    for (std::size_t i = 0; i < m.Bars().size(); ++i) {
        const GraphBar& b = m.Bars()[i];
        if (kind == graph_kind::NOISE_BARS) {
            // The bar's index is also the channel the kernel is asked about, from 0, while the row
            // shows it from 1.
            const auto ch = static_cast<std::uint32_t>(i);
            out += plat::format("%ld\t%ld\t%ld\t%ld\r\n", int(i + 1), b.value,
                                static_cast<long>(kernel.H_Calc_sdo_dB(1, ch)),
                                static_cast<long>(kernel.ThresholdDb(ch)));
        } else {
            out += plat::format("%ld\t%lu\r\n", int(i + 1), static_cast<std::uint32_t>(b.value));
        }
    }
}

void Cells(const GraphModel& m, std::string& out)
{
    out += "X\tY\tN\r\n";
    const ClusterMap& map = m.Location().Map();
    const ClusterMapSettings cells{};
    for (std::int32_t i = 0; i < map.Across(); ++i)
        for (std::int32_t j = 0; j < map.Down(); ++j) {
            // The same column-by-column order as in the read-out: with 5 cells down, column 2 and
            // row 3 are index 13. The check below skips positions for which the map has no cell.
            const std::size_t index = static_cast<std::size_t>(i) * map.Down() + j;
            if (index >= map.Cells().size())
                continue;
            out += plat::format("%ld\t%ld\t%lu\r\n", map.Bounds().left + i * cells.cellWidth,
                                map.Bounds().bottom + j * cells.cellHeight, map.Cells()[index].word0);
        }
}

} // namespace

bool GraphTextExport::HasData(const GraphModel& m)
{
    switch (m.Kind()) {
    case graph_kind::OSCILLOGRAM:
    case graph_kind::SPECTRUM: return !m.Buffers().empty();
    case graph_kind::TIME: return !m.Lines().empty();
    case graph_kind::SCATTER:
    case graph_kind::HISTOGRAM: return !m.Series().empty();
    case graph_kind::BARS:
    case graph_kind::NOISE_BARS: return !m.Bars().empty();
    case graph_kind::LINEAR: return !m.Location().Bars().Bars().empty();
    default: return !m.Location().Map().Cells().empty();
    }
}

std::string GraphTextExport::Text(const GraphModel& m, const Axes& a, const IGraphKernel& kernel,
                                  const plat::StringTable& strings)
{
    std::string out;
    switch (m.Kind()) {
    case graph_kind::OSCILLOGRAM:
    case graph_kind::SPECTRUM: Buffers(m, a, out); break;
    case graph_kind::TIME: Lines(m, a, out); break;
    case graph_kind::SCATTER: Scatter(m, a, strings, out); break;
    case graph_kind::HISTOGRAM: Histogram(m, a, out); break;
    case graph_kind::BARS:
    case graph_kind::NOISE_BARS:
    case graph_kind::LINEAR: Bars(m, kernel, out); break;
    default: Cells(m, out); break;
    }
    return out;
}

bool GraphTextExport::Write(const std::filesystem::path& path, const std::string& utf8)
{
    const std::string bytes = plat::toUtf16LeBytes(utf8);
    // Only a FileError becomes false; other exceptions pass on to the caller.
    try {
        // An export that fails leaves an earlier file of the name as it was.
        ReplacingFile::Save(path, bytes.data(), bytes.size());
        return true;
    } catch (const FileError&) {
        return false;
    }
}
