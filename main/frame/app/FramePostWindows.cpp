#include "main/frame/app/FramePostWindows.h"

#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/heads/SorvikStrings.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/post/windows/CWindowsMan.h"

void FramePostWindows::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(kWindowsManager, [this] { RunWindowsManager(); });
}

void FramePostWindows::RunWindowsManager()
{
    CKernel& kernel = m_app.Kernel();
    CWindowsMan::Frame frame;
    frame.hasWindow = [this](int type) { return m_frame.FindWindowByType(type) != nullptr; };
    frame.restoreWindow = [this](int type, int mode) { m_frame.ToggleGraphWindow(type, mode); };
    // Board systems have two parametric inputs, the others four.
    const std::uint16_t system = kernel.GetSystemType();
    const std::uint32_t inputs = system >= 2 && system <= 5 ? 2 : 4;
    for (std::uint32_t i = 0; i < inputs; ++i) {
        std::string name;
        kernel.H_GetParName(&name, i);
        frame.parametricNames.push_back(name);
    }
    CWindowsMan dialog(sorvikStrings(), std::move(frame), &m_app.Prompt(), &m_frame);
    DialogRunner::run(dialog);
    m_frame.ShowCurrentPage();
}
