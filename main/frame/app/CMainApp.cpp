#include "main/frame/app/CMainApp.h"

#include "kernel/core/CKernel.h"
#include "kernel/lib/KernelFactory.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/TerminationSignals.h"
#include "main/frame/desktop/FrameKernelLinks.h"
#include "main/frame/heads/SorvikStrings.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QScreen>

#include <filesystem>

CMainApp::CMainApp()
    : m_prompt(m_messenger), m_profile(sorvikStrings().get(kAppNameText)),
      m_messages(sorvikStrings(), &m_prompt), m_settingsUi(&m_prompt)
{
    QApplication::setApplicationName(QString::fromStdString(sorvikStrings().get(kAppNameText)));
    plat::setDefaultUserPrompt(&m_prompt);
}

CMainApp::~CMainApp()
{
    m_signals.reset();
    m_mainFrame.reset();
    m_links.reset();
    // No kernel thread may wait on a window from here on.
    m_messenger.shutdown();
    m_kernel.reset();
    plat::setDefaultUserPrompt(nullptr);
}

bool CMainApp::InitInstance()
{
    KernelFactory::Options options;
    options.messenger = &m_messenger;
    options.prompt = &m_prompt;
    options.settingsUi = &m_settingsUi;
    std::error_code ignored;
    options.currentFolder = std::filesystem::current_path(ignored);
    m_kernel = std::make_unique<KernelFactory>(options);

    // Off line until the command line decides otherwise.
    Kernel().InitKernel(1, {}, {});

    m_links = std::make_unique<FrameKernelLinks>(Kernel(), m_messenger, m_messages);
    if (!m_links->CreateDrawObjects(QApplication::primaryScreen() ? QApplication::primaryScreen()->logicalDotsPerInchY() : 96))
        return false;
    m_mainFrame = std::make_unique<CMainFrame>(m_links->Parts(m_windowTypes, sorvikStrings(), m_prompt),
                                               sorvikStrings().get(kAppNameText));
    if (!m_mainFrame->OnCreate())
        return false;
    // The session ends without the operator: nothing is asked.
    m_signals = std::make_unique<TerminationSignals>([this] {
        if (m_mainFrame)
            m_mainFrame->EndSession();
    });
    return true;
}

int CMainApp::Run()
{
    if (!InitInstance())
        return 1;
    return QApplication::exec();
}

CKernel& CMainApp::Kernel()
{
    return m_kernel->Kernel();
}
