#pragma once

#include "main/location/TagLocElements.h"

#include <cstdint>
#include <vector>

// The automatic sensor layouts of the linear and planar details dialogs, and the orders their
// OK stores sensors in.
class SchemeSensorLayout {
public:
    // Spreads the unplaced sensors (x = 0) of a line of length L. With every sensor unplaced
    // the list goes into (kind, channel) order and is spaced evenly from 0 to L. Otherwise the
    // first unplaced sensor takes 0 and, unless a sensor stands at L, the next takes L; each
    // further one halves the widest gap (the leftmost of equal ones); the new positions go in
    // ascending order to the unplaced sensors in (kind, channel) order, which the list then
    // has. Three sensors or fewer with one placed stay as they are.
    static void Arrange(std::vector<TAG_LOC_SENSOR>& sensors, std::int32_t lengthMm);

    // The two rows of an unrolled tank wall of length L (the seam extension included) and
    // height H: even channels along the bottom, odd ones along the top offset by half a
    // spacing, and the copies of each row's first sensor one wall length further on.
    static void ArrangeWallSensors(std::vector<TAG_LOC_SENSOR>& sensors, std::int32_t lengthMm,
                                   std::int32_t heightMm);

    // Stable orders: along the line, and by distance from the plane's lower left corner.
    static void SortByPosition(std::vector<TAG_LOC_SENSOR>& sensors);
    static void SortSensors(std::vector<TAG_LOC_SENSOR>& sensors);
};
