#pragma once

#include "main/locsetup/model/VesselChannelRules.h"
#include "main/location/TagLocElements.h"

#include <cstdint>
#include <optional>
#include <vector>

// The sensors of a closed cylindrical vessel split into its three parts: the left cover, the
// shell (laid out in belts) and the right cover. A sensor's point kind names the parts it
// belongs to: 0 the shell only, 1 and 2 a rim (a cover and the shell), 3 and 4 a cover's
// centre, 5 both rims. The lists hold each sensor once per part; a channel is the sensor's
// identity. A cover's centre sits on that cover alone.
class CylinderChannelLists {
public:
    enum Part { Left, Shell, Right };

    // What OK checks besides the lists.
    struct Choice {
        std::int32_t belts = 0;
        bool onBoard = false;
        bool leftIncluded = false;
        bool rightIncluded = false;
        std::int32_t antenna = 0; // 0 triangles, 1 quadrangles, 2 free layout
    };

    std::vector<TAG_LOC_SENSOR> left, shell, right;
    std::int32_t leftCentre = -1, rightCentre = -1;

    // Splits a group's sensors by kind; kinds above 5 belong to no part.
    void Split(const std::vector<TAG_LOC_SENSOR>& sensors);

    std::vector<TAG_LOC_SENSOR>& List(Part part) { return part == Left ? left : part == Right ? right : shell; }
    const std::vector<TAG_LOC_SENSOR>& List(Part part) const
    {
        return part == Left ? left : part == Right ? right : shell;
    }
    // The channels a part's Change does not offer: the centres of the other parts.
    std::vector<std::int32_t> Excluded(Part part) const;

    // A part's new list. A cover's rim sensors join the shell; a centre that left its cover
    // is none.
    void TakeChange(Part part, std::vector<TAG_LOC_SENSOR> list);
    // A cover's centre (-1 none): it leaves the shell and the other cover.
    void ChooseCentre(Part cover, std::int32_t channel);

    // The first refusal of OK, if any.
    std::optional<ChannelRefusal> Check(const Choice& choice) const;
    // The group's sensors: the left cover, the right cover's others, then the shell's own,
    // each with the kind of its parts; a cover left out of location gives its rims to the
    // shell and loses its centre.
    std::vector<TAG_LOC_SENSOR> Encode(bool leftIncluded, bool rightIncluded) const;

private:
    std::size_t ShellOnly() const;
    void DropCentreNotIn(Part cover);
};
