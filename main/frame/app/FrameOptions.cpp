/*
 * Carries out the options commands by opening the kernel's dialogs and then bringing the main
 * window up to date. The settings pages and the profiles end with fixed refresh callbacks, while
 * the general settings return a change mask that decides what is refreshed. ApplyChanges decodes
 * that mask and works outwards: first the shared drawing objects, then the open windows one by
 * one, then the views reached through callbacks. A callback that was not set is skipped, so the
 * commands also work before the bars and panels are connected.
 */
#include "main/frame/app/FrameOptions.h"

#include "kernel/core/CKernel.h"
#include "kernel/data/DataManCodes.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/GeneralSettingsChanges.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CGDIContainer.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CMyWnd.h"

FrameOptions::FrameOptions(CMainApp& app, CMainFrame& frame)
    : m_app(app), m_frame(frame), m_kernel(app.Kernel())
{
}

void FrameOptions::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::ChannelsParams, [this] { OnKernelSettings(&CKernel::H_SetupChannels); });
    handlers.Set(main_cmd::OscParams, [this] { OnKernelSettings(&CKernel::H_ConfigureOSC); });
    handlers.Set(main_cmd::TimeDefinition, [this] { OnKernelSettings(&CKernel::H_ConfigureTimers); });
    handlers.Set(main_cmd::CalibratorsParams, [this] { OnKernelSettings(&CKernel::H_ConfigureCalibr); });
    handlers.Set(main_cmd::ParametersSettings, [this] { OnKernelSettings(&CKernel::H_Parameterssettings); });
    handlers.Set(main_cmd::ProfilesSettings, [this] { OnProfiles(); });
    handlers.Set(main_cmd::ControllerParams, [this] { OnControllerParameters(); });
    handlers.Set(main_cmd::GeneralSettings, [this] { OnGeneralSettings(); });
}

// The pages stay enabled while a calibration runs, but then open nothing: the calibration
// switches channel settings itself.
void FrameOptions::OnKernelSettings(void (CKernel::*page)())
{
    // Asked before the page opens, so a calibration blocks both the dialog and the refresh after
    // it.
    if (Calibrating())
        return;
    (m_kernel.*page)();
    // The page returns nothing, so the view bar is refreshed even when the operator changed
    // nothing.
    if (refreshViewBar)
        refreshViewBar();
}

void FrameOptions::OnProfiles()
{
    if (Calibrating())
        return;
    m_kernel.H_ConfigureProfiles();
    if (fillProfiles)
        fillProfiles();
    if (refreshViewBar)
        refreshViewBar();
}

// Goes to the kernel without asking for a calibration and without a refresh afterwards.
void FrameOptions::OnControllerParameters()
{
    m_kernel.H_ServSettings();
}

void FrameOptions::OnGeneralSettings()
{
    ApplyChanges(m_kernel.H_GeneralSettings());
}

void FrameOptions::ApplyChanges(std::uint32_t mask)
{
    if (mask == 0)
        return;
    const GeneralSettingsChanges changes(mask);
    plat::Messenger& messenger = m_app.Messenger();
    // The container is told before the windows, so a window that redraws in the loop below finds
    // it already notified.
    if (CGDIContainer* gdi = m_frame.Gdi(); gdi != nullptr && gdi->Handle() != 0) {
        if (changes.TotalPen())
            messenger.send(gdi->Handle(), WM_QUERYGDI, SHOWCHANNEL, 0);
        if (changes.ChannelPens())
            messenger.send(gdi->Handle(), WM_QUERYGDI, COLORCHANNEL, 0);
    }
    // A copy: a window may leave the list while it is refreshed.
    const std::vector<CMyWnd*> windows = m_frame.Windows();
    for (CMyWnd* window : windows)
        ApplyToWindow(*window, changes);
    // The synchronous pulse view takes bit 0x80 once it exists.
    if (changes.PagesAndPanel()) {
        m_frame.ShowCurrentPage();
        if (redrawLocationWindows)
            redrawLocationWindows();
        if (rebuildChannelPanel)
            rebuildChannelPanel();
    }
    if (changes.FilterViews() && reloadFilterViews)
        reloadFilterViews();
    if (changes.SyncColumns() && rebuildSyncColumns)
        rebuildSyncColumns();
}

void FrameOptions::SendToWindow(CMyWnd& window, std::uint32_t message, std::uintptr_t code)
{
    // A target of 0 means that there is nothing to receive the message, and the step is dropped.
    if (window.MessageTarget() != 0)
        m_app.Messenger().send(window.MessageTarget(), message, code, 0);
}

void FrameOptions::ApplyToWindow(CMyWnd& window, const GeneralSettingsChanges& changes)
{
    // A 3-D window takes the general parameters as a whole (length unit, colours).
    if (window.Is3DWindow()) {
        // The per-channel steps below are for graph windows, so a 3-D window is finished here.
        window.ApplyGeneralParams();
        return;
    }
    // Only graph windows take the changes; a table window has no graph.
    auto* graph = qobject_cast<CGraphFrameWnd*>(&window);
    if (graph == nullptr || graph->Graph() == nullptr)
        return;
    // The same mask gives different steps for different window types.
    const GeneralSettingsChanges::WindowSteps steps = changes.ForWindow(window.WindowType());
    if (steps.colours)
        SendToWindow(window, WM_QUERYDATA, COLORCHANNEL);
    if (steps.shownChannels)
        graph->Graph()->Invalidate();
    if (steps.rebuildSpectrum)
        SendToWindow(window, WM_QUERYOSC, QUERYSTART);
    // Both causes need the same message, so they share one test and a window to which both apply
    // gets it once.
    if (steps.spectrumChannels || steps.oscChannels)
        SendToWindow(window, WM_QUERYOSC, SHOWCHANNEL);
    if (steps.oscColours)
        SendToWindow(window, WM_QUERYOSC, COLORCHANNEL);
    if (steps.lengthUnit)
        graph->UpdateLengthUnit();
}
