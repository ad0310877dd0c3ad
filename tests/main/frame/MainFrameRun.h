#pragma once

#include "kernel/core/CKernel.h"
#include "kernel/lib/KernelFactory.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/bars/CMainMenu.h"
#include "platform/ScriptedPrompt.h"

#include <QAction>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The operator's program with its real main frame, for tests that drive the frame as the
// operator does.
namespace main_frame_run {

// Writes the configuration the program starts with: the kernel's defaults with the blocks
// given in place.
inline void WriteConfiguration(const std::filesystem::path& path,
                               const std::map<std::uint32_t, std::vector<std::uint8_t>>& blocks = {})
{
    plat::ScriptedPrompt quiet;
    KernelFactory::Options options;
    options.prompt = &quiet;
    KernelFactory factory(options);
    ASSERT_NE(factory.Kernel().InitKernel(1, {}, {}), 0);
    for (const auto& [id, bytes] : blocks)
        factory.Kernel().UpdateConfigBlock(id, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ASSERT_EQ(factory.Kernel().DoSaveConfig(path), 1);
}

using Session = std::function<void(CMainApp&, CMainFrame&, MainFrameHost&)>;

// Runs the program with the options (its frame made as the program makes it); the session
// runs once the frame shows, then the frame is closed, the prompt answering Yes to "Are you
// sure you want to exit?". The program's exit code.
inline int Run(CMainApp::Options options, plat::ScriptedPrompt& prompt, const Session& session);

// The same with the program's boxes asked through `asked` (a watcher that answers from
// `prompt`, which answers the closing question).
inline int Run(CMainApp::Options options, plat::IUserPrompt& asked, plat::ScriptedPrompt& prompt,
               const Session& session)
{
    options.prompt = &asked;
    MainFrameHost* host = nullptr;
    options.makeFrame = [&host](CMainApp& app) {
        auto frame = std::make_unique<MainFrameHost>(app);
        host = frame.get();
        return frame;
    };
    CMainApp program(std::move(options));
    QTimer::singleShot(0, [&] {
        CMainFrame* frame = program.MainFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        if (host != nullptr)
            session(program, *frame, *host);
        else
            ADD_FAILURE() << "the program made no main frame of its own";
        // Also after a session that stopped at a failed assertion, so the program ends.
        prompt.queueAnswer(plat::IDYES);
        frame->close();
    });
    return program.Run();
}

inline int Run(CMainApp::Options options, plat::ScriptedPrompt& prompt, const Session& session)
{
    return Run(std::move(options), prompt, prompt, session);
}

// Runs a menu command as the operator's click does: only when the menu enables it.
inline void Trigger(CMainMenu& menu, int id)
{
    menu.UpdateActions();
    QAction* action = menu.Action(id);
    ASSERT_NE(action, nullptr) << id;
    ASSERT_TRUE(action->isEnabled()) << id;
    action->trigger();
}

} // namespace main_frame_run
