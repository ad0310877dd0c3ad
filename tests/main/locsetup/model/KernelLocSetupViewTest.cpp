/*
 * Runs the view against a real kernel, with a scripted prompt and a message loop in place of a
 * user and a window. Each query is compared with the kernel's own answer, so the test pins the
 * forwarding and not particular values.
 */
#include "main/locsetup/model/CKernelLocSetupView.h"

#include "TempDir.h"
#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/lib/KernelFactory.h"
#include "platform/FileError.h"
#include "platform/LoopMessenger.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

TEST(CKernelLocSetupView, AnswersWithTheRealKernelsChannelsAndReports)
{
    // The options hold addresses of these locals, which are declared before the factory and
    // therefore outlive it.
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
    // Two boards of four channels.
    kernel.GetHardPtr()->SetBoardTables({3, 4}, {3, 4}, {4, 4}, {1, 1}, {0, 0}, {0, 0});
    // The count matches the tables set just before: two boards of four channels make 8.
    kernel.GetHardPtr()->RebuildChannels(8);
    CKernelLocSetupView view(kernel);
    ASSERT_EQ(view.H_GetMaxChannel(), kernel.H_GetMaxChannel());
    EXPECT_EQ(view.H_GetChanString(2, 3, 1, -1), kernel.H_GetChanString(2, 3, 1, -1));
    EXPECT_EQ(view.H_GetChannelColor(1), kernel.H_GetChannelColor(1));
    EXPECT_EQ(view.H_IsBoardEqual(0, 1), kernel.H_IsBoardEqual(0, 1));
    EXPECT_EQ(view.H_IsBoardEqual(0, 5), kernel.H_IsBoardEqual(0, 5));
    EXPECT_EQ(view.GetContrVersion(), kernel.GetContrVersion());
    EXPECT_EQ(view.GetSystemType(), kernel.GetSystemType());
    EXPECT_EQ(view.IsEnableParametChan(0), kernel.IsEnableParametChan(0));
    EXPECT_EQ(view.LengthUnitKind(), int(kernel.GetHardPtr()->GetLengthUnit()));
    // Taken before the report, this count keeps earlier questions from satisfying the wait and is
    // also the index of the new one.
    const std::size_t asked = prompt.count();
    view.ShowFileError((dir / "x.lfg").string(), FileError(FileError::endOfFile, 0, dir / "x.lfg"));
    // The kernel's box, shown on its window thread.
    ASSERT_TRUE(messenger.waitPumping([&] { return prompt.count() > asked; }, 10000));
    EXPECT_NE(prompt.questions()[asked].text.find("x.lfg"), std::string::npos);
}

} // namespace
