// The location set-up over the program's own services: the kernel's channels and messages,
// the application's attenuation table and the program's file prompts.

#include "LocSetupFakes.h"
#include "TempDir.h"
#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/lib/KernelFactory.h"
#include "main/frame/app/CMainApp.h"
#include "main/locsetup/CAttenTableDlg.h"
#include "main/locsetup/CVelocityDlg.h"
#include "main/locsetup/KernelLocSetupAdapter.h"
#include "main/locsetup/MainAppAttenTable.h"
#include "main/locsetup/ProgramLocSetupHost.h"
#include "platform/LoopMessenger.h"
#include "platform/MemoryProfileStore.h"
#include "platform/RecordingSoundPlayer.h"
#include "tests/main/frame/ScriptedFileChooser.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(KernelLocSetupAdapter, TheVelocityDialogListsTheKernelsChannels)
{
    TempDir dir;
    plat::LoopMessenger messenger;
    plat::ScriptedPrompt prompt;
    KernelFactory::Options options;
    options.messenger = &messenger;
    options.prompt = &prompt;
    options.currentFolder = dir.path();
    KernelFactory factory(options);
    CKernel& kernel = factory.Kernel();
    ASSERT_EQ(kernel.InitKernel(1, dir / "none.cfg", ""), 1);
    kernel.GetHardPtr()->SetBoardTables({3}, {3}, {4}, {1}, {0}, {0});
    kernel.GetHardPtr()->RebuildChannels(4);
    KernelLocSetupAdapter adapter(kernel);
    ASSERT_EQ(adapter.H_GetMaxChannel(), kernel.H_GetMaxChannel());
    ASSERT_GT(adapter.H_GetMaxChannel(), 1u);
    EXPECT_EQ(adapter.GetContrVersion(), kernel.GetContrVersion());
    EXPECT_EQ(adapter.LengthUnitKind(), int(kernel.GetHardPtr()->GetLengthUnit()));

    FakeLocSetupHost host;
    LocSetupEnvironment env{adapter, host, sorvikStrings(), prompt};
    CVelocityDlg dialog(env);
    dialog.m_nChannels = adapter.H_GetMaxChannel();
    dialog.initDialog();
    const auto* first = dialog.item<QComboBox>(CVelocityDlg::IDC_FIRST);
    ASSERT_EQ(std::uint32_t(first->count()), kernel.H_GetMaxChannel());
    EXPECT_EQ(first->itemText(1).toStdString(), kernel.H_GetChanString(1, 0, 1, -1));

    // A file that cannot be opened is reported in the kernel's own box (shown on the
    // kernel's UI thread, here the messenger's).
    const std::size_t asked = prompt.count();
    EXPECT_FALSE(dialog.LoadVfg((dir / "missing.vfg").string(), true));
    ASSERT_TRUE(messenger.waitPumping([&] { return prompt.count() == asked + 1; }, 10000));
    EXPECT_NE(prompt.questions().back().text.find("missing.vfg"), std::string::npos);
}

class ApplicationServicesTest : public ::testing::Test {
protected:
    std::unique_ptr<CMainApp> MakeApp()
    {
        CMainApp::Options options;
        options.profile = &profile;
        options.prompt = &prompt;
        options.chooser = &chooser;
        options.currentFolder = dir.path();
        options.programFolder = dir.path();
        options.soundPlayer = &sounds;
        return std::make_unique<CMainApp>(std::move(options));
    }

    TempDir dir;
    plat::MemoryProfileStore profile;
    plat::ScriptedPrompt prompt;
    ScriptedFileChooser chooser;
    plat::RecordingSoundPlayer sounds;
};

TEST_F(ApplicationServicesTest, TheAttenuationDialogEditsTheApplicationsTable)
{
    auto app = MakeApp();
    MainAppAttenTable table(*app);
    const float pairs[] = {3.0f, 60.0f, 1.0f, 80.0f};
    app->SetAttenCount(2);
    app->SetAttenTable(pairs);
    ProgramLocSetupHost host(app->Prompts(), nullptr);
    FakeLocSetupKernel kernel;
    CAttenTableDlg dialog(sorvikStrings(), table, host, kernel, &prompt);
    dialog.initDialog();
    EXPECT_EQ(dialog.Table().Pairs(), (std::vector<float>{1, 80, 3, 60}));
    QTest::mouseClick(dialog.item<QPushButton>(CAttenTableDlg::IDC_ADD), Qt::LeftButton);
    ASSERT_EQ(DialogRunner::pressOk(dialog), plat::IDOK);
    ASSERT_EQ(app->GetAttenCount(), 3);
    float copy[6] = {};
    app->GetAttenTable(copy);
    EXPECT_EQ(std::vector<float>(copy, copy + 6), (std::vector<float>{0, 0, 1, 80, 3, 60}));
}

TEST_F(ApplicationServicesTest, SavingAsksBeforeOverwritingOnlyWhereTheDialogWantsIt)
{
    auto app = MakeApp();
    ProgramLocSetupHost host(app->Prompts(), nullptr);
    TempDir::WriteAll(dir / "old.vfg", {1});
    chooser.answers = {dir / "old.vfg", dir / "old.vfg"};
    prompt.queueAnswer(plat::IDYES);
    EXPECT_EQ(host.PromptFileName(false, "Velocity (*.vfg)|*.vfg||", "vfg", true), dir / "old.vfg");
    EXPECT_EQ(prompt.count(), 1u);
    EXPECT_EQ(host.PromptFileName(false, "Text files (*.txt)|*.txt||", "txt", false), dir / "old.vfg");
    EXPECT_EQ(prompt.count(), 1u);
    ASSERT_EQ(chooser.calls.size(), 2u);
    EXPECT_FALSE(chooser.calls[0].open);
    EXPECT_EQ(chooser.calls[1].extension, "txt");
    EXPECT_FALSE(host.PromptFileName(true, "Text files (*.txt)|*.txt||", "txt", false).has_value());
}

} // namespace
