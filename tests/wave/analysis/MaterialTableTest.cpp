/*
 * Checks the built-in solids and liquids: their string identifiers, their fitness for the
 * dispersion calculator, their sorted order and the lookup by velocity. The lookups return an
 * index into the sorted lists, not into the tables as stored, and -1 when nothing matches, so the
 * tests fetch the sorted list before they turn an index into a name.
 */
#include "wave/analysis/DispersionCalculator.h"
#include "wave/analysis/MaterialTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MaterialTable, ListsEveryMaterialAndLiquidWithItsStringIdentifier)
{
    const auto substances = MaterialTable::Substances();
    ASSERT_EQ(substances.size(), 22u);
    // The identifiers run without a gap: the 22 materials take 20017 to 20038 and the liquids go
    // on at 20039. One more material in this numbering would collide with the first liquid.
    for (std::size_t i = 0; i < substances.size(); ++i)
        EXPECT_EQ(substances[i].stringId, 20017 + static_cast<int>(i));
    const auto liquids = MaterialTable::Liquids();
    ASSERT_EQ(liquids.size(), 9u);
    for (std::size_t i = 0; i < liquids.size(); ++i)
        EXPECT_EQ(liquids[i].stringId, 20039 + static_cast<int>(i));
}

TEST(MaterialTable, EveryMaterialCanBeCalculated)
{
    for (const auto& s : MaterialTable::Substances()) {
        EXPECT_TRUE(DispersionCalculator::CheckMaterial(s.cL, s.cT, 2.0).empty()) << s.name;
        // Bulk velocities of a solid with a Poisson ratio in (-1, 0.5): cL/cT > sqrt(4/3).
        EXPECT_GT(static_cast<double>(s.cL) * s.cL, 4.0 / 3.0 * s.cT * s.cT) << s.name;
    }
}

TEST(MaterialTable, SortedListsFollowTheNames)
{
    const auto sorted = MaterialTable::SortedSubstances();
    ASSERT_EQ(sorted.size(), 22u);
    EXPECT_STREQ(sorted.front().name, "Aluminium");
    EXPECT_STREQ(sorted.back().name, "Zirconium");
    // The strict comparison also rules out two materials of the same name.
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LT(std::string(sorted[i - 1].name), std::string(sorted[i].name));
    const auto liquids = MaterialTable::SortedLiquids();
    EXPECT_STREQ(liquids.front().name, "Acids");
    EXPECT_STREQ(liquids.back().name, "Water");
}

TEST(MaterialTable, FindsTheSubstanceOfTypedVelocities)
{
    const auto sorted = MaterialTable::SortedSubstances();
    // Fractions are dropped, not rounded: 5900.9 still finds the steel stored with 5900, while
    // 5901 finds nothing.
    const struct { double cL, cT; const char* name; } cases[] = {
        {5900, 3260, "Steel carbon"}, {5900.9, 3260.4, "Steel carbon"},
        {6260, 3080, "Aluminium"},    {4000, 1600, "Slag (48-Af-1)"},
        {5766, 3120, "Steel alloyed"}, {12500, 8700, "Beryllium"},
    };
    for (const auto& c : cases) {
        const int index = MaterialTable::FindSubstance(c.cL, c.cT);
        ASSERT_GE(index, 0) << c.name;
        EXPECT_STREQ(sorted[static_cast<std::size_t>(index)].name, c.name);
    }
    EXPECT_EQ(MaterialTable::FindSubstance(5901, 3260), -1);
    EXPECT_EQ(MaterialTable::FindSubstance(3260, 5900), -1);
    // The low 16 bits of this value are those of 5900, so a lookup that narrowed its argument to
    // 16 bits would wrongly match.
    EXPECT_EQ(MaterialTable::FindSubstance(5900 + 65536.0, 3260), -1);
    EXPECT_EQ(MaterialTable::FindSubstance(1e300, -1e300), -1);
}

TEST(MaterialTable, ItemDataHoldsBothVelocities)
{
    for (const auto& s : MaterialTable::Substances()) {
        // The transverse velocity sits in the upper 16 bits and the longitudinal one in the lower:
        // 5900 and 3260 pack to 3260 * 65536 + 5900 = 213653260. A longitudinal velocity above
        // 65535 would spill into the other half.
        const auto data = MaterialTable::ItemData(s);
        EXPECT_EQ(static_cast<int>(data >> 16), s.cT);
        EXPECT_EQ(static_cast<int>(data & 0xFFFFu), s.cL);
    }
}

TEST(MaterialTable, EqualLiquidVelocitiesSelectTheFirstOfTheSortedList)
{
    const auto sorted = MaterialTable::SortedLiquids();
    const struct { double v; const char* name; } cases[] = {
        {1350, "Diesel oil"}, {1250, "Acids"}, {1483.4, "Water"}, {1099.5, "Gasoline"},
        {1512, "Tar"},
    };
    for (const auto& c : cases) {
        const int index = MaterialTable::FindLiquid(c.v);
        ASSERT_GE(index, 0) << c.name;
        EXPECT_STREQ(sorted[static_cast<std::size_t>(index)].name, c.name);
    }
    EXPECT_EQ(MaterialTable::FindLiquid(1351), -1);
    EXPECT_EQ(MaterialTable::FindLiquid(-1350), -1);
}

}  // namespace
