/*
 * Checks how lengths held in millimetres are shown and read back in the user's unit. The unit kind
 * comes from a callback: 0 is millimetres, 1 centimetres (written sm), 2 decimetres and 3 metres.
 * Edits are registered with a pointer to their value, then one call with false fills the text and
 * one with true reads it back.
 */
#include "main/graphs/CLengthUnits.h"

#include "GraphsTestStrings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

CLengthUnits unitsOf(int kind)
{
    // The lambda holds its own copy of kind, so it stays valid after this function returns.
    return CLengthUnits(graphsTestStrings(), [kind] { return kind; });
}

TEST(CLengthUnitsTest, EditsShowTheUnitAndStoreTruncatedMillimetres)
{
    // Stored values are cut, not rounded: 12.36 * 10 = 123.6 gives 123. Parsing stops at the first
    // foreign character, so "1,5" decimetres is 1 * 100 = 100, and empty text is 0. 9999999 m
    // would be 9999999000 mm and is held at the 32-bit maximum.
    const struct {
        int kind;
        std::int32_t shownMm;
        const char* shown;
        const char* typed;
        std::int32_t storedMm;
    } cases[] = {
        {1, 1234, "123.4", "12.34", 123},
        {1, 1234, "123.4", "12.36", 123},
        {3, 1234, "1.234", "0.0009", 0},
        {0, -7, "-7", " 15xyz", 15},
        {2, 1234, "12.34", "1,5", 100},
        {3, 5, "0.005", "", 0},
        {3, 0, "0.000", "9999999", 2147483647},
    };
    for (const auto& c : cases) {
        CLengthUnits units = unitsOf(c.kind);
        QLineEdit edit;
        std::int32_t mm = c.shownMm;
        units.AddEdit(&edit, &mm);
        units.ConvertEdits(false);
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.kind << " " << c.shownMm;
        edit.setText(c.typed);
        units.ConvertEdits(true);
        EXPECT_EQ(mm, c.storedMm) << c.kind << " " << c.typed;
    }
}

TEST(CLengthUnitsTest, UnsignedValuesAboveTheSignedRangeShowPositive)
{
    CLengthUnits units = unitsOf(0);
    QLineEdit edit;
    // Above 2147483647, so a signed reading would show a negative number.
    std::uint32_t mm = 3000000000u;
    units.AddEdit(&edit, &mm);
    units.ConvertEdits2(false);
    EXPECT_EQ(edit.text(), "3000000000");
    edit.setText("-5");
    units.ConvertEdits2(true);
    // A negative entry becomes 0 instead of wrapping to a huge unsigned value.
    EXPECT_EQ(mm, 0u);
}

TEST(CLengthUnitsTest, ConversionsRoundToTheUnitsDecimals)
{
    EXPECT_DOUBLE_EQ(unitsOf(2).Convert(1234, false), 12.34);
    EXPECT_DOUBLE_EQ(unitsOf(3).Convert(1234, false), 1.234);
    // true converts towards millimetres: 1.5 * 10 = 15.
    EXPECT_DOUBLE_EQ(unitsOf(1).Convert(1.5, true), 15.0);
    EXPECT_EQ(unitsOf(1).FormatConverted(1234, false), "123.4");
    // An unknown kind formats to empty text and falls back to a factor of 1.
    EXPECT_EQ(unitsOf(7).FormatValue(1.0), "");
    EXPECT_EQ(unitsOf(7).Factor(), 1);
}

TEST(CLengthUnitsTest, PlaceholdersTakeTheCurrentUnit)
{
    CLengthUnits metres = unitsOf(3);
    EXPECT_EQ(metres.GetUnitText(), "[m]");
    EXPECT_EQ(metres.ApplyUnits("X [mm], Y [mm]"), "X [m], Y [m]");
    EXPECT_EQ(unitsOf(0).ApplyUnits("a [sm] b [dm]"), "a [mm] b [mm]");

    QLabel label("Radius [mm]");
    QComboBox combo;
    combo.addItem("Step [mm]", 41);
    combo.addItem("Count", 42);
    combo.addItem("Depth [dm]", 43);
    metres.AddStatic(&label);
    metres.AddCombo(&combo);
    metres.RelabelStatics();
    metres.RelabelCombos();
    EXPECT_EQ(label.text(), "Radius [m]");
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "Step [m]");
    // Relabelling must keep the item data, because the number identifies the entry once its text
    // has changed.
    EXPECT_EQ(combo.itemData(0).toInt(), 41);
    EXPECT_EQ(combo.itemText(1), "Count");
    EXPECT_EQ(combo.itemText(2), "Depth [m]");
    EXPECT_EQ(combo.itemData(2).toInt(), 43);
}

TEST(CLengthUnitsTest, RefreshFollowsAChangedSetting)
{
    int kind = 0;
    CLengthUnits units(graphsTestStrings(), [&kind] { return kind; });
    EXPECT_EQ(units.GetUnitText(), "[mm]");
    kind = 1;
    // The kind is remembered, so a changed setting has no effect until Refresh asks the callback
    // again.
    EXPECT_EQ(units.GetUnitText(), "[mm]");
    units.Refresh();
    EXPECT_EQ(units.GetUnitText(), "[sm]");
    EXPECT_EQ(units.Factor(), 10);
}

} // namespace
