#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct LocOptions;

// Which controls of the advanced options the operator may use, by what the opener offers and
// what is switched on, and the lower bounds of the spun counts. The controls keep the
// identifiers the dialog is built with.
class LocOptionsRules {
public:
    enum : int {
        IDC_PACK_PARAMETERS = 5,
        IDC_PACK_LABEL_MIN = 1019,
        IDC_CELL_LABEL = 1017,
        IDC_AREA_SIZE_LABEL = 1018,
        IDC_MIN_PACK_HITS = 1021,
        IDC_MIN_PACK_SPIN = 1022,
        IDC_USED_LABEL = 1023,
        IDC_HITS_USED = 1024,
        IDC_HITS_USED_SPIN = 1025,
        IDC_SILENT_MAX = 1026,
        IDC_SILENT_SPIN = 1027,
        IDC_TIME_GROUP = 1071,
        IDC_ATTENUATION_GROUP = 1072,
        IDC_AREAS = 1136,
        IDC_ATTEN_TABLE = 1137,
        IDC_ERROR_LABEL = 1163,
        IDC_VELOCITY_TO_LABEL = 1164,
        IDC_ATTENUATION = 1311,
        IDC_ERROR_VALUE = 1312,
        IDC_VELOCITY_FROM = 1313,
        IDC_VELOCITY_TO = 1314,
        IDC_SMALLEST_CELL = 1315,
        IDC_MAX_AREA_SIZE = 1316,
        IDC_PACK_FILTERING = 1354,
        IDC_CRITERIA = 1355,
        IDC_AMP_WINDOW = 1362,
        IDC_3D_WINDOW = 1363,
        IDC_RUN_ON_WINDOW = 1364,
        IDC_OBJECT_FORM = 1365,
        IDC_KEEP_OUTSIDE = 1366,
        IDC_AMP_AVERAGED = 1395,
        IDC_AMP_MAXIMUM = 1396,
        IDC_AMP_GROUP = 1397,
        IDC_START_TIME = 1399,
        IDC_MAX_TIME = 1400,
        IDC_ATTEN_FIXED = 1401,
        IDC_ATTEN_FITTED = 1402,
        IDC_ATTEN_TABLE_MODE = 1403,
        IDC_RECT_GROUP = 1449,
        IDC_COORD_CHECK = 1450,
        IDC_VELOCITY_SEARCH = 1451,
        IDC_OPTIONAL_GROUP = 1452,
        IDC_SILENT_LIMIT = 1453,
    };

    // Every rule as (control, enabled), in the order they apply: a later pair overrides an
    // earlier one for the same control. Controls not named keep their state.
    static std::vector<std::pair<int, bool>> Enabling(const LocOptions& options);

    // The controls calibration mode hides.
    static const std::vector<int>& HiddenInCalibration();

    // The smallest minimal number of hits in a pack: 3, or in calibration mode 2 for its
    // variant and 1 otherwise.
    static std::int32_t MinPackHitsFloor(const LocOptions& options);
    static constexpr std::int32_t kHitsUsedFloor = 3;
    static constexpr std::int32_t kSilentFloor = 0;

    // A count after one step of its spin, never below the floor (nor past the 32-bit range).
    static std::int32_t Stepped(std::int32_t value, std::int32_t step, std::int32_t floor);
};
