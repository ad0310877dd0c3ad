/*
 * Checks the calibration panel against a fake host that records its calls as texts. A command
 * passes through CommandHandlers to the panel, which looks at the host's state and answers with
 * host calls and a new state of its own. Most tests bring the panel into a state, clear the
 * record, send commands and compare the whole record, so the order of calls counts. Run is 0 when
 * stopped, 1 when running and 3 when paused. Kind 0 covers the test stages, where test kind 0 is
 * the noise test and 1 the preliminary one; kinds 1 and 3 are calibrations.
 */
#include "main/frame/menu/CalibrPanelCommands.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/ICalibrPanelHost.h"
#include "main/frame/menu/MainCommands.h"
#include "platform/ScriptedPrompt.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Declared outside the anonymous namespace, because a declaration inside it would name a different
// function, local to this file.
const plat::StringTable& menuTestStrings();

namespace {

// All bits set. As an argument of SetPanelState it leaves that value as it is, and a call made up
// of nothing else returns it too.
constexpr std::uint32_t kUnchanged = std::uint32_t(-1);

// Tests set the public fields to choose what the panel sees, and calls keeps what the panel does.
// SetCalibrFlags and EnableProfileBox add nothing to calls, so their effect has to be checked
// through flags and profileBox.
class FakePanelHost : public ICalibrPanelHost {
public:
    bool calibration = true;
    // The tests use 1 for a system that acquires, 0 for a stopped one and 3 for a paused one.
    std::uint32_t state = 1;
    bool loaded = false;
    bool replaying = false;
    std::int32_t flags = 0;
    int profileBox = -1; // -1 untouched, else the last enabling
    std::vector<std::string> calls;

    bool HasCalibration() const override { return calibration; }
    void SetCalibrRunMode(int run, int kind, int testKind, int option) override
    {
        // The digits stand in the order run, kind, test kind, option without separators, which
        // stays readable as long as each has one digit: "mode 1300" is run 1 of kind 3.
        calls.push_back("mode " + std::to_string(run) + std::to_string(kind) + std::to_string(testKind) +
                        std::to_string(option));
    }
    void CopyCalibrProfile(int toTesting) override { calls.push_back("profile " + std::to_string(toTesting)); }
    void StartNoiseTest() override { calls.push_back("noise test"); }
    void StartPrelimCalibr() override { calls.push_back("preliminary"); }
    void StartCalibration() override { calls.push_back("calibration"); }
    std::uint32_t SystemState() const override { return state; }
    bool DataLoaded() const override { return loaded; }
    bool Replaying() const override { return replaying; }
    std::int32_t CalibrFlags() const override { return flags; }
    void SetCalibrFlags(std::int32_t f) override { flags = f; }
    void CommandProcessing(std::uint32_t code) override { calls.push_back("event " + std::to_string(code)); }
    void EnableProfileBox(bool enabled) override { profileBox = enabled ? 1 : 0; }
};

using Calls = std::vector<std::string>;

// Connects the panel to the fake host and to a prompt that answers Yes. The panel is built from
// host and prompt, and members are built in the order they are declared, so panel must stay below
// both.
class CalibrPanel : public ::testing::Test {
protected:
    // The panel in a given state; the host's calls from here on.
    void Set(int run, int kind, int testKind, int option = 0)
    {
        panel.SetPanelState(std::uint32_t(run), std::uint32_t(kind), std::uint32_t(testKind), std::uint32_t(option));
        // Clearing comes last so that nothing recorded while setting the state counts in the test.
        // It does not reset profileBox; a test that looks at the box does that itself.
        host.calls.clear();
    }
    void Command(int id) { handlers.OnCommand(id); }

    FakePanelHost host;
    plat::ScriptedPrompt prompt{plat::IDYES};
    CalibrPanelCommands panel{host, prompt, menuTestStrings()};
    CommandHandlers handlers;

    // Command reaches the panel through these handlers, so they have to be registered before a
    // test body runs.
    void SetUp() override { panel.RegisterCommands(handlers); }
};

TEST_F(CalibrPanel, StartWhileAcquiringRunsTheChosenTestStageOnTheCalibrationsProfile)
{
    // The expected order is part of the check: the profile is copied, the mode is set with run 1,
    // and then the stage is started.
    Set(0, 0, 1);
    Command(main_cmd::CalibrStart);
    EXPECT_EQ(host.calls, (Calls{"profile 1", "mode 1010", "preliminary"}));
    EXPECT_EQ(panel.Run(), 1);

    // The first start left the run at 1, so the panel is set back to 0 before the noise test is
    // started.
    Set(0, 0, 0);
    Command(main_cmd::CalibrStart);
    EXPECT_EQ(host.calls, (Calls{"profile 1", "mode 1000", "noise test"}));
    EXPECT_EQ(prompt.count(), 0u) << "no question for the test stages";
}

TEST_F(CalibrPanel, AFailedSetUpTestAsksBeforeTheCalibrationAndEachAnswerHasItsEffect)
{
    struct Case {
        int answer;
        int kind;
        Calls calls;
        int run, kindAfter, testAfter;
    };
    // Yes goes on with the chosen kind. No turns to kind 0 with test kind 1 and starts the
    // preliminary stage instead. Cancel passes on the unchanged, stopped state and starts nothing.
    const Case cases[] = {
        {plat::IDNO, 1, {"profile 1", "mode 1010", "preliminary"}, 1, 0, 1},
        {plat::IDCANCEL, 1, {"mode 0100"}, 0, 1, 0},
        {plat::IDYES, 1, {"profile 1", "mode 1100", "calibration"}, 1, 1, 0},
        {plat::IDYES, 3, {"profile 1", "mode 1300", "calibration"}, 1, 3, 0},
    };
    for (const Case& c : cases) {
        // Each row gets its own prompt and panel, because the answer is fixed when the prompt is
        // built and exactly one question is expected per row. The host is shared, so its flags and
        // calls are set anew.
        plat::ScriptedPrompt answers(c.answer);
        CalibrPanelCommands asked(host, answers, menuTestStrings());
        asked.SetPanelState(0, std::uint32_t(c.kind), 0, 0);
        // This bit makes the start ask first; the value 0x300000 used after the loop does not
        // contain it and leads to no question.
        host.flags = 0x10;
        host.calls.clear();
        asked.OnStart();
        EXPECT_EQ(host.calls, c.calls) << c.answer;
        EXPECT_EQ(asked.Run(), c.run) << c.answer;
        EXPECT_EQ(asked.Kind(), c.kindAfter) << c.answer;
        EXPECT_EQ(asked.TestKind(), c.testAfter) << c.answer;
        ASSERT_EQ(answers.count(), 1u);
        const plat::ScriptedPrompt::Question q = answers.questions()[0];
        EXPECT_EQ(q.text, "Setup (test) of calibration is not completed successfully.\nDo you want to start the "
                          "calibration?\n(Yes) - start anyway,\n(No) - go to the setup(test) of calibration,\n"
                          "(Cancel) - cancel operation.");
        // The second button, No, is the default, so pressing Enter leads to the set-up test rather
        // than into the calibration.
        EXPECT_EQ(q.type, plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION | plat::MB_DEFBUTTON2);
    }
    // Without the set-up bits the calibration starts at once.
    host.flags = 0x300000;
    // From here the fixture's own panel and prompt are used again, which is why its count of
    // questions must still be 0.
    Set(0, 1, 0);
    Command(main_cmd::CalibrStart);
    EXPECT_EQ(host.calls, (Calls{"profile 1", "mode 1100", "calibration"}));
    EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(CalibrPanel, StartWithoutAcquisitionOnlyMarksACalibrationOfRecordedData)
{
    host.state = 0;
    Set(0, 1, 0);
    Command(main_cmd::CalibrStart);
    EXPECT_TRUE(host.calls.empty()) << "no acquisition and no data file: nothing";
    EXPECT_EQ(panel.Run(), 0);

    // A loaded file is enough for run 1, but the profile is not copied and StartCalibration is not
    // called.
    host.loaded = true;
    Command(main_cmd::CalibrStart);
    EXPECT_EQ(host.calls, (Calls{"mode 1100"})) << "evaluated on the file, nothing started";
    EXPECT_EQ(panel.Run(), 1);

    // A replay in place of the loaded file does not help a test stage, which stays unstarted.
    host.loaded = false;
    host.replaying = true;
    Set(0, 0, 1);
    Command(main_cmd::CalibrStart);
    EXPECT_TRUE(host.calls.empty()) << "a test stage needs the modules";
}

TEST_F(CalibrPanel, PauseIsRefusedForTestStagesAndContinueAndStopFollow)
{
    // The refusal is checked twice: the command is shown as disabled, and sending it anyway
    // changes neither the host nor the run.
    Set(1, 0, 1);
    EXPECT_FALSE(panel.Ui(main_cmd::CalibrPause)->enabled);
    Command(main_cmd::CalibrPause);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(panel.Run(), 1);

    Set(1, 1, 0);
    EXPECT_TRUE(panel.Ui(main_cmd::CalibrPause)->enabled);
    Command(main_cmd::CalibrPause);
    // The run value goes to 3 before event 46 is sent; continuing sets it back to 1 and then sends
    // event 47.
    EXPECT_EQ(host.calls, (Calls{"mode 3100", "event 46"}));
    EXPECT_TRUE(panel.Ui(main_cmd::CalibrPause)->checked);
    EXPECT_TRUE(panel.Ui(main_cmd::CalibrContinue)->enabled);
    EXPECT_TRUE(panel.Ui(main_cmd::CalibrStop)->enabled) << "a paused run can be stopped";
    host.calls.clear();
    Command(main_cmd::CalibrContinue);
    EXPECT_EQ(host.calls, (Calls{"mode 1100", "event 47"}));
    host.calls.clear();
    Command(main_cmd::CalibrStop);
    // Stop copies the profile back and then sets run 0, keeping kind 1 chosen. Unlike pause and
    // continue it sends no event.
    EXPECT_EQ(host.calls, (Calls{"profile 0", "mode 0100"}));
    EXPECT_EQ(panel.Run(), 0);
}

TEST_F(CalibrPanel, ValuesOutOfRangeLeaveThePanelAsItWas)
{
    // None of the four values is 0, so a refused call that reset one of them would show in the
    // comparison.
    Set(1, 3, 1, 1);
    EXPECT_EQ(panel.SetPanelState(kUnchanged, kUnchanged, kUnchanged, kUnchanged), kUnchanged);
    // Each argument is one more than the largest value used in these tests: 3, 3, 1 and 1.
    EXPECT_EQ(panel.SetPanelState(4, 4, 2, 2), 2u);
    int run = 0, kind = 0, testKind = 0, option = 0;
    panel.GetPanelState(&run, &kind, &testKind, &option);
    EXPECT_EQ((std::vector<int>{run, kind, testKind, option}), (std::vector<int>{1, 3, 1, 1}));
    // A null pointer stands for a value the caller does not want; the others are still filled in.
    panel.GetPanelState(nullptr, &kind, nullptr, nullptr);
    EXPECT_EQ(kind, 3);
    EXPECT_TRUE(host.calls.empty());

    panel.SetCalibrValues(1, 0, 1);
    // A -1 leaves its value as it was, so the 1, 0, 1 from the line before still holds.
    panel.SetCalibrValues(-1, -1, -1);
    EXPECT_TRUE(panel.NoiseTestAvail());
    EXPECT_FALSE(panel.PrelimAvail());
    EXPECT_TRUE(panel.OptionAvail());
}

TEST_F(CalibrPanel, ThePanelsStartHoldsTheProfileBoxAndItsStopFreesIt)
{
    Set(0, 0, 0);
    // Set may already have touched the box, so it is marked as untouched again before the command
    // under test.
    host.profileBox = -1;
    Command(main_cmd::CalibrStart);
    EXPECT_EQ(host.profileBox, 0) << "a test stage started on acquired data holds the profile";
    Command(main_cmd::CalibrStop);
    EXPECT_EQ(host.profileBox, 1);
}

TEST_F(CalibrPanel, TheProfileBoxIsHeldWhileACalibrationRunsOnAcquiredData)
{
    host.profileBox = -1;
    // The pause value leaves the box alone; run 1 then holds it and run 0 frees it.
    panel.SetPanelState(3, kUnchanged, kUnchanged, kUnchanged);
    EXPECT_EQ(host.profileBox, -1) << "only run states 0 and 1 touch the box";
    panel.SetPanelState(1, kUnchanged, kUnchanged, kUnchanged);
    EXPECT_EQ(host.profileBox, 0);
    EXPECT_TRUE(panel.IsCalibrRunning());
    panel.SetPanelState(0, kUnchanged, kUnchanged, kUnchanged);
    EXPECT_EQ(host.profileBox, 1);
    // IsCalibrRunning needs run 1, an acquiring system and a calibration at once. Here the run
    // stays at 1 while first the state and then the calibration is taken away, and each alone
    // makes it false. Without acquisition the box is not held either.
    host.state = 0;
    panel.SetPanelState(1, kUnchanged, kUnchanged, kUnchanged);
    EXPECT_EQ(host.profileBox, 1);
    EXPECT_FALSE(panel.IsCalibrRunning());
    host.state = 1;
    host.calibration = false;
    EXPECT_FALSE(panel.IsCalibrRunning());
}

// Enabling and check marks by run state, kind and the kernel's state.
TEST_F(CalibrPanel, EnablingAndCheckMarksFollowTheRunTheStageAndTheKernel)
{
    struct Case {
        const char* what;
        std::uint32_t state;
        bool replaying;
        int run, kind, testKind;
        int id;
        bool enabled, checked;
    };
    // The check mark follows the chosen stage and is independent of enabling: the running noise
    // test is checked but disabled. Start carries its mark while the run is 1, and the
    // calibration's own entry stays enabled during its run but not during a test stage's.
    const Case cases[] = {
        {"noise test while stopped", 1, false, 0, 0, 0, main_cmd::CalibrNoiseTest, true, true},
        {"noise test while running", 1, false, 1, 0, 0, main_cmd::CalibrNoiseTest, false, true},
        {"preliminary chosen", 1, false, 0, 0, 1, main_cmd::CalibrPrelim, true, true},
        {"calibration running", 1, false, 1, 1, 0, main_cmd::CalibrCalibration, true, true},
        {"calibration during a test stage", 1, false, 1, 0, 1, main_cmd::CalibrCalibration, false, false},
        {"third kind replaying", 0, true, 0, 3, 0, main_cmd::CalibrThirdKind, false, true},
        {"third kind stopped", 0, false, 0, 3, 0, main_cmd::CalibrThirdKind, true, true},
        {"option with the calibration", 1, false, 0, 1, 0, main_cmd::CalibrOption, true, false},
        {"option with a test stage", 1, false, 0, 0, 0, main_cmd::CalibrOption, false, false},
        {"start acquiring", 1, false, 0, 1, 0, main_cmd::CalibrStart, true, false},
        {"start stopped", 0, false, 0, 1, 0, main_cmd::CalibrStart, false, false},
        {"start paused system", 3, false, 0, 0, 0, main_cmd::CalibrStart, false, false},
        {"start while running", 1, false, 1, 1, 0, main_cmd::CalibrStart, false, true},
        {"stop running", 1, false, 1, 0, 0, main_cmd::CalibrStop, true, false},
        {"stop during a stopped replay", 0, true, 1, 1, 0, main_cmd::CalibrStop, false, false},
        {"stop with nothing running", 1, false, 0, 1, 0, main_cmd::CalibrStop, false, false},
        {"pause a calibration", 1, false, 1, 3, 0, main_cmd::CalibrPause, true, false},
        {"continue paused", 1, false, 3, 1, 0, main_cmd::CalibrContinue, true, false},
        {"continue running", 1, false, 1, 1, 0, main_cmd::CalibrContinue, false, false},
        {"the switch", 1, false, 0, 1, 0, main_cmd::CalibrSwitch, false, false},
    };
    // All three are offered here, so a disabled row comes from the run, the stage or the kernel's
    // state and not from a stage that is missing.
    panel.SetCalibrValues(1, 1, 1);
    for (const Case& c : cases) {
        host.state = c.state;
        host.replaying = c.replaying;
        Set(c.run, c.kind, c.testKind);
        const std::optional<CommandUi> ui = panel.Ui(c.id);
        // An assertion that ends the test, because the next lines read through the optional and
        // must not do so when it is empty.
        ASSERT_TRUE(ui.has_value()) << c.what;
        EXPECT_EQ(ui->enabled, c.enabled) << c.what;
        EXPECT_EQ(ui->checked, c.checked) << c.what;
    }
    // Stages the scheme does not offer cannot be chosen; other commands are not the panel's.
    panel.SetCalibrValues(0, 0, 0);
    // The table expects the option to be enabled in this same state, so what disables it now is
    // that it is no longer offered.
    Set(0, 1, 0);
    EXPECT_FALSE(panel.Ui(main_cmd::CalibrNoiseTest)->enabled);
    EXPECT_FALSE(panel.Ui(main_cmd::CalibrPrelim)->enabled);
    EXPECT_FALSE(panel.Ui(main_cmd::CalibrOption)->enabled);
    EXPECT_FALSE(panel.Ui(main_cmd::CalibrBar).has_value());
}

TEST_F(CalibrPanel, ChoosingAStageHandsItToTheRunAtOnce)
{
    // Each choice passes on the whole mode with run 0 and starts nothing. Choosing a stage sets
    // kind and test kind together, as in 0010 to 0000 to 0300, while the option changes the last
    // digit and keeps the kind: 0100 becomes 0101.
    Set(0, 1, 0);
    Command(main_cmd::CalibrPrelim);
    Command(main_cmd::CalibrNoiseTest);
    Command(main_cmd::CalibrThirdKind);
    Command(main_cmd::CalibrCalibration);
    Command(main_cmd::CalibrOption);
    EXPECT_EQ(host.calls, (Calls{"mode 0010", "mode 0000", "mode 0300", "mode 0100", "mode 0101"}));
}

TEST_F(CalibrPanel, AMeasurementStartsAnArmedTestStageAndItsStopEndsAllButTheNoiseTest)
{
    // Run 1 set before the measurement means armed: the stage is chosen to run and begins when the
    // measurement does.
    Set(1, 0, 0);
    panel.OnMeasurementStart();
    EXPECT_EQ(host.calls, (Calls{"profile 1", "mode 1000", "noise test"}));
    host.calls.clear();
    // The argument tells whether another measurement follows at once. With false the noise test
    // keeps run 1, but its profile is still copied back.
    panel.OnMeasurementStop(false);
    EXPECT_EQ(host.calls, (Calls{"profile 0"})) << "the noise test stays armed";
    EXPECT_EQ(panel.Run(), 1);

    // A restart: the next measurement follows at once, and the noise test ends with this one.
    Set(1, 0, 0);
    panel.OnMeasurementStop(true);
    EXPECT_EQ(host.calls, (Calls{"profile 0", "mode 0000"}));
    EXPECT_EQ(panel.Run(), 0);
    host.calls.clear();
    panel.OnMeasurementStart();
    EXPECT_TRUE(host.calls.empty()) << "no test starts in the next measurement";

    // The preliminary stage does not stay armed: its run drops to 0 even without a restart.
    Set(1, 0, 1);
    panel.OnMeasurementStop(false);
    EXPECT_EQ(host.calls, (Calls{"profile 0", "mode 0010"}));
    EXPECT_EQ(panel.Run(), 0);

    Set(0, 1, 0);
    panel.OnMeasurementStart();
    EXPECT_TRUE(host.calls.empty()) << "the calibration is started by the operator";

    host.calibration = false;
    Set(1, 0, 0);
    panel.OnMeasurementStart();
    panel.OnMeasurementStop(false);
    EXPECT_TRUE(host.calls.empty()) << "no scheme, nothing to start or stop";
}

TEST_F(CalibrPanel, ARecordedFileTurnsATestStageIntoTheCalibration)
{
    // Run and kind both become 1 while the test kind keeps its 1, which gives "mode 1110" and not
    // "mode 1100".
    host.state = 0;
    host.replaying = true;
    Set(0, 0, 1);
    panel.SetCalibrForReplay();
    EXPECT_EQ(host.calls, (Calls{"mode 1110"}));
    host.calls.clear();
    host.replaying = false;
    Set(0, 0, 1);
    panel.SetCalibrForReplay();
    EXPECT_EQ(host.calls, (Calls{"mode 0010"})) << "no file: the state only passed on";
    // A calibration that ran on acquired data and ended evaluates the recorded file too.
    host.calls.clear();
    // Kind 1 was already chosen, so only the run changes here, from 0 to 1.
    host.replaying = true;
    Set(0, 1, 0);
    panel.SetCalibrForReplay();
    EXPECT_EQ(host.calls, (Calls{"mode 1100"}));
    // The third kind stays as it was chosen.
    Set(0, 3, 0);
    panel.SetCalibrForReplay();
    EXPECT_EQ(host.calls, (Calls{"mode 0300"}));
}

TEST_F(CalibrPanel, TheSwitchTogglesItsFlagBitsAndTellsTheKernel)
{
    // The switch has its own bits, 0x300000, which are clear while it is on and set while it is
    // off. The other bits are kept: 0x30 with the switch off becomes 0x300030. Event 54 goes with
    // switching on, event 55 with switching off.
    host.flags = 0x30;
    Command(main_cmd::CalibrSwitch);
    EXPECT_TRUE(panel.Switch());
    EXPECT_EQ(host.flags, 0x30);
    Command(main_cmd::CalibrSwitch);
    EXPECT_EQ(host.flags, 0x300030);
    EXPECT_EQ(host.calls, (Calls{"event 54", "event 55"}));
    // The third toggle turns the switch on again, so that the start of the measurement has
    // something to turn off.
    Command(main_cmd::CalibrSwitch);
    ASSERT_TRUE(panel.Switch());
    // With run 0 no stage is armed, so the switch goes off even when the measurement starts no
    // test.
    Set(0, 0, 0);
    panel.OnMeasurementStart();
    EXPECT_FALSE(panel.Switch()) << "a new measurement starts with the switch off";
}

} // namespace
