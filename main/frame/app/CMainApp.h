#pragma once

#include "common/CMsgMan.h"
#include "kernel/settings/channels/QtSettingsUi.h"
#include "main/frame/services/FileCounters.h"
#include "platform/qt/QtMessenger.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CKernel;
class CMainFrame;
class CommandLine;
class FilePrompts;
class FolderMemory;
class IAppFrame;
class IFileChooser;
class KernelFactory;
class RecentFileList;
class TerminationSignals;

namespace plat {
class IClock;
class IProfileStore;
class ISoundPlayer;
class IUserPrompt;
} // namespace plat

// The operator's program: the window messaging, the operator's boxes and the profile, the
// kernel built over them, the main frame, and the program-wide services (folder memory and
// file prompts, the two recent-file lists, the counters of new files, the attenuation table).
// Build it on the UI thread after the Qt application object. Run() starts the program from
// its command line and returns the exit code once the operator has closed the main frame;
// teardown stops the messaging before the kernel goes.
class CMainApp {
public:
    using FrameMaker = std::function<std::unique_ptr<IAppFrame>(CMainApp&)>;

    struct Options {
        // The command line as typed after the program's name.
        std::string commandLine;
        // none: the user's profile of the program.
        plat::IProfileStore* profile = nullptr;
        // none: the desktop's message boxes.
        plat::IUserPrompt* prompt = nullptr;
        // none: the desktop's file dialog.
        IFileChooser* chooser = nullptr;
        // none: the process's working folder at start.
        std::filesystem::path currentFolder;
        // The folder of the program file, with the default configuration; none: the running
        // program's folder.
        std::filesystem::path programFolder;
        // none: the system clock.
        const plat::IClock* clock = nullptr;
        // The alarms' sounds and the alarm dialog's test; none: the desktop's sound output.
        plat::ISoundPlayer* soundPlayer = nullptr;
        // Makes the main frame once the kernel runs; none: the operator's main window.
        FrameMaker makeFrame;
    };

    CMainApp();
    explicit CMainApp(Options options);
    ~CMainApp();
    CMainApp(const CMainApp&) = delete;
    CMainApp& operator=(const CMainApp&) = delete;

    // The application object of the running program; null when none exists.
    static CMainApp* Current();

    // Starts the program: false when it is to end at once.
    bool InitInstance();
    // Writes the recent-file lists; the exit code.
    int ExitInstance();
    int Run();
    // The session ended: the main window closes without questions.
    void EndSession();

    // Commands of the application.
    void OnAppAbout();
    void OnRecentDataFile(int id);
    void OnRecentSdoFile(int id);
    void AddToRecentFileList(const std::filesystem::path& path);
    void AddToRecentSdoFileList(const std::filesystem::path& path);
    // Null before start-up has read them.
    RecentFileList* RecentDataFiles() const { return m_recentData.get(); }
    RecentFileList* RecentSdoFiles() const { return m_recentSdo.get(); }

    // Serves the program's pending messages during a long operation on the UI thread.
    void PumpMessages();
    static std::uint32_t GetAppVersion();

    // Folder memory and file prompts.
    FolderMemory& Folders() { return *m_folders; }
    std::filesystem::path GetFolder(const std::string& type, int save,
                                    const std::filesystem::path& defaultPath);
    void SetFolder(const std::string& type, const std::filesystem::path& path, int mode);
    int PromptFileName(std::filesystem::path& out, int open, const std::string& filter,
                       const std::string& defaultExtension, const std::string& proposedName,
                       const std::filesystem::path& initialFolder);
    FilePrompts& Prompts() { return *m_filePrompts; }

    // Base names and numbers of the next data and waveform files.
    FileCounters& Counters() { return m_counters; }
    // Today's text of the file counters ("aem07_03_18").
    std::string DayText() const;

    // The attenuation table: count pairs (distance, amplitude). Setting the count keeps the
    // table that long, so a copy never reads past it.
    int GetAttenCount() const { return m_attenCount; }
    void SetAttenCount(int count);
    void GetAttenTable(float* pairs) const;
    void SetAttenTable(const float* pairs);

    IAppFrame* Frame() const { return m_frame.get(); }
    CMainFrame* MainFrame() const;
    CKernel& Kernel();
    // The window messaging of the program, through which the kernel reaches the windows.
    plat::Messenger& Messenger() { return m_messenger; }
    plat::IProfileStore& Profile() { return *m_profile; }
    plat::IUserPrompt& Prompt() { return *m_prompt; }
    plat::ISoundPlayer& SoundPlayer() { return *m_soundPlayer; }
    const CMsgMan& Messages() const { return m_messages; }
    const std::filesystem::path& ProgramFolder() const { return m_programFolder; }

    // The program's name: the main window's title and the profile's name.
    static constexpr std::uint32_t kAppNameText = 57344;

private:
    bool StartKernel(const CommandLine& commandLine, const std::filesystem::path& configPath);
    // The filter run of the command line, before the window exists.
    void RunBatch(const CommandLine& commandLine);
    void ReadRecentLists();
    // The entry's path when its file exists; a missing one is reported and taken off.
    std::filesystem::path RecentEntry(RecentFileList* list, int index);
    void ShowFrame();
    void OpenStartFiles(const CommandLine& commandLine);
    // A file given by name only is taken from the load folder, which is then remembered as
    // the type's load folder.
    std::filesystem::path FromLoadFolder(const std::filesystem::path& path, const std::string& type,
                                         const std::filesystem::path& loadFolder);

    Options m_options;
    plat::QtMessenger m_messenger;
    std::unique_ptr<plat::IUserPrompt> m_ownPrompt;
    plat::IUserPrompt* m_prompt;
    std::unique_ptr<plat::IProfileStore> m_ownProfile;
    plat::IProfileStore* m_profile;
    CMsgMan m_messages;
    // The kernel's settings dialogs (the channel sheet first) as this program shows them.
    QtSettingsUi m_settingsUi;
    std::unique_ptr<IFileChooser> m_ownChooser;
    IFileChooser* m_chooser;
    std::filesystem::path m_programFolder;
    std::unique_ptr<FolderMemory> m_folders;
    std::unique_ptr<FilePrompts> m_filePrompts;
    FileCounters m_counters;
    std::unique_ptr<RecentFileList> m_recentData;
    std::unique_ptr<RecentFileList> m_recentSdo;
    int m_attenCount = 0;
    std::vector<float> m_attenTable;
    // Declared before the kernel, whose sound thread plays through it.
    std::unique_ptr<plat::ISoundPlayer> m_ownSoundPlayer;
    plat::ISoundPlayer* m_soundPlayer;
    std::unique_ptr<KernelFactory> m_kernel;
    std::unique_ptr<IAppFrame> m_frame;
    std::unique_ptr<TerminationSignals> m_signals;
    // The exit code of a filter run of the command line, once it ran.
    std::optional<int> m_batchExitCode;
};
