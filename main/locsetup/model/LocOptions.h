#pragma once

#include "main/location/TagLocArea.h"
#include "main/location/TagPulsePack.h"

#include <cstdint>
#include <string>
#include <vector>

class TAG_LOC_GROUP;

// The dialogs that open the advanced options, each offering its own part of them.
enum class LocOptionsOpener {
    Linear,       // the linear scheme dialog
    Plane,        // the plane scheme dialog
    Volume,       // the volume details dialog (cylinder, cone)
    Vessel,       // the vessel scheme dialog (sphere)
    Bottom,       // the bottom details dialog
    ThreeD,       // the three-dimensional details dialog
    Calibration,  // the calibration set-up
};

// The options of a location group that its details dialog leaves to the advanced options:
// result windows, amplitude aggregation and attenuation, pack filtering, areas, the arrival
// time, the rectangular-antenna checks and the optional search parameters; and what the
// opener offers of them. The opener fills it, the options dialog edits a copy, and the
// opener takes the copy back only after OK.
struct LocOptions {
    double attenuationDbM = 0.0;
    std::int32_t ampWindowOn = 0;
    std::int32_t window3DOn = 0;
    std::int32_t runOnWindowOn = 0;
    std::int32_t packFilteringOn = 0;
    std::int32_t criteriaOn = 0;
    std::int32_t keepObjectForm = 0;
    std::int32_t keepOutsideZone = 0;
    std::int32_t ampAggregate = 0;   // 0 averaged, 1 maximum
    std::int32_t timeReference = 0;  // 0 start time, 1 time of maximal amplitude
    std::int32_t attenuationMode = 0; // 0 fixed value, 1 fitted, 2 table
    std::int32_t coordinateCheck = 0;
    std::int32_t errorValueMm = 1;
    std::int32_t velocitySearch = 0;
    std::uint32_t velocityToMs = 0;
    std::uint32_t velocityFromMs = 0;
    std::int32_t smallestCellMm = 10;
    std::uint32_t maxAreaSize = 10000;
    std::int32_t minPackHits = 3;
    std::int32_t maxHitsUsed = 3;
    std::int32_t silentLimitOn = 0;
    std::int32_t silentMax = 0;

    std::int32_t offers3DWindow = 0;
    std::int32_t offersObjectForm = 0;
    std::int32_t offersRectangular = 0;
    std::int32_t offersOptional = 0;
    std::int32_t offersPackFiltering = 1;
    std::int32_t offersKeepOutside = 0;
    std::int32_t calibrationMode = 0;
    std::int32_t calibrationVariant = 0;

    TAG_PULSE_PACK pack{};
    // The length the pack dialog bounds its distinctive object by (the opener's geometry).
    std::int32_t packDistance = 0;
    // The configuration's picture groups, for the area list's "View group".
    std::vector<std::string> pictureGroupNames;
    std::vector<std::uint32_t> pictureGroupIndices;
    std::vector<TAG_LOC_AREA> areas;

    // The opener's offers: quadrangle cells offer the rectangular checks where the opener
    // has cells; the 3-D details offer the optional parameters for its cylinder and sphere
    // kinds and always show the 3-D window and filter packs.
    void Offer(LocOptionsOpener opener, bool quadrangleCells = false, bool optionalKind = false);

    // The group's values as the options carry them, and back. Storing keeps the group's
    // 16-bit counts within their range.
    void LoadFromGroup(const TAG_LOC_GROUP& group);
    void StoreToGroup(TAG_LOC_GROUP& group) const;
};
