// Projects as the operator reaches them from the main window's menu: a project made in the
// new project dialog (its folder picked with the folder chooser), closed into its project
// file and opened again into the project workspace.
#include "FrameFilesFixture.h"

#include "main/frame/app/FrameLoadLines.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CLoadLinesDlg.h"
#include "main/frame/pages/CNewProjectDlg.h"
#include "main/frame/services/FolderMemory.h"
#include "main/frame/pages/CProjectTreeDlg.h"
#include "main/frame/pages/CSelectDirDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// The trailing space is part of each text. TopLevelTexts is compared with this list as a whole, so
// both the spelling and the order count, and FindItem needs the same space to find a group.
const std::vector<QString> kGroups = {"Orvane data ",          "Orvane OSC data ",
                                      "Orvane location configuration ", "Orvane velocity configuration ",
                                      "Text files ",          "Orvane configuration "};

// Looked up by type among all descendants of the frame, so a hidden pane is found as well; null
// when there is none.
CProjectTreeDlg* Pane(CMainFrame& frame)
{
    return frame.findChild<CProjectTreeDlg*>();
}

// Only the top level is read, in tree order and from the first column, so files listed below a
// group do not disturb a comparison with kGroups.
std::vector<QString> TopLevelTexts(const CProjectTreeDlg& pane)
{
    std::vector<QString> texts;
    for (int i = 0; i < pane.Tree()->topLevelItemCount(); ++i)
        texts.push_back(pane.Tree()->topLevelItem(i)->text(0));
    return texts;
}

// A load-line file as the load lines dialog writes it: 16-bit text, "!" and the line's name,
// then one row a line.
void WriteLoadLines(const fs::path& path, const std::string& text)
{
    // Each character becomes two bytes, the low one first: '!' is written as 0x21 0x00. The high
    // byte is always zero, so the text has to be plain ASCII, and the caller supplies the "\r\n"
    // line ends itself. No byte order mark is put in front.
    std::vector<std::uint8_t> bytes;
    for (const char c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(0);
    }
    TempDir::WriteAll(path, bytes);
}

// Searches the first column at every depth, so it finds groups and the files below them alike. The
// match is exact, trailing space included; the first of several is returned, and null when nothing
// matches.
QTreeWidgetItem* FindItem(const CProjectTreeDlg& pane, const QString& text)
{
    const QList<QTreeWidgetItem*> found = pane.Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.empty() ? nullptr : found.front();
}

// The item chosen in the workspace, then the command of its context menu.
void RunItemCommand(CProjectTreeDlg& pane, QTreeWidgetItem* item, int command)
{
    // OnCommand is given only the command's number, so the item has to be made current beforehand.
    pane.Tree()->setCurrentItem(item);
    pane.OnCommand(command);
}

// The queued chooser answers file dialogs only. The new project dialog and the folder chooser are
// driven by scripts registered under their class names.
class FrameProjectsTest : public FrameFilesTest {
protected:
    // The project `name` made in the new project dialog, its folder below `parent` picked with
    // the folder chooser.
    static void CreateProject(CMainMenu& menu, const fs::path& parent, const char* name)
    {
        // Both scripts must be in place before the command is triggered, since the dialogs run
        // inside it. The new project dialog opens first, and its OnBrowse opens the folder chooser
        // nested within it, so this script runs in the middle of the one below.
        DialogRunner::ScopedScript browse("CSelectDirDlg", [&](QDialog& d) {
            auto& chooser = static_cast<CSelectDirDlg&>(d);
            chooser.FolderEdit()->setText(QString::fromStdString(parent.string()));
            chooser.OnSelect();
            // OnSelect has already made the choice, and this result does not undo it: the tests
            // find the project folder below `parent` afterwards.
            return plat::IDCANCEL;
        });
        DialogRunner::ScopedScript create("CNewProjectDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CNewProjectDlg&>(d);
            // Key clicks raise textEdited as well as textChanged, as an operator's typing does;
            // setText would raise only the latter.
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
    // Only the parent is made here. The project folder "Tank" below it is left for the program to
    // create, which is checked after the command.
    fs::create_directory(sites);
    const fs::path folder = sites / "Tank";
    RunProgram([&](CMainApp&, CMainFrame& frame, CMainMenu& menu) {
        EXPECT_FALSE(Enabled(menu, main_cmd::CloseProject)) << "no project is open";
        EXPECT_FALSE(Enabled(menu, main_cmd::ProjectWorkspace));
        // Counted so that the check after the command shows the folder chooser was opened exactly
        // once.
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
        // A failed ASSERT returns from this lambda only; the check after RunProgram still runs.
        ASSERT_TRUE(fs::is_directory(folder));
        CProjectTreeDlg* pane = Pane(frame);
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->isVisible());
        EXPECT_EQ(TopLevelTexts(*pane), kGroups);
        EXPECT_EQ(pane->windowTitle().toStdString(), "Tank - " + folder.string());
        SavePng(*pane, "project-tree");
        EXPECT_TRUE(Enabled(menu, main_cmd::CloseProject));
        // Enabled is false for a missing action too, so passing this also guarantees that the
        // pointer dereferenced next is not null.
        ASSERT_TRUE(Enabled(menu, main_cmd::ProjectWorkspace));
        EXPECT_TRUE(menu.Action(main_cmd::ProjectWorkspace)->isChecked());
        // A distinctive place, compared again once the project has been closed and reopened.
        const QRect placed(40, 50, 300, 400);
        pane->setGeometry(placed);
        Trigger(menu, main_cmd::ProjectWorkspace);
        EXPECT_FALSE(pane->isVisible());
        // Emptied while hidden, so the groups seen next must have been filled in again and cannot
        // be left over.
        pane->Tree()->clear();
        Trigger(menu, main_cmd::ProjectWorkspace);
        EXPECT_TRUE(pane->isVisible());
        EXPECT_EQ(TopLevelTexts(*pane), kGroups) << "the pane shows the project's tree afresh";
        // Hidden before the project is closed, so that finding the pane visible after Open Project
        // is the work of that command.
        Trigger(menu, main_cmd::ProjectWorkspace);
        EXPECT_FALSE(pane->isVisible());

        Trigger(menu, main_cmd::CloseProject);
        ASSERT_TRUE(fs::exists(folder / "Tank.zvp"));
        // 96 + 636 + 3120 = 3852 bytes for a project with no files in it yet.
        EXPECT_EQ(fs::file_size(folder / "Tank.zvp"), 96u + 636u + 6u * 520u);
        EXPECT_FALSE(Enabled(menu, main_cmd::CloseProject));

        // Tree and geometry are both spoilt here, so the checks after reopening pass only if the
        // command restores them.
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
    // 732 zero bytes, as long as the first two terms of the project file size checked above, so
    // the refusal expected is about the signature and not about a short file.
    TempDir::WriteAll(home / "bad.zvp", std::vector<std::uint8_t>(96 + 636, 0));
    chooser.picks = {home / "bad.zvp"};
    RunProgram([&](CMainApp&, CMainFrame& frame, CMainMenu& menu) {
        // Taken just before the command, so that questions asked while the program started are not
        // counted.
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
        // Appending an empty path adds a trailing separator, so "x/Tank" and "x/Tank/" compare
        // equal whichever form the program keeps.
        ASSERT_NE(elsewhere / "", folder / "");
        // No picks are queued, so each dialog records where it started and is then cancelled; no
        // file is opened.
        Trigger(menu, main_cmd::DataOpen);
        Trigger(menu, main_cmd::OscOpen);
        ASSERT_EQ(chooser.starts.size(), 2u);
        EXPECT_NE(chooser.starts[0].parent_path(), folder);

        // A fatal failure inside a helper returns from the helper only; this wrapper ends the test
        // body as well.
        ASSERT_NO_FATAL_FAILURE(CreateProject(menu, home.path(), "Tank"));
        ASSERT_TRUE(fs::is_directory(folder));
        // Moved away from the project folder on purpose: the prompts below can then start there
        // only because a project is open, not because creating it left that folder current.
        app.Folders().SetCurFolder(elsewhere);
        Trigger(menu, main_cmd::DataOpen);
        Trigger(menu, main_cmd::OscOpen);
        // The starts accumulate over the whole run, so entries 2 and 3 are the two prompts shown
        // with the project open.
        ASSERT_EQ(chooser.starts.size(), 4u);
        EXPECT_EQ(chooser.starts[2].parent_path(), folder) << "the data file prompt";
        EXPECT_EQ(chooser.starts[3].parent_path(), folder) << "the waveform file prompt";
        EXPECT_EQ(app.Folders().GetCurFolder() / "", folder / "") << "the project folder made current";
    });
}

// "Create loading file" ticked: the new project's folder holds an empty load-line file named
// as the project, listed in its text files group.
TEST_F(FrameProjectsTest, ANewProjectWithItsLoadingFileTickedWritesAnEmptyLoadLineFile)
{
    const fs::path folder = home / "Tank";
    RunProgram([&](CMainApp&, CMainFrame& frame, CMainMenu& menu) {
        // No folder is picked in this dialog; the project is expected below home, which RunProgram
        // gives the program as its current folder.
        DialogRunner::ScopedScript create("CNewProjectDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CNewProjectDlg&>(d);
            QTest::keyClicks(dialog.item<QLineEdit>(CNewProjectDlg::IDC_NAME), "Tank");
            // The offset 2 selects the same row in both number ranges, the tick box here and its
            // file name field below. A click toggles, so the box has to start clear.
            dialog.item<QCheckBox>(CNewProjectDlg::IDC_CREATE_FIRST + 2)->click();
            EXPECT_TRUE(dialog.item<QLineEdit>(CNewProjectDlg::IDC_FILE_FIRST + 2)->isEnabled());
            return DialogRunner::pressOk(d);
        });
        Trigger(menu, main_cmd::CreateProject);
        ASSERT_TRUE(fs::exists(folder / "Tank.nag"));
        const std::vector<std::uint8_t> bytes = TempDir::ReadAll(folder / "Tank.nag");
        // Keeps the six-byte range compared below within the data; whatever follows it is not
        // checked.
        ASSERT_GE(bytes.size(), 6u);
        // "!" and no name, in 16-bit characters, then the end of the line.
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 6),
                  (std::vector<std::uint8_t>{'!', 0, '\r', 0, '\n', 0}));
        CProjectTreeDlg* pane = Pane(frame);
        ASSERT_NE(pane, nullptr);
        QTreeWidgetItem* group = FindItem(*pane, "Text files ");
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->childCount(), 1);
        EXPECT_EQ(group->child(0)->text(0), "Tank.nag");
        for (const char* other : {"Orvane location configuration ", "Orvane velocity configuration "})
            EXPECT_EQ(FindItem(*pane, other)->childCount(), 0) << other << " was not ticked";
    });
}

// A project's load-line file: Open applies its line to the windows without showing the
// dialog; Edit shows the dialog with the file's lines.
TEST_F(FrameProjectsTest, OpenAppliesAProjectsLoadLineFileAndEditShowsItInTheLoadLinesDialog)
{
    const fs::path folder = home / "Tank";
    RunProgram([&](CMainApp& program, CMainFrame& frame, CMainMenu& menu) {
        ASSERT_NO_FATAL_FAILURE(CreateProject(menu, home.path(), "Tank"));
        // Written after the project was made, so the project does not list it until the insert
        // command below. The columns are separated by tabs, and a row without a comment still ends
        // in one.
        WriteLoadLines(folder / "press.nag", "!Pressure\r\n10\t1.5\t\r\n20\t2.5\tpeak\r\n30\t2\t\r\n");
        CProjectTreeDlg* pane = Pane(frame);
        ASSERT_NE(pane, nullptr);
        chooser.picks = {folder / "press.nag"};
        RunItemCommand(*pane, FindItem(*pane, "Text files "), CProjectTreeDlg::ID_INSERT);
        QTreeWidgetItem* item = FindItem(*pane, "press.nag");
        ASSERT_NE(item, nullptr);

        // A cast to a reference throws std::bad_cast when the frame is not a MainFrameHost, so
        // only the result of LoadLines needs a null check.
        FrameLoadLines* lines = dynamic_cast<MainFrameHost&>(*program.Frame()).LoadLines();
        ASSERT_NE(lines, nullptr);
        const std::size_t before = prompt.count();
        RunItemCommand(*pane, item, CProjectTreeDlg::ID_OPEN);
        const auto asked = AskedSince(before);
        ASSERT_EQ(asked.size(), 1u);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test and the rest of the message is left open.
        EXPECT_EQ(asked[0].rfind("Name: Pressure\n3 strings of data successfully read from a file.", 0), 0u)
            << asked[0];
        EXPECT_EQ(lines->Settings().shown, 1);
        ASSERT_EQ(lines->Points().size(), 3u);
        EXPECT_EQ(lines->Points()[1].x, 20);
        // The value is held as whole hundredths, 2.5 * 100 = 250, while x keeps the 20 of the
        // file's second row unscaled.
        EXPECT_EQ(lines->Points()[1].y, 250) << "2.5 read as 2.50: two decimals kept";
        ASSERT_NE(lines->Dialog(), nullptr);
        EXPECT_FALSE(lines->Dialog()->isVisible()) << "Open applies without showing the dialog";

        // The same item pointer is used again, which relies on Open having left the tree's items
        // in place.
        RunItemCommand(*pane, item, CProjectTreeDlg::ID_EDIT);
        CLoadLinesDlg* dialog = lines->Dialog();
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->itemText(CLoadLinesDlg::IDC_NAME), "Pressure");
        // At least three, since the dialog may hold more rows than the file; row 1 is the file's
        // second, the one with a comment.
        ASSERT_GE(dialog->Rows().size(), 3u);
        EXPECT_EQ(dialog->Rows()[1].comment, "peak");
        EXPECT_EQ(dialog->windowTitle().toStdString(), (folder / "press.nag").string());
        SavePng(*dialog, "project-load-lines");
    });
}

} // namespace
