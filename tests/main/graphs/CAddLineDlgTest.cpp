/*
 * Exercises the dialog that adds a line to a graph, with fakes for the program's dialogs, the
 * kernel's channels and the prompt. A test sets the dialog's public fields first, then initDialog
 * or show brings them into the controls, and OK writes the choices back. The source field decides
 * the path: 0 reads the points from a text file and reports them or the failure, 1 takes a
 * parameter channel and leaves the file alone. The fakes record what they were asked, which is how
 * the tests see what the dialog did not do.
 */
#include "main/graphs/CAddLineDlg.h"

#include "GraphDialogFakes.h"
#include "GraphsTestStrings.h"
#include "TempDir.h"
#include "Utf16Text.h"
#include "platform/ScriptedPrompt.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

// Joins each entry's text with its stored data, as in "P04=5", so one comparison covers both what
// is shown and what is saved.
std::vector<std::string> itemsOf(const QComboBox& combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo.count(); ++i)
        items.push_back(combo.itemText(i).toStdString() + "=" + combo.itemData(i).toString().toStdString());
    return items;
}

class CAddLineDlgTest : public ::testing::Test {
protected:
    TempDir dir;
    FakeGraphDialogHost host;
    FakeParamChannelKernel kernel;
    plat::ScriptedPrompt prompt;
    // Declared last because it is given the host, the kernel and the prompt: they exist before it
    // and are destroyed after it.
    CAddLineDlg dialog{graphsTestStrings(), host, kernel, &prompt};
};

TEST_F(CAddLineDlgTest, AFileLineIsReadOnOkAndReported)
{
    // The line starting with an exclamation mark gives the name. The rows are out of order on
    // purpose for the check: the points come back sorted by x, and the closing row of zeros is not
    // counted among them.
    TempDir::WriteAll(dir / "p.nag", Utf16Bytes("!Pressure\r\n2\t2.25\t\r\n1\t1.5\t\r\n0 0\r\n"));
    dialog.m_bShown = 1;
    dialog.m_nSource = 0;
    dialog.m_bChannelAllowed = true;
    dialog.m_FileName = (dir / "p.nag").string();
    dialog.show();
    // The dialog must be on screen before a real mouse click is sent to button 1, its OK button.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.grab().save(RenderPath("graphdlg-addline.png"));
    QTest::mouseClick(dialog.item<QPushButton>(1), Qt::LeftButton);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_LineName, "Pressure");
    EXPECT_EQ(dialog.m_nPoints, 2u);
    ASSERT_EQ(dialog.m_Points.size(), 2u);
    EXPECT_EQ(dialog.m_Points[0].x, 1);
    // Values are kept as integers scaled by ten to the exponent: with exponent 2, 1.5 is stored as
    // 150 and 2.25 as 225.
    EXPECT_EQ(dialog.m_Points[0].y, 150);
    EXPECT_EQ(dialog.m_Points[1].y, 225);
    EXPECT_EQ(dialog.m_dExponent, 2);
    // The minimum is 0 although the smallest point is 150, and the report shows the same 0.00.
    EXPECT_EQ(dialog.m_nMinY, 0);
    EXPECT_EQ(dialog.m_nMaxY, 225);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text,
              "Name: Pressure\n2 strings of data successfully read from a file.\n"
              "minimum value = 0.00, maximum value = 2.25.");
    EXPECT_EQ(prompt.questions()[0].type, plat::MB_OK | plat::MB_ICONINFORMATION);
}

TEST_F(CAddLineDlgTest, AFileThatDoesNotOpenIsReportedAndTheDialogStays)
{
    dialog.m_bShown = 1;
    dialog.m_nSource = 0;
    dialog.m_FileName = (dir / "missing.nag").string();
    dialog.initDialog();
    dialog.onOK();
    // A result of 0 means that OK did not accept the dialog, so the user can correct the entry and
    // press it again, as the next step does.
    EXPECT_EQ(dialog.result(), 0);
    ASSERT_EQ(kernel.fileErrors.size(), 1u);
    EXPECT_EQ(kernel.fileErrors[0].first, (dir / "missing.nag").string());
    EXPECT_EQ(kernel.fileErrors[0].second, FileError::fileNotFound);

    dialog.setItemText(CAddLineDlg::IDC_THICKNESS, "6");
    dialog.onOK();
    EXPECT_EQ(prompt.questions().back().text, "Please enter an integer between 1 and 5.");
}

TEST_F(CAddLineDlgTest, AParameterChannelIsTakenWithoutOpeningTheFile)
{
    dialog.m_bShown = 1;
    dialog.m_nSource = 1;
    dialog.m_bChannelAllowed = true;
    dialog.m_nParamChannel = 4;
    dialog.m_nParamName = 1;
    // The file named does not exist, so an attempt to open it would leave an entry in the kernel's
    // file errors.
    dialog.m_FileName = (dir / "missing.nag").string();
    dialog.initDialog();
    EXPECT_EQ(itemsOf(*dialog.item<QComboBox>(CAddLineDlg::IDC_CHANNEL)),
              (std::vector<std::string>{"Ch1=1", "P02=2", "Ch4=4", "P04=5"}));
    // The preset channel 4 is matched against the entries' data, which puts it at index 2. Going
    // back, index 1 yields channel 2: the data is stored, not the position.
    EXPECT_EQ(dialog.item<QComboBox>(CAddLineDlg::IDC_CHANNEL)->currentIndex(), 2);
    EXPECT_EQ(dialog.item<QComboBox>(CAddLineDlg::IDC_PARAM_NAME)->count(), 4);
    dialog.item<QComboBox>(CAddLineDlg::IDC_CHANNEL)->setCurrentIndex(1);
    dialog.onOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nParamChannel, 2);
    EXPECT_EQ(dialog.m_LineName, "Par1");
    EXPECT_EQ(dialog.m_nPoints, 0u);
    EXPECT_TRUE(kernel.fileErrors.empty());
    EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(CAddLineDlgTest, ControlsFollowShownSourceAndPermissionAndTheColourIsReset)
{
    // With this system type the list offers two parameter names; the test above, which leaves the
    // type alone, finds four.
    kernel.systemType = 3;
    dialog.m_bShown = 1;
    dialog.m_nSource = 0;
    dialog.m_nParamChannel = 4;
    dialog.m_bChannelAllowed = false;
    dialog.initDialog();
    EXPECT_EQ(dialog.item<QComboBox>(CAddLineDlg::IDC_PARAM_NAME)->count(), 2);
    EXPECT_FALSE(dialog.item(CAddLineDlg::IDC_FROM_CHANNEL)->isEnabled());
    EXPECT_FALSE(dialog.item(CAddLineDlg::IDC_TO_ALL)->isEnabled());
    EXPECT_TRUE(dialog.item(CAddLineDlg::IDC_FILE)->isEnabled());
    EXPECT_FALSE(dialog.item(CAddLineDlg::IDC_CHANNEL)->isEnabled());

    // A second dialog is built for the permitted case, since the permission is set before
    // initDialog arranges the controls.
    CAddLineDlg allowed(graphsTestStrings(), host, kernel, &prompt);
    allowed.m_bShown = 1;
    allowed.m_nSource = 0;
    allowed.m_nParamChannel = 4;
    allowed.m_bChannelAllowed = true;
    allowed.initDialog();
    allowed.item<QRadioButton>(CAddLineDlg::IDC_FROM_CHANNEL)->setChecked(true);
    // Setting a radio button from code does not emit its clicked signal, so the handler is called
    // directly.
    allowed.OnSource();
    EXPECT_EQ(allowed.m_nSource, 1);
    // Changing the source replaces the colour with that source's default: this one for a channel,
    // RGB(0, 0, 200) for a file.
    EXPECT_EQ(allowed.m_Color, RGB(40, 0, 0));
    EXPECT_TRUE(allowed.item(CAddLineDlg::IDC_CHANNEL)->isEnabled());
    EXPECT_FALSE(allowed.item(CAddLineDlg::IDC_FILE)->isEnabled());
    allowed.item<QRadioButton>(CAddLineDlg::IDC_FROM_FILE)->setChecked(true);
    allowed.OnSource();
    EXPECT_EQ(allowed.m_Color, RGB(0, 0, 200));

    allowed.checkItem(CAddLineDlg::IDC_SHOWN, false);
    allowed.OnShown();
    for (int id : {int(CAddLineDlg::IDC_FROM_FILE), int(CAddLineDlg::IDC_THICKNESS), int(CAddLineDlg::IDC_COLOR),
                   int(CAddLineDlg::IDC_FILE), int(CAddLineDlg::IDC_BROWSE)})
        EXPECT_FALSE(allowed.item(id)->isEnabled()) << id;
    // Hiding the line disables the controls that describe it, but the choice to apply to all stays
    // open, so hiding can be applied to all as well.
    EXPECT_TRUE(allowed.item(CAddLineDlg::IDC_TO_ALL)->isEnabled());
}

TEST_F(CAddLineDlgTest, BrowseAndColourUseTheProgramsDialogs)
{
    // The fake host hands these back in place of a user's choice. The dialog's own colour differs
    // from the chosen one, so the test can tell the colour offered from the colour returned.
    host.chosenFile = "/lines/a.nag";
    host.chosenColour = RGB(1, 2, 3);
    dialog.m_bShown = 1;
    dialog.m_nSource = 0;
    dialog.m_Color = RGB(9, 9, 9);
    dialog.initDialog();
    dialog.OnBrowse();
    dialog.OnColor();
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_EQ(host.prompts[0].filter, "Text files (*.txt, *.nag)|*.txt;*.nag|All files ( *.* )|*.*||");
    EXPECT_EQ(host.prompts[0].ext, "nag");
    EXPECT_EQ(dialog.itemText(CAddLineDlg::IDC_FILE), "/lines/a.nag");
    EXPECT_EQ(host.askedColour, RGB(9, 9, 9));
    EXPECT_EQ(dialog.m_Color, RGB(1, 2, 3));
}

} // namespace
