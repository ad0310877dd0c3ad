// Projects as the operator reaches them from the main window's menu: a project made in the
// new project dialog (its folder picked with the folder chooser), closed into its project
// file and opened again into the project workspace.
#include "FrameFilesFixture.h"

#include "main/frame/menu/MainCommands.h"
#include "main/frame/pages/CNewProjectDlg.h"
#include "main/frame/services/FolderMemory.h"
#include "main/frame/pages/CProjectTreeDlg.h"
#include "main/frame/pages/CSelectDirDlg.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

const std::vector<QString> kGroups = {"Orvane data ",          "Orvane OSC data ",
                                      "Orvane location configuration ", "Orvane velocity configuration ",
                                      "Text files ",          "Orvane configuration "};

CProjectTreeDlg* Pane(CMainFrame& frame)
{
    return frame.findChild<CProjectTreeDlg*>();
}

std::vector<QString> TopLevelTexts(const CProjectTreeDlg& pane)
{
    std::vector<QString> texts;
    for (int i = 0; i < pane.Tree()->topLevelItemCount(); ++i)
        texts.push_back(pane.Tree()->topLevelItem(i)->text(0));
    return texts;
}

class FrameProjectsTest : public FrameFilesTest {
protected:
    // The project `name` made in the new project dialog, its folder below `parent` picked with
    // the folder chooser.
    static void CreateProject(CMainMenu& menu, const fs::path& parent, const char* name)
    {
        DialogRunner::ScopedScript browse("CSelectDirDlg", [&](QDialog& d) {
            auto& chooser = static_cast<CSelectDirDlg&>(d);
            chooser.FolderEdit()->setText(QString::fromStdString(parent.string()));
            chooser.OnSelect();
            return plat::IDCANCEL;
        });
        DialogRunner::ScopedScript create("CNewProjectDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CNewProjectDlg&>(d);
            QTest::keyClicks(dialog.item<QLineEdit>(CNewProjectDlg::IDC_NAME), name);
            dialog.OnBrowse();
            return DialogRunner::pressOk(d);
        });
        Trigger(menu, main_cmd::CreateProject);
    }
};

TEST_F(FrameProjectsTest, ANewProjectIsSavedOnCloseAndReopensWithItsGroupsInTheWorkspace)
{
    const fs::path sites = home / "sites";
    fs::create_directory(sites);
    const fs::path folder = sites / "Tank";
    RunProgram([&](CMainApp&, CMainFrame& frame, CMainMenu& menu) {
        EXPECT_FALSE(Enabled(menu, main_cmd::CloseProject)) << "no project is open";
        EXPECT_FALSE(Enabled(menu, main_cmd::ProjectWorkspace));
        int choosers = 0;
        DialogRunner::ScopedScript browse("CSelectDirDlg", [&](QDialog& d) {
            ++choosers;
            auto& chooser = static_cast<CSelectDirDlg&>(d);
            chooser.FolderEdit()->setText(QString::fromStdString(sites.string()));
            chooser.show();
            SavePng(chooser, "folder-chooser");
            chooser.OnSelect();
            return plat::IDCANCEL;
        });
        DialogRunner::ScopedScript create("CNewProjectDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CNewProjectDlg&>(d);
            QTest::keyClicks(dialog.item<QLineEdit>(CNewProjectDlg::IDC_NAME), "Tank");
            dialog.OnBrowse();
            d.show();
            SavePng(d, "new-project");
            return DialogRunner::pressOk(d);
        });
        Trigger(menu, main_cmd::CreateProject);
        EXPECT_EQ(choosers, 1);
        ASSERT_TRUE(fs::is_directory(folder));
        CProjectTreeDlg* pane = Pane(frame);
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->isVisible());
        EXPECT_EQ(TopLevelTexts(*pane), kGroups);
        EXPECT_EQ(pane->windowTitle().toStdString(), "Tank - " + folder.string());
        SavePng(*pane, "project-tree");
        EXPECT_TRUE(Enabled(menu, main_cmd::CloseProject));
        ASSERT_TRUE(Enabled(menu, main_cmd::ProjectWorkspace));
        EXPECT_TRUE(menu.Action(main_cmd::ProjectWorkspace)->isChecked());
        const QRect placed(40, 50, 300, 400);
        pane->setGeometry(placed);
        Trigger(menu, main_cmd::ProjectWorkspace);
        EXPECT_FALSE(pane->isVisible());
        pane->Tree()->clear();
        Trigger(menu, main_cmd::ProjectWorkspace);
        EXPECT_TRUE(pane->isVisible());
        EXPECT_EQ(TopLevelTexts(*pane), kGroups) << "the pane shows the project's tree afresh";
        Trigger(menu, main_cmd::ProjectWorkspace);
        EXPECT_FALSE(pane->isVisible());

        Trigger(menu, main_cmd::CloseProject);
        ASSERT_TRUE(fs::exists(folder / "Tank.zvp"));
        EXPECT_EQ(fs::file_size(folder / "Tank.zvp"), 96u + 636u + 6u * 520u);
        EXPECT_FALSE(Enabled(menu, main_cmd::CloseProject));

        pane->Tree()->clear();
        pane->setGeometry(QRect(0, 0, 200, 200));
        chooser.picks = {folder / "Tank.zvp"};
        Trigger(menu, main_cmd::OpenProject);
        EXPECT_TRUE(pane->isVisible());
        EXPECT_EQ(pane->geometry(), placed) << "the pane where it was when the project closed";
        EXPECT_EQ(TopLevelTexts(*pane), kGroups);
        EXPECT_TRUE(Enabled(menu, main_cmd::CloseProject));
    });
    // Closing the program saved the open project once more.
    EXPECT_TRUE(fs::exists(folder / "Tank.zvp"));
}

TEST_F(FrameProjectsTest, AFileThatIsNoProjectOpensNone)
{
    TempDir::WriteAll(home / "bad.zvp", std::vector<std::uint8_t>(96 + 636, 0));
    chooser.picks = {home / "bad.zvp"};
    RunProgram([&](CMainApp&, CMainFrame& frame, CMainMenu& menu) {
        const std::size_t before = prompt.count();
        Trigger(menu, main_cmd::OpenProject);
        const auto asked = AskedSince(before);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], "Invalid file signature. \nFailed to load data.");
        EXPECT_FALSE(Enabled(menu, main_cmd::CloseProject));
        ASSERT_NE(Pane(frame), nullptr);
        EXPECT_FALSE(Pane(frame)->isVisible());
    });
}

TEST_F(FrameProjectsTest, WhileAProjectIsOpenFilesAreOpenedFromItsFolder)
{
    const fs::path folder = home / "Tank";
    RunProgram([&](CMainApp& app, CMainFrame&, CMainMenu& menu) {
        const fs::path elsewhere = app.Folders().GetCurFolder();
        ASSERT_NE(elsewhere / "", folder / "");
        Trigger(menu, main_cmd::DataOpen);
        Trigger(menu, main_cmd::OscOpen);
        ASSERT_EQ(chooser.starts.size(), 2u);
        EXPECT_NE(chooser.starts[0].parent_path(), folder);

        ASSERT_NO_FATAL_FAILURE(CreateProject(menu, home.path(), "Tank"));
        ASSERT_TRUE(fs::is_directory(folder));
        app.Folders().SetCurFolder(elsewhere);
        Trigger(menu, main_cmd::DataOpen);
        Trigger(menu, main_cmd::OscOpen);
        ASSERT_EQ(chooser.starts.size(), 4u);
        EXPECT_EQ(chooser.starts[2].parent_path(), folder) << "the data file prompt";
        EXPECT_EQ(chooser.starts[3].parent_path(), folder) << "the waveform file prompt";
        EXPECT_EQ(app.Folders().GetCurFolder() / "", folder / "") << "the project folder made current";
    });
}

} // namespace
