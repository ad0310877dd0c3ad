/*
 * Works out, from the options alone, which dialog controls are usable, which are hidden and how
 * far the spun counts may go. Nothing about the dialog is remembered between calls, so a changed
 * switch shows only once Enabling is asked again and its pairs are applied.
 */
#include "main/locsetup/model/LocOptionsRules.h"

#include "main/locsetup/model/LocOptions.h"

#include <algorithm>
#include <limits>

// The pack parameters follow the pack filtering switch and not its offer: the 3-D opener withholds
// the offer but sets the switch, so the check box is disabled while its parameters stay reachable.
std::vector<std::pair<int, bool>> LocOptionsRules::Enabling(const LocOptions& o)
{
    const bool amp = o.ampWindowOn != 0;
    const bool calibration = o.calibrationMode != 0;
    const bool rect = o.offersRectangular != 0;
    // The velocity controls hang on a chain: the rectangular checks are offered, the coordinate
    // check is on and, for the two limits, the velocity search is on too.
    const bool check = rect && o.coordinateCheck != 0;
    const bool optional = o.offersOptional != 0;
    std::vector<std::pair<int, bool>> rules;
    const auto set = [&rules](std::initializer_list<int> ids, bool enabled) {
        for (int id : ids)
            rules.emplace_back(id, enabled);
    };
    set({IDC_AMP_AVERAGED, IDC_AMP_MAXIMUM}, amp);
    set({IDC_AMP_GROUP}, amp && !calibration);
    set({IDC_3D_WINDOW}, o.offers3DWindow != 0);
    set({IDC_OBJECT_FORM}, o.offersObjectForm != 0);
    set({IDC_KEEP_OUTSIDE}, o.offersKeepOutside != 0);
    set({IDC_COORD_CHECK, IDC_ERROR_VALUE, IDC_RECT_GROUP, IDC_ERROR_LABEL}, rect);
    set({IDC_VELOCITY_SEARCH, IDC_VELOCITY_TO_LABEL}, check);
    set({IDC_VELOCITY_FROM, IDC_VELOCITY_TO}, check && o.velocitySearch != 0);
    set({IDC_PACK_FILTERING}, o.offersPackFiltering != 0);
    set({IDC_PACK_PARAMETERS}, o.packFilteringOn != 0);
    set({IDC_AREAS}, o.criteriaOn != 0);
    set({IDC_OPTIONAL_GROUP, IDC_MIN_PACK_SPIN, IDC_HITS_USED_SPIN, IDC_MIN_PACK_HITS, IDC_HITS_USED,
         IDC_PACK_LABEL_MIN, IDC_USED_LABEL},
        optional || calibration);
    set({IDC_SMALLEST_CELL, IDC_MAX_AREA_SIZE, IDC_SILENT_LIMIT, IDC_CELL_LABEL, IDC_AREA_SIZE_LABEL}, optional);
    set({IDC_SILENT_MAX, IDC_SILENT_SPIN}, optional && o.silentLimitOn != 0);
    set({IDC_ATTENUATION_GROUP, IDC_ATTEN_FIXED, IDC_ATTEN_FITTED, IDC_CRITERIA, IDC_AMP_WINDOW}, !calibration);
    set({IDC_ATTEN_TABLE}, o.attenuationMode == 2);
    // The fixed value is typed only while it is the value used, and never for calibration.
    set({IDC_ATTENUATION}, o.attenuationMode == 0 && !calibration);
    return rules;
}

// Enabling turns on the hits-used controls together with the minimal-hits ones for calibration;
// this list then hides the former.
const std::vector<int>& LocOptionsRules::HiddenInCalibration()
{
    static const std::vector<int> hidden{IDC_CELL_LABEL, IDC_SMALLEST_CELL, IDC_AREA_SIZE_LABEL,
                                         IDC_MAX_AREA_SIZE, IDC_USED_LABEL, IDC_HITS_USED,
                                         IDC_HITS_USED_SPIN, IDC_SILENT_LIMIT, IDC_SILENT_MAX,
                                         IDC_SILENT_SPIN};
    return hidden;
}

std::int32_t LocOptionsRules::MinPackHitsFloor(const LocOptions& options)
{
    if (options.calibrationMode == 0)
        return 3;
    return options.calibrationVariant != 0 ? 2 : 1;
}

std::int32_t LocOptionsRules::Stepped(std::int32_t value, std::int32_t step, std::int32_t floor)
{
    // Summed in 64 bits, so a step up from 2147483647 stays there instead of overflowing; with
    // floor 3, a step of -1 from 3 gives 3.
    const std::int64_t next = std::int64_t(value) + step;
    return std::int32_t(std::clamp<std::int64_t>(next, floor, std::numeric_limits<std::int32_t>::max()));
}
