/*
 * Checks small helper functions against fixed expectations: an in-place float sort, a time
 * conversion, a version parser and a system name lookup. The tests share no state and can run in
 * any order.
 */
#include "main/datafiles/AppVersion.h"
#include "main/frame/services/HeapSortFloats.h"
#include "main/frame/services/LocalTime2.h"
#include "main/frame/services/SystemName.h"

#include "LocalNoon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

TEST(HeapSortFloats, SortsAscendingInPlace)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    // Rounding leaves at most 201 distinct values, so 257 of them must include duplicates.
    for (int count : {2, 3, 10, 257}) {
        std::vector<float> values(count);
        for (float& v : values)
            v = std::round(value(random)); // duplicates too
        std::vector<float> expected = values;
        std::sort(expected.begin(), expected.end());
        HeapSortFloats(values.data(), count);
        EXPECT_EQ(values, expected) << count;
    }
    float one[] = {5.0f, 1.0f};
    // With a count of 1 the smaller second element must not move forward.
    HeapSortFloats(one, 1);
    EXPECT_EQ(one[0], 5.0f);
    // A null array must be tolerated even with a nonzero count.
    HeapSortFloats(nullptr, 5);
}

TEST(LocalTime2, TheYearFieldHoldsTwoDigits)
{
    for (const auto& [year, field] : {std::pair{2017, 17}, {1999, 99}, {2000, 0}}) {
        // Months count from 0, so June reads as 5.
        const std::tm result = LocalTime2(LocalNoon(year, 6, 15));
        EXPECT_EQ(result.tm_year, field) << year;
        EXPECT_EQ(result.tm_mday, 15);
        EXPECT_EQ(result.tm_mon, 5);
    }
}

TEST(AppVersion, MajorMinorAndSuffix)
{
    // Major 5 sits in bits 8 to 15 and minor 4 in bits 16 to 23; a suffix letter fills the top
    // byte.
    EXPECT_EQ(AppVersionNumber("Version 5.04"), 0x00040500u);
    EXPECT_EQ(AppVersionNumber("Version 5.12b"), (std::uint32_t('b') << 24) | 0x000C0500u);
    EXPECT_EQ(AppVersionNumber("Version"), 0u);
}

TEST(SystemName, ByTheKernelsSystemType)
{
    EXPECT_EQ(SystemName(2), "Orvane Zelto (Halvo)");
    for (std::uint16_t type : {3, 4, 5})
        EXPECT_EQ(SystemName(type), "Orvane Zelto (Trevo)");
    for (std::uint16_t type : {0, 1, 6})
        EXPECT_EQ(SystemName(type), "Orvane Zelto (Vesk)");
}

} // namespace
