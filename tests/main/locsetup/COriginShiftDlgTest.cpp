/*
 * Checks the origin shift dialog directly, without the window that would open it. The shifts go in
 * through its public members in whole millimetres, appear as text in the unit the callback
 * returns, and are written back to the same members on OK. A unit or shift must therefore be set
 * before the dialog is initialised or shown. The fixture supplies one dialog with a scripted
 * prompt; the mode test builds a new dialog for each mode.
 */
#include "main/locsetup/COriginShiftDlg.h"

#include "LocSetupFakes.h"
#include "Renderings.h"
#include "common/ui/DialogRunner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class COriginShiftDlgTest : public ::testing::Test {
protected:
    int unit = 0;
    plat::ScriptedPrompt prompt;
    // The unit and the prompt are declared first, so they outlive the dialog that refers to them.
    // The lambda reads the unit at each call, which lets a test change it after construction.
    COriginShiftDlg dialog{sorvikStrings(), [this] { return unit; }, &prompt};

    std::string Label(int id) const { return dialog.item<QLabel>(id)->text().toStdString(); }
};

TEST_F(COriginShiftDlgTest, TheAreaModesRenameTheDialogAndItsLabels)
{
    const struct {
        std::int32_t mode;
        const char* title;
        const char* xLabel;
        const char* zLabel;
    } cases[] = {
        {0, "Coordinate origin shift ", "X-scale shift [mm]", "Z-scale shift [mm]"},
        {1, "Area boundaries shift", "X shift [mm]", "Z shift [mm]"},
        {2, "Area visualization shift", "X shift [mm]", "Z shift [mm]"},
        {3, "Coordinate origin shift ", "X-scale shift [mm]", "Z-scale shift [mm]"},
    };
    for (const auto& c : cases) {
        COriginShiftDlg shift(sorvikStrings(), [] { return 0; }, &prompt);
        shift.SetMode(c.mode);
        shift.initDialog();
        EXPECT_EQ(shift.windowTitle().toStdString(), c.title) << c.mode;
        EXPECT_EQ(shift.item<QLabel>(COriginShiftDlg::IDC_X_LABEL)->text().toStdString(), c.xLabel) << c.mode;
        EXPECT_EQ(shift.item<QLabel>(COriginShiftDlg::IDC_Z_LABEL)->text().toStdString(), c.zLabel) << c.mode;
    }
}

TEST_F(COriginShiftDlgTest, ShiftsShowAndReadInTheSystemsUnit)
{
    unit = 1; // centimetres
    dialog.m_nX = 1500;
    dialog.m_nY = -25;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Renderings::Save(dialog, "origin-shift");
    EXPECT_EQ(dialog.itemText(COriginShiftDlg::IDC_X), "150.0");
    EXPECT_EQ(dialog.itemText(COriginShiftDlg::IDC_Y), "-2.5");
    EXPECT_EQ(Label(COriginShiftDlg::IDC_X_LABEL), "X-scale shift [sm]");
    // 12.5 cm must come back as 125 mm, while the untouched "150.0" must return as exactly 1500.
    auto* y = dialog.item<QLineEdit>(COriginShiftDlg::IDC_Y);
    y->clear();
    QTest::keyClicks(y, "12.5");
    QTest::mouseClick(dialog.item<QPushButton>(1), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nX, 1500);
    EXPECT_EQ(dialog.m_nY, 125);
}

TEST_F(COriginShiftDlgTest, ADisabledZComesBackAsItWentIn)
{
    dialog.m_nZ = 777;
    dialog.initDialog();
    EXPECT_TRUE(dialog.item(COriginShiftDlg::IDC_Y)->isEnabled());
    EXPECT_FALSE(dialog.item(COriginShiftDlg::IDC_Z)->isEnabled());
    // The text changes although the field is disabled; OK must still keep 777, not read the 5.
    dialog.setItemText(COriginShiftDlg::IDC_Z, "5");
    EXPECT_EQ(DialogRunner::pressOk(dialog), plat::IDOK);
    EXPECT_EQ(dialog.m_nZ, 777);
}

} // namespace
