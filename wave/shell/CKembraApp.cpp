#include "wave/shell/CKembraApp.h"

#include <QTimer>

#include "common/ui/TerminationSignals.h"
#include "common/UnfinishedSaveNotice.h"
#include "platform/qt/QtMessenger.h"
#include "platform/qt/QtProfileStore.h"
#include "platform/qt/QtSoundPlayer.h"
#include "platform/qt/QtUserPrompt.h"
#include "wave/shell/CMainFrame.h"
#include "wave/analysis/KembraStrings.h"

CKembraApp::CKembraApp() = default;

CKembraApp::~CKembraApp()
{
    // The default prompt is the frame's until the frame goes; the frame writes the profile as
    // it goes, before the services it uses.
    plat::setDefaultUserPrompt(m_pPrompt.get());
    m_pMainFrame.reset();
    plat::setDefaultUserPrompt(nullptr);
    m_pSignals.reset();
}

bool CKembraApp::InitInstance(const std::vector<std::string>& args, const std::filesystem::path& profileFile)
{
    m_pMessenger = std::make_unique<plat::QtMessenger>();
    m_pPrompt = std::make_unique<plat::QtUserPrompt>(*m_pMessenger);
    plat::setDefaultUserPrompt(m_pPrompt.get());
    m_pProfile = profileFile.empty() ? std::make_unique<plat::QtProfileStore>(std::string(ApplicationName))
                                     : std::make_unique<plat::QtProfileStore>(profileFile);
    m_pSound = std::make_unique<plat::QtSoundPlayer>(false);
    m_Settings.Load(*m_pProfile);

    KembraServices services;
    services.strings = &kembraStrings();
    services.prompt = m_pPrompt.get();
    services.profile = m_pProfile.get();
    services.sound = m_pSound.get();
    m_pMainFrame = std::make_unique<CMainFrame>(m_Settings, services);
    // Code without a prompt of its own asks as the frame's windows do.
    plat::setDefaultUserPrompt(&m_pMainFrame->Prompt());
    // This program records nothing: the session's end has only its dialogs and saves to end.
    m_pSignals = std::make_unique<TerminationSignals>(nullptr);
    m_pMainFrame->showMaximized();
    // A save that a killed program left cut is told before anything is opened.
    UnfinishedSaveNotice::Tell(m_pMainFrame->Prompt(), kembraStrings());
    // A file named on the command line opens into OSC-1 once the frame is on screen: its
    // header dialog shows over the frame, and its data windows take their places in the
    // frame's area as the frame shows it, not as it was before it was shown.
    if (!args.empty() && !args.front().empty()) {
        const std::filesystem::path path = args.front();
        CMainFrame* frame = m_pMainFrame.get();
        QTimer::singleShot(0, frame, [frame, path] {
            frame->SetTargetSlot(0);
            frame->DataFileOpen(path);
        });
    }
    return true;
}
