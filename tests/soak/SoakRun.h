#pragma once

#include "ChildProcess.h"
#include "SoakCheck.h"
#include "SoakPlan.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One seeded soak run in a folder of its own: the module emulator with its journal of hits
// sent, the operator's program (SoakProgram, a process of its own so that it can be
// signalled and started again) with a location group saving its file and waveform recording
// on, the plan's events played at their moments, then every program ended and the folder
// checked (SoakCheck).
class SoakRun {
public:
    struct Options {
        std::uint64_t seed = 1;
        std::filesystem::path folder;
        std::string self;          // this program, to start the operator's program
        std::string emulator;      // module-emulator
        std::string locateFile;    // locate-file
        SoakPlan::Shape shape;
        double ratePerChannel = 200;
        std::uint32_t channels = 4;
        std::uint32_t addressSalt = 0; // keeps runs side by side on addresses of their own
        const SoakPlan* plan = nullptr; // a plan written by hand, played instead of the seed's
        // The modules' averaging period: the program's time limits count its intervals.
        std::uint32_t averageMs = 500;
    };

    explicit SoakRun(Options options);
    ~SoakRun();

    // Plays the plan and checks the folder.
    SoakCheck Play();
    const SoakPlan& Plan() const { return plan_; }
    // What happened, one line each, as the failure report prints it.
    const std::vector<std::string>& Log() const { return log_; }

private:
    struct Emulator {
        ChildProcess process;
        std::string address;
        std::uint16_t port = 0;
        std::size_t journal = 0;
    };

    // A program of the run, as the check hears of it.
    struct Program {
        std::string role;
        std::vector<std::size_t> journals;
        bool located = false;
        std::vector<SoakCheck::Life> lives;
    };

    void Note(const std::string& line);
    void Fail(const std::string& line);
    // The save folder the plan names, under the run's folder.
    std::filesystem::path DataFolder() const;
    // The program's life ends now (it was killed, or ended).
    void EndLife(Program& program, bool killed);
    // Waits for the program to end by itself after a step that ends it, SIGTERM after the
    // time; then starts it again.
    void AwaitEndAndRestart(int timeoutMs, const std::string& why);
    bool StartEmulator(Emulator& e, std::uint64_t seed, bool withHits);
    void StopEmulator(Emulator& e);
    bool StartProgram();
    void StopProgram(int signal);
    void PlayEvent(const SoakEvent& e);
    void StartSecond(const SoakEvent& e);
    void EndSecond();
    void Locate();
    void DeleteLive();
    std::filesystem::path NewestRecording() const;
    std::filesystem::path LiveRecording() const;
    int NextNumber() const;
    std::string Address(int which) const;

    Options options_;
    SoakPlan plan_;
    std::filesystem::path data_;
    std::vector<std::string> log_;
    std::vector<std::string> failures_;
    std::vector<std::filesystem::path> journals_;
    // The journals of the program's modules, one for each time they came (back) up.
    std::vector<std::size_t> journalsOfA_;
    // The operator's program first, then each second program.
    std::vector<Program> programs_;
    // Data files deleted under the program, each with when, and the acquisition under way then.
    std::map<std::filesystem::path, SoakCheck::Deleted> deleted_;
    Emulator emulatorA_;
    Emulator emulatorB_;
    ChildProcess program_;
    ChildProcess second_;
    int seconds_ = 0; // second programs started
    bool secondOnOurModules_ = false;
    bool linkLost_ = false;
    std::int64_t startMs_ = 0;
};
