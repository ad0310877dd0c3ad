/*
 * Checks whether sensors and belts fit a cone, sphere or cylinder, and marks special sensors
 * through their kind. The checks return an empty optional when the layout is accepted, otherwise a
 * refusal that carries the belt count where belts are the cause. MarkPoles and MarkCentre write
 * the kinds, and ChannelOfKind can read the channels back from them.
 */
#include "main/locsetup/model/VesselChannelRules.h"

#include "main/location/TagLocGroup.h"

#include "common/RoundToInt.h"

#include <algorithm>

std::vector<TAG_LOC_SENSOR> VesselChannelRules::ConeSensors(const std::vector<TAG_LOC_SENSOR>& sensors)
{
    std::vector<TAG_LOC_SENSOR> shell;
    for (const TAG_LOC_SENSOR& s : sensors)
        if (s.kind == 0 || s.kind == 1 || s.kind == 2 || s.kind == 5)
            shell.push_back(s);
    return shell;
}

std::optional<ChannelRefusal> VesselChannelRules::CheckCone(std::int32_t belts, std::size_t sensors)
{
    if (belts < 2)
        return ChannelRefusal{kBeltsRefused, belts};
    // Whole division: 5 sensors on 3 belts give 1 and are refused, 6 give 2 and pass. Two belts
    // are not tested for filling.
    if (belts > 2 && sensors / std::size_t(belts) < 2)
        return ChannelRefusal{kBeltsNotFilled, belts};
    return std::nullopt;
}

std::optional<ChannelRefusal> VesselChannelRules::CheckSphere(std::int32_t method, std::int32_t top,
                                                              std::int32_t bottom, std::size_t sensors,
                                                              std::int32_t belts)
{
    if (method == Sectorial && (top < 0 || bottom < 0 || top == bottom))
        return ChannelRefusal{kInputError, std::nullopt};
    if (method == Cube && sensors < 8)
        return ChannelRefusal{kTooFewChannels, std::nullopt};
    if (method == Sectorial) {
        // This test also keeps the division below from dividing by zero.
        if (belts < 1)
            return ChannelRefusal{kBeltsRefused, belts};
        // Both poles are sensors of the list, so it holds at least two.
        const std::int64_t between = std::int64_t(sensors) - 2;
        // Signed arithmetic lets a list of fewer than two sensors go negative and be refused,
        // where an unsigned count would wrap to a huge one. For 3 belts, 7 sensors leave 5 / 3 = 1
        // and are refused; 8 pass.
        if (between / belts < 2)
            return ChannelRefusal{kBeltsNotFilled, belts};
    }
    return std::nullopt;
}

void VesselChannelRules::MarkPoles(std::vector<TAG_LOC_SENSOR>& sensors, std::int32_t method, std::int32_t top,
                                   std::int32_t bottom)
{
    for (TAG_LOC_SENSOR& s : sensors) {
        // Resetting first removes marks left by an earlier choice of poles.
        s.kind = 0;
        if (method == Sectorial && s.channel == top)
            s.kind = 6;
        else if (method == Sectorial && s.channel == bottom)
            s.kind = 7;
    }
}

std::int32_t VesselChannelRules::ChannelOfKind(const std::vector<TAG_LOC_SENSOR>& sensors, std::int32_t kind,
                                               std::int32_t otherwise, bool last)
{
    std::int32_t found = otherwise;
    for (const TAG_LOC_SENSOR& s : sensors) {
        if (s.kind != kind)
            continue;
        found = s.channel;
        // With `last` set the scan runs on and a later match replaces an earlier one; `otherwise`
        // survives only when nothing matches.
        if (!last)
            break;
    }
    return found;
}

void VesselChannelRules::MarkCentre(std::vector<TAG_LOC_SENSOR>& sensors, std::int32_t centre)
{
    // A negative centre matches no sensor, even one whose channel is negative, so it clears all
    // marks.
    for (TAG_LOC_SENSOR& s : sensors)
        s.kind = centre >= 0 && s.channel == centre ? 6 : 0;
}

bool VesselChannelRules::HasChannel(const std::vector<TAG_LOC_SENSOR>& sensors, std::int32_t channel)
{
    return std::any_of(sensors.begin(), sensors.end(), [channel](const TAG_LOC_SENSOR& s) { return s.channel == channel; });
}

std::optional<ChannelRefusal> VesselChannelRules::CheckLayout(const TAG_LOC_GROUP& g)
{
    // Capped before the cast, so a huge unsigned count stays positive instead of passing for a
    // negative one.
    const auto belts = std::int32_t(std::min<std::uint32_t>(g.BeltCount, 0x7fffffff));
    switch (g.SchemeType) {
    case LOC_CONE:
        if (RoundToInt(g.WidthMm * 0.5) == RoundToInt(g.HeightMm * 0.5))
            return ChannelRefusal{kInvalidGeometry, std::nullopt};
        if (belts < 2)
            return ChannelRefusal{kBeltsRefused, belts};
        return std::nullopt;
    case LOC_CYLINDER:
        if (belts < 1)
            return ChannelRefusal{kBeltsRefused, belts};
        return std::nullopt;
    case LOC_SPHERE:
        if (g.CellKind == 2 || g.Orientation != Sectorial)
            return std::nullopt;
        if (belts < 1)
            return ChannelRefusal{kBeltsRefused, belts};
        // One sensor per belt is enough here, while CheckSphere asks for two: 5 sensors on 3 belts
        // pass this test but not that one.
        if ((std::int64_t(g.SensorCount) - 2) / belts < 1)
            return ChannelRefusal{kBeltsNotFilled, belts};
        return std::nullopt;
    default: return std::nullopt;
    }
}
