/*
 * Keeps the sensor lists of a vessel's two covers and shell consistent while they are edited, and
 * turns them back into one list with point kinds. Split fills the lists, TakeChange and
 * ChooseCentre alter them, Check judges them against the chosen belts, and Encode reverses Split.
 * Between Split and Encode it is membership by channel that counts, not the kind stored in a
 * sensor.
 */
#include "main/locsetup/model/CylinderChannelLists.h"

#include <algorithm>

namespace {

using Rules = VesselChannelRules;

void RemoveChannel(std::vector<TAG_LOC_SENSOR>& list, std::int32_t channel)
{
    std::erase_if(list, [channel](const TAG_LOC_SENSOR& s) { return s.channel == channel; });
}

} // namespace

// If several sensors carry kind 3 or 4, the last one becomes the centre.
void CylinderChannelLists::Split(const std::vector<TAG_LOC_SENSOR>& sensors)
{
    left.clear();
    shell.clear();
    right.clear();
    leftCentre = rightCentre = -1;
    for (const TAG_LOC_SENSOR& s : sensors) {
        switch (s.kind) {
        case 0: shell.push_back(s); break;
        case 1: left.push_back(s), shell.push_back(s); break;
        case 2: right.push_back(s), shell.push_back(s); break;
        case 3: left.push_back(s), leftCentre = s.channel; break;
        case 4: right.push_back(s), rightCentre = s.channel; break;
        case 5: left.push_back(s), right.push_back(s), shell.push_back(s); break;
        default: break;
        }
    }
}

// A cover without a centre contributes -1 to the result.
std::vector<std::int32_t> CylinderChannelLists::Excluded(Part part) const
{
    switch (part) {
    case Left: return {rightCentre};
    case Right: return {leftCentre};
    default: return {leftCentre, rightCentre};
    }
}

void CylinderChannelLists::DropCentreNotIn(Part cover)
{
    std::int32_t& centre = cover == Left ? leftCentre : rightCentre;
    if (!Rules::HasChannel(List(cover), centre))
        centre = -1;
}

// A sensor taken off a cover stays in the shell, so Encode then gives it kind 0 unless the other
// cover holds it.
void CylinderChannelLists::TakeChange(Part part, std::vector<TAG_LOC_SENSOR> list)
{
    List(part) = std::move(list);
    if (part == Shell)
        return;
    DropCentreNotIn(part);
    const std::int32_t centre = part == Left ? leftCentre : rightCentre;
    // The centre is skipped because it must not become a shell sensor.
    for (const TAG_LOC_SENSOR& s : List(part))
        if (s.channel != centre && !Rules::HasChannel(shell, s.channel))
            shell.push_back(s);
}

// The channel should already be on the cover's list, since it is not added here.
void CylinderChannelLists::ChooseCentre(Part cover, std::int32_t channel)
{
    (cover == Left ? leftCentre : rightCentre) = channel;
    // Without a centre, the former one stays on the cover and is encoded as a rim sensor.
    if (channel < 0)
        return;
    const Part other = cover == Left ? Right : Left;
    RemoveChannel(shell, channel);
    RemoveChannel(List(other), channel);
    // The channel may have been the other cover's centre, which is then reset to -1.
    DropCentreNotIn(other);
}

std::size_t CylinderChannelLists::ShellOnly() const
{
    return std::size_t(std::count_if(shell.begin(), shell.end(), [this](const TAG_LOC_SENSOR& s) {
        return !Rules::HasChannel(left, s.channel) && !Rules::HasChannel(right, s.channel);
    }));
}

std::optional<ChannelRefusal> CylinderChannelLists::Check(const Choice& c) const
{
    const std::size_t minimum = c.antenna == 0 ? 3 : c.antenna == 1 ? 4 : 0;
    if (c.belts < 1)
        return ChannelRefusal{Rules::kBeltsRefused, c.belts};
    if (c.belts == 1 && c.onBoard)
        return ChannelRefusal{Rules::kBeltOnBoard, 1};
    // An included cover's rim fills one belt. With 5 belts and both covers, 3 belts remain: 5
    // shell-only sensors give 5 / 3 = 1 and are refused, 6 pass.
    const std::int32_t covers = std::int32_t(c.leftIncluded) + std::int32_t(c.rightIncluded);
    // More than two belts with at most two covers leaves at least one belt to fill.
    if (c.belts > 2 && ShellOnly() / std::size_t(c.belts - covers) < 2)
        return ChannelRefusal{Rules::kBeltsNotFilled, c.belts};
    if (c.leftIncluded && left.size() < minimum)
        return ChannelRefusal{Rules::kFewLeftCover, std::nullopt};
    if (c.rightIncluded && right.size() < minimum)
        return ChannelRefusal{Rules::kFewRightCover, std::nullopt};
    return std::nullopt;
}

// Covers are walked before the shell, so a rim sensor is written once, with its cover's kind.
std::vector<TAG_LOC_SENSOR> CylinderChannelLists::Encode(bool leftIncluded, bool rightIncluded) const
{
    std::vector<TAG_LOC_SENSOR> sensors;
    const auto add = [&sensors](TAG_LOC_SENSOR s, std::int32_t kind) {
        s.kind = kind;
        sensors.push_back(s);
    };
    for (const TAG_LOC_SENSOR& s : left)
        add(s, s.channel == leftCentre ? 3 : Rules::HasChannel(right, s.channel) ? 5 : 1);
    for (const TAG_LOC_SENSOR& s : right)
        if (!Rules::HasChannel(left, s.channel))
            add(s, s.channel == rightCentre ? 4 : 2);
    for (const TAG_LOC_SENSOR& s : shell)
        if (!Rules::HasChannel(left, s.channel) && !Rules::HasChannel(right, s.channel))
            add(s, 0);
    // A cover left out of location: its rims are plain shell sensors, its centre goes.
    if (!leftIncluded) {
        // A sensor on both rims stays a right rim here. If the right cover is left out too, the
        // next step turns that 2 into 0.
        std::erase_if(sensors, [](const TAG_LOC_SENSOR& s) { return s.kind == 3; });
        for (TAG_LOC_SENSOR& s : sensors)
            s.kind = s.kind == 1 ? 0 : s.kind == 5 ? 2 : s.kind;
    }
    if (!rightIncluded) {
        std::erase_if(sensors, [](const TAG_LOC_SENSOR& s) { return s.kind == 4; });
        for (TAG_LOC_SENSOR& s : sensors)
            s.kind = s.kind == 2 ? 0 : s.kind == 5 ? 1 : s.kind;
    }
    return sensors;
}
