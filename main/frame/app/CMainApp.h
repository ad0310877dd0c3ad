#pragma once

#include "common/CMsgMan.h"
#include "kernel/settings/channels/QtSettingsUi.h"
#include "main/graphs/GraphWindowTypes.h"
#include "platform/qt/QtMessenger.h"
#include "platform/qt/QtProfileStore.h"
#include "platform/qt/QtUserPrompt.h"

#include <memory>

class CKernel;
class CMainFrame;
class FrameKernelLinks;
class KernelFactory;
class TerminationSignals;

// The operator's program: the window messaging, the operator's boxes and the profile, the
// kernel built over them, and the main window. Build it on the UI thread after the
// application object. Run() shows the main window and returns the exit code once the
// operator has closed it; teardown stops the messaging before the kernel goes.
class CMainApp {
public:
    CMainApp();
    ~CMainApp();
    CMainApp(const CMainApp&) = delete;
    CMainApp& operator=(const CMainApp&) = delete;

    // Builds the kernel and shows the main window.
    bool InitInstance();
    int Run();

    CMainFrame* MainFrame() const { return m_mainFrame.get(); }
    CKernel& Kernel();
    plat::IProfileStore& Profile() { return m_profile; }
    const CMsgMan& Messages() const { return m_messages; }
    // The makers of the graph windows, by class name; filled before InitInstance.
    GraphWindowRegistry& WindowTypes() { return m_windowTypes; }

    // The program's name: the main window's title and the profile's name.
    static constexpr std::uint32_t kAppNameText = 57344;

private:
    plat::QtMessenger m_messenger;
    plat::QtUserPrompt m_prompt;
    plat::QtProfileStore m_profile;
    CMsgMan m_messages;
    // The kernel's settings dialogs (the channel sheet first) as this program shows them.
    QtSettingsUi m_settingsUi;
    GraphWindowRegistry m_windowTypes;
    std::unique_ptr<KernelFactory> m_kernel;
    std::unique_ptr<FrameKernelLinks> m_links;
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<TerminationSignals> m_signals;
};
