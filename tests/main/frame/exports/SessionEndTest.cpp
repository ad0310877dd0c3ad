// The desktop session ends the operator's program (SIGTERM sent to the running program) while a
// box, a file dialog or a long export is up: the program ends by itself within seconds, asks
// nothing, and an export it had not finished leaves the earlier export of the name as it was.
#include "FrameFilesFixture.h"
#include "SessionEndSignal.h"

#include "common/TagMeasHeader.h"
#include "common/ui/CLoadProgressDlg.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "kernel/core/CKernel.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/pages/CNewProjectDlg.h"
#include "main/frame/pages/CSelectDirDlg.h"

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>


namespace {

// The export writes the hit group with every column, as the operator sets it.
void ExportEveryHitColumn(CMainApp& program)
{
    std::uint8_t* info = program.Kernel().H_GetExportInfo();
    ASSERT_NE(info, nullptr);
    for (int group = 0; group < 5; ++group)
        for (int word = 0; word < 64; ++word) {
            const std::uint32_t on = group == 0 ? 1 : 0;
            std::memcpy(info + 8 + 256 * group + 4 * word, &on, 4);
        }
}

bool ProgressShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<CLoadProgressDlg*>(widget) != nullptr && widget->isVisible())
            return true;
    return false;
}

template <typename Window>
bool Shown()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<Window*>(widget) != nullptr && widget->isVisible())
            return true;
    return false;
}

std::vector<std::string> HiddenFiles(const fs::path& folder)
{
    std::vector<std::string> hidden;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().front() == '.')
            hidden.push_back(entry.path().filename().string());
    return hidden;
}

class SessionEndTest : public FrameFilesTest {
protected:
    struct State {
        const char* what;
        int command;
        std::function<bool()> reached;
        // The desktop's own file dialog and boxes, or the test's answers (Yes to writing over
        // the earlier export).
        bool desktopDialogs;
        std::function<void(CMainApp&)> prepare;
    };

    // Runs the program with the desktop's own boxes; the command runs once the main window
    // shows, and SIGTERM comes as soon as the state is reached. The program's exit code, or
    // -1 when it did not end by itself within a minute.
    int EndSessionIn(const State& state, bool& reached)
    {
        CMainApp::Options options;
        options.commandLine = "/p";
        options.chooser = state.desktopDialogs ? nullptr : &chooser;
        options.prompt = state.desktopDialogs ? nullptr : &prompt;
        if (!state.desktopDialogs)
            prompt.queueAnswer(plat::IDYES);
        options.currentFolder = home.path();
        CMainApp program(std::move(options));
        SessionEndSignal signal(state.reached);
        QTimer::singleShot(0, [&] {
            CMainFrame* frame = program.MainFrame();
            ASSERT_NE(frame, nullptr);
            auto* menu = frame->findChild<CMainMenu*>();
            ASSERT_NE(menu, nullptr);
            if (state.prepare)
                state.prepare(program);
            signal.start();
            Trigger(*menu, state.command);
        });
        const int code = program.Run();
        signal.finish();
        reached = signal.sent();
        return signal.hung() ? -1 : code;
    }
};

TEST_F(SessionEndTest, TheProgramEndsByItselfWithABoxADialogOrAnExportUp)
{
    const std::vector<std::uint8_t> earlierExport(300000, 'e');
    TempDir::WriteAll(home / "big.qrd", HitsDataFile(3, 300000));
    TempDir::WriteAll(home / "big_AE.txt", earlierExport);
    const State states[] = {
        {"the exit question", main_cmd::Exit, [] { return Shown<QMessageBox>(); }, true, nullptr},
        {"File > Open's file dialog", main_cmd::DataOpen, [] { return Shown<QFileDialog>(); }, true, nullptr},
        {"an export over an earlier one", main_cmd::ExportData, ProgressShown, false, ExportEveryHitColumn},
    };
    for (const State& state : states) {
        chooser.picks = {home / "big.qrd", home / "big_AE.txt"};
        bool reached = false;
        EXPECT_EQ(EndSessionIn(state, reached), 0) << state.what;
        EXPECT_TRUE(reached) << state.what;
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(widget->isVisible()) << state.what << ": " << widget->metaObject()->className();
        EXPECT_TRUE(TempDir::ReadAll(home / "big_AE.txt") == earlierExport) << state.what;
        EXPECT_TRUE(HiddenFiles(home.path()).empty()) << state.what;
    }
}

// The session ends while a project is open: the program closes it into its project file as
// any exit does, and ends by itself without a box. Only a save under way when the signal came
// is dropped, not the ones of the program's own end.
TEST_F(SessionEndTest, AnOpenProjectIsSavedIntoItsFileAsAtAnyExit)
{
    const fs::path folder = home / "Tank";
    std::size_t askedBefore = 0;
    const auto createProject = [&](CMainApp& program) {
        DialogRunner::ScopedScript browse("CSelectDirDlg", [&](QDialog& d) {
            auto& chooser = static_cast<CSelectDirDlg&>(d);
            chooser.FolderEdit()->setText(QString::fromStdString(home.path().string()));
            chooser.OnSelect();
            return plat::IDCANCEL;
        });
        DialogRunner::ScopedScript create("CNewProjectDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CNewProjectDlg&>(d);
            QTest::keyClicks(dialog.item<QLineEdit>(CNewProjectDlg::IDC_NAME), "Tank");
            dialog.OnBrowse();
            return DialogRunner::pressOk(d);
        });
        auto* menu = program.MainFrame()->findChild<CMainMenu*>();
        ASSERT_NE(menu, nullptr);
        Trigger(*menu, main_cmd::CreateProject);
        ASSERT_TRUE(fs::is_directory(folder));
        ASSERT_FALSE(fs::exists(folder / "Tank.zvp")) << "a project is written when it closes";
        askedBefore = prompt.count();
    };
    const State state{"an open project", main_cmd::ProjectWorkspace, [] { return true; }, false, createProject};
    bool reached = false;
    EXPECT_EQ(EndSessionIn(state, reached), 0);
    EXPECT_TRUE(reached);
    ASSERT_TRUE(fs::exists(folder / "Tank.zvp"));
    EXPECT_EQ(fs::file_size(folder / "Tank.zvp"), 96u + 636u + 6u * 520u);
    EXPECT_EQ(prompt.count(), askedBefore) << "no box at the session's end";
    EXPECT_TRUE(HiddenFiles(folder).empty());
}

} // namespace
