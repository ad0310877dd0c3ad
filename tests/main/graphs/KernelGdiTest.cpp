/*
 * Runs a factory-built kernel and a drawing-object container side by side, and checks that a query
 * start on a worker thread leaves the container with pens and brushes in the kernel's colours. The
 * container reaches the kernel through a CKernelGdi source. While the worker runs, the main thread
 * pumps the messenger, and it reads the container only after the join.
 */
#include "main/graphs/CGDIContainer.h"
#include "main/graphs/CKernelGdi.h"

#include "common/CMsgMan.h"
#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/lib/KernelFactory.h"
#include "platform/ScriptedPrompt.h"
#include "platform/qt/QtMessenger.h"

#include "GraphsTestStrings.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The shared drawing objects over the kernel a program builds, off line with two boards of
// four channels.
TEST(KernelGdiTest, QueryStartFromAKernelThreadBuildsPensInTheKernelsChannelColours)
{
    TempDir dir;
    plat::QtMessenger messenger;
    plat::ScriptedPrompt prompt{plat::IDNO};
    KernelFactory::Options options;
    options.messenger = &messenger;
    options.prompt = &prompt;
    options.currentFolder = dir.path();
    KernelFactory factory(options);
    CKernel& kernel = factory.Kernel();
    ASSERT_EQ(kernel.InitKernel(1, dir / "none.cfg", ""), 1);
    COrvaneHard& hard = *kernel.GetHardPtr();
    hard.SetBoardTables({1, 2}, {101, 102}, {4, 4}, {0, 0}, {0, 0}, {0, 0});
    hard.RebuildChannels(8);
    ASSERT_EQ(kernel.H_GetMaxChannel(), 8u);
    kernel.H_SetChannelColor(5, RGB(12, 34, 56));

    CMsgMan messages(graphsTestStrings(), &prompt);
    CKernelGdi source(kernel);
    CGDIContainer gdi(source, messages);
    ASSERT_TRUE(gdi.Create(messenger, 96));
    // Create alone makes no channel pens; before a query start even channel 0 gives null.
    EXPECT_EQ(gdi.GetChannelPen(0), nullptr);

    // A thread of the kernel's starts the storages over; the UI thread serves its sends.
    std::atomic<bool> done{false};
    std::thread kernelThread([&] {
        kernel.H_QueryStart();
        done = true;
        // Wakes the pump only once the flag is set, so the condition it tests again is already
        // true.
        messenger.wake();
    });
    EXPECT_TRUE(messenger.waitPumping([&] { return done.load(); }, 10000));
    kernelThread.join();

    EXPECT_EQ(gdi.ChannelCount(), 8u);
    ASSERT_NE(gdi.GetChannelPen(5), nullptr);
    const int thickness = kernel.H_GetLineThickness();
    EXPECT_EQ(*gdi.GetChannelPen(5), (GdiPen{PS_SOLID, thickness, RGB(12, 34, 56)}));
    EXPECT_EQ(gdi.GetChannelBrush(5), (GdiBrush{BS_SOLID, RGB(12, 34, 56)}));
    EXPECT_EQ(gdi.GetChannelPen(0)->color, kernel.H_GetChannelColor(0));
    EXPECT_EQ(gdi.m_penTotal, (GdiPen{PS_SOLID, thickness, kernel.H_GetTotalColor()}));
    // Eight channels take the indices 0 to 7, so 8 is the first one beyond: the pen lookup gives
    // null, while the brush lookup falls back to the background brush.
    EXPECT_EQ(gdi.GetChannelPen(8), nullptr);
    EXPECT_EQ(gdi.GetChannelBrush(8), gdi.m_brBack);
}

} // namespace
