/*
 * Checks two steps between table text and numbers. LoadLineColumns turns text rows into an integer
 * X column and a Y column multiplied by ten to a shared exponent, and NumberTextFilter cuts typed
 * text down to the characters of one number.
 */
#include "main/graphs/files/LoadLineColumns.h"
#include "main/graphs/files/NumberTextFilter.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

TEST(LoadLineColumnsTest, AnEmptyRowRepeatsTheRowAboveAndTheExponentFollowsTheDecimals)
{
    const struct {
        std::vector<LoadLineRow> rows;
        std::vector<std::int32_t> x;
        std::vector<double> y;
        // In the second case 0.5 sets the exponent to 1, so 3 becomes 30 and 0.5 becomes 5. An
        // empty first row has no row above and gives zeros. The decimals of "0.000" do not raise
        // the exponent, and "1e-5" has no point, so it stays unscaled.
        double exponent;
    } cases[] = {
        {{{"10", "1.25", ""}, {"", "", "later"}}, {10, 10}, {125, 125}, 2},
        {{{"1", "3", ""}, {"2", "0.5", ""}}, {1, 2}, {30, 5}, 1},
        {{{"", "", ""}, {"4", "-", ""}}, {0, 4}, {0, 0}, 0},
        {{{"1", "0.000", ""}, {"2", "2", ""}}, {1, 2}, {0, 2}, 0},
        {{{"1", "1e-5", ""}}, {1}, {1e-5}, 0},
    };
    for (const auto& c : cases) {
        const LoadLineColumns columns(c.rows);
        EXPECT_EQ(columns.X(), c.x);
        ASSERT_EQ(columns.Y().size(), c.y.size());
        for (std::size_t i = 0; i < c.y.size(); ++i)
            EXPECT_FLOAT_EQ(static_cast<float>(columns.Y()[i]), static_cast<float>(c.y[i])) << i;
        EXPECT_EQ(columns.Exponent(), c.exponent);
    }
}

TEST(LoadLineColumnsTest, LongFractionsStopAtNineDecimalsAndHugeProductsSaturate)
{
    const std::string forty = "2." + std::string(40, '5');
    // The exponent 9 applies to all rows: 1e38 * 10^9 is far above FLT_MAX, about 3.4e38, so the
    // product stops there with its sign kept.
    const LoadLineColumns columns({{"1", forty, ""}, {"2", "1e38", ""}, {"3", "-1e38", ""}});
    EXPECT_EQ(columns.Exponent(), 9);
    EXPECT_FLOAT_EQ(static_cast<float>(columns.Y()[0]), 2.5555555e9f);
    EXPECT_EQ(columns.Y()[1], static_cast<double>(FLT_MAX));
    EXPECT_EQ(columns.Y()[2], -static_cast<double>(FLT_MAX));
}

TEST(LoadLineColumnsTest, SortingByXKeepsTheOrderOfEqualX)
{
    // The y values number the rows as given, so 1 before 3 at x = 5 shows that equal rows were not
    // swapped.
    LoadLineColumns columns({{"5", "1", ""}, {"2", "2", ""}, {"5", "3", ""}, {"1", "4", ""}});
    columns.SortByX();
    EXPECT_EQ(columns.X(), (std::vector<std::int32_t>{1, 2, 5, 5}));
    EXPECT_EQ(columns.Y(), (std::vector<double>{4, 2, 1, 3}));
}

TEST(LoadLineColumnsTest, DecimalsAreTheCharactersAfterTheFirstPoint)
{
    EXPECT_EQ(LoadLineColumns::CountDecimals("1.50"), 2);
    EXPECT_EQ(LoadLineColumns::CountDecimals("1e-5"), 0);
    EXPECT_EQ(LoadLineColumns::CountDecimals("7"), 0);
}

TEST(NumberTextFilterTest, KeepsOneNumberOfTheTypedText)
{
    // A second point, a second "e" and a point after the "e" are dropped, as is an "e" with no
    // digit before it. A minus stays only at the start or right after the "e".
    const struct {
        const char* typed;
        const char* kept;
        int dropped;
    } cases[] = {
        {"1.2.3e--4x", "1.23e-4", 3},
        {"-.5", "-.5", 0},
        {"e5", "5", 1},
        {"1e2e3", "1e23", 1},
        {"1e.5", "1e5", 1},
        {"12-3", "123", 1},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        const NumberTextFilter::Result result = NumberTextFilter::Filter(c.typed);
        EXPECT_EQ(result.text, c.kept) << c.typed;
        EXPECT_EQ(result.dropped, c.dropped) << c.typed;
    }
}

} // namespace
