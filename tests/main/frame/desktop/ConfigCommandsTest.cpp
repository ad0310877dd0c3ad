/*
 * Drives the frame's commands for opening, saving and creating a configuration against a fake
 * kernel, a scripted prompt and a scripted host for the dialogs. A test makes the frame, queues
 * the answers, runs the command and compares three places: the frame's windows and measurement
 * header, what the kernel recorded, and what the host recorded. Answers must be queued first,
 * because the command takes them while it runs. A refused or abandoned open or save has to leave
 * the configuration path in the header as it was.
 */
#include "FrameFixture.h"

#include "TempDir.h"

#include "common/CfgText.h"
#include "platform/BinaryFile.h"

#include <fstream>
#include "SaveRendering.h"

namespace {

class ConfigCommandsTest : public FrameFixture {
protected:
    // Each UTF-16 unit is narrowed to one char, so the result is right for ASCII paths only.
    std::string HeaderConfigPath() const
    {
        const std::u16string text = ReadCfgText(frame->MeasHeader().cfgFileName, 255);
        return std::string(text.begin(), text.end());
    }

    TempDir dir;
};

TEST_F(ConfigCommandsTest, OpenConfigIsRefusedUnlessAcquisitionIsStopped)
{
    MakeFrame();
    frame->ToggleGraphWindow(6, 1);
    // The kernel knows this file, so the refusals below cannot come from a missing configuration.
    kernel.files["/cfg/other.cfg"] = {};
    const std::filesystem::path dataPath = dir / "meas.qrd";
    auto dataFile = std::make_unique<BinaryFile>(dataPath, BinaryFile::Mode::CreateRead);
    // Two bytes on disk let the last checks show that the refused calls neither dropped nor cut
    // the open data file.
    dataFile->write("AE", 2);
    frame->SetMeasurementFiles(std::move(dataFile), nullptr);
    // Saving first fills the kernel's blocks with the present desktop. A refused call that still
    // wrote something else there would then differ from the copy taken next.
    frame->SaveState();
    const FakeFrameKernel::Blocks before = kernel.blocks;

    for (std::uint32_t state : {3u, 1u}) {
        kernel.state = state;
        EXPECT_FALSE(frame->ApplyConfiguration("/cfg/other.cfg")) << state;
    }
    // With state back at 0, the first refusal below rests on the paused reading and the second on
    // the loading flag, so each condition is tested by itself.
    kernel.state = 0;
    frame->SetReadPaused(true);
    EXPECT_FALSE(frame->ApplyConfiguration("/cfg/other.cfg"));
    kernel.loading = true;
    frame->SetReadPaused(false);
    EXPECT_FALSE(frame->ApplyConfiguration("/cfg/other.cfg"));

    EXPECT_TRUE(kernel.opened.empty());
    EXPECT_EQ(kernel.blocks, before);
    EXPECT_EQ(WindowTypes(), std::vector<int>{6});
    EXPECT_TRUE(frame->HasDataFile());
    EXPECT_EQ(std::filesystem::file_size(dataPath), 2u);
    EXPECT_EQ(HeaderConfigPath(), "sorvik.cfg");
}

TEST_F(ConfigCommandsTest, OpeningAConfigurationBringsTheWindowsInLineWithItsBlocks)
{
    MakeFrame();
    frame->ToggleGraphWindow(6, 1);
    frame->ToggleGraphWindow(20, 1);
    ASSERT_TRUE(kernel.maxAmpWnd);
    FakeFrameKernel::Blocks other;
    // The new configuration has blocks for 4 and 101 only. Windows 6 and 20 must therefore close,
    // the kernel's maxAmpWnd flag must fall with them, and 4 and 101 must be made from their
    // blocks.
    other[4] = ShownPageBlock();
    other[101] = ShownPageBlock();
    kernel.files["/cfg/other.cfg"] = other;

    configHost.answers = {std::filesystem::path("/cfg/other.cfg")};
    frame->OnOpenConfig();
    EXPECT_EQ(configHost.openFolders, std::vector<std::filesystem::path>{"/cfg"});
    EXPECT_EQ(WindowTypes(), (std::vector<int>{4, 101}));
    EXPECT_FALSE(kernel.maxAmpWnd);
    EXPECT_TRUE(frame->FindWindowByType(4)->isVisible());
    EXPECT_EQ(HeaderConfigPath(), "/cfg/other.cfg");
    EXPECT_EQ(configHost.remembered.back(), std::make_pair(std::filesystem::path("/cfg"), 2));
    EXPECT_GE(configHost.changes, 1);
    EXPECT_EQ(configHost.counterClears, 1) << "the counters start again with the new configuration's graphs";
    frame->grab().save(RenderPath("mainframe-opened-config.png"));
}

TEST_F(ConfigCommandsTest, AConfigurationTheKernelRefusesChangesNothing)
{
    MakeFrame();
    frame->ToggleGraphWindow(6, 1);
    // The path has no entry in kernel.files. The open windows may go only once the kernel has
    // accepted the new configuration, otherwise a refusal would leave an empty desktop.
    EXPECT_FALSE(frame->ApplyConfiguration("/cfg/missing.cfg"));
    EXPECT_EQ(WindowTypes(), std::vector<int>{6});
    EXPECT_EQ(HeaderConfigPath(), "sorvik.cfg");
}

TEST_F(ConfigCommandsTest, SavingOverAnExistingFileAsksAndNoReturnsToTheDialog)
{
    MakeFrame();
    frame->ToggleGraphWindow(6, 1);
    const std::filesystem::path existing = dir / "desk.cfg";
    std::ofstream(existing) << "old";
    // The dialog gives the same file twice: No to the first question leads back to the dialog, Yes
    // to the second saves. That makes two questions and two proposals but a single save.
    configHost.answers = {existing, existing};
    prompt.queueAnswer(plat::IDNO);
    prompt.queueAnswer(plat::IDYES);

    frame->OnSaveConfig();
    ASSERT_EQ(prompt.count(), 2u);
    const std::string question = "File " + existing.string() + " exist.\nDo you want to overwrite it?";
    EXPECT_EQ(prompt.questions()[0].text, question);
    EXPECT_EQ(prompt.questions()[1].text, question);
    EXPECT_EQ(configHost.saveProposals.size(), 2u);
    EXPECT_EQ(configHost.saveProposals[0], std::filesystem::path("/cfg/sorvik.cfg"));
    ASSERT_EQ(kernel.saved, std::vector<std::filesystem::path>{existing});
    EXPECT_TRUE(kernel.files.at(existing).count(6)) << "the desktop is saved into the image first";
    EXPECT_EQ(HeaderConfigPath(), existing.string());
    EXPECT_EQ(configHost.remembered.back(), std::make_pair(dir.path(), 0));
}

TEST_F(ConfigCommandsTest, AFolderThatCannotBeWrittenAsksAndNoKeepsTheOldPath)
{
    MakeFrame();
    // The folder "missing" is never created, so the file cannot be written. No ends the command
    // here instead of leading back to the dialog, hence one question and no save.
    configHost.answers = {dir / "missing" / "x.cfg"};
    prompt.queueAnswer(plat::IDNO);
    frame->OnSaveConfig();
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Invalid path " + (dir / "missing" / "x.cfg").string() + ".\nChange it?");
    EXPECT_TRUE(kernel.saved.empty());
    EXPECT_EQ(HeaderConfigPath(), "sorvik.cfg");
}

TEST_F(ConfigCommandsTest, CreateConfigRunsTheWizardAndRefreshesTheBars)
{
    MakeFrame();
    // Making the frame may already have reported changes, so the test counts from here and not
    // from zero.
    const int before = configHost.changes;
    frame->OnCreateConfig();
    EXPECT_EQ(kernel.wizardRuns, 1);
    EXPECT_EQ(configHost.changes, before + 1);
    EXPECT_EQ(configHost.counterClears, 1);
    EXPECT_EQ(configHost.proposals, (std::vector<std::string>{"proposed", "confirmed"}));
}

TEST_F(ConfigCommandsTest, ACancelledWizardLeavesTheCountersAndTheDataShown)
{
    MakeFrame();
    // Confirming and cancelling differ in the counters, which are cleared only after a confirmed
    // wizard, and in the last call the host records. The refresh comes in both cases.
    kernel.wizardConfirms = false;
    const int before = configHost.changes;
    frame->OnCreateConfig();
    EXPECT_EQ(kernel.wizardRuns, 1);
    EXPECT_EQ(configHost.changes, before + 1) << "the bars are refreshed all the same";
    EXPECT_EQ(configHost.counterClears, 0);
    EXPECT_EQ(configHost.proposals, (std::vector<std::string>{"proposed", "given up"}))
        << "what the channel questions removed meanwhile stays";
}

} // namespace
