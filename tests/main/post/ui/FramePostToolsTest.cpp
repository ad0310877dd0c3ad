/*
 * Drives the main window through its post-processing tools: joining recordings, opening them in
 * filter views and saving a view's output. A test writes small recordings into a temporary folder,
 * queues the file chooser's answers and gives main_frame_run::Run a callback that triggers menu
 * commands or calls the tools directly. Dialogs met on the way are answered by a
 * DialogRunner::ScopedScript registered under the dialog's class name, so the script has to be in
 * scope before the command that opens its dialog. The fixture owns the chooser and the prompt that
 * the application uses during Run, which lets a test queue answers beforehand and read the
 * questions afterwards.
 */
#include "Render.h"
#include "TempDir.h"
#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameDataFiles.h"
#include "main/frame/app/FrameOscFiles.h"
#include "main/frame/app/FramePostTools.h"
#include "main/frame/app/FrameProjects.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/pages/CNewProjectDlg.h"
#include "main/frame/pages/CProjectTree.h"
#include "main/frame/pages/CProjectTreeDlg.h"
#include "main/post/filter/CFilterView.h"
#include "main/post/filter/EventListModel.h"
#include "main/post/filter/engine/EventListTexts.h"
#include "main/post/join/CConcaten.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/frame/MainFrameRun.h"
#include "tests/main/frame/ScriptedFileChooser.h"
#include "tests/main/post/PostFiles.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace post_files;

class FramePostToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests show, minimise and click real windows. A skip here also leaves SetUp at once,
        // so no configuration is written and the test body does not run. An empty DISPLAY counts
        // the same as an unset one.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the X server";
        // The variable holds for the whole process, so it is set to this test's own folder before
        // Run starts the application; settings kept by one test then stay out of the next.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.path().string()));
        main_frame_run::WriteConfiguration(home / "sorvik.cfg");
    }
    // The options carry the address of the fixture's chooser, not a copy, so answers queued while
    // Run is under way still reach the application.
    CMainApp::Options Options()
    {
        CMainApp::Options options;
        options.commandLine = "/p";
        options.currentFolder = home.path();
        options.chooser = &chooser;
        return options;
    }

    TempDir home;
    ScriptedFileChooser chooser;
    plat::ScriptedPrompt prompt{plat::IDNO};
};

TEST_F(FramePostToolsTest, TheJoinCommandJoinsTheFilesChosenInItsDialog)
{
    // The two recordings cover separate times, 1000 to 2000 and 3000 to 4000, so there is one
    // clear order for the list to put them in.
    QrdWriter first(2, Times(1000, 2000));
    first.Add(Hit(1001, 0, 0));
    QrdWriter second(2, Times(3000, 4000));
    second.Add(Hit(3001, 0, 1));
    // Chosen in reverse: the list puts them in order.
    chooser.selections.push_back({second.Save(home / "b.qrd"), first.Save(home / "a.qrd")});
    // Two queues serve the dialog: the Add button takes its set of files from selections, the
    // Browse button its single result path from answers.
    chooser.answers.push_back(home / "ab.qrd");
    // The expectations in the script count only if the dialog opens; without this flag a command
    // that opened nothing would skip them unnoticed.
    bool ran = false;
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp&, CMainFrame& frame, MainFrameHost&) {
        DialogRunner::ScopedScript join("CConcaten", [&](QDialog& dialog) {
            auto& concaten = static_cast<CConcaten&>(dialog);
            ran = true;
            concaten.item<QPushButton>(CConcaten::IDC_ADD)->click();
            EXPECT_EQ(concaten.Rows(), 2);
            EXPECT_EQ(concaten.Cell(0, CConcaten::kDataPath), (home / "a.qrd").string());
            // Item 1 is the OK button, the usual value of IDOK. It stays disabled until a result
            // path is there, even with files in the list.
            EXPECT_FALSE(concaten.item(1)->isEnabled()) << "no result yet";
            concaten.item<QPushButton>(CConcaten::IDC_BROWSE_DATA)->click();
            EXPECT_TRUE(concaten.item(1)->isEnabled());
            return DialogRunner::pressOk(dialog);
        });
        auto* menu = frame.findChild<CMainMenu*>();
        // A failed ASSERT inside the callback returns from the callback only. The test goes on
        // after Run, which is why the checks there guard themselves again.
        ASSERT_NE(menu, nullptr);
        main_frame_run::Trigger(*menu, main_cmd::Concatenation);
    }), 0);
    EXPECT_TRUE(ran);
    const auto joined = TempDir::ReadAll(home / "ab.qrd");
    ASSERT_FALSE(joined.empty());
    // The field is read at byte 96 + 3820 = 3916 of the joined file, the source mark below at 96 +
    // 1780 = 1876.
    EXPECT_EQ(At<std::int32_t>(joined, 96 + 3820), 2);
    EXPECT_EQ(At<std::uint32_t>(joined, 96 + 1780), MEAS_SOURCE_CONCATENATED);
}

// The result's path typed into its field, letter by letter; the join says what it made.
TEST_F(FramePostToolsTest, TheJoinTakesATypedResultPathAndSaysWhenItHasFinished)
{
    QrdWriter first(2, Times(1000, 2000));
    first.Add(Hit(1001, 0, 0));
    QrdWriter second(2, Times(3000, 4000));
    second.Add(Hit(3001, 0, 1));
    // No entry goes into answers here: Browse is not pressed, and the result path comes from the
    // keyboard alone.
    chooser.selections.push_back({first.Save(home / "a.qrd"), second.Save(home / "b.qrd")});
    const std::filesystem::path typed = home / "typed.qrd";
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp&, CMainFrame& frame, MainFrameHost&) {
        DialogRunner::ScopedScript join("CConcaten", [&](QDialog& dialog) {
            auto& concaten = static_cast<CConcaten&>(dialog);
            concaten.item<QPushButton>(CConcaten::IDC_ADD)->click();
            auto* result = concaten.item<QLineEdit>(CConcaten::IDC_RESULT_DATA);
            EXPECT_FALSE(result->isReadOnly());
            EXPECT_FALSE(concaten.item(1)->isEnabled()) << "no result yet";
            result->setFocus();
            // The letters arrive as separate key events, and the dialog may react after any of
            // them. If that moved the caret to the front, typing a and then b would give ba, and
            // the comparison below would fail.
            QTest::keyClicks(result, QString::fromStdString(typed.string()));
            EXPECT_EQ(result->text().toStdString(), typed.string()) << "the caret stays at the end";
            EXPECT_TRUE(concaten.item(1)->isEnabled());
            return DialogRunner::pressOk(dialog);
        });
        auto* menu = frame.findChild<CMainMenu*>();
        ASSERT_NE(menu, nullptr);
        main_frame_run::Trigger(*menu, main_cmd::Concatenation);
    }), 0);
    const auto joined = TempDir::ReadAll(typed);
    ASSERT_FALSE(joined.empty());
    EXPECT_EQ(At<std::int32_t>(joined, 96 + 3820), 2);
    const std::string finished = "Concatenation finished. Resulting files:\n" + typed.string();
    const auto asked = prompt.questions();
    // Other questions may have been put during the run, so the message is searched for among all
    // of them, but its text has to match in full, path included.
    EXPECT_NE(std::find_if(asked.begin(), asked.end(), [&](const auto& q) { return q.text == finished; }), asked.end())
        << "the operator is told what was made";
}

TEST_F(FramePostToolsTest, AViewsDoubleClickShowsTheWaveInTheMainWindowAndItsOutputJoinsTheProject)
{
    OscWriter osc(2);
    osc.Add(Wave(0, 1000, 0));
    osc.Add(Wave(1, 1001, 0));
    osc.Add(Wave(1, 1002, 0));
    osc.Save(home / "w.osc");
    // The header names the waveform file without a folder. The opener is later expected to hold
    // the full path, home / w.osc. The three hits match the three waves in time and channel.
    QrdWriter qrd(2, HeaderWithWaves("w.osc"));
    qrd.Add(Hit(1000, 0, 0));
    qrd.Add(Hit(1001, 0, 1));
    qrd.Add(Hit(1002, 0, 1));
    const auto source = qrd.Save(home / "w.qrd");
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        ASSERT_NE(host.PostTools(), nullptr);
        const std::uint32_t channels = app.Kernel().H_GetMaxChannel();
        // A precondition for the comparison below: if the kernel already stood at 2 channels,
        // reading the file's header into it by mistake would go unseen.
        ASSERT_NE(channels, 2u);
        CFilterView view(*host.PostTools(), source, 0, false, true, sorvikStrings(), &prompt, nullptr);
        ASSERT_TRUE(view.Open());
        EXPECT_EQ(view.Source().Channels(), 2u);
        EXPECT_EQ(app.Kernel().H_GetMaxChannel(), channels) << "the file's image is read aside";
        // The row's rectangle and the mouse events need a window that is laid out and on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.List().selectRow(2);
        // visualRect answers in viewport coordinates, so the clicks go to the viewport and not to
        // the table around it.
        const QRect cell = view.List().visualRect(view.Model().index(2, 0));
        QTest::mouseClick(view.List().viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view.List().viewport(), Qt::LeftButton, {}, cell.center());
        // The waveform file is open in the main window, showing its third wave.
        ASSERT_NE(host.OscFiles(), nullptr);
        const COscFileOpener& opener = host.OscFiles()->Opener();
        EXPECT_EQ(opener.Path(), (home / "w.osc").string());
        // Rows count from zero and waveNo from one, so row 2 is wave 3.
        EXPECT_EQ(opener.cursor.waveNo, 3u);
        EXPECT_TRUE(view.isMinimized());

        // A project with the source in its data group; Save As puts the copy under it.
        DialogRunner::ScopedScript create("CNewProjectDlg", [](QDialog& d) {
            QTest::keyClicks(static_cast<CNewProjectDlg&>(d).item<QLineEdit>(CNewProjectDlg::IDC_NAME), "Tank");
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::CreateProject);
        ASSERT_NE(host.Projects(), nullptr);
        ASSERT_TRUE(host.Projects()->Projects().IsOpen());
        // The source must be in the tree before the save: the saved file's item is looked up
        // afterwards and its parent has to carry the source's path.
        host.Projects()->Projects().AddItem(source.string(), {});
        chooser.answers = {home / "saved.qrd"};
        view.OnSaveAs();
        const CProjectTree::Item* item = host.Projects()->Projects().Tree().FindItem((home / "saved.qrd").string());
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->parent, nullptr);
        EXPECT_EQ(item->parent->text, source.string());
    }), 0);
}

TEST_F(FramePostToolsTest, FilterAndReviewOpensUpToFiveViewsOfChosenFilesAndAFileShownRaisesItsView)
{
    QrdWriter qrd(2);
    qrd.Add(Hit(1000, 0, 0));
    qrd.Add(Hit(1001, 0, 1));
    const auto first = qrd.Save(home / "first.qrd");
    // One writer is saved under five names, first.qrd and f2.qrd to f5.qrd, so the views differ by
    // path and not by content.
    for (int i = 2; i <= 5; ++i)
        qrd.Save(home / ("f" + std::to_string(i) + ".qrd"));
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp&, CMainFrame& frame, MainFrameHost& host) {
        FramePostTools& tools = *host.PostTools();
        auto& menu = *frame.findChild<CMainMenu*>();
        bool confirm = false;
        int headers = 0;
        std::vector<std::int32_t> readSettingsShown;
        // One script serves all the header dialogs of this test; it reads confirm through a
        // reference, so flipping the flag later turns Cancel into OK.
        DialogRunner::ScopedScript header("CFileHeaderDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CFileHeaderDlg&>(d);
            ++headers;
            // Recorded before the box is ticked below, so the list holds what the dialog was
            // opened with and not what the script chose.
            readSettingsShown.push_back(dialog.m_bReadSettings);
            EXPECT_EQ(dialog.m_strPath, first.string());
            if (!confirm)
                return DialogRunner::pressCancel(d);
            dialog.checkItem(CFileHeaderDlg::IDC_READ_SETTINGS, true);
            return DialogRunner::pressOk(d);
        });
        // Assigning replaces the whole queue, so an answer left over from an earlier step cannot
        // be taken by this one.
        chooser.answers = {first};
        main_frame_run::Trigger(menu, main_cmd::FilterAndView);
        EXPECT_EQ(tools.ViewCount(), 0u) << "declined in the header";
        confirm = true;
        chooser.answers = {first};
        main_frame_run::Trigger(menu, main_cmd::FilterAndView);
        ASSERT_EQ(headers, 2);
        ASSERT_EQ(tools.ViewCount(), 1u);
        CFilterView& view = *tools.ViewAt(0);
        EXPECT_EQ(view.DataFile(), first);
        EXPECT_EQ(view.ViewNumber(), 0);
        EXPECT_TRUE(view.isVisible());
        EXPECT_EQ(view.Model().Rows(), 2);
        RenderForLooking(view, home, "filter-view-of-the-frame");
        // The settings hold no widths yet: each column fits its title and rows.
        const int time = view.Model().ColumnOf(event_list::kTime);
        ASSERT_GE(time, 0);
        const QString shownTime = view.Model().index(0, time).data().toString();
        EXPECT_GE(view.List().columnWidth(time), view.List().fontMetrics().horizontalAdvance(shownTime));
        EXPECT_LT(view.List().columnWidth(time), 257);

        // Named again: the view showing it comes up, no other.
        view.showMinimized();
        tools.OpenDataFileFiltered(first);
        EXPECT_EQ(tools.ViewCount(), 1u);
        EXPECT_FALSE(view.isMinimized());
        // Four more files beside the first make 1 + 4 = 5 views, numbered 0 to 4.
        for (int i = 2; i <= 5; ++i)
            tools.OpenDataFileFiltered(home / ("f" + std::to_string(i) + ".qrd"));
        ASSERT_EQ(tools.ViewCount(), 5u);
        EXPECT_EQ(tools.ViewAt(4)->ViewNumber(), 4);
        menu.UpdateActions();
        EXPECT_FALSE(menu.Action(main_cmd::FilterAndView)->isEnabled()) << "five views are the most";

        // Closing the second leaves the others; numbering goes on until none is open.
        tools.ViewAt(1)->item<QPushButton>(CFilterView::IDC_CLOSE)->click();
        // The count is read after pending events have run, so a removal that is posted and not
        // done within the click is included.
        QApplication::processEvents();
        ASSERT_EQ(tools.ViewCount(), 4u);
        // Positions close up while numbers stay: after number 1 is gone the views are 0, 2, 3, 4,
        // so position 1 holds number 2.
        EXPECT_EQ(tools.ViewAt(1)->ViewNumber(), 2);
        tools.OpenDataFileFiltered(home / "f2.qrd");
        // The new view goes to the end with number 5; the freed number 1 is not given out again.
        EXPECT_EQ(tools.ViewAt(4)->ViewNumber(), 5);
        // The reference named view must not be used past this loop, since the view it stands for
        // is closed here.
        while (tools.ViewCount() != 0) {
            const std::size_t before = tools.ViewCount();
            tools.ViewAt(0)->item<QPushButton>(CFilterView::IDC_CLOSE)->click();
            QApplication::processEvents();
            // Also ends the loop: a click that closed nothing would otherwise repeat for ever.
            ASSERT_EQ(tools.ViewCount(), before - 1);
        }
        chooser.answers = {first};
        main_frame_run::Trigger(menu, main_cmd::FilterAndView);
        ASSERT_EQ(tools.ViewCount(), 1u);
        EXPECT_EQ(tools.ViewAt(0)->ViewNumber(), 0);
        // Cancelled: 0. Confirmed with the box ticked: still 0 on opening. Opened once more: 1.
        // Only three entries also means that OpenDataFileFiltered showed no header dialog.
        EXPECT_EQ(readSettingsShown, (std::vector<std::int32_t>{0, 0, 1})) << "the frame keeps the choice";
    }), 0);
}

TEST_F(FramePostToolsTest, FilteringTheCurrentFileOpensTheMainWindowsDataFileWithoutAsking)
{
    TAG_MEAS_HEADER recorded{};
    recorded.averagingUnit = MEAS_AVERAGING_MICROSECONDS;
    recorded.averagingUs = 1000000; // the main window's header dialog takes it back
    QrdWriter qrd(2, recorded);
    qrd.Add(Hit(1000, 0, 0));
    const auto file = qrd.Save(home / "current.qrd");
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        auto& menu = *frame.findChild<CMainMenu*>();
        int headers = 0;
        DialogRunner::ScopedScript header("CFileHeaderDlg", [&](QDialog& d) {
            ++headers;
            return DialogRunner::pressOk(d);
        });
        host.LoadDataFile(file, 0, 0);
        ASSERT_EQ(app.Kernel().m_bDataLoaded.load(), 1);
        // One header on loading proves that the script catches this dialog, which gives the
        // unchanged count after the filter command its meaning.
        ASSERT_EQ(headers, 1);
        main_frame_run::Trigger(menu, main_cmd::FilterCurrentFile);
        EXPECT_EQ(headers, 1) << "no header asked again";
        ASSERT_EQ(host.PostTools()->ViewCount(), 1u);
        EXPECT_EQ(host.PostTools()->ViewAt(0)->DataFile(), file);
    }), 0);
}

// A data file of the project: Edit in the workspace opens it in a filter view of its own
// without asking for its header again; a second Edit brings up the same view.
TEST_F(FramePostToolsTest, EditOnAProjectsDataFileOpensItInAFilterView)
{
    QrdWriter qrd(2);
    qrd.Add(Hit(1000, 0, 0));
    qrd.Add(Hit(1001, 0, 1));
    qrd.Add(Hit(1002, 0, 1));
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp&, CMainFrame& frame, MainFrameHost& host) {
        DialogRunner::ScopedScript create("CNewProjectDlg", [](QDialog& d) {
            QTest::keyClicks(static_cast<CNewProjectDlg&>(d).item<QLineEdit>(CNewProjectDlg::IDC_NAME), "Tank");
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::CreateProject);
        // The recording goes into the folder named after the project, so it is saved only once the
        // project has been created.
        const auto file = qrd.Save(home / "Tank" / "rec.qrd");
        auto* pane = frame.findChild<CProjectTreeDlg*>();
        ASSERT_NE(pane, nullptr);
        QTreeWidget* tree = pane->Tree();
        ASSERT_GE(tree->topLevelItemCount(), 1);
        chooser.answers = {file};
        // Insert works on the current item, so the data group is selected first; the file then
        // appears as its child.
        tree->setCurrentItem(tree->topLevelItem(0));
        pane->OnCommand(CProjectTreeDlg::ID_INSERT);
        ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
        QTreeWidgetItem* item = tree->topLevelItem(0)->child(0);
        EXPECT_EQ(item->text(0), "rec.qrd");

        int headers = 0;
        // OK is pressed even though no header is expected: an unwanted dialog is then counted and
        // does not hold up the test.
        DialogRunner::ScopedScript header("CFileHeaderDlg", [&](QDialog& d) {
            ++headers;
            return DialogRunner::pressOk(d);
        });
        tree->setCurrentItem(item);
        pane->OnCommand(CProjectTreeDlg::ID_EDIT);
        FramePostTools& tools = *host.PostTools();
        ASSERT_EQ(tools.ViewCount(), 1u);
        CFilterView& view = *tools.ViewAt(0);
        EXPECT_EQ(view.DataFile(), file);
        EXPECT_TRUE(view.isVisible());
        EXPECT_EQ(view.Model().Rows(), 3);
        EXPECT_EQ(headers, 0) << "the project names the file: no header is asked";
        RenderForLooking(view, home, "filter-view-of-a-project-file");

        view.showMinimized();
        // The tree's current item has not changed, so this Edit names the same file again.
        pane->OnCommand(CProjectTreeDlg::ID_EDIT);
        EXPECT_EQ(tools.ViewCount(), 1u);
        EXPECT_FALSE(view.isMinimized()) << "the view showing the file comes up";
    }), 0);
}

} // namespace
