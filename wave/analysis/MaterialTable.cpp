/*
 * Keeps two constant tables and answers lookups by building a name-sorted copy on each call and
 * scanning it from the top. The positions returned therefore index the lists of SortedSubstances
 * and SortedLiquids, not the raw spans, and mixing the two orders would select the wrong entry.
 */
#include "wave/analysis/MaterialTable.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

namespace {

constexpr Substance kSubstances[] = {
    {20017, "Aluminium", 6260, 3080},      {20018, "Beryllium", 12500, 8700},
    {20019, "Chrome", 6200, 3800},         {20020, "Copper", 4700, 2260},
    {20021, "Iron", 5850, 3230},           {20022, "Magnesium", 5770, 3050},
    {20023, "Nickel", 5630, 2960},         {20024, "Lead", 2160, 700},
    {20025, "Tin", 3320, 1670},            {20026, "Tungsten", 5460, 2870},
    {20027, "Zinc", 4170, 2410},           {20028, "Zirconium", 4650, 2250},
    {20029, "Duraluminium", 6400, 3120},   {20030, "Brass", 4430, 2120},
    {20031, "Steel carbon", 5900, 3260},   {20032, "Steel alloyed", 5766, 3120},
    {20033, "Cast iron", 4500, 2400},      {20034, "Quartz", 5930, 3750},
    {20035, "Sandstone", 2920, 1840},      {20036, "Polystyrene", 2350, 1120},
    {20037, "Slag (AN-348)", 6000, 2400},  {20038, "Slag (48-Af-1)", 4000, 1600},
};

constexpr Liquid kLiquids[] = {
    {20039, "Air oil", 1500},    {20040, "Gasoline", 1100},    {20041, "Water", 1483},
    {20042, "Tar", 1512},        {20043, "Diesel oil", 1350},  {20044, "Kerosene", 1295},
    {20045, "Acids", 1250},      {20046, "Mineral oil", 1350}, {20047, "Spirits", 1250},
};

bool NameLess(const char* a, const char* b)
{
    // The loop stops at the first differing letter or when both names end together. A name that is
    // a prefix of the other sorts first, because its terminating 0 is less than a letter.
    for (;; ++a, ++b) {
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0)
            return ca < cb;
    }
}

// Whole part of a velocity typed into the dialog, compared in floating point so that a
// wild value never converts out of range.
bool WholePartEquals(double value, int wanted)
{
    // 6260.7 matches 6260, as the fraction is dropped. NaN and infinity match nothing.
    return std::isfinite(value) && std::trunc(value) == static_cast<double>(wanted);
}

}  // namespace

std::span<const Substance> MaterialTable::Substances()
{
    return kSubstances;
}

std::span<const Liquid> MaterialTable::Liquids()
{
    return kLiquids;
}

std::vector<Substance> MaterialTable::SortedSubstances()
{
    std::vector<Substance> list(std::begin(kSubstances), std::end(kSubstances));
    std::stable_sort(list.begin(), list.end(),
                     [](const Substance& a, const Substance& b) { return NameLess(a.name, b.name); });
    return list;
}

std::vector<Liquid> MaterialTable::SortedLiquids()
{
    std::vector<Liquid> list(std::begin(kLiquids), std::end(kLiquids));
    std::stable_sort(list.begin(), list.end(),
                     [](const Liquid& a, const Liquid& b) { return NameLess(a.name, b.name); });
    return list;
}

std::uint32_t MaterialTable::ItemData(const Substance& substance)
{
    // Aluminium, with cT 3080 and cL 6260, packs to 0x0C081874. Both velocities must fit in 16
    // bits, as the table's do.
    return (static_cast<std::uint32_t>(substance.cT) << 16) |
           (static_cast<std::uint32_t>(substance.cL) & 0xFFFFu);
}

int MaterialTable::FindSubstance(double cL, double cT)
{
    // Both velocities must match, so 6260.7 and 3080.2 find Aluminium at position 0.
    const auto list = SortedSubstances();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (WholePartEquals(cL, list[i].cL) && WholePartEquals(cT, list[i].cT))
            return static_cast<int>(i);
    }
    return -1;
}

int MaterialTable::FindLiquid(double velocity)
{
    if (!std::isfinite(velocity))
        return -1;
    // Rounds where the substance lookup truncates: 1349.6 becomes 1350, which Diesel oil and
    // Mineral oil share, and the scan stops at Diesel oil, position 2.
    const std::int32_t rounded = RoundToInt(velocity);
    const auto list = SortedLiquids();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].velocity == rounded)
            return static_cast<int>(i);
    }
    return -1;
}
