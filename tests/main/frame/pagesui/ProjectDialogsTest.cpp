/*
 * Checks two dialogs through their real widgets: a folder chooser and the form for a new project.
 * The chooser tests open it on a temporary folder, type or navigate, and read the outcome from its
 * public fields. The project form sits in a fixture that supplies a temporary base folder, a
 * scripted prompt and a browse callback answered from a string, so a test sets the string before
 * it browses. Text entered as the name flows into the path and the file names, and pressing OK
 * makes the folder on disk.
 */
#include "main/frame/pages/CNewProjectDlg.h"
#include "main/frame/pages/CSelectDirDlg.h"

#include "TempDir.h"
#include "common/ui/DialogRunner.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/ScriptedPrompt.h"
#include "SaveRendering.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(FolderChooser, SelectReturnsATypedFolderAsTyped)
{
    TempDir dir;
    CSelectDirDlg chooser(sorvikStrings(), dir.path().string(), "*.abcdefghijklmn");
    chooser.show();
    QApplication::processEvents();
    EXPECT_EQ(chooser.windowTitle().toStdString(), "Select directory name");
    EXPECT_EQ(chooser.m_strFolder, dir.path().string());
    EXPECT_EQ(chooser.SelectButton()->text().toStdString(), "Select");
    SaveRendering(chooser, RenderPath("pages-selectdir.png"));
    chooser.FolderEdit()->setText("/no/such/folder");
    QTest::mouseClick(chooser.SelectButton(), Qt::LeftButton);
    EXPECT_EQ(chooser.m_bChosen, 1);
    EXPECT_EQ(chooser.m_strFolder, "/no/such/folder");
    // A choice is told by m_bChosen, not by the dialog result: even after Select, result() is
    // still Rejected, so a caller must not wait for Accepted.
    EXPECT_EQ(chooser.result(), QDialog::Rejected);
}

TEST(FolderChooser, NavigatingFollowsTheFolderAndCancelChoosesNothing)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "inner");
    CSelectDirDlg chooser(sorvikStrings(), dir.path().string(), "*.abcdefghijklmn");
    chooser.show();
    chooser.setDirectory(QString::fromStdString((dir / "inner").string()));
    // Setting the directory in code does not count as the user entering it, so the signal is
    // emitted by hand to bring the edit box up to date.
    emit chooser.directoryEntered(QString::fromStdString((dir / "inner").string()));
    EXPECT_EQ(chooser.FolderEdit()->text().toStdString(), (dir / "inner").string());
    chooser.reject();
    EXPECT_EQ(chooser.m_bChosen, 0);
}

struct NewProject : testing::Test {
    TempDir dir;
    plat::ScriptedPrompt prompt;
    std::string picked;
    // Members are built in declaration order, so dir and prompt must stand above the dialog that
    // takes them. The callback reads picked when it is called, and an empty picked acts as a
    // cancelled browse.
    CNewProjectDlg dialog{sorvikStrings(), dir.path().string(),
                          [this](const std::string&, std::string& folder) {
                              folder = picked;
                              return !picked.empty();
                          },
                          &prompt};
};

TEST_F(NewProject, TheNameFillsThePathAndTheFileNamesAndCreateMakesTheFolder)
{
    ASSERT_TRUE(dialog.initDialog());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "New project settings");
    EXPECT_FALSE(dialog.item<QLineEdit>(CNewProjectDlg::IDC_FILE_FIRST)->isEnabled());
    auto* name = dialog.item<QLineEdit>(CNewProjectDlg::IDC_NAME);
    name->setFocus();
    QTest::keyClicks(name, "Tank");
    EXPECT_EQ(dialog.itemText(CNewProjectDlg::IDC_PATH), (dir / "Tank").string());
    EXPECT_EQ(dialog.itemText(CNewProjectDlg::IDC_FILE_FIRST + 3), "Tank");
    dialog.item<QCheckBox>(CNewProjectDlg::IDC_CREATE_FIRST)->setChecked(true);
    EXPECT_TRUE(dialog.item<QLineEdit>(CNewProjectDlg::IDC_FILE_FIRST)->isEnabled());
    dialog.setItemText(CNewProjectDlg::IDC_FILE_FIRST, "zones/Zone.lfg");
    SaveRendering(dialog, RenderPath("pages-newproject.png"));
    EXPECT_EQ(DialogRunner::pressOk(dialog), 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Tank"));
    const NewProjectValues values = dialog.Values();
    EXPECT_EQ(values.path, dir / "Tank");
    // The box held zones/Zone.lfg; Values() drops the folder and the extension and keeps Zone.
    EXPECT_EQ(values.fileNames[0], "Zone");
    EXPECT_TRUE(values.create[0]);
    EXPECT_FALSE(values.create[1]);
}

TEST_F(NewProject, BrowseTakesTheChosenFolderAndAFolderThatCannotBeMadeKeepsItOpen)
{
    ASSERT_TRUE(dialog.initDialog());
    dialog.setItemText(CNewProjectDlg::IDC_NAME, "Tank");
    picked = (dir / "other").string();
    dialog.OnBrowse();
    EXPECT_EQ(dialog.BaseFolder(), picked);
    EXPECT_EQ(dialog.itemText(CNewProjectDlg::IDC_PATH), (dir / "other" / "Tank").string());
    EXPECT_NE(DialogRunner::pressOk(dialog), 1);  // "other" does not exist: one level only
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Invalid project name: Tank!");
}

} // namespace
