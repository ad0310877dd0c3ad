#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "wave/shell/base/KembraSettings.h"
#include "wave/shell/KembraServices.h"

class CMainFrame;
class TerminationSignals;
namespace plat {
class QtMessenger;
class QtProfileStore;
class QtSoundPlayer;
class QtUserPrompt;
} // namespace plat

// The waveform program's application object: reads the analysis settings from the profile
// (INI under the maker's key "Mirosten"), creates and shows the main frame, and opens a
// waveform file named on the command line into OSC-1 as soon as the event loop runs. Run
// inside a QApplication. The end of the desktop session ends the program's loop in any state,
// an unfinished save dropped.
class CKembraApp {
public:
    static constexpr const char* ApplicationName = "VOR ozuzizuzo";

    CKembraApp();
    ~CKembraApp();

    // args: the command line after the program name. profileFile: a profile of its own
    // (tests); empty: the user's.
    bool InitInstance(const std::vector<std::string>& args, const std::filesystem::path& profileFile = {});

    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
    KembraSettings& Settings() { return m_Settings; }

private:
    KembraSettings m_Settings;
    std::unique_ptr<plat::QtMessenger> m_pMessenger;
    std::unique_ptr<plat::QtUserPrompt> m_pPrompt;
    std::unique_ptr<plat::QtProfileStore> m_pProfile;
    std::unique_ptr<plat::QtSoundPlayer> m_pSound;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<TerminationSignals> m_pSignals;
};
