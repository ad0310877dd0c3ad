/*
 * Moves the advanced options between a location group and the copy the options dialog edits, and
 * sets what an opener offers of them. LoadFromGroup and StoreToGroup mirror each other, so a field
 * added to one needs its line in the other or the operator's change is lost. Offer has to run
 * after LoadFromGroup, because the three-dimensional opener forces two switches that loading would
 * overwrite with the group's values. Signs and widths differ between the two structures, so the
 * helpers saturate.
 */
#include "main/locsetup/model/LocOptions.h"

#include "main/location/TagLocGroup.h"

#include <algorithm>
#include <limits>

namespace {

// A plain cast would wrap: 40000 would become -25536, whereas here it is stored as 32767.
std::int16_t Clamp16(std::int32_t value)
{
    return std::int16_t(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                 std::numeric_limits<std::int16_t>::max()));
}

// Values above 2147483647 stop there, since a plain cast would make them negative.
std::int32_t ClampSigned(std::uint32_t value)
{
    return std::int32_t(std::min<std::uint32_t>(value, std::numeric_limits<std::int32_t>::max()));
}

// A negative group value becomes 0; cast directly, -1 would turn into 4294967295.
std::uint32_t ClampUnsigned(std::int32_t value)
{
    return std::uint32_t(std::max(value, 0));
}

} // namespace

void LocOptions::Offer(LocOptionsOpener opener, bool quadrangleCells, bool optionalKind)
{
    // The offers are reset first, so the cases below name only what differs; pack filtering is the
    // one offered by default.
    offers3DWindow = 0;
    offersObjectForm = 0;
    offersRectangular = 0;
    offersOptional = 0;
    offersPackFiltering = 1;
    offersKeepOutside = 0;
    switch (opener) {
    case LocOptionsOpener::Linear:
        break;
    case LocOptionsOpener::Plane:
        offersObjectForm = 1;
        offersRectangular = quadrangleCells;
        offersKeepOutside = 1;
        break;
    case LocOptionsOpener::Volume:
    case LocOptionsOpener::Vessel:
        offers3DWindow = 1;
        offersObjectForm = 1;
        offersRectangular = quadrangleCells;
        offersKeepOutside = 1;
        break;
    case LocOptionsOpener::Bottom:
        offers3DWindow = 1;
        offersObjectForm = 1;
        offersRectangular = quadrangleCells;
        break;
    case LocOptionsOpener::ThreeD:
        // Both switches are forced on while their offers stay 0, so they take effect but their
        // check boxes are disabled.
        window3DOn = 1;
        offersOptional = optionalKind;
        offersPackFiltering = 0;
        packFilteringOn = 1;
        break;
    case LocOptionsOpener::Calibration:
        calibrationMode = 1;
        break;
    }
}

void LocOptions::LoadFromGroup(const TAG_LOC_GROUP& group)
{
    attenuationDbM = group.AttenuationDbM;
    ampWindowOn = group.AmpWindowOn;
    window3DOn = group.Show3DWindow;
    runOnWindowOn = group.RunOnWindowOn;
    pack = group.PackParams;
    packFilteringOn = std::int32_t(group.PackParams.processing);
    criteriaOn = group.AreasOn;
    keepObjectForm = group.MapOption;
    keepOutsideZone = group.KeepOutsideZone;
    // The two flags have opposite senses: averaged 1 loads as aggregate 0, and the same
    // subtraction turns it back on storing.
    ampAggregate = 1 - group.AmpWindowAveraged;
    timeReference = group.TimeReference;
    attenuationMode = group.AttenuationMode;
    coordinateCheck = group.ResidualCheck;
    errorValueMm = group.ResidualToleranceMm;
    velocitySearch = group.VelocitySearch;
    velocityToMs = ClampUnsigned(group.VelocityMaxMs);
    velocityFromMs = ClampUnsigned(group.VelocityMinMs);
    smallestCellMm = group.MinCellSizeMm;
    maxAreaSize = ClampUnsigned(group.MaxAreaSize);
    minPackHits = group.MinPackHits;
    maxHitsUsed = group.MaxHitsUsed;
    silentLimitOn = group.SilentLimitOn;
    silentMax = group.SilentMax;
    areas = group.Areas;
}

void LocOptions::StoreToGroup(TAG_LOC_GROUP& group) const
{
    group.AttenuationDbM = attenuationDbM;
    group.AmpWindowOn = ampWindowOn;
    group.Show3DWindow = window3DOn;
    group.RunOnWindowOn = runOnWindowOn;
    group.PackParams = pack;
    // Must follow the copy of the whole pack, which would otherwise put back the processing value
    // from before the switch was edited.
    group.PackParams.processing = std::uint32_t(packFilteringOn);
    group.AreasOn = criteriaOn;
    group.MapOption = keepObjectForm;
    group.KeepOutsideZone = keepOutsideZone;
    group.AmpWindowAveraged = 1 - ampAggregate;
    group.TimeReference = timeReference;
    group.AttenuationMode = attenuationMode;
    group.ResidualCheck = coordinateCheck;
    group.ResidualToleranceMm = errorValueMm;
    group.VelocitySearch = velocitySearch;
    group.VelocityMaxMs = ClampSigned(velocityToMs);
    group.VelocityMinMs = ClampSigned(velocityFromMs);
    group.MinCellSizeMm = smallestCellMm;
    group.MaxAreaSize = ClampSigned(maxAreaSize);
    group.MinPackHits = Clamp16(minPackHits);
    group.MaxHitsUsed = Clamp16(maxHitsUsed);
    group.SilentLimitOn = Clamp16(silentLimitOn);
    group.SilentMax = Clamp16(silentMax);
    group.Areas = areas;
}
