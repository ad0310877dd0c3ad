// What the synchronous pulse view shows without its window: the columns the export settings
// enable for a location scheme type, the cells that are not the kernel's unit conversions,
// and how a page of rows makes room for new hits.
#include "main/frame/app/SyncViewLayout.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/graphs/CLengthUnits.h"
#include "platform/StringTable.h"

#include "common/NoValue.h"
#include "main/location/LocHitFields.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using namespace sync_view;

// Export settings with every key of group 6 enabled, key 7 at 80 pixels, widths 0 otherwise.
std::array<std::uint8_t, kExportInfoSize> AllEnabled(std::vector<int> disabled = {})
{
    // Each key has a four-byte record at 1548 + 4 * key: a 16-bit enabled flag, then a 16-bit
    // width. Key 7 thus has its flag at 1576 and its width at 1578. The fields are copied with
    // memcpy because the buffer is a plain byte array.
    std::array<std::uint8_t, kExportInfoSize> info{};
    for (int key = 0; key <= 25; ++key) {
        const std::uint16_t on = std::find(disabled.begin(), disabled.end(), key) == disabled.end() ? 1 : 0;
        const std::uint16_t width = key == 7 ? 80 : 0;
        std::memcpy(info.data() + 1548 + 4 * key, &on, 2);
        std::memcpy(info.data() + 1548 + 4 * key + 2, &width, 2);
    }
    return info;
}

// Reduces columns to their keys in display order, so one comparison checks both presence and
// order.
std::vector<int> Keys(const std::vector<Column>& columns)
{
    std::vector<int> keys;
    for (const Column& c : columns)
        keys.push_back(c.key);
    return keys;
}

TEST(SyncViewLayoutTest, TheSchemeTypeChoosesTheLocationColumns)
{
    const auto info = AllEnabled();
    // The order is not numeric: key 25 stands between 10 and 11. Position and key therefore agree
    // only up to 10.
    const std::vector<int> hit = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 25, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    struct Case {
        int type;
        std::vector<int> location;
    };
    // Type -1 adds no location columns; the other types append theirs after the hit columns, in
    // ascending key order.
    for (const Case& c : std::vector<Case>{{-1, {}}, {6, {20}}, {0, {20, 23, 24}}, {5, {20, 21, 22, 23, 24}},
                                           {1, {20, 21, 23, 24}}}) {
        std::vector<int> expected = hit;
        expected.insert(expected.end(), c.location.begin(), c.location.end());
        const std::vector<Column> columns = Columns(info.data(), c.type);
        EXPECT_EQ(Keys(columns), expected) << "type " << c.type;
        if (c.type == 6) {
            EXPECT_EQ(columns.back().titleId, 21106u) << "\" # pack\"";
        }
        // Type 0 adds three location columns, 20, 23 and 24, so the third from the end is key 20,
        // the same key that type 6 titles differently.
        if (c.type == 0) {
            EXPECT_EQ(columns[columns.size() - 3].titleId, 21107u) << "Loc.X";
        }
    }
    const std::vector<Column> columns = Columns(info.data(), -1);
    EXPECT_EQ(columns[7].width, 80);
    EXPECT_EQ(columns[6].width, kDefaultWidth) << "a width of 0 takes the default";
    EXPECT_EQ(sorvikStrings().get(columns[0].titleId), "Number");
    // Position 11 holds key 25, not key 11.
    EXPECT_EQ(sorvikStrings().get(columns[11].titleId), "Ln(Ampl.,[ADC])/Counts");
}

TEST(SyncViewLayoutTest, ADisabledColumnIsAbsentAndTheOthersKeepTheirOrder)
{
    // Key 3 is an ordinary hit column, 25 the one out of numeric order, and 21 a location column
    // that type 1 would otherwise show.
    const auto info = AllEnabled({3, 25, 21});
    const std::vector<int> keys = Keys(Columns(info.data(), 1));
    EXPECT_EQ(keys, (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 23, 24}));
    EXPECT_TRUE(Columns(nullptr, 5).empty()) << "no export settings, no column";
}

TEST(SyncViewLayoutTest, CellTexts)
{
    // From 1000 up, digits are grouped in threes and the leading group is padded to three
    // characters: 5 becomes two blanks and a 5, 12 one blank and 12. Below 1000 there is no
    // padding.
    EXPECT_EQ(EnergyText(5123456), "  5 123 456");
    EXPECT_EQ(EnergyText(0), "0");
    EXPECT_EQ(EnergyText(999), "999");
    EXPECT_EQ(EnergyText(1000), "  1 000");
    // The literal lies above 2^53, where doubles are two apart here, so it is stored as ...568 and
    // the text ends in 568, not 567.
    EXPECT_EQ(EnergyText(12345678901234567.0), " 12 345 678 901 234 568");

    EXPECT_EQ(FlagsText(0, -1), "-  -  -");
    EXPECT_EQ(FlagsText(1 | 2 | 4, -1), "ADO");
    EXPECT_EQ(FlagsText(4, 12), "- D12");
    // With wave number 0 no number is printed, and the text equals that of a hit without flags.
    EXPECT_EQ(FlagsText(2, 0), "-  -  -");
    // The text carries a number counted from 1 and WaveOfFlags returns the index counted from 0,
    // so 12 gives 11. Text without a number, or with 0, gives -1.
    EXPECT_EQ(WaveOfFlags(FlagsText(4, 12)), 11) << "wave 12 is the eleventh counted from 0";
    EXPECT_EQ(WaveOfFlags("ADO"), -1);
    EXPECT_EQ(WaveOfFlags("- D0"), -1);

    const std::uint32_t located = 0x42C80000; // 100.0
    // The amplitude sits above the low four bits, so 57 << 4 reads back as 57. The last argument
    // is in tenths: 12 prints as (1.2), and 0 leaves the brackets out.
    EXPECT_EQ(LocAmplitudeText(located, 57 << 4, 12), "57(1.2)");
    EXPECT_EQ(LocAmplitudeText(located, 57 << 4, 0), "57");
    // 15 fills only the low four bits, so the amplitude is 0 and the cell stays empty despite the
    // 12.
    EXPECT_EQ(LocAmplitudeText(located, 15, 12), "");
    // The first argument decides before the amplitude does: the two-events mark gives asterisks
    // and the no-value pattern an empty cell, though the amplitude is 57 in both.
    EXPECT_EQ(LocAmplitudeText(LocHit::kInTwoEvents, 57 << 4, 0), "***");
    EXPECT_EQ(LocAmplitudeText(NO_VALUE_BITS, 57 << 4, 0), "");
    EXPECT_EQ(TadText(located, 340), "340");
    EXPECT_EQ(TadText(LocHit::kInTwoEvents, 340), "***");
    EXPECT_EQ(TadText(NO_VALUE_BITS, 340), "");

    // A located X in whole millimetres, shown in centimetres.
    const CLengthUnits centimetres(sorvikStrings(), [] { return 1; });
    EXPECT_EQ(centimetres.FormatConverted(1234, false), "123.4");
}

TEST(SyncViewLayoutTest, APageMakesRoomByDroppingTheOldestRowsOrSkippingHits)
{
    struct Case {
        int rows, n, page;
        int deleteRows, skip;
    };
    // The excess is rows + n - page. Old rows go first, and hits are skipped only for what
    // remains: 100 + 250 on a page of 100 is 250 over, so all 100 rows go and 150 hits are
    // skipped. 50 + 50 fills the page exactly and drops nothing.
    for (const Case& c : std::vector<Case>{{80, 30, 100, 10, 0},
                                           {0, 250, 100, 0, 150},
                                           {100, 250, 100, 100, 150},
                                           {80, 120, 100, 80, 20},
                                           {50, 50, 100, 0, 0}}) {
        const Room room = MakeRoom(c.rows, c.n, c.page);
        EXPECT_EQ(room.deleteRows, c.deleteRows) << c.rows << " + " << c.n;
        EXPECT_EQ(room.skip, c.skip) << c.rows << " + " << c.n;
    }
}

} // namespace
