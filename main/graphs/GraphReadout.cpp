/*
 * Turns a data position into status-bar text, working from the arguments alone with no state
 * between calls. The axis texts scale the value and undo a logarithmic axis before formatting it.
 * The map and bar texts first find the cell or bar at the position and return an empty string when
 * there is none.
 */
#include "main/graphs/GraphReadout.h"

#include "common/RoundToInt.h"
#include "main/graphs/CLengthUnits.h"
#include "main/graphs/model/ClusterMap.h"
#include "main/graphs/model/LocationBars.h"
#include "platform/Format.h"

#include <algorithm>
#include <cmath>

namespace {

// Undoes v = a * log10(value) + b. With a = 100 and b = 0, a position of 200 gives 100. A linear
// axis, or a zero a that could not be divided by, returns v as it is.
double FromLog(double v, const ReadoutAxis& axis)
{
    if (axis.state.log == 0 || axis.log.a == 0)
        return v;
    return std::pow(10.0, (v - axis.log.b) / axis.log.a);
}

std::string LengthText(const char* prefix, double millimetres, const CLengthUnits& units)
{
    return prefix + units.FormatConverted(millimetres, false) + " " + units.GetUnitText();
}

std::string CountOrValue(std::uint32_t word0, const GraphReadout::LocationMode& mode)
{
    if (!mode.valueMode)
        return plat::format("N = %u", word0);
    return plat::format(mode.averageRule ? "A = %u" : "Amax = %u", word0);
}

std::string Span(const CLengthUnits& units, double from, double to)
{
    return plat::format("(%s-%s)", units.FormatConverted(from, false), units.FormatConverted(to, false));
}

} // namespace

std::string GraphReadout::XText(double x, const ReadoutAxis& axis, bool timeWindow, bool dataFile,
                                std::time_t start, const ChannelName& channelName)
{
    // The format string is itself formatted: 2 decimals give "x = %.2f". Negative decimals become
    // 0, as the unsigned cast would turn them into a huge number.
    const std::string format = plat::format("x = %%.%uf", unsigned(std::max(axis.decimals, 0)));
    if (timeWindow) {
        const double v = x * axis.timeFactor;
        const std::string text = plat::format(format, v);
        // The fraction is cut, not rounded: 3725.9 reads as 01:02:05, or as 62' 05" in minutes,
        // which have no hours part.
        const auto t = static_cast<std::int64_t>(std::trunc(v));
        std::string out;
        if (axis.state.unit == axis_unit::MINUTES)
            out = plat::format("%s   ( %01d' %02d\" )", text, t / 60, t % 60);
        else
            out = plat::format("%s   ( %02d:%02d:%02d )", text, t / 3600, (t / 60) % 60, t % 60);
        if (dataFile) {
            const std::time_t at = start + static_cast<std::time_t>(t);
            std::tm local{};
            localtime_r(&at, &local);
            out += plat::format("  [ %02d:%02d:%02d ]", local.tm_hour, local.tm_min, local.tm_sec);
        }
        return out;
    }
    const double v = FromLog(x * axis.valueFactor, axis);
    // Channel positions count from 1 and the name lookup from 0, so 3.0 up to just under 4.0 asks
    // for index 2.
    if (axis.channels && channelName)
        return "x = " + channelName(static_cast<int>(std::trunc(v - 1)));
    if (axis.lengths)
        return LengthText("x = ", v, *axis.lengths);
    return plat::format(format, v);
}

std::string GraphReadout::YText(double y, const ReadoutAxis& axis, int oscUnit)
{
    // The factor is applied after the logarithm is undone, while XText applies it before.
    const double v = FromLog(y, axis) * axis.valueFactor;
    if (axis.lengths)
        return LengthText("y = ", v, *axis.lengths);
    if (v >= 1000000.0) {
        // The exponent is a multiple of three: 2500000 has a logarithm of about 6.4, so k is 2 and
        // the text is "y = 2.500E6".
        const int k = static_cast<int>(std::trunc(std::log10(v) / 3));
        return plat::format("y = %.3fE%d", v / std::pow(10.0, 3 * k), 3 * k);
    }
    if (oscUnit == 1 || oscUnit == 2)
        return plat::format("y = %.2f", v);
    const std::string format = plat::format("y = %%.%uf", unsigned(std::max(axis.decimals, 0)));
    return plat::format(format, v);
}

std::string GraphReadout::MapCellText(double x, double y, const ClusterMap& map, const LocationMode& mode,
                                      const CLengthUnits& units)
{
    const auto ix = static_cast<std::int32_t>(std::trunc(x)), iy = static_cast<std::int32_t>(std::trunc(y));
    const std::optional<std::size_t> index = map.CellIndex(ix, iy);
    if (!index)
        return {};
    const ClusterCell& cell = map.Cells()[*index];
    std::string text;
    // For relative counts the count is in word1 and the percentage in word0; otherwise word0 is
    // the number shown.
    if (!mode.valueMode && mode.relative)
        text = plat::format("N = %u (%u%%)", cell.word1, cell.word0);
    else
        text = CountOrValue(cell.word0, mode);
    const std::size_t down = static_cast<std::size_t>(std::max(map.Down(), 1));
    // Cells are stored column by column: with 4 cells down, index 9 is column 2, row 1. The
    // minimum of 1 for down keeps the division valid.
    const double left = map.Bounds().left + double(*index / down) * map.CellWidth();
    const double bottom = map.Bounds().bottom + double(*index % down) * map.CellHeight();
    return text + " " + Span(units, left, left + map.CellWidth()) + " x " +
           Span(units, bottom, bottom + map.CellHeight()) + " " + units.GetUnitText();
}

std::string GraphReadout::BarText(double x, const LocationBars& bars, const LocationMode& mode,
                                  const ReadoutAxis& xAxis, const CLengthUnits& units)
{
    for (const LocalBar& bar : bars.Bars()) {
        // A bar owns its left end but not its right, so a position on a shared edge belongs to the
        // bar on the right.
        if (!(bar.left <= x && x < bar.right))
            continue;
        const std::string count = CountOrValue(static_cast<std::uint32_t>(bar.value), mode) + " ";
        if (xAxis.lengths != nullptr || xAxis.unit.empty())
            return count + Span(units, bar.left, bar.right) + " " + units.GetUnitText();
        const unsigned decimals = unsigned(std::max(xAxis.decimals, 0));
        const std::string format = plat::format("(%%.%uf-%%.%uf) [%%s]", decimals, decimals);
        return count + plat::format(format, bar.left * xAxis.valueFactor, bar.right * xAxis.valueFactor, xAxis.unit);
    }
    return {};
}
