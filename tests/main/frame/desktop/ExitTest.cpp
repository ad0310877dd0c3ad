/*
 * Checks what closing the frame asks, refuses, saves and deletes. A close is refused with a
 * message while the system runs, and No to the exit question stops it too. When it goes through,
 * the desktop is saved, the windows are dropped and the closed handler is called, whereas
 * EndSession saves and hides the frame without asking. The fake kernel's blocks are the evidence:
 * block 3 shows whether a save took place.
 */
#include "FrameFixture.h"

#include "TempDir.h"

#include "common/CfgText.h"
#include "platform/BinaryFile.h"
#include "platform/Utf.h"

namespace {

class ExitTest : public FrameFixture {
protected:
    void NameFile(char* field, const std::filesystem::path& path)
    {
        const std::u16string text = plat::toUtf16(path.string());
        WriteCfgText(text.c_str(), field, 255);
    }

    TempDir dir;
};

TEST_F(ExitTest, NoToTheExitQuestionKeepsTheFrameAndSavesNothing)
{
    MakeFrame();
    frame->ToggleGraphWindow(6, 1);
    // Emptied so that a block found after the refused close could only come from a save during it.
    kernel.blocks.clear();
    prompt.queueAnswer(plat::IDNO);
    bool closed = false;
    frame->SetClosedHandler([&] { closed = true; });

    EXPECT_FALSE(frame->close());
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Are you sure you want to exit?");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(kernel.blocks.empty());
    EXPECT_FALSE(closed);
    EXPECT_EQ(WindowTypes(), std::vector<int>{6});
}

TEST_F(ExitTest, WhileAcquiringOrReadingTheRunningMessageRefuses)
{
    MakeFrame();
    for (int run = 0; run < 2; ++run) {
        // The first run has state 1 without loading, the second loading at state 0, so each is
        // shown to block the exit alone.
        kernel.state = run == 0 ? 1 : 0;
        kernel.loading = run == 1;
        EXPECT_FALSE(frame->close());
        EXPECT_TRUE(frame->isVisible());
    }
    ASSERT_EQ(prompt.count(), 2u);
    for (const auto& question : prompt.questions())
        EXPECT_EQ(question.text, "The system is running.\nYou must STOP it before exit.");
    EXPECT_FALSE(kernel.QueryBlock(3)) << "nothing was saved";
}

TEST_F(ExitTest, ExitDeletesAMeasurementFileThatStayedEmpty)
{
    MakeFrame();
    frame->ToggleGraphWindow(6, 1);
    const std::filesystem::path data = dir / "aem01_01_26#01.qrd";
    const std::filesystem::path osc = dir / "aem01_01_26#01.osc";
    NameFile(frame->MeasHeader().dataFileName, data);
    NameFile(frame->MeasHeader().oscFileName, osc);
    auto sdo = std::make_unique<BinaryFile>(osc, BinaryFile::Mode::CreateRead);
    // Only this file gets content. The data file stays at zero bytes, so the exit must delete that
    // one and keep the four bytes here.
    sdo->write("wave", 4);
    // Both files pass into the frame's ownership, so the test can judge them afterwards only by
    // their paths on disk.
    frame->SetMeasurementFiles(std::make_unique<BinaryFile>(data, BinaryFile::Mode::CreateRead), std::move(sdo));
    bool closed = false;
    frame->SetClosedHandler([&] { closed = true; });

    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(std::filesystem::exists(data));
    EXPECT_EQ(std::filesystem::file_size(osc), 4u);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(frame->HasDataFile());
    EXPECT_TRUE(kernel.QueryBlock(3)) << "the desktop was saved";
    EXPECT_TRUE(kernel.QueryBlock(6));
    EXPECT_TRUE(frame->Windows().empty());
}

TEST_F(ExitTest, TheSessionEndsWithoutAQuestion)
{
    MakeFrame();
    frame->EndSession();
    // A queued answer is not needed: the session's end must not wait for the operator, yet block 3
    // must still be written.
    EXPECT_EQ(prompt.count(), 0u);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(kernel.QueryBlock(3));
}

} // namespace
