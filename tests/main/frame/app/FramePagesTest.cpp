// The page manager and the data-file recovery as the operator reaches them: from the main
// window's menu of the running program, the dialogs answered by scripts, the file dialogs by
// a chooser of the test's own.
#include "common/ui/DialogRunner.h"
#include "kernel/core/IFileChooser.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/pages/CPageManDlg.h"
#include "tests/main/frame/files/DataFileBuilder.h"

#include "TempDir.h"
#include "kernel/core/CKernel.h"
#include "kernel/lib/KernelFactory.h"
#include "platform/ScriptedPrompt.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>

namespace {

namespace fs = std::filesystem;

// Hands out the queued paths in order; cancels once they are used up.
class QueuedChooser : public IFileChooser {
public:
    bool chooseFile(bool, const std::string&, const std::string&, fs::path& path) override
    {
        ++shown;
        if (picks.empty())
            return false;
        path = picks.front();
        picks.pop_front();
        return true;
    }
    std::deque<fs::path> picks;
    int shown = 0;
};

class FramePagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the X server";
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.path().string()));
        plat::ScriptedPrompt quiet;
        KernelFactory::Options kernelOptions;
        kernelOptions.prompt = &quiet;
        KernelFactory factory(kernelOptions);
        ASSERT_NE(factory.Kernel().InitKernel(1, {}, {}), 0);
        ASSERT_EQ(factory.Kernel().DoSaveConfig(home / "sorvik.cfg"), 1);
    }

    // Runs the program with its frame shown, calls body, then closes the frame.
    void RunProgram(const std::function<void(CMainFrame&, CMainMenu&)>& body)
    {
        CMainApp::Options options;
        options.commandLine = "/p";
        options.prompt = &prompt;
        options.chooser = &chooser;
        options.currentFolder = home.path();
        CMainApp program(std::move(options));
        QTimer::singleShot(0, [&] {
            CMainFrame* frame = program.MainFrame();
            ASSERT_NE(frame, nullptr);
            auto* menu = frame->findChild<CMainMenu*>();
            ASSERT_NE(menu, nullptr);
            body(*frame, *menu);
            prompt.queueAnswer(plat::IDYES);  // "Are you sure you want to exit?"
            frame->close();
        });
        program.Run();
    }

    static void Trigger(CMainMenu& menu, int id)
    {
        menu.UpdateActions();
        QAction* action = menu.Action(id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
    }

    TempDir home;
    plat::ScriptedPrompt prompt{plat::IDNO};
    QueuedChooser chooser;
};

TEST_F(FramePagesTest, PageManagerFromTheMenuRenamesAndAddsPagesOnThePageBar)
{
    RunProgram([&](CMainFrame& frame, CMainMenu& menu) {
        auto* tabs = frame.findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(frame.Pages().Count(), 1);
        DialogRunner::ScopedScript script("CPageManDlg", [](QDialog& d) {
            auto& dialog = static_cast<CPageManDlg&>(d);
            dialog.SelectPage(0);
            dialog.OnCommand(CPageManDlg::ID_PAGE_RENAME);
            QApplication::processEvents();
            auto* editor = dialog.Tree()->viewport()->findChild<QLineEdit*>();
            if (editor == nullptr)
                return DialogRunner::pressCancel(d);
            editor->setText("Vessel");
            DialogRunner::pressOk(d);  // ends the edit
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            dialog.OnCommand(CPageManDlg::ID_PAGE_ADD);
            QApplication::processEvents();
            editor = dialog.Tree()->viewport()->findChild<QLineEdit*>();
            if (editor == nullptr)
                return DialogRunner::pressCancel(d);
            editor->setText("Nozzles");
            DialogRunner::pressOk(d);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QImage image(d.size(), QImage::Format_ARGB32);
            d.render(&image);
            image.save("/tmp/w24-pageman.png");
            return DialogRunner::pressOk(d);
        });
        Trigger(menu, 32926);
        ASSERT_EQ(frame.Pages().Count(), 2);
        EXPECT_EQ(frame.Pages().Name(0), u"Vessel");
        EXPECT_EQ(frame.Pages().Name(1), u"Nozzles");
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), "Vessel");
        EXPECT_EQ(tabs->tabText(1), "Nozzles");
        frame.grab().save("/tmp/w24-pagebar.png");
    });
}

TEST_F(FramePagesTest, RecoveringACleanFileReportsNoErrorsAndWritesNothing)
{
    DataFileBuilder file{4};
    for (const auto& [kind, length] : {std::pair{5, 52}, {0, 44}, {1, 28}, {3, 20}})
        file.Add(static_cast<std::uint16_t>(kind), static_cast<std::uint16_t>(length), 3);
    const fs::path source = home / "clean.qrd";
    TempDir::WriteAll(source, file.bytes);
    chooser.picks = {source, home / "copy.qrd"};
    RunProgram([&](CMainFrame&, CMainMenu& menu) {
        const std::size_t before = prompt.questions().size();
        Trigger(menu, 32782);
        const auto asked = prompt.questions();
        ASSERT_EQ(asked.size(), before + 1);
        EXPECT_EQ(asked.back().text, "No errors found in file " + source.string() + ".");
        EXPECT_EQ(chooser.shown, 1) << "no target is asked for";
    });
    EXPECT_FALSE(fs::exists(home / "copy.qrd"));
}

} // namespace
