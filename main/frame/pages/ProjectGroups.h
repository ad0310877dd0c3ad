#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace plat {
class StringTable;
}

// The six groups of a project, in their fixed order: one per kind of file.
struct ProjectGroup {
    std::uint32_t filterId;
    std::uint32_t extensionId;
    bool editable;  // Edit opens the file for editing (else it acts as Open)
};

inline constexpr std::array<ProjectGroup, 6> kProjectGroups{{
    {10601, 10600, true},   // data
    {10611, 10610, false},  // waveforms
    {10631, 10630, true},   // location configurations
    {10621, 10620, true},   // velocity configurations
    {10661, 10660, true},   // loading (load lines)
    {10641, 10640, false},  // configurations
}};

// A group's name: the description part of its file filter, the text before the first "(",
// trailing blank included.
std::string ProjectGroupName(const plat::StringTable& strings, std::size_t group);
// The index of the group with exactly this name; -1 for none.
int ProjectGroupIndex(const plat::StringTable& strings, const std::string& text);
