#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A wall material the dispersion dialog offers: its name (string-table identifier and the
// English text) and its bulk velocities in m/s.
struct Substance {
    int stringId;
    const char* name;
    int cL;
    int cT;
};

// A filling liquid the dispersion dialog offers, with its sound velocity in m/s.
struct Liquid {
    int stringId;
    const char* name;
    int velocity;
};

// The fixed material and liquid lists of the dispersion dialog. The dialog shows both as
// sorted lists, so the lookups answer with positions in the sorted order: where two
// liquids share a velocity, the first in that order is the one selected.
class MaterialTable {
public:
    // In the order of the string table.
    static std::span<const Substance> Substances();
    static std::span<const Liquid> Liquids();

    // In the order of the dialog's sorted lists (by name, ignoring case).
    static std::vector<Substance> SortedSubstances();
    static std::vector<Liquid> SortedLiquids();

    // The list item data of a substance: cT in the high 16 bits, cL in the low 16 bits.
    static std::uint32_t ItemData(const Substance& substance);

    // Position in the sorted substance list of the material whose velocities equal the
    // whole parts of cL and cT; -1 when none does.
    static int FindSubstance(double cL, double cT);

    // Position in the sorted liquid list of the first liquid whose velocity equals the
    // rounded value; -1 when none does.
    static int FindLiquid(double velocity);
};
