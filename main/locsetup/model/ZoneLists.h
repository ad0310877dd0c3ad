#pragma once

#include "main/location/TagLocElements.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ILocSetupKernel;

// The zones of the zone list dialog: those the scheme has ("presented") and the others that may
// be added ("available"), of one form (triangles or quadrangles), moved between the two. Each
// list remembers its selection (−1 none) as the dialog shows it.
class ZoneLists {
public:
    // How an entry names its corners: 1 planar (kind as a suffix), 2 volume, 3 vessel, 4 bottom.
    enum Naming { kPlanar = 1, kVolume = 2, kVessel = 3, kBottom = 4 };

    std::vector<TAG_LOC_SENSOR> sensors;
    std::vector<TAG_LOC_TRIANGLE> presentedTriangles, availableTriangles;
    std::vector<TAG_LOC_QUAD> presentedQuads, availableQuads;
    bool triangles = true;
    int naming = kPlanar;
    std::uint32_t firstCount = 0; // naming kinds 2 and 3: the opener's sensors
    std::int32_t secondCount = 0; // and its added points
    // Naming kind 2: whether every corner of the zone lies on one cover (the opener decides).
    std::function<bool(const std::vector<std::int32_t>& corners)> oneSided;

    int presentedSelection = 0;
    int availableSelection = 0;

    std::size_t PresentedCount() const { return triangles ? presentedTriangles.size() : presentedQuads.size(); }
    std::size_t AvailableCount() const { return triangles ? availableTriangles.size() : availableQuads.size(); }

    // The entry texts of a list, in array order: each corner's channel name with its suffix,
    // joined by " + ".
    std::vector<std::string> Entries(bool presented, const ILocSetupKernel& kernel) const;
    // The suffix number of the corner at sensor index i (0: none).
    std::uint32_t Suffix(const std::vector<std::int32_t>& corners, std::int32_t index) const;

    // The zone at a list position goes to the end of the other list; nothing for a position
    // outside the list.
    void MoveOne(bool fromPresented, int position);
    // Every zone of a list goes to the end of the other, in list order.
    void MoveAll(bool fromPresented);

private:
    template <typename Zone>
    void Move(std::vector<Zone>& from, std::vector<Zone>& to, int position, int& fromSelection, int& toSelection);
};
