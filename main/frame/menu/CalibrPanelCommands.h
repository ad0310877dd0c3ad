#pragma once

#include "main/frame/menu/MenuConditions.h"

#include <cstdint>
#include <optional>

class CommandHandlers;
class ICalibrPanelHost;

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// The calibration panel's state and commands: which stage the calibration scheme runs (the
// noise-level test, the preliminary calibration, the calibration or the third kind), its
// option, and the start, stop, pause and continue of the run. The run reads the state when
// the panel hands it over and writes it back through SetPanelState when a stage ends.
class CalibrPanelCommands {
public:
    // Run states.
    static constexpr int kStopped = 0;
    static constexpr int kRunning = 1;
    static constexpr int kPaused = 3;
    // Kinds: a test stage (which one the test kind says), the calibration, the third kind.
    static constexpr int kTestStage = 0;
    static constexpr int kCalibration = 1;
    static constexpr int kThirdKind = 3;
    // Test kinds.
    static constexpr int kNoiseTest = 0;
    static constexpr int kPrelimCalibr = 1;
    // The calibration flag word: the set-up test did not pass; the switch's bits.
    static constexpr std::int32_t kSetupFailedBits = 0x30;
    static constexpr std::int32_t kSwitchBits = 0x300000;

    CalibrPanelCommands(ICalibrPanelHost& host, plat::IUserPrompt& prompt, const plat::StringTable& strings);

    // Stores each value in range (run and kind at most 3, test kind and option at most 1);
    // others, such as -1, leave their value. A run state of 0 or 1 enables the profile box
    // unless a calibration runs during acquisition. Answers the option given.
    std::uint32_t SetPanelState(std::uint32_t run, std::uint32_t kind, std::uint32_t testKind, std::uint32_t option);
    // Null pointers are skipped.
    void GetPanelState(int* run, int* kind, int* testKind, int* option) const;
    // The schemes' availability of the noise-level test, the preliminary calibration and the
    // option; -1 leaves a value.
    void SetCalibrValues(int noiseTest, int prelim, int option);
    // The panel's state to the run, the option as 0 or 1.
    void PassCalibrState();
    // Acquiring, a calibration scheme open and the run state 1.
    bool IsCalibrRunning() const;
    // A data file loaded or replayed while a test stage or the calibration is chosen: the
    // calibration is evaluated on the recorded data. The state goes to the run in any case.
    void SetCalibrForReplay();
    // The reading of a file ends: the evaluation SetCalibrForReplay set going ends with it, so
    // the panel offers no Stop for a run that has nothing left to read, and the next
    // measurement finds the calibration idle.
    void OnReplayEnd();

    void OnNoiseTest();
    void OnPrelimCalibr();
    void OnCalibration();
    void OnThirdKind();
    void OnOption();
    void OnStart();
    void OnStop();
    // Refused unless a calibration (not a test stage) runs.
    void OnPause();
    void OnContinue();
    void OnSwitch();

    // A measurement starts: a test stage the panel holds armed (run state 1) starts with it.
    void OnMeasurementStart();
    // A measurement stops: the profile goes back, and a stage other than the noise-level test
    // ends; the noise-level test stays armed for the operator's next Start, but ends too when
    // the next measurement follows at once (restarting), which nobody started it in.
    void OnMeasurementStop(bool restarting);

    // Enabling and check mark of a panel command; none for other commands.
    std::optional<CommandUi> Ui(int id) const;
    void RegisterCommands(CommandHandlers& handlers);

    int Run() const { return m_nCalibrRun; }
    int Kind() const { return m_nCalibrKind; }
    int TestKind() const { return m_nTestKind; }
    bool Option() const { return m_bCalibrOption; }
    bool NoiseTestAvail() const { return m_bNoiseTestAvail; }
    bool PrelimAvail() const { return m_bPrelimAvail; }
    bool OptionAvail() const { return m_bCalibrOptionAvail; }
    bool Switch() const { return m_bCalibrSwitch; }

private:
    void StartAcquiring();
    // The hardware profile stays as the calibration set it while it runs on acquired data.
    void HoldProfileBox();
    // The question when the set-up test did not pass: false when the operator cancelled (the
    // run stays stopped); with No the preliminary calibration is chosen instead.
    bool AskStartAnyway();

    ICalibrPanelHost& m_host;
    plat::IUserPrompt& m_prompt;
    const plat::StringTable& m_strings;
    int m_nCalibrRun = 0;
    int m_nCalibrKind = 0;
    int m_nTestKind = 0;
    bool m_bCalibrOption = false;
    bool m_bNoiseTestAvail = false;
    bool m_bPrelimAvail = false;
    bool m_bCalibrOptionAvail = false;
    bool m_bCalibrSwitch = false;
    // The run state was set going by a file's reading, not by the operator's Start.
    bool m_bReplayRun = false;
};
