#pragma once

#include "main/location/ILocFilterEditor.h"
#include "main/location/TagLocArea.h"
#include "main/location/TagLocElements.h"
#include "main/location/TagPulsePack.h"

#include <cstdint>
#include <string>
#include <vector>

// The sets of group fields that several details dialogs exchange with the set-up. A details
// dialog gets copies; the set-up takes the values back only after its OK.

// The window and attenuation options (the location options dialog edits them). The group's
// attenuation table does not travel here: it goes through the program's table
// (IAttenTableHost) for the run of the details dialog. The 3-D window travels with the others
// whether or not the opener offers it, so that an opener without it gives it back unchanged.
struct LocWindowOptions {
    std::int32_t ampWindowOn = 0;
    std::int32_t ampWindowAveraged = 1;
    std::int32_t runOnWindowOn = 0;
    std::int32_t window3DOn = 0;
    double attenuationDbM = 1.5;
    std::int32_t attenuationMode = 0;
    TAG_PULSE_PACK packParams{};
    std::int32_t areasOn = 0;
    std::vector<TAG_LOC_AREA> areas;
};

// The surface options of the area schemes.
struct LocSurfaceOptions {
    std::int32_t mapOption = 0;
    std::int32_t keepOutsideZone = 0;
    std::int32_t originShiftXMm = 0;
    std::int32_t originShiftYMm = 0;
    std::int32_t residualCheck = 0;
    std::int32_t residualToleranceMm = 200;
    std::int32_t velocitySearch = 0;
    std::int32_t velocityMaxMs = 6000;
    std::int32_t velocityMinMs = 1000;
};

// The search options of the spatial schemes.
struct LocSearchOptions {
    std::int32_t minCellSizeMm = 10;
    std::int32_t maxAreaSize = 10000;
    std::int16_t minPackHits = 3;
    std::int16_t maxHitsUsed = 3;
    std::int16_t silentLimitOn = 0;
    std::int16_t silentMax = 0;
};

// A picture group of the configuration, which areas may be shown on.
struct LocPictureGroup {
    std::string name;
    std::uint32_t index = 0;
};

// A group's cells: triangles when the cell kind is not 0, quadrangles when it is.
struct LocCells {
    std::uint32_t cellCount = 0;
    std::vector<TAG_LOC_TRIANGLE> triangles;
    std::vector<TAG_LOC_QUAD> quadrangles;
};

// What every details dialog but the zonal one receives besides its own fields: the window and
// attenuation options (given back on OK), the picture groups (in only), the filter settings
// with the system's channel count, and the flag the dialog sets when its Filter button ran the
// location filter dialog to OK (only then are the filter settings taken back).
struct LocDetailsCommon {
    LocWindowOptions window;
    std::vector<LocPictureGroup> pictures;
    LocFilterOptions filter;
    bool filterEdited = false;
};
