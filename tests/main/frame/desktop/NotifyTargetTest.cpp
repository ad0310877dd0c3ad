/*
 * Follows a kernel notification to the main frame. On creation the frame gives the kernel a window
 * handle and a message number; a message sent to that handle reaches the handler as a code and a
 * parameter, and ending the session withdraws the handle again.
 */
#include "FrameFixture.h"

#include "platform/qt/QtMessenger.h"

namespace {

class NotifyTargetTest : public FrameFixture {
protected:
    plat::QtMessenger messenger;
};

TEST_F(NotifyTargetTest, TheFrameIsTheKernelsNotificationTargetWhileItLives)
{
    std::vector<std::pair<std::uint32_t, plat::Messenger::LParam>> received;
    frame = std::make_unique<CMainFrame>(
        [&] {
            MainFrameParts parts = Parts();
            // Parts leaves the messenger out, so it is added here before the frame is built.
            parts.messenger = &messenger;
            return parts;
        }(),
        "Orvane Zelto");
    frame->SetNotifyHandler([&](std::uint32_t code, plat::Messenger::LParam l) { received.emplace_back(code, l); });
    ASSERT_TRUE(frame->OnCreate());
    const plat::Messenger::Handle target = frame->NotifyTarget();
    ASSERT_NE(target, 0u);
    EXPECT_EQ(kernel.notifyWindow, target);
    EXPECT_EQ(kernel.notifyMessage, CMainFrame::WM_KERNEL_NOTIFY);

    EXPECT_EQ(messenger.send(target, CMainFrame::WM_KERNEL_NOTIFY, 16, 5), 1);
    EXPECT_EQ(messenger.send(target, CMainFrame::WM_KERNEL_NOTIFY, 3, 0), 1) << "every code is answered 1";
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], std::make_pair(16u, plat::Messenger::LParam{5}));

    frame->EndSession();
    EXPECT_FALSE(messenger.isWindow(target));
    EXPECT_EQ(kernel.notifyWindow, 0u);
    // The messenger belongs to the derived class and would be destroyed before the fixture's
    // frame, so the frame has to go first by hand.
    frame.reset();
    messenger.shutdown();
}

} // namespace
