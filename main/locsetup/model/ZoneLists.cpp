/*
 * Keeps two lists of zones and moves zones between them. The triangles flag picks the pair of
 * arrays that the calls work on, and the other pair stays untouched. Entries builds the texts of a
 * list by asking the kernel for a channel name per corner and Suffix for the number that goes with
 * it. A move changes the arrays and the selections together, so whoever shows the lists has to
 * read both anew after it.
 */
#include "main/locsetup/model/ZoneLists.h"

#include "main/locsetup/model/ILocSetupKernel.h"

namespace {

template <typename Zone>
std::vector<std::int32_t> CornersOf(const Zone& zone)
{
    return std::vector<std::int32_t>(std::begin(zone.sensor), std::end(zone.sensor));
}

// The vessel's extra points of triangles: which copy of a sensor the entry names.
std::uint32_t VesselTriangleSuffix(std::int32_t i, std::int32_t f, std::int32_t s)
{
    // Without added points there are no copies to tell apart.
    if (s == 0)
        return 1;
    // Behind the first f sensors lie two runs of s - 1 points, both numbered from 1. With f = 4
    // and s = 3, indices 4 and 5 give 1 and 2 here, 6 and 7 give 1 and 2 again below, and 8 falls
    // through to 1.
    if (i < f + s - 1)
        return std::uint32_t(i - f + 1);
    if (i < f + 2 * s - 2)
        return std::uint32_t(i - s - f + 2);
    return 1;
}

} // namespace

std::uint32_t ZoneLists::Suffix(const std::vector<std::int32_t>& corners, std::int32_t i) const
{
    // An index outside the sensors counts as kind 0 and is not read.
    const std::int32_t kind = i >= 0 && std::size_t(i) < sensors.size() ? sensors[std::size_t(i)].kind : 0;
    const std::int32_t first = std::int32_t(firstCount);
    switch (naming) {
    case kVolume:
        if (oneSided && oneSided(corners))
            return kind == 3 || kind == 4 ? 0 : 2;
        return i < first ? 0 : 1;
    case kVessel:
        if (i < first)
            return 0;
        return triangles ? VesselTriangleSuffix(i, first, secondCount) : 1;
    case kBottom: return 0;
    default: return kind != 0 ? std::uint32_t(kind) : 0;
    }
}

std::vector<std::string> ZoneLists::Entries(bool presented, const ILocSetupKernel& kernel) const
{
    std::vector<std::string> entries;
    auto add = [&](const auto& zones) {
        for (const auto& zone : zones) {
            const std::vector<std::int32_t> corners = CornersOf(zone);
            std::string text;
            for (std::size_t c = 0; c < corners.size(); ++c) {
                if (c != 0)
                    text += " + ";
                text += kernel.H_GetChanString(std::uint32_t(zone.channel[c]), Suffix(corners, corners[c]), 1, -1);
            }
            entries.push_back(text);
        }
    };
    if (triangles)
        add(presented ? presentedTriangles : availableTriangles);
    else
        add(presented ? presentedQuads : availableQuads);
    return entries;
}

template <typename Zone>
void ZoneLists::Move(std::vector<Zone>& from, std::vector<Zone>& to, int position, int& fromSelection,
                     int& toSelection)
{
    if (position < 0 || std::size_t(position) >= from.size())
        return;
    to.push_back(from[std::size_t(position)]);
    if (toSelection < 0)
        toSelection = 0;
    from.erase(from.begin() + position);
    // The selection steps to the zone before the moved one: taking position 3 selects 2, taking 0
    // selects the zone that slid into its place, and an emptied list has none.
    fromSelection = from.empty() ? -1 : position == 0 ? 0 : position - 1;
}

void ZoneLists::MoveOne(bool fromPresented, int position)
{
    int& fromSelection = fromPresented ? presentedSelection : availableSelection;
    int& toSelection = fromPresented ? availableSelection : presentedSelection;
    if (triangles)
        Move(fromPresented ? presentedTriangles : availableTriangles, fromPresented ? availableTriangles : presentedTriangles,
             position, fromSelection, toSelection);
    else
        Move(fromPresented ? presentedQuads : availableQuads, fromPresented ? availableQuads : presentedQuads, position,
             fromSelection, toSelection);
}

void ZoneLists::MoveAll(bool fromPresented)
{
    auto all = [](auto& from, auto& to) {
        to.insert(to.end(), from.begin(), from.end());
        from.clear();
    };
    if (triangles)
        all(fromPresented ? presentedTriangles : availableTriangles, fromPresented ? availableTriangles : presentedTriangles);
    else
        all(fromPresented ? presentedQuads : availableQuads, fromPresented ? availableQuads : presentedQuads);
    int& fromSelection = fromPresented ? presentedSelection : availableSelection;
    int& toSelection = fromPresented ? availableSelection : presentedSelection;
    if (toSelection < 0)
        toSelection = 0;
    fromSelection = -1;
}
