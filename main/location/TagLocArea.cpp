/*
 * Supplies the starting values of a new area and its name as display text.
 */
#include "main/location/TagLocArea.h"

#include "common/CfgText.h"
#include "platform/Utf.h"

TAG_LOC_AREA MakeDefaultLocArea()
{
    // Zeroing leaves every level switched off and the counters at 0; only the fields set below
    // differ.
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

std::string AreaDisplayName(const TAG_LOC_AREA& area)
{
    std::string text = plat::toUtf8(ReadCfgText(area.name, int(sizeof(area.name))));
    const char* blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    // A blank or empty name ends here, since substr throws when its start is npos.
    if (first == std::string::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    // Trimming came first, so breaks at the ends vanish; two breaks in a row inside become two
    // blanks.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1))
        text.replace(at, 2, " ");
    return text;
}
