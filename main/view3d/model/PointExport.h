#pragma once

#include "main/view3d/model/AxisReading.h"
#include "main/view3d/model/DataLines.h"
#include "main/view3d/model/LocatedEvents.h"

#include <array>
#include <functional>
#include <string>

// The text of the data box's export (the caller writes it as 16-bit text): with data lines a
// header and one row per stored point (channel name, then X, Y and Z in the axes' units with
// their decimals), otherwise a header and one row per counting cell (its lower corner and its
// shown value, empty cells too).
class PointExport {
public:
    using NameFn = std::function<std::string(int line)>;

    static std::string LinesText(const DataLines& lines, const std::array<AxisReading, 3>& axes,
                                 const std::string& header, const NameFn& channelName);
    static std::string CellsText(const LocatedEvents& events, const std::string& header);
};
