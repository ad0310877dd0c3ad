// The page manager and the data-file recovery as the operator reaches them: from the main
// window's menu of the running program, the dialogs answered by scripts, the file dialogs by
// a chooser of the test's own.
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/FramePostWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/pages/CPageManDlg.h"
#include "main/location/CLocalMan.h"
#include "main/post/windows/CPostMan.h"
#include "tests/main/frame/exports/FrameFilesFixture.h"
#include "tests/main/frame/files/DataFileBuilder.h"
#include "tests/main/frame/PageManScript.h"
#include "SaveRendering.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTreeWidget>

namespace {

using FramePagesTest = FrameFilesTest;

// Runs the page manager and the data-file recovery from the main window's menu and checks what
// each leaves behind. A script edits the pages inside the dialog and confirms it; the frame's page
// list, the tab strip and the page counts of the location and post-processing managers must then
// agree with the edit. The recovery test writes its file before the run, then checks the message,
// the number of file dialogs and the folder. Scripts and chooser answers must be in place before
// the command is triggered.
TEST_F(FramePagesTest, PageManagerFromTheMenuRenamesAndAddsPagesOnThePageBar)
{
    RunProgram([&](CMainApp&, CMainFrame& frame, CMainMenu& menu) {
        auto* tabs = frame.findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(frame.Pages().Count(), 1);
        DialogRunner::ScopedScript script("CPageManDlg", [](QDialog& d) {
            auto& dialog = static_cast<CPageManDlg&>(d);
            dialog.SelectPage(0);
            // Renaming acts on the page selected above. If either step fails the dialog is
            // cancelled, so the modal call returns and the page count below reports the failure.
            if (!NamePage(dialog, CPageManDlg::ID_PAGE_RENAME, "Vessel") ||
                !NamePage(dialog, CPageManDlg::ID_PAGE_ADD, "Nozzles"))
                return DialogRunner::pressCancel(d);
            SaveRendering(d, RenderPath("w24-pageman.png"));
            return DialogRunner::pressOk(d);
        });
        Trigger(menu, main_cmd::PageManager);
        ASSERT_EQ(frame.Pages().Count(), 2);
        EXPECT_EQ(frame.Pages().Name(0), u"Vessel");
        EXPECT_EQ(frame.Pages().Name(1), u"Nozzles");
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), "Vessel");
        EXPECT_EQ(tabs->tabText(1), "Nozzles");
        // Lets the pending layout of the changed tab strip run, because the widths are measured
        // next.
        QApplication::processEvents();
        EXPECT_GT(tabs->width(), frame.width() / 2) << "the strip spans the bar";
        EXPECT_LE(tabs->tabRect(1).right(), tabs->width()) << "every tab shows";
        frame.grab().save(RenderPath("w24-pagebar.png"));
    });
}

// The location groups and the post-processing windows made after the page manager ran are
// placed among the pages it left.
TEST_F(FramePagesTest, ThePagesLeftByThePageManagerReachTheLocationAndPostProcessingManagers)
{
    RunProgram([&](CMainApp& program, CMainFrame& frame, CMainMenu& menu) {
        auto* host = dynamic_cast<MainFrameHost*>(program.Frame());
        ASSERT_NE(host, nullptr);
        DialogRunner::ScopedScript script("CPageManDlg", [](QDialog& d) {
            auto& dialog = static_cast<CPageManDlg&>(d);
            dialog.SelectPage(0);
            if (!NamePage(dialog, CPageManDlg::ID_PAGE_ADD, "Nozzles") ||
                !NamePage(dialog, CPageManDlg::ID_PAGE_ADD, "Valves"))
                return DialogRunner::pressCancel(d);
            return DialogRunner::pressOk(d);
        });
        Trigger(menu, main_cmd::PageManager);
        ASSERT_EQ(frame.Pages().Count(), 3);
        // One page at the start and two added make three, and both managers must have been told
        // the new count.
        EXPECT_EQ(host->Location()->Manager().PageCount(), 3u);
        EXPECT_EQ(host->PostWindows()->PostMan().PageCount(), 3);
    });
}

TEST_F(FramePagesTest, RecoveringACleanFileReportsNoErrorsAndWritesNothing)
{
    DataFileBuilder file{4};
    for (const auto& [kind, length] : {std::pair{5, 52}, {0, 44}, {1, 28}, {3, 20}})
        file.Add(static_cast<std::uint16_t>(kind), static_cast<std::uint16_t>(length), 3);
    const fs::path source = home / "clean.qrd";
    TempDir::WriteAll(source, file.bytes);
    // The second pick would be the target of a recovered copy. It is there to stay unused: one
    // dialog shown and no copy.qrd prove that nothing was written.
    chooser.picks = {source, home / "copy.qrd"};
    RunProgram([&](CMainApp&, CMainFrame&, CMainMenu& menu) {
        // Counted before the command, so questions asked while the program started do not matter.
        const std::size_t before = prompt.questions().size();
        Trigger(menu, main_cmd::RecoverDataFile);
        const auto asked = prompt.questions();
        ASSERT_EQ(asked.size(), before + 1);
        EXPECT_EQ(asked.back().text, "No errors found in file " + source.string() + ".");
        EXPECT_EQ(chooser.shown, 1) << "no target is asked for";
    });
    EXPECT_FALSE(fs::exists(home / "copy.qrd"));
}

} // namespace
