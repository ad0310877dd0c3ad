/*
 * Checks the two lookups behind opening a graph window: from a type number to the row describing
 * its window, and from a class name to its registered entry. Both report a miss through their
 * result, an empty optional or a null pointer, which is what the negative checks test.
 */
#include "main/graphs/GraphWindowTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(GraphWindowTypesTest, TypesWithoutARowMakeNoWindow)
{
    // Includes numbers right beside valid ones: 100 comes just before 101, and 150 lies between
    // 149 and 151.
    for (int type : {0, 1, 3, 12, 13, 15, 16, 19, 21, 25, 27, 30, 31, 33, 34, 38, 40, 47, 99, 100,
                     150})
        EXPECT_FALSE(FindGraphWindowType(type).has_value()) << type;
}

TEST(GraphWindowTypesTest, RowsGiveClassArgumentTitlesAndIcon)
{
    const struct {
        int type;
        const char* className;
        int ctorArg;
        std::uint32_t y;
        std::uint32_t x;
        int classIndex;
        // Where set, this is the offset within a block of types: 149 gives 49, 151 gives 1 and 200
        // gives 0. That 0 is a real argument, distinct from nullopt.
        std::optional<int> initArg;
    } cases[] = {
        {6, "CEventsWnd", 0, 21020, 21077, 1, std::nullopt},
        {7, "CEventsSumWnd", 0, 21022, 21083, 2, std::nullopt},
        {20, "CMaxAmpWnd", 0, 21008, 21077, 5, std::nullopt},
        {28, "CTigSumWnd", 0, 21013, 21077, 1, std::nullopt},
        {32, "CMaxAmpCountWnd", 0, 21010, 21008, 3, std::nullopt},
        {41, "CTigSumWnd", 1, 21047, 21077, 1, std::nullopt},
        {44, "CRadioParamWnd", 0, 21208, 21077, 1, std::nullopt},
        {46, "CRadioParamWnd", 3, 21210, 21077, 1, std::nullopt},
        {101, "CSDOWnd", 0, 21028, 0, 4, 1},
        {149, "CSDOWnd", 0, 21028, 0, 4, 49},
        {151, "CSpectrWnd", 0, 21034, 21087, 1, 1},
        {200, "CParametWnd", 0, 0, 21077, 1, 0},
        {203, "CParametWnd", 0, 0, 21077, 1, 3},
    };
    for (const auto& c : cases) {
        const auto row = FindGraphWindowType(c.type);
        // Must be an ASSERT, since the lines below dereference the optional.
        ASSERT_TRUE(row.has_value()) << c.type;
        EXPECT_EQ(row->className, c.className) << c.type;
        EXPECT_EQ(row->ctorArg, c.ctorArg) << c.type;
        EXPECT_EQ(row->yTitleId, c.y) << c.type;
        EXPECT_EQ(row->xTitleId, c.x) << c.type;
        EXPECT_EQ(row->classIndex, c.classIndex) << c.type;
        EXPECT_EQ(row->initArg, c.initArg) << c.type;
    }
}

TEST(GraphWindowTypesTest, RegistryFindsOnlyRegisteredClasses)
{
    GraphWindowRegistry registry;
    registry.Register("CEventsWnd", {});
    EXPECT_NE(registry.Find("CEventsWnd"), nullptr);
    EXPECT_EQ(registry.Find("CSDOWnd"), nullptr);
}

} // namespace
