#pragma once

#include "SoakPrompt.h"

#include "kernel/core/IFileChooser.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <filesystem>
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
//   diskfull BYTES | diskfreed | review | wait MS | finish
// It says "ready" on its output once the boards have come in, and writes every step and what
// the program told (boxes, the console's lines) to its log.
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
};
