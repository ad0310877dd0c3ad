// The location set-up over the program's own services: the kernel's channels and messages,
// the application's attenuation table and the program's file prompts.

#include "LocManagerRig.h"
#include "SetupRig.h"
#include "TempDir.h"
#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/lib/KernelFactory.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/FrameLocSetup.h"
#include "main/frame/desktop/FrameGraphServices.h"
#include "main/locsetup/CClusterSetupDlg.h"
#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/CLocFilterDlg.h"
#include "main/locsetup/CAttenTableDlg.h"
#include "main/locsetup/CVelocityDlg.h"
#include "main/locsetup/model/CKernelLocSetupView.h"
#include "main/frame/app/MainAppAttenTable.h"
#include "main/frame/app/ProgramLocSetupHost.h"
#include "platform/LoopMessenger.h"
#include "platform/MemoryProfileStore.h"
#include "platform/RecordingSoundPlayer.h"
#include "tests/main/frame/ScriptedFileChooser.h"

#include <QComboBox>
#include <QMainWindow>
#include <QTreeWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The adapter's answers are compared with those of the kernel it wraps, not with fixed values, and
// then a real dialog is run over it.
TEST(CKernelLocSetupView, TheVelocityDialogListsTheKernelsChannels)
{
    TempDir dir;
    // The factory gets plain pointers to the messenger and the prompt, so both are declared before
    // it and outlive it.
    plat::LoopMessenger messenger;
    plat::ScriptedPrompt prompt;
    KernelFactory::Options options;
    options.messenger = &messenger;
    options.prompt = &prompt;
    options.currentFolder = dir.path();
    KernelFactory factory(options);
    CKernel& kernel = factory.Kernel();
    // The configuration file does not exist in the fresh folder; the kernel is still expected to
    // start.
    ASSERT_EQ(kernel.InitKernel(1, dir / "none.cfg", ""), 1);
    // Two boards of four channels.
    kernel.GetHardPtr()->SetBoardTables({3, 4}, {3, 4}, {4, 4}, {1, 1}, {0, 0}, {0, 0});
    // The channels are rebuilt after the board tables are in place: two boards of four make the 8
    // passed here.
    kernel.GetHardPtr()->RebuildChannels(8);
    CKernelLocSetupView adapter(kernel);
    ASSERT_EQ(adapter.H_GetMaxChannel(), kernel.H_GetMaxChannel());
    // Channel 5 is used below, so the comparison makes sense only with more than five channels.
    ASSERT_GT(adapter.H_GetMaxChannel(), 5u);
    EXPECT_EQ(adapter.GetContrVersion(), kernel.GetContrVersion());
    EXPECT_EQ(adapter.LengthUnitKind(), int(kernel.GetHardPtr()->GetLengthUnit()));
    // The channel, the suffix and the two further arguments all differ, so an adapter that swapped
    // them could be noticed.
    EXPECT_EQ(adapter.H_GetChanString(2, 3, 1, -1), kernel.H_GetChanString(2, 3, 1, -1));
    EXPECT_EQ(adapter.H_GetChannelColor(1), kernel.H_GetChannelColor(1));
    EXPECT_EQ(adapter.H_IsBoardEqual(0, 1), kernel.H_IsBoardEqual(0, 1));
    // Channel 5 lies on the second board of four and channel 0 on the first, while the pair before
    // shares a board. Both outcomes are thus compared.
    EXPECT_EQ(adapter.H_IsBoardEqual(0, 5), kernel.H_IsBoardEqual(0, 5));
    EXPECT_EQ(adapter.GetSystemType(), kernel.GetSystemType());
    EXPECT_EQ(adapter.IsEnableParametChan(0), kernel.IsEnableParametChan(0));

    FakeLocSetupHost host;
    LocSetupEnvironment env{adapter, host, sorvikStrings(), prompt};
    CVelocityDlg dialog(env);
    // Set before initDialog, which fills the channel boxes from this count.
    dialog.m_nChannels = adapter.H_GetMaxChannel();
    dialog.initDialog();
    const auto* first = dialog.item<QComboBox>(CVelocityDlg::IDC_FIRST);
    ASSERT_EQ(std::uint32_t(first->count()), kernel.H_GetMaxChannel());
    EXPECT_EQ(first->itemText(1).toStdString(), kernel.H_GetChanString(1, 0, 1, -1));

    // A file that cannot be opened is reported in the kernel's own box (shown on the
    // kernel's UI thread, here the messenger's).
    const std::size_t asked = prompt.count();
    EXPECT_FALSE(dialog.LoadVfg((dir / "missing.vfg").string(), true));
    // LoadVfg may return before the box has been shown, so messages are pumped until the prompt
    // has one question more than before, for at most 10000 ms.
    ASSERT_TRUE(messenger.waitPumping([&] { return prompt.count() == asked + 1; }, 10000));
    EXPECT_NE(prompt.questions().back().text.find("missing.vfg"), std::string::npos);
}

// The services belong to the fixture and the application to the test body, so the application is
// destroyed before the objects its options point to.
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

// The dialog sorts the pairs by their first value: (3, 60), (1, 80) are shown as 1, 80, 3, 60.
TEST_F(ApplicationServicesTest, TheAttenuationDialogEditsTheApplicationsTable)
{
    auto app = MakeApp();
    MainAppAttenTable table(*app);
    const float pairs[] = {3.0f, 60.0f, 1.0f, 80.0f};
    // The count goes first, because the table is passed as a bare pointer that says nothing of its
    // length.
    app->SetAttenCount(2);
    app->SetAttenTable(pairs);
    ProgramLocSetupHost host(app->Prompts(), nullptr);
    FakeLocSetupKernel kernel;
    CAttenTableDlg dialog(sorvikStrings(), table, host, kernel, &prompt);
    dialog.initDialog();
    EXPECT_EQ(dialog.Table().Pairs(), (std::vector<float>{1, 80, 3, 60}));
    // Add inserts a pair of zeros, which sorts to the front. OK then writes the table back with
    // three pairs.
    QTest::mouseClick(dialog.item<QPushButton>(CAttenTableDlg::IDC_ADD), Qt::LeftButton);
    ASSERT_EQ(DialogRunner::pressOk(dialog), plat::IDOK);
    ASSERT_EQ(app->GetAttenCount(), 3);
    // Six floats hold exactly three pairs. The assertion on the count above stops the test before
    // a larger table could be copied past the end.
    float copy[6] = {};
    app->GetAttenTable(copy);
    EXPECT_EQ(std::vector<float>(copy, copy + 6), (std::vector<float>{0, 0, 1, 80, 3, 60}));
}

TEST_F(ApplicationServicesTest, SavingAsksBeforeOverwritingOnlyWhereTheDialogWantsIt)
{
    auto app = MakeApp();
    ProgramLocSetupHost host(app->Prompts(), nullptr);
    // The file must exist already, or there would be nothing to ask about.
    TempDir::WriteAll(dir / "old.vfg", {1});
    chooser.answers = {dir / "old.vfg", dir / "old.vfg"};
    prompt.queueAnswer(plat::IDYES);
    EXPECT_EQ(host.PromptFileName(false, "Velocity (*.vfg)|*.vfg||", "vfg", true, {}), dir / "old.vfg");
    EXPECT_EQ(prompt.count(), 1u);
    EXPECT_EQ(host.PromptFileName(false, "Text files (*.txt)|*.txt||", "txt", false, {}), dir / "old.vfg");
    // Still one question: the same existing file was accepted in silence, because this request did
    // not want the check.
    EXPECT_EQ(prompt.count(), 1u);
    ASSERT_EQ(chooser.calls.size(), 2u);
    EXPECT_FALSE(chooser.calls[0].open);
    EXPECT_EQ(chooser.calls[1].extension, "txt");
    // Both prepared answers have been used up, so the chooser counts as cancelled and no path
    // comes back.
    EXPECT_FALSE(host.PromptFileName(true, "Text files (*.txt)|*.txt||", "txt", false, {}).has_value());
}

// The set-up as the program installs it beside its location manager: the manager's editors
// over the application's kernel and prompts, with the maps' legend in the frame's services.
TEST_F(ApplicationServicesTest, TheProgramsSetUpIsTheLocationManagersEditorAndKeepsTheMapsLegend)
{
    auto app = MakeApp();
    QMainWindow window;
    FrameGraphServices graphs(window, app->Messages());
    FrameLocSetup setup(*app, graphs, &window);
    LocManagerRig rig(16, prompt);

    // A scheme of two linear groups with a legend of its own, written by the set-up's writer.
    SetupRig writer;
    // The writer is a rig of its own and serves only to produce the file. The set-up under test
    // meets its groups and its cell width of 330 by reading them.
    ASSERT_TRUE(writer.SaveTwoLinearGroups(dir / "two.lfg"));

    // Opened by name: the groups run and the maps read the file's legend.
    ASSERT_TRUE(rig.manager.OpenLocation(setup.ConfigEditor(), (dir / "two.lfg").string(), false));
    ASSERT_EQ(rig.manager.GroupCount(), 2u);
    EXPECT_EQ(graphs.ClusterSettings().cellWidth, 330);

    // A linear scheme dialog joins the set-up already installed.
    struct LinearDetailsFake : ILinearDetailsEditor {
        // Notes the length it is given and answers as cancelled, so the group keeps its details
        // and the set-up can still close with OK.
        bool Edit(LinearDetails& details) override
        {
            lengths.push_back(details.lengthMm);
            return false;
        }
        std::vector<std::int32_t> lengths;
    } linear;
    LocDetailsEditors details;
    details.linear = &linear;
    // Passed in after the set-up has already opened a file, so the editor must use the new dialogs
    // from its next run on.
    setup.SetSchemeEditors(details, {});

    // Edited: the set-up lists the groups, Details reaches the joined dialog, the legend
    // change reaches the maps on OK.
    int rows = -1;
    // Registered ahead of the edit because the settings dialog opens inside the set-up's script.
    DialogRunner::ScopedScript settings("CClusterSetupDlg", [](QDialog& d) {
        auto& dialog = static_cast<CClusterSetupDlg&>(d);
        Type(dialog.item<QLineEdit>(CClusterSetupDlg::IDC_LENGTH), "444");
        return DialogRunner::pressOk(dialog);
    });
    DialogRunner::ScopedScript edit("CLinearLocSetupDlg", [&rows](QDialog& d) {
        auto& dialog = static_cast<CLinearLocSetupDlg&>(d);
        rows = dialog.GroupList()->topLevelItemCount();
        QTreeWidget* list = dialog.GroupList();
        // The click makes the second group current, and Details works on the current group.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
        QTest::mouseClick(dialog.item<QPushButton>(CLinearLocSetupDlg::IDC_DETAILS), Qt::LeftButton);
        dialog.OnClusterSettings();
        return DialogRunner::pressOk(dialog);
    });
    ASSERT_TRUE(rig.manager.EditLocalCfg(setup.ConfigEditor()));
    EXPECT_EQ(rows, 2);
    // One call with 2000, the second group's length: Details went to the joined dialog for the
    // selected row alone.
    EXPECT_EQ(linear.lengths, std::vector<std::int32_t>{2000});
    EXPECT_EQ(graphs.ClusterSettings().cellWidth, 444);

    // The filter of a running group through the filter dialog.
    DialogRunner::ScopedScript filter("CLocFilterDlg", [](QDialog& d) {
        auto& dialog = static_cast<CLocFilterDlg&>(d);
        dialog.checkItem(CLocFilterDlg::IDC_SAVE, true);
        Type(dialog.item<QLineEdit>(CLocFilterDlg::IDC_OUTPUT), "south");
        return DialogRunner::pressOk(dialog);
    });
    std::string output;
    // Index 1 is the second running group. The typed "south" comes back with its extension.
    EXPECT_EQ(rig.manager.FilterGroup(setup.FilterEditor(), 1, &output), 1);
    EXPECT_EQ(output, "south.qrd");
    DialogRunner::clearScripts();
}

} // namespace
