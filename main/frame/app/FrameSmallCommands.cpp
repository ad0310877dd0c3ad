/*
 * Handles two menu commands that reach past the frame into the kernel and the child windows. The
 * first passes through a question, the radio tuning, the measurement and the kernel in a fixed
 * order. The second flips a switch in the frame's services, then messages the time windows.
 */
#include "main/frame/app/FrameSmallCommands.h"

#include "kernel/core/CKernel.h"
#include "kernel/data/DataManCodes.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/bars/KernelSwitchCommands.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CMyWnd.h"

namespace {

// "Are you sure to relogin modules?"
constexpr std::uint32_t kReloginQuestion = 129;

} // namespace

FrameSmallCommands::FrameSmallCommands(CMainApp& app, CMainFrame& frame, KernelSwitchCommands& switches)
    : m_app(app), m_frame(frame), m_kernel(app.Kernel()), m_switches(switches)
{
}

void FrameSmallCommands::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::Relogin, [this] { OnRelogin(); });
    handlers.Set(main_cmd::TimeMarkers, [this] { OnTimeMarkers(); });
}

void FrameSmallCommands::OnRelogin()
{
    // A zero answer leaves before the tuning or the measurement is touched.
    if (m_app.Messages().YesNoMsg(kReloginQuestion) == 0)
        return;
    m_switches.EndRadioTuning();
    if (m_kernel.GetSystemState() != 0 && stopSystem)
        stopSystem();
    m_kernel.m_bNewMeas = 0;
    m_kernel.Relogin();
}

void FrameSmallCommands::OnTimeMarkers()
{
    FrameGraphServices& services = m_frame.Services();
    services.SetShowTimeMarkers(!services.ShowTimeMarkers());
    // The time windows read the switch when they draw.
    const std::vector<CMyWnd*> windows = m_frame.Windows();
    // The switch is already flipped here, so a window that draws in response reads the new value.
    // Windows without a message target are passed over.
    for (CMyWnd* window : windows)
        if (window->IsTimeWindow() && window->MessageTarget() != 0)
            m_app.Messenger().send(window->MessageTarget(), WM_QUERYDATA, SHOWCHANNEL, 0);
}
