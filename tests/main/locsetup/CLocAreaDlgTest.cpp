/*
 * Drives the area dialog with simulated mouse and key input and checks both what its widgets show
 * and what reaches m_Fields. The fixture gives the dialog fake services and default fields; tests
 * set their starting values, unit or mode flags before the dialog is shown or initialised. Level
 * switches, thresholds and colours are checked while the dialog is still open, whereas
 * coordinates, name and group are checked after OK. Dialogs opened from this one are answered by
 * scripts or by the fake host, so no test waits for a user.
 */
#include "main/locsetup/CLocAreaDlg.h"

#include "ActivateWindow.h"
#include "LocSetupFakes.h"
#include "Renderings.h"
#include "common/ui/DialogRunner.h"
#include "kernel/settings/channels/UpDownButtons.h"
#include "main/locsetup/COriginShiftDlg.h"
#include "main/locsetup/model/LocAreaList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using F = LocAreaFields;
using D = CLocAreaDlg;

class CLocAreaDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.m_Fields = LocAreaList::NewAreaFields({3, 8});
        dialog.m_GroupNames = {"Picture", "Tank"};
        // Names and indices run in parallel: position 0 is "Picture" with index 3, position 1 is
        // "Tank" with index 8.
        dialog.m_GroupIndices = {3, 8};
    }
    void Show() { ASSERT_TRUE(ActivateForTest(dialog)); }
    QLineEdit* Edit(int id) const { return dialog.item<QLineEdit>(id); }
    // Takes the focus first, because a field with mixed values is read-only until it has it. Real
    // key events are sent, so the edit handles them as typing and not as a text set by code.
    void Type(int id, const char* text)
    {
        Edit(id)->setFocus();
        Edit(id)->clear();
        QTest::keyClicks(Edit(id), text);
    }
    // Aims near the top left corner, where the box itself is drawn; the centre of a wide check box
    // may lie beyond its label and miss.
    void Click(int id) { QTest::mouseClick(dialog.item<QCheckBox>(id), Qt::LeftButton, {}, QPoint(6, 6)); }
    bool Checked(int id) const { return dialog.item<QCheckBox>(id)->isChecked(); }

    // Must stay declared before the dialog, which gets a pointer into it: members are built in
    // this order and destroyed in reverse, so the fakes outlive the dialog.
    LocSetupFakes fakes;
    // The unit comes through a callback, so a test can still change unitKind after the fixture has
    // built the dialog.
    D dialog{sorvikStrings(), fakes.host, [this] { return fakes.kernel.unitKind; }, &fakes.prompt};
};

TEST_F(CLocAreaDlgTest, ANumberIsTakenWhenItIsNotZeroOrHasADigit)
{
    Show();
    Renderings::Save(dialog, "area");
    // "abc" and "-" hold no digit and are refused, while a typed "0" is a real zero. A leading
    // blank and trailing letters do no harm: " 3x" is read as 3.
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {{"0", true}, {"abc", false}, {"-", false}, {"-7", true}, {" 3x", true}};
    for (const auto& c : cases) {
        Type(D::kCoordinateIds[F::kYMax], c.typed);
        const std::size_t asked = fakes.prompt.count();
        dialog.onOK();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.typed;
        if (!c.accepted) {
            ASSERT_EQ(fakes.prompt.count(), asked + 1) << c.typed;
            EXPECT_EQ(fakes.Asked().back(), "Input Error");
            EXPECT_EQ(fakes.prompt.questions().back().type, plat::MB_OK | plat::MB_ICONWARNING);
            EXPECT_TRUE(Edit(D::kCoordinateIds[F::kYMax])->hasFocus());
            EXPECT_EQ(Edit(D::kCoordinateIds[F::kYMax])->selectedText().toStdString(), c.typed);
        }
        // OK hides the dialog and leaves Accepted as its result. Without this reset the next
        // refused text would still look accepted.
        dialog.setResult(0);
        Show();
    }
    // The value of the last case, " 3x".
    EXPECT_EQ(dialog.m_Fields.coordinates[F::kYMax], 3);
}

TEST_F(CLocAreaDlgTest, CentimetresAreReadAndRoundedToWholeMillimetres)
{
    // Kind 1 shows centimetres while the fields stay in millimetres, so a stored 1234 appears as
    // "123.4".
    fakes.kernel.unitKind = 1;
    dialog.m_Fields.coordinates[F::kXPoint1 + 2] = 1234;
    Show();
    EXPECT_EQ(Edit(D::kCoordinateIds[F::kXPoint1 + 2])->text(), "123.4");
    EXPECT_EQ(dialog.item<QWidget>(1278)->property("text").toString(), "X minimal [sm]");
    Type(D::kCoordinateIds[F::kXMin], "12.36");
    // In millimetres this is -0.5, which rounds away from zero to -1; 12.36 cm is 123.6 mm and
    // becomes 124.
    Type(D::kCoordinateIds[F::kZMax], "-0.05");
    QTest::mouseClick(dialog.item<QPushButton>(1), Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_Fields.coordinates[F::kXMin], 124);
    EXPECT_EQ(dialog.m_Fields.coordinates[F::kZMax], -1);
    // An untouched coordinate survives the trip through its text: 1234 to "123.4" and back to
    // 1234.
    EXPECT_EQ(dialog.m_Fields.coordinates[F::kXPoint1 + 2], 1234);
}

TEST_F(CLocAreaDlgTest, SwitchingALevelOffSwitchesOffTheLevelsAboveIt)
{
    dialog.m_Fields.integralOn = {1, 1, 1};
    Show();
    EXPECT_TRUE(dialog.item(D::kIntegralSpin[2])->isEnabled());
    // A level may be on only while the one below it is, so this single click turns {1, 1, 1} into
    // {0, 0, 0}.
    Click(D::kIntegralOn[0]);
    EXPECT_EQ(dialog.m_Fields.integralOn, (std::array<int, 3>{0, 0, 0}));
    for (int id : D::kIntegralOn)
        EXPECT_FALSE(Checked(id));
    EXPECT_FALSE(dialog.item(D::kIntegralOn[1])->isEnabled());
    EXPECT_FALSE(dialog.item(D::kIntegralSpin[0])->isEnabled());
    // Switching the first level on again does not bring the others back. It only frees the second
    // switch; the third waits for the second.
    Click(D::kIntegralOn[0]);
    EXPECT_EQ(dialog.m_Fields.integralOn, (std::array<int, 3>{1, 0, 0}));
    EXPECT_TRUE(dialog.item(D::kIntegralOn[1])->isEnabled());
    EXPECT_FALSE(dialog.item(D::kIntegralOn[2])->isEnabled());
}

TEST_F(CLocAreaDlgTest, RaisingTheFirstLevelPushesTheSecond)
{
    dialog.m_Fields.integralOn = {1, 1, 1};
    Show();
    auto* spin = dialog.item<UpDownButtons>(D::kIntegralSpin[0]);
    // The thresholds start at 1, 10 and 100. Ten steps take the first to 11, past the second,
    // which is pushed to 11 + 1 = 12; the third is still above that and stays at 100.
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.itemText(D::kIntegralEdit[0]), "11");
    EXPECT_EQ(dialog.itemText(D::kIntegralEdit[1]), "12");
    EXPECT_EQ(dialog.itemText(D::kIntegralEdit[2]), "100");
    // The first level does not go below 0.
    for (int i = 0; i < 20; ++i)
        spin->step(-1);
    EXPECT_EQ(dialog.itemText(D::kIntegralEdit[0]), "0");
}

TEST_F(CLocAreaDlgTest, ReadOnlyModeLocksEveryEditEvenWithTheFocus)
{
    dialog.m_bReadOnly = true;
    dialog.m_Fields.integralOn = {1, 1, 0};
    Show();
    for (int id : D::kCoordinateIds) {
        Edit(id)->setFocus();
        // Lets pending focus events arrive before the check, since gaining the focus is what
        // unlocks a field in the mixed case.
        QCoreApplication::processEvents();
        EXPECT_TRUE(Edit(id)->isReadOnly()) << id;
    }
    EXPECT_TRUE(dialog.item<QPlainTextEdit>(D::IDC_NAME)->isReadOnly());
    // The casts give the list one element type; enumerators mixed with plain ints would not
    // deduce.
    for (int id : {int(D::IDC_GROUP), int(D::IDC_BOUNDS_SHIFT), int(D::IDC_POINTS_SHIFT), int(D::IDC_SHOW_NAME),
                   D::kIntegralOn[0], D::kIntegralSpin[0], D::kIntegralColour[1]})
        EXPECT_FALSE(dialog.item(id)->isEnabled()) << id;
    const auto before = dialog.m_Fields.integralThreshold;
    // Calls the handler directly, because a disabled spin button passes on no clicks. The handler
    // itself has to refuse the change.
    dialog.OnThresholdSpin(true, 0, 1);
    EXPECT_EQ(dialog.m_Fields.integralThreshold, before);
}

TEST_F(CLocAreaDlgTest, SeveralAreasShowWhereTheyDisagreeAsUndetermined)
{
    TAG_LOC_AREA a = MakeDefaultLocArea(), b = MakeDefaultLocArea();
    a.xMin = 5;
    b.xMin = 6;
    // The two areas differ only in bit 2 of nameDisplay, which leaves the value check box half
    // checked.
    a.nameDisplay = 1 | 2;
    b.nameDisplay = 1;
    b.integralColour[0] = 0x000080;
    dialog.m_Fields = LocAreaList({a, b}).Gather({0, 1}, {3, 8});
    dialog.m_bMulti = true;
    // Initialises without showing, so that no field has the focus yet and the mixed one can be
    // seen locked.
    dialog.initDialog();
    QLineEdit* xMin = Edit(D::kCoordinateIds[F::kXMin]);
    EXPECT_TRUE(xMin->text().isEmpty());
    EXPECT_TRUE(xMin->isReadOnly());
    EXPECT_FALSE(Edit(D::kCoordinateIds[F::kXMax])->isReadOnly());
    EXPECT_EQ(dialog.item<QCheckBox>(D::IDC_NAME_VALUE)->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(dialog.item<QPlainTextEdit>(D::IDC_NAME)->isReadOnly());
    Show();
    Renderings::Save(dialog, "area-several");
    // The focus unlocks a mixed field; left empty it stays undetermined.
    ASSERT_TRUE(FocusForTest(*xMin));
    EXPECT_FALSE(xMin->isReadOnly());
    Click(D::IDC_NAME_VALUE);
    EXPECT_EQ(dialog.m_Fields.nameShowsValue, 1);
    QTest::mouseClick(dialog.item<QPushButton>(1), Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // No value means "leave each area as it is"; a zero here would overwrite both 5 and 6.
    EXPECT_FALSE(dialog.m_Fields.coordinates[F::kXMin].has_value());
    EXPECT_FALSE(dialog.m_Fields.integralColour[0].has_value());
    EXPECT_EQ(dialog.m_Fields.name, "");
}

TEST_F(CLocAreaDlgTest, ShiftsAndColoursComeFromTheirDialogs)
{
    dialog.m_Fields.integralOn[0] = 1;
    Show();
    fakes.host.colour = RGB(1, 2, 3);
    QTest::mouseClick(dialog.item<QPushButton>(D::kIntegralColour[0]), Qt::LeftButton);
    // The picker is opened with the level's present colour, the default green.
    EXPECT_EQ(fakes.host.askedColours, (std::vector<COLORREF>{0x00FF00}));
    EXPECT_EQ(dialog.m_Fields.integralColour[0], RGB(1, 2, 3));

    // Has to be registered before the click, because the shift dialog runs inside the click's
    // handler.
    DialogRunner::ScopedScript shift("COriginShiftDlg", [](QDialog& d) {
        auto& s = static_cast<COriginShiftDlg&>(d);
        EXPECT_EQ(s.windowTitle().toStdString(), "Area visualization shift");
        EXPECT_TRUE(s.item(COriginShiftDlg::IDC_Z)->isEnabled());
        s.setItemText(COriginShiftDlg::IDC_Z, "-40");
        return DialogRunner::pressOk(s);
    });
    QTest::mouseClick(dialog.item<QPushButton>(D::IDC_POINTS_SHIFT), Qt::LeftButton);
    EXPECT_EQ(dialog.m_Fields.pointsShift, (std::array<std::int32_t, 3>{0, 0, -40}));
    // Both shifts use the same dialog class but are stored apart, so the bounds keep their zeros.
    EXPECT_EQ(dialog.m_Fields.boundsShift, (std::array<std::int32_t, 3>{0, 0, 0}));
}

TEST_F(CLocAreaDlgTest, TheGroupListAndNameComeBackOnOk)
{
    Show();
    EXPECT_EQ(dialog.item<QComboBox>(D::IDC_GROUP)->currentText(), "1.Picture");
    dialog.item<QComboBox>(D::IDC_GROUP)->setCurrentIndex(1);
    auto* name = dialog.item<QPlainTextEdit>(D::IDC_NAME);
    name->setFocus();
    QTest::keyClicks(name, "North");
    QTest::keyClick(name, Qt::Key_Return);
    QTest::keyClicks(name, "wall");
    QTest::mouseClick(dialog.item<QPushButton>(1), Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // The position in the list, not the index 8 that belongs to "Tank".
    EXPECT_EQ(dialog.m_Fields.group, 1);
    // The edit keeps a line end as "\n"; the field gets it as "\r\n".
    EXPECT_EQ(dialog.m_Fields.name, "North\r\nwall");
}

} // namespace
