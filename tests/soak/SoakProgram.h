#pragma once

#include "SoakNotices.h"
#include "SoakPrompt.h"

#include "kernel/core/IFileChooser.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class CMainApp;
class CMainFrame;
class MainFrameHost;
class QDialog;
class QSocketNotifier;

// The operator's program of a soak run, driven as the operator drives it: the real main frame
// and kernel against the module emulator, commands from the menu, the details dialog filled
// in, the boxes answered by SoakPrompt. The steps come as lines on the standard input (from
// the soak run) or as a script given at start, one after another:
//   new PULSES SECONDS RESTART NUMBER   New Measurement into Tank#NUMBER (0: the next free one)
//   start | pause | continue | stop yes|no|escape | newwhile
//   diskfull BYTES | diskfreed | review | wait MS | finish (Stop, then Exit) | stopexit (the same,
//   at once, as the plan's step)
//   diskatrestart BYTES HOLD   at the next limit's restart the disk has BYTES free, and the box
//                              of the file error it meets stays up HOLD ms
//   termatrestart MS           SIGTERM to the program MS ms after the next limit's restart began
// It says "ready" on its output once the boards have come in, and writes every step, what
// the program told (boxes, the console's lines), the kernel's limit notices and each
// recording it makes to its log, each line with its moment.
class SoakProgram : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::filesystem::path folder;     // the run's folder: configuration, profile, location
        std::filesystem::path dataFolder; // where the measurements' files go
        std::filesystem::path config;
        std::filesystem::path lfg;        // none: no location
        std::string address;              // the emulator's
        std::uint16_t port = 0;
        std::string role;                 // "a": the program of the run; others: a second program
        std::vector<std::string> script;  // steps to run by themselves
    };

    explicit SoakProgram(Options options);
    ~SoakProgram() override;

    // Runs the program until it ends; its exit code.
    int Run();

private:
    class Chooser : public IFileChooser {
    public:
        bool chooseFile(bool, const std::string&, const std::string&, std::filesystem::path& path) override;
        std::filesystem::path next;
    };

    void WriteConfig() const;
    void ReadInput();
    void Poll();
    void CloseStrayDialogs();
    void Step(const std::string& line);
    bool Trigger(int id);
    // The command a step waits for (0: none).
    static int NeededCommand(const std::string& step);
    bool Enabled(int id);
    bool Measuring() const;
    void NewMeasurement(std::uint32_t pulses, std::uint32_t seconds, bool restart, int number);
    void StartMeasurement();
    void Review();
    void Finish();
    void CheckStoppedLater();
    void Log(const std::string& line);
    void CopyConsole();
    int NextFreeNumber() const;
    // Takes the kernel's notices on their way to the frame, once the frame is up.
    void WatchNotices();
    void OnNotice(std::uint32_t code, std::intptr_t lParam);
    // The data file of the program's current (or last) measurement, as its head names it.
    std::string Recording() const;
    // Writes the recording to the log when it is a new one.
    void NoteRecording();
    void PlayAtRestart(const std::string& command, std::istringstream& words);

    Options options_;
    SoakPrompt prompt_;
    Chooser chooser_;
    CMainApp* program_ = nullptr;
    MainFrameHost* host_ = nullptr;
    CMainFrame* frame_ = nullptr;
    QSocketNotifier* input_ = nullptr;
    std::string partial_;
    std::deque<std::string> steps_;
    QTimer poll_;
    bool ready_ = false;
    bool inPoll_ = false;
    // A modal dialog seen open at the last look: still open at the next, it is cancelled.
    QDialog* strayDialog_ = nullptr;
    bool finishing_ = false;
    static constexpr int kFinishTries = 5;
    int finishTries_ = 0;
    static constexpr int kStopCheckMs = 4000;
    std::uint64_t stepsRun_ = 0;
    std::int64_t waitUntilMs_ = 0;
    static constexpr std::int64_t kHoldMs = 10000;
    std::int64_t holdSince_ = 0;
    std::uint32_t pendingSeconds_ = 0;
    std::vector<std::string> console_;
    std::unique_ptr<SoakNotices> notices_;
    std::string noted_; // the last recording written to the log
};
