#pragma once

#include "main/location/TagLocArea.h"

#include <cstdint>
#include <string>
#include <vector>

// The areas list in its selection mode: shows a group's areas (read only) with one
// preselected and answers the index the user confirmed, or −1 on cancel or no selection.
class IAreaChooser {
public:
    virtual ~IAreaChooser() = default;
    virtual int ChooseArea(const std::vector<TAG_LOC_AREA>& areas, std::int32_t preselected,
                           const std::vector<std::string>& pictureGroupNames,
                           const std::vector<std::uint32_t>& pictureGroupIndices) = 0;
};
