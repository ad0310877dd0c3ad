#include "main/location/TagLocArea.h"

TAG_LOC_AREA MakeDefaultLocArea()
{
    TAG_LOC_AREA area{};
    area.layerThickness = 10;
    const std::uint32_t thresholds[3] = {1, 10, 100};
    const std::uint32_t colours[3] = {0x00FF00, 0x00FFFF, 0x0000FF};
    for (int i = 0; i < 3; ++i) {
        area.integralThreshold[i] = thresholds[i];
        area.differentialThreshold[i] = thresholds[i];
        area.integralColour[i] = colours[i];
        area.differentialColour[i] = colours[i];
    }
    area.namePosition = 9;
    return area;
}
