/*
 * Checks the picture import dialog: what OK accepts, refuses and writes back. Each test writes a
 * small metafile to a temporary folder or sets the fields itself, then presses OK and looks at the
 * dialog result, the stored fields and the messages collected by the scripted prompt. A refused
 * value leaves the dialog open with one message. Flat windows examine a shown picture on OK, while
 * three-dimensional ones take a model file name as it is.
 */
#include "main/graphs/CImportPictDlg.h"
#include "main/graphs/files/MetafileReader.h"

#include "GraphDialogFakes.h"
#include "GraphsTestStrings.h"
#include "TempDir.h"
#include "TestMetafiles.h"
#include "platform/ScriptedPrompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include "SaveRendering.h"

namespace {

class CImportPictDlgTest : public ::testing::Test {
protected:
    // A shown 2-D dialog for a picture file holding the bytes.
    void open(const std::string& name, const std::string& bytes)
    {
        const auto path = dir / name;
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before the dialog reads them. Binary mode keeps line feed bytes from being translated.
        std::ofstream(path, std::ios::binary) << bytes;
        dialog.m_bShown = 1;
        dialog.m_b2D = true;
        dialog.m_FileName = path.string();
        dialog.m_nSizeX = 100;
        dialog.m_nSizeY = 50;
        dialog.show();
        // A failed assertion leaves just this helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    void clickOk() { QTest::mouseClick(dialog.item<QPushButton>(1), Qt::LeftButton); }

    TempDir dir;
    FakeGraphDialogHost host;
    plat::ScriptedPrompt prompt;
    CImportPictDlg dialog{graphsTestStrings(), host, &prompt};
};

TEST_F(CImportPictDlgTest, AWindowsMetafileWithoutThePlaceableHeaderIsRefusedWithMessage10000)
{
    TestWmf wmf;
    wmf.polygon({{1, 1}, {9, 1}, {9, 9}});
    // false leaves out the placeable header, which makes an otherwise ordinary metafile
    // unacceptable here.
    open("plain.wmf", wmf.bytes(false));
    dialog.grab().save(RenderPath("graphdlg-importpict.png"));
    clickOk();
    EXPECT_TRUE(dialog.isVisible());
    // Still 0, since a refused OK never finishes the dialog.
    EXPECT_EQ(dialog.result(), 0);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Invalid file signature. \nFailed to load data.");
    EXPECT_EQ(prompt.questions()[0].type, plat::MB_OK | plat::MB_ICONWARNING);
}

TEST_F(CImportPictDlgTest, APictureBeyondTheSizeLimitIsRefusedSayingSo)
{
    open("huge.emf", TestEmf(10, 10).polygon({{1, 1}, {5, 5}, {1, 5}}).bytes());
    // Growing a valid metafile to one byte over the limit leaves its start intact, so the size is
    // the reason for the refusal.
    std::filesystem::resize_file(dialog.m_FileName, MetafileReader::kMaxFileBytes + 1);
    clickOk();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "The picture file is larger than 32 MB and cannot be shown.");
    EXPECT_EQ(prompt.questions()[0].type, plat::MB_OK | plat::MB_ICONWARNING);
}

TEST_F(CImportPictDlgTest, OkTellsWhetherThePictureIsAnEnhancedMetafile)
{
    const struct {
        const char* name;
        std::string bytes;
        int enhanced;
    } cases[] = {
        {"p.emf", TestEmf(10, 10).polygon({{1, 1}, {5, 5}, {1, 5}}).bytes(), 1},
        {"p.wmf", TestWmf().polygon({{1, 1}, {9, 1}, {9, 9}}).bytes(true), 0},
    };
    for (const auto& c : cases) {
        CImportPictDlg one(graphsTestStrings(), host, &prompt);
        const auto path = dir / c.name;
        std::ofstream(path, std::ios::binary) << c.bytes;
        one.m_bShown = 1;
        one.m_b2D = true;
        // Starts from the opposite value, so the check fails if OK does not write the flag.
        one.m_bEnhanced = 1 - c.enhanced;
        one.m_FileName = path.string();
        one.m_nSizeX = one.m_nSizeY = 10;
        one.initDialog();
        one.onOK();
        EXPECT_EQ(one.result(), QDialog::Accepted) << c.name;
        EXPECT_EQ(one.m_bEnhanced, c.enhanced) << c.name;
    }
    // Both dialogs share the prompt, so neither of them raised a message.
    EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(CImportPictDlgTest, SizesMustBePositiveAndTheVerticalSizeFollowsProportions)
{
    open("p.emf", TestEmf(10, 10).polygon({{1, 1}, {5, 5}, {1, 5}}).bytes());
    // Zero is just below the accepted range of 1 to 1000000000.
    dialog.item<QLineEdit>(CImportPictDlg::IDC_SIZE_X)->setText("0");
    clickOk();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Please enter an integer between 1 and 1000000000.");

    dialog.item<QLineEdit>(CImportPictDlg::IDC_SIZE_X)->setText("30");
    // Keeping proportions leaves the horizontal size as the one to edit and disables the vertical
    // one.
    QTest::mouseClick(dialog.item(CImportPictDlg::IDC_KEEP), Qt::LeftButton);
    EXPECT_FALSE(dialog.item(CImportPictDlg::IDC_SIZE_Y)->isEnabled());
    EXPECT_TRUE(dialog.item(CImportPictDlg::IDC_SIZE_X)->isEnabled());
    clickOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nSizeX, 30);
    // The stored vertical size comes back as the 50 set by open(), though the horizontal one went
    // from 100 to 30.
    EXPECT_EQ(dialog.m_nSizeY, 50);
    EXPECT_EQ(dialog.m_bKeepProportions, 1);
}

TEST_F(CImportPictDlgTest, ShiftsOfLengthAxesShowTheLengthUnit)
{
    // Kind 3 is metres, and just the X axis is marked as a length: 1500 mm shows as 1.500 in X,
    // while Y keeps the plain number.
    host.unitKind = 3;
    dialog.m_b2D = true;
    dialog.m_bXLengths = true;
    dialog.m_nShiftX = 1500;
    dialog.m_nShiftY = 1500;
    dialog.m_nSizeX = dialog.m_nSizeY = 1;
    dialog.initDialog();
    EXPECT_EQ(dialog.itemText(CImportPictDlg::IDC_SHIFT_X), "1.500");
    EXPECT_EQ(dialog.itemText(CImportPictDlg::IDC_SHIFT_Y), "1500");
    dialog.setItemText(CImportPictDlg::IDC_SHIFT_X, "2.25");
    dialog.onOK();
    // Typed metres return as millimetres: 2.25 * 1000 = 2250.
    EXPECT_EQ(dialog.m_nShiftX, 2250);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "a hidden picture is not examined";
}

TEST_F(CImportPictDlgTest, ThreeDimensionalWindowsBrowseForModelsWithoutASizeCheck)
{
    host.chosenFile = "/models/tank.ase";
    // m_b2D is left unset, which selects the model file filter and disables the shift fields.
    dialog.m_bShown = 1;
    dialog.initDialog();
    EXPECT_FALSE(dialog.item(CImportPictDlg::IDC_SHIFT_X)->isEnabled());
    dialog.OnBrowse();
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_TRUE(host.prompts[0].open);
    EXPECT_EQ(host.prompts[0].filter, "3D-graphics files (*.ase)|*.ase|All files ( *.* )|*.*||");
    EXPECT_EQ(host.prompts[0].ext, "ase");
    EXPECT_EQ(dialog.itemText(CImportPictDlg::IDC_FILE), "/models/tank.ase");
    // Accepted with no sizes entered and no model written by the test: neither the sizes nor the
    // file contents are examined in this mode.
    dialog.onOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_FileName, "/models/tank.ase");
    EXPECT_EQ(prompt.count(), 0u);
}

} // namespace
