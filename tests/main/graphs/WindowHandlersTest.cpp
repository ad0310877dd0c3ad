/*
 * Checks how a graph frame joins the kernel's handler lists, hears messages from another thread
 * and leaves the lists when destroyed. TableHandlers plays the kernel's part and keeps a table of
 * the calls. It is put into env before a frame is built from it, and without it nothing can be
 * registered.
 */
#include "GraphViewFixture.h"
#include "TableHandlers.h"

#include <atomic>
#include <thread>

namespace {

// A graph frame that records what the kernel sends it.
class RecordingFrame final : public CGraphFrameWnd {
public:
    using CGraphFrameWnd::CGraphFrameWnd;
    std::vector<std::uint32_t> messages;

protected:
    plat::Messenger::LResult OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam,
                                             plat::Messenger::LParam lParam) override
    {
        messages.push_back(msg);
        // The answer differs from the argument, so a sender that passed 41 and gets 42 knows the
        // message went there and back.
        return lParam + 1;
    }
};

class WindowHandlersTest : public GraphViewFixture {
protected:
    TableHandlers handlers;
};

TEST_F(WindowHandlersTest, RegisteredWindowHearsTheDataThreadAndLeavesEveryListWhenDestroyed)
{
    env.handlers = &handlers;
    auto window = std::make_unique<RecordingFrame>(env);
    ASSERT_TRUE(window->RegisterHandler(2, 0x4577));
    ASSERT_TRUE(window->RegisterHandler(8, 0x4577));
    ASSERT_EQ(handlers.entries.size(), 2u);
    EXPECT_EQ(handlers.entries[0].window, handlers.entries[1].window);
    // TableHandlers makes a handle of list * 256 plus the entry's index: 2 * 256 + 0 is 512 and 8
    // * 256 + 1 is 2049.
    EXPECT_EQ(window->Registrations(), (std::vector<std::uint32_t>{512, 2049}));

    std::atomic<bool> done{false};
    plat::Messenger::LResult result = 0;
    std::thread dataThread([&] {
        result = handlers.messenger.send(handlers.entries[0].window, 0x4577, 0, 41);
        done = true;
        handlers.messenger.wake();
    });
    // The send needs this thread to serve it, so joining before pumping would leave both threads
    // waiting.
    EXPECT_TRUE(handlers.messenger.waitPumping([&] { return done.load(); }, 5000));
    dataThread.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(window->messages, (std::vector<std::uint32_t>{0x4577}));

    // Taken while the frame still exists, since it is needed after the reset.
    const plat::Messenger::Handle target = window->MessageTarget();
    window.reset();
    EXPECT_EQ(handlers.removed, (std::vector<std::uint32_t>{512, 2049}));
    EXPECT_FALSE(handlers.messenger.isWindow(target));
}

TEST_F(WindowHandlersTest, RefusedRegistrationIsReportedAndKeepsNoHandle)
{
    handlers.refuseList = 8;
    env.handlers = &handlers;
    RecordingFrame window(env);
    EXPECT_TRUE(window.RegisterHandler(2, 0x4577));
    EXPECT_FALSE(window.RegisterHandler(8, 0x4577));
    EXPECT_EQ(handlers.failures, 1);
    EXPECT_EQ(window.Registrations().size(), 1u);
}

TEST_F(WindowHandlersTest, WindowWithoutHandlerListsRegistersNothing)
{
    RecordingFrame window(env);
    EXPECT_FALSE(window.RegisterHandler(6, 0x4580));
    EXPECT_EQ(window.MessageTarget(), 0u);
}

} // namespace
