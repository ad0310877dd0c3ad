/*
 * Turns a view's data into tab-separated rows with CRLF line ends below a header line. One path
 * walks the data lines and scales each coordinate by its axis; the other walks the cell grid and
 * works out each cell's lower corner from the range.
 */
#include "main/view3d/model/PointExport.h"

#include "platform/Format.h"

#include <algorithm>

namespace {

std::string Value(double v, const AxisReading& axis)
{
    // The doubled percent sign survives this first pass, so 2 decimals yield the format %.2f; with
    // a label factor of 0.01 the value 1234 then prints as 12.34.
    const std::string format = plat::format("%%.%uf", unsigned(std::clamp(axis.decimals, 0, 20)));
    return plat::format(format, v * axis.labelFactor);
}

} // namespace

std::string PointExport::LinesText(const DataLines& lines, const std::array<AxisReading, 3>& axes,
                                   const std::string& header, const NameFn& channelName)
{
    std::string out = plat::format("%s\r\n", header);
    for (std::size_t i = 0; i < lines.Lines().size(); ++i) {
        const DataLines::Line& line = lines.Lines()[i];
        if (line.points.empty())
            continue;
        // The name is looked up by the line's position, in which skipped empty lines still count.
        const std::string name = channelName(int(i));
        for (const DataLines::Point& p : line.points) {
            const double z = axes[2].normalised ? p.z * line.normalisation : p.z;
            out += plat::format("%s\t%s\t%s\t%s\r\n", name, Value(p.x, axes[0]), Value(p.y, axes[1]), Value(z, axes[2]));
        }
    }
    return out;
}

std::string PointExport::CellsText(const LocatedEvents& events, const std::string& header)
{
    std::string out = plat::format("%s\r\n", header);
    const LocatedEvents::CellRange& r = events.Range();
    const auto& cells = events.Cells();
    std::size_t index = 0;
    for (std::uint32_t ix = 0; ix < r.nx; ++ix)
        for (std::uint32_t iz = 0; iz < r.nz; ++iz)
            for (std::uint32_t iy = 0; iy < r.ny; ++iy, ++index) {
                const std::int64_t x = r.xMin + std::int64_t{ix} * r.sizeX;
                const std::int64_t y = r.yMin + std::int64_t{iy} * r.sizeY;
                const std::int64_t z = r.zMin + std::int64_t{iz} * r.sizeZ;
                // Y runs fastest, then Z, then X: with ny = 4 and nz = 3, the cell ix = 1, iz = 2,
                // iy = 1 has index 21. A cell beyond the stored ones counts as 0.
                const std::uint32_t n = index < cells.size() ? cells[index].shown : 0;
                out += plat::format("%ld\t%ld\t%ld\t%lu\r\n", x, y, z, n);
            }
    return out;
}
