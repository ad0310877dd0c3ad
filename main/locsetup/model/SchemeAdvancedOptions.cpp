/*
 * Copies settings between a scheme's stored details and the record the options dialog edits. Of
 * and Take are a pair, as are LoadSurface and StoreSurface, so a field added to one direction is
 * lost unless the other has it too. MoveFilterBounds stands apart and only shifts numbers.
 */
#include "main/locsetup/model/SchemeAdvancedOptions.h"

#include <algorithm>
#include <limits>

LocOptions SchemeAdvancedOptions::Of(const LocDetailsCommon& common, std::int32_t timeReference)
{
    const LocWindowOptions& w = common.window;
    LocOptions o;
    o.attenuationDbM = w.attenuationDbM;
    o.ampWindowOn = w.ampWindowOn;
    o.window3DOn = w.window3DOn;
    o.runOnWindowOn = w.runOnWindowOn;
    o.pack = w.packParams;
    o.packFilteringOn = std::int32_t(w.packParams.processing);
    o.criteriaOn = w.areasOn;
    // The two flags have opposite senses. Any nonzero value comes back from Take as 1: 5 gives 0
    // here and then 1.
    o.ampAggregate = w.ampWindowAveraged == 0 ? 1 : 0;
    o.timeReference = timeReference;
    o.attenuationMode = w.attenuationMode;
    o.areas = w.areas;
    for (const LocPictureGroup& p : common.pictures) {
        o.pictureGroupNames.push_back(p.name);
        o.pictureGroupIndices.push_back(p.index);
    }
    return o;
}

void SchemeAdvancedOptions::Take(const LocOptions& o, LocDetailsCommon& common, std::int32_t& timeReference)
{
    LocWindowOptions& w = common.window;
    w.attenuationDbM = o.attenuationDbM;
    w.ampWindowOn = o.ampWindowOn;
    w.window3DOn = o.window3DOn;
    w.runOnWindowOn = o.runOnWindowOn;
    w.packParams = o.pack;
    // Must follow the copy of the whole pack, which would otherwise overwrite the edited switch
    // with the old one.
    w.packParams.processing = std::uint32_t(o.packFilteringOn);
    w.areasOn = o.criteriaOn;
    w.ampWindowAveraged = o.ampAggregate == 0 ? 1 : 0;
    w.attenuationMode = o.attenuationMode;
    w.areas = o.areas;
    timeReference = o.timeReference;
}

void SchemeAdvancedOptions::LoadSurface(const LocSurfaceOptions& s, LocOptions& o)
{
    // A negative velocity would turn into a huge unsigned number; it becomes 0 instead.
    constexpr auto clampUnsigned = [](std::int32_t v) { return std::uint32_t(std::max(v, 0)); };
    o.keepObjectForm = s.mapOption;
    o.keepOutsideZone = s.keepOutsideZone;
    o.coordinateCheck = s.residualCheck;
    o.errorValueMm = s.residualToleranceMm;
    o.velocitySearch = s.velocitySearch;
    o.velocityToMs = clampUnsigned(s.velocityMaxMs);
    o.velocityFromMs = clampUnsigned(s.velocityMinMs);
}

void SchemeAdvancedOptions::StoreSurface(const LocOptions& o, LocSurfaceOptions& s)
{
    // Values above 2147483647 are held at that limit instead of turning negative.
    constexpr auto clampSigned = [](std::uint32_t v) {
        return std::int32_t(std::min<std::uint32_t>(v, std::numeric_limits<std::int32_t>::max()));
    };
    s.mapOption = o.keepObjectForm;
    s.keepOutsideZone = o.keepOutsideZone;
    s.residualCheck = o.coordinateCheck;
    s.residualToleranceMm = o.errorValueMm;
    s.velocitySearch = o.velocitySearch;
    s.velocityMaxMs = clampSigned(o.velocityToMs);
    s.velocityMinMs = clampSigned(o.velocityFromMs);
}

void SchemeAdvancedOptions::MoveFilterBounds(std::int32_t& lower, std::int32_t& upper, std::int32_t oldOrigin,
                                             std::int32_t newOrigin, std::int32_t extent)
{
    // Worked in 64 bits, since the difference of two 32-bit origins can overflow. Moving the
    // origin from 100 to 300 gives −200: a lower bound of 50 becomes −150, an upper one of 500
    // becomes 300, and an unset upper one with extent 1000 becomes 700.
    const std::int64_t step = std::int64_t(oldOrigin) - newOrigin;
    const auto clamp = [](std::int64_t v) {
        return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
    };
    upper = upper == 0 ? clamp(std::int64_t(extent) - newOrigin) : clamp(upper + step);
    lower = clamp(lower + step);
}
