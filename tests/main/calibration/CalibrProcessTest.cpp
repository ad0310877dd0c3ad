#include "main/calibration/CCalibrProcess.h"
#include "main/calibration/CCalibrResults.h"

#include "main/datafiles/SorvikStrings.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/location/FakeLocKernel.h"

#include "FakeCalibrControl.h"
#include "FakeCalibrKernel.h"
#include "RecordingCalibrView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

constexpr std::uint32_t kChannels = 3;

// The operator's boxes as the program shows them: the frame's second ticks go on under an
// open box (`underBox` runs there), and the scripted prompt answers and keeps the record.
class TickingPrompt final : public plat::IUserPrompt {
public:
    explicit TickingPrompt(plat::ScriptedPrompt& record) : record_(record) {}
    int messageBox(const std::string& text, const std::string& caption, unsigned type) override
    {
        if (underBox)
            underBox();
        return record_.messageBox(text, caption, type);
    }
    std::function<void()> underBox;

private:
    plat::ScriptedPrompt& record_;
};

// Three members 500 mm apart on a line, each an emitter; a calibrator that is on fires once
// a tick: a hit of amplitude 0 on its own channel and, after distance / velocity, a weaker
// hit on each other channel.
class CalibrProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TAG_CLB_SETTINGS s = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
        s.noiseDuration = 7;
        s.noiseCountedTime = 4;
        s.testPulses = 3;
        s.emitCount = 4;
        s.maxDistance = 2000;
        s.velocity = 5000;
        for (auto& q : s.quality)
            q.passLevel = 0;
        s.passLevelTotal = 0;
        settings = s;
        kernel.noise = {{0, {24, 1.0f}}, {1, {25, 1.2f}}, {2, {26, 1.1f}}};
        control.onStopLoc = [this] { process->OnCalibrData(0); };
        host.onStartCalibration = [this] {
            process->SetRunMode(1, 1, -1, -1);
            process->StartCalibration();
        };
    }

    void Build()
    {
        CalibrConfig config;
        config.channels = kChannels;
        config.settings = settings.ToBytes();
        config.lists[0] = {0, 1, 2};
        config.lists[1] = {0, 1, 2};
        process = std::make_unique<CCalibrProcess>(
            CCalibrProcess::Services{hits, kernel, control, results, view, host, boxes, sorvikStrings()});
        process->Configure(config);
        process->CalculateAll();
    }

    // The operator's start of the noise test from the panel.
    void StartFromPanel()
    {
        process->SetRunMode(1, 0, 0, -1);
        process->StartNoiseTest();
    }

    // One second: the pulses of the calibrators that are on reach the run, then the step.
    void Tick()
    {
        hits.ClearBlock();
        std::vector<std::vector<TAG_EV_DATA_OUT>> block(kChannels);
        for (std::uint32_t e : control.calibrators)
            for (std::uint32_t c = 0; c < kChannels; ++c) {
                TAG_EV_DATA_OUT h{};
                const std::uint32_t distance = 500 * (c > e ? c - e : e - c); // mm
                h.sec = now;
                h.usec = distance * 1000 / 5000;
                h.channel = std::uint16_t(c);
                h.amplitude = std::uint16_t(c == e ? 0 : 70 - 5 * distance / 500);
                h.duration = 100 + c;
                h.riseTime = 10;
                h.counts = 5;
                h.energy[0] = 40;
                block[c].push_back(h);
            }
        for (std::uint32_t c = 0; c < kChannels; ++c)
            hits.SetBlock(c, block[c]);
        process->OnCalibrData(1);
        hits.ClearBlock();
        process->Step();
        ++now;
    }

    // Ticks until the run is inactive (at most `limit`); the number of ticks.
    int RunToEnd(int limit = 200)
    {
        int ticks = 0;
        while (process->Run().active != 0 && ticks < limit) {
            Tick();
            ++ticks;
        }
        return ticks;
    }

    std::vector<std::string> Switches() const
    {
        std::vector<std::string> out;
        for (const std::string& line : control.journal)
            if (line.rfind("switch", 0) == 0)
                out.push_back(line);
        return out;
    }

    TAG_CLB_SETTINGS settings{};
    FakeLocKernel hits{kChannels};
    FakeCalibrKernel kernel;
    FakeCalibrControl control{kChannels};
    CCalibrResults results{kernel};
    RecordingView view{&results};
    FakeCalibrRunHost host;
    plat::ScriptedPrompt prompt{plat::IDCANCEL};
    TickingPrompt boxes{prompt};
    std::unique_ptr<CCalibrProcess> process;
    std::uint32_t now = 100;
};

TEST_F(CalibrProcessTest, NoiseTestShowsItsProgressAndJudgesAfterItsDuration)
{
    settings.noiseDuration = 20;
    settings.noiseCountedTime = 15;
    settings.autoStartTest = 0;
    Build();
    StartFromPanel();
    EXPECT_EQ(control.events, std::vector<std::uint32_t>{34});
    EXPECT_EQ(control.gains[1], 60u);
    EXPECT_EQ(control.autoThreshold, 1);
    EXPECT_EQ(control.ath[0], 30);
    EXPECT_EQ(control.ath[2], 15);

    // The start display: no dot, one, two.
    const std::string base = "Channel calibration, thresholds setup";
    for (const char* dots : {"", ".", ".."}) {
        Tick();
        EXPECT_EQ(host.captions.back(), base + dots);
    }
    EXPECT_FALSE(results.Starting());
    EXPECT_TRUE(kernel.asked.empty());

    for (int tick = 1; tick <= 21; ++tick) {
        Tick();
        char percent[16];
        std::snprintf(percent, sizeof percent, ": [%3d%%]", (tick - 1) * 5);
        EXPECT_EQ(host.captions.back(), base + percent) << tick;
        // Statistics are collected from the second tick on.
        EXPECT_EQ(kernel.asked.empty(), tick == 1) << tick;
        EXPECT_EQ(control.events.size(), 1u) << tick;
    }
    Tick();
    EXPECT_EQ(control.events, (std::vector<std::uint32_t>{34, 35}));
    EXPECT_EQ(control.autoThreshold, 0);
    EXPECT_EQ(control.flags & 7, 0);
    // The threshold after the test: the excess over this tick's mean noise level.
    EXPECT_FLOAT_EQ(control.thresholds[0], 12.0f + 25.0f);
    EXPECT_EQ(host.captions.back(), "Channel calibration: finishing process...");
    EXPECT_EQ(results.Phase(), 0u);
    Tick();
    EXPECT_EQ(host.captions.back(), "Channel calibration");
    EXPECT_EQ(process->Run().active, 0);
}

TEST_F(CalibrProcessTest, QuietChannelsPassTheWholeChainInOrder)
{
    Build();
    const auto gainsBefore = control.gains;
    StartFromPanel();
    const int ticks = RunToEnd();
    EXPECT_LT(ticks, 200);
    EXPECT_EQ(control.events, (std::vector<std::uint32_t>{34, 35, 38, 39, 42, 43}));
    EXPECT_EQ(prompt.count(), 0u);
    // The calibrators started in emitter order, in both stages.
    EXPECT_EQ(Switches(), (std::vector<std::string>{"switch ch0 on", "switch ch1 on", "switch ch2 on",
                                                    "switch ch0 on", "switch ch1 on", "switch ch2 on"}));
    EXPECT_TRUE(control.calibrators.empty());
    // Every emitter's pulses were heard by the others, emitCount times in the calibration.
    for (std::uint32_t e = 0; e < kChannels; ++e)
        for (std::uint32_t r = 0; r < kChannels; ++r)
            EXPECT_EQ(results.Count(1, e, r), 4u) << e << " " << r;
    EXPECT_EQ(control.gains, gainsBefore);
    EXPECT_EQ(control.journal.back().rfind("gain 40", 0), 0u);
    EXPECT_EQ(control.flags, 0);
    // Back to the operator's profile once, at the end of the chain.
    EXPECT_EQ(host.profileRestored, 1);
}

TEST_F(CalibrProcessTest, ALoudChannelFailsTheNoiseTestOnItsMaximum)
{
    kernel.noise[2] = {46, 1.1f};
    settings.autoStartTest = 0;
    Build();
    StartFromPanel();
    RunToEnd();
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_NE(prompt.questions()[0].text.find("ch3"), std::string::npos);
    EXPECT_EQ(control.events, (std::vector<std::uint32_t>{34, 37}));
    EXPECT_EQ(control.flags & 1, 1);

    // Excluded instead, the channel keeps its cause and the others pass.
    prompt.queueAnswer(plat::IDYES);
    control.events.clear();
    control.flags = 0;
    Build();
    StartFromPanel();
    RunToEnd();
    EXPECT_EQ(control.events, (std::vector<std::uint32_t>{34, 35}));
    EXPECT_EQ(process->Run().members[2].state, 0x200u | 2 | 1);
    EXPECT_EQ(view.excluded[2], 1);
}

TEST_F(CalibrProcessTest, ASilentCalibratorIsNamedByThePreliminaryJudgement)
{
    Build();
    control.onStopLoc = {};
    StartFromPanel();
    // Channel 2's calibrator never fires.
    int ticks = 0;
    while (process->Run().active != 0 && ticks++ < 200) {
        const bool silent = control.calibrators.erase(1) != 0;
        Tick();
        if (silent && control.calibrators.count(1) == 0 && process->EmitterChannel() == 1)
            control.calibrators.insert(1);
        if (prompt.count() > 0)
            break;
    }
    ASSERT_GE(prompt.count(), 1u);
    EXPECT_NE(prompt.questions()[0].text.find("ch2"), std::string::npos) << prompt.questions()[0].text;
    EXPECT_EQ(control.events.back(), 41u);
}

TEST_F(CalibrProcessTest, AnEmissionCycleOfThreeSwitchesStopsAndCounts)
{
    settings.emitCycle = 3;
    Build();
    process->SetRunMode(1, 1, -1, -1);
    process->StartCalibration();
    for (int i = 0; i < 3; ++i)
        Tick(); // the start display; its last tick switches the first emitter on
    ASSERT_EQ(Switches(), std::vector<std::string>{"switch ch0 on"});
    ASSERT_FALSE(host.redrawn.empty());
    EXPECT_EQ(host.redrawn.back(), 0u) << "the panel shows the calibrator on";
    EXPECT_EQ(process->CycleTick(), 1);
    Tick(); // cycle tick 2: stopped
    EXPECT_EQ(control.journal.back(), "stop ch0");
    EXPECT_EQ(process->Run().seconds, 0);
    Tick(); // counted
    EXPECT_EQ(process->Run().seconds, 1);
    EXPECT_EQ(process->CycleTick(), 0);
    Tick(); // cycle tick 0: on again
    EXPECT_EQ(control.journal.back(), "switch ch0 on");
    EXPECT_EQ(process->Run().seconds, 1);
}

TEST_F(CalibrProcessTest, NoUsableEmitterLeavesTheRunInactive)
{
    Build();
    CalibrConfig config = process->CurrentConfig();
    config.lists[1].clear();
    process->Configure(config);
    process->CalculateAll();
    process->SetRunMode(1, 1, -1, -1);
    process->StartCalibration();
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "StartCalibr return");
    EXPECT_EQ(process->Run().active, 0);
}

TEST_F(CalibrProcessTest, StoppingFromThePanelShowsTheFinishingTextForOneTick)
{
    Build();
    StartFromPanel();
    for (int i = 0; i < 5; ++i)
        Tick();
    process->SetRunMode(0, -1, -1, -1);
    EXPECT_EQ(control.events.back(), 37u);
    Tick();
    EXPECT_EQ(host.captions.back(), "Channel calibration: finishing process...");
    EXPECT_EQ(control.autoThreshold, 0);
    Tick();
    EXPECT_EQ(host.captions.back(), "Channel calibration");
    EXPECT_EQ(process->Run().active, 0);
}

TEST_F(CalibrProcessTest, ZeroDurationAndCountsFromAFileCountAsOne)
{
    settings.noiseDuration = 0;
    settings.autoStartTest = 0;
    Build();
    StartFromPanel();
    RunToEnd(20);
    EXPECT_EQ(control.events, (std::vector<std::uint32_t>{34, 35}));

    settings.emitCount = 0;
    settings.emitCycle = 1;
    control.events.clear();
    Build();
    process->SetRunMode(1, 1, -1, -1);
    process->StartCalibration();
    RunToEnd(60);
    EXPECT_EQ(control.events.front(), 42u);
    EXPECT_EQ(process->Run().active, 0);
}

// However the noise test ends before it passes (Cancel at its question, the measurement's
// stop, the measurement's stop while the question is open, Stop on the panel), each member's
// gain and threshold are as before it, the kernel's automatic-threshold parameters too; the
// run's own ends show the panel stopped, the one under the question at once.
TEST_F(CalibrProcessTest, ANoiseTestEndedEarlyPutsEachChannelsGainAndThresholdBack)
{
    enum class End { CancelAtQuestion, MeasurementStopped, StoppedUnderQuestion, PanelStop };
    for (const End end : {End::CancelAtQuestion, End::MeasurementStopped, End::StoppedUnderQuestion, End::PanelStop}) {
        SCOPED_TRACE(int(end));
        const bool asked = end == End::CancelAtQuestion || end == End::StoppedUnderQuestion;
        control.state = 1;
        const int ath[5] = {1, 2, 3, 4, 5};
        std::copy(ath, ath + 5, control.ath);
        const std::size_t questions = prompt.count();
        kernel.noise[2] = {asked ? 46.0f : 26.0f, 1.1f};
        const std::map<std::uint32_t, std::uint32_t> gains{{0, 34}, {1, 36}, {2, 38}};
        // The first channel's 46.06 dB stands a hair below its 33 units at 34 dB.
        const std::map<std::uint32_t, float> thresholds{{0, 46.06f}, {1, 40.5f}, {2, 44.25f}};
        const std::map<std::uint32_t, std::uint32_t> adcThresholds{{0, 33}, {1, 21}, {2, 42}};
        control.gains = gains;
        control.thresholds = thresholds;
        control.adcThresholds = adcThresholds;
        control.events.clear();
        settings.autoStartTest = 0;
        Build();
        // The measurement reaches its limit while the question is open; the frame's tick
        // comes meanwhile.
        std::vector<int> panelUnderBox;
        std::map<std::uint32_t, std::uint32_t> gainsUnderBox;
        boxes.underBox = [&] {
            if (end != End::StoppedUnderQuestion)
                return;
            control.state = 0;
            process->Step();
            gainsUnderBox = control.gains;
            panelUnderBox = host.panel.empty() ? std::vector<int>{} : host.panel.back();
        };
        StartFromPanel();
        ASSERT_EQ(control.gains[0], 60u) << "the test runs on its own gain";
        for (int tick = 0; tick < 5; ++tick)
            Tick();
        if (end == End::MeasurementStopped)
            control.state = 0;
        if (end == End::PanelStop)
            process->SetRunMode(0, -1, -1, -1);
        RunToEnd();
        EXPECT_EQ(prompt.count(), questions + (asked ? 1 : 0));
        EXPECT_EQ(process->Run().active, 0);
        EXPECT_EQ(control.gains, gains);
        for (const auto& [channel, dB] : thresholds)
            EXPECT_FLOAT_EQ(control.thresholds[channel], dB) << "channel " << channel;
        EXPECT_EQ(control.adcThresholds, adcThresholds);
        EXPECT_EQ(control.autoThreshold, 0);
        EXPECT_EQ(std::vector<int>(control.ath, control.ath + 5), (std::vector<int>{1, 2, 3, 4, 5}));
        // Without a question open the frame decides about the panel after the measurement's
        // stop (it keeps a noise test armed for the next one).
        if (end != End::MeasurementStopped) {
            ASSERT_FALSE(host.panel.empty());
            EXPECT_EQ(host.panel.back()[0], 0) << "the panel shows the run stopped";
        }
        EXPECT_EQ(host.captions.back(), "Channel calibration");
        if (end == End::StoppedUnderQuestion) {
            // Ended there and then, not when the question was answered.
            EXPECT_EQ(gainsUnderBox, gains);
            ASSERT_FALSE(panelUnderBox.empty());
            EXPECT_EQ(panelUnderBox[0], 0);
            EXPECT_EQ(control.events, (std::vector<std::uint32_t>{34})) << "the answer decides nothing";
        }
        boxes.underBox = {};
        process.reset();
        host.panel.clear();
    }
}

// A run closed while its noise test counts puts each channel back as it was, and the test's
// automatic threshold steps no threshold any more.
TEST_F(CalibrProcessTest, ARunClosedWhileItsNoiseTestCountsLeavesTheChannelsAsTheyWere)
{
    const std::map<std::uint32_t, std::uint32_t> gains{{0, 34}, {1, 36}, {2, 38}};
    const std::map<std::uint32_t, float> thresholds{{0, 46.06f}, {1, 40.5f}, {2, 44.25f}};
    const std::map<std::uint32_t, std::uint32_t> adcThresholds{{0, 33}, {1, 21}, {2, 42}};
    control.gains = gains;
    control.thresholds = thresholds;
    control.adcThresholds = adcThresholds;
    settings.autoStartTest = 0;
    Build();
    StartFromPanel();
    for (int tick = 0; tick < 5; ++tick)
        Tick();
    ASSERT_EQ(control.autoThreshold, 1) << "the test's automatic threshold steps";
    ASSERT_EQ(control.gains[0], 60u);
    process.reset();
    EXPECT_EQ(control.autoThreshold, 0);
    EXPECT_EQ(control.gains, gains);
    EXPECT_EQ(control.adcThresholds, adcThresholds);
    for (const auto& [channel, dB] : thresholds)
        EXPECT_FLOAT_EQ(control.thresholds[channel], dB) << "channel " << channel;
    EXPECT_EQ(std::vector<int>(control.ath, control.ath + 5), (std::vector<int>{1, 2, 3, 4, 5}));
}

// A passed test that ends its run leaves the threshold it found, on the members' own gains.
TEST_F(CalibrProcessTest, APassedNoiseTestLeavesItsThresholdOnTheChannelsOwnGains)
{
    control.gains = {{0, 34}, {1, 36}, {2, 38}};
    settings.autoStartTest = 0;
    Build();
    StartFromPanel();
    RunToEnd();
    EXPECT_EQ(control.events, (std::vector<std::uint32_t>{34, 35}));
    EXPECT_EQ(control.gains, (std::map<std::uint32_t, std::uint32_t>{{0, 34}, {1, 36}, {2, 38}}));
    for (std::uint32_t c = 0; c < kChannels; ++c)
        EXPECT_FLOAT_EQ(control.thresholds[c], 12.0f + 25.0f) << c;
    EXPECT_EQ(std::vector<int>(control.ath, control.ath + 5), (std::vector<int>{1, 2, 3, 4, 5}));
}

// A stage the passed test chains into runs on the test's gain, as before; the chain's end
// puts the members' own gains and thresholds back, also when it is cut short.
TEST_F(CalibrProcessTest, AChainedCalibrationRunsOnTheTestsGainAndItsEndPutsTheChannelsBack)
{
    control.gains = {{0, 34}, {1, 36}, {2, 38}};
    control.thresholds = {{0, 46.0f}, {1, 41.0f}, {2, 44.0f}};
    Build();
    StartFromPanel();
    int ticks = 0;
    while (process->Stage() != CCalibrProcess::kPrelimStarting && ticks++ < 50)
        Tick();
    ASSERT_EQ(process->Stage(), CCalibrProcess::kPrelimStarting);
    EXPECT_EQ(control.gains[1], 60u) << "the preliminary calibration hears on the test's gain";
    Tick();
    process->SetRunMode(0, -1, -1, -1);
    RunToEnd();
    EXPECT_EQ(control.gains, (std::map<std::uint32_t, std::uint32_t>{{0, 34}, {1, 36}, {2, 38}}));
    EXPECT_EQ(control.thresholds, (std::map<std::uint32_t, float>{{0, 46.0f}, {1, 41.0f}, {2, 44.0f}}));
}

TEST_F(CalibrProcessTest, AStoppedSystemEndsTheRunAtOnceAndAPausedOneWaits)
{
    Build();
    StartFromPanel();
    Tick();
    control.state = 3;
    const auto captions = host.captions.size();
    Tick();
    EXPECT_EQ(host.captions.size(), captions);
    control.state = 0;
    Tick();
    EXPECT_EQ(process->Run().active, 0);
    EXPECT_EQ(host.captions.back(), "Channel calibration");
}

} // namespace

namespace {

TEST_F(CalibrProcessTest, APauseSwitchesTheEmittersCalibratorOffAndResumingOnAgain)
{
    Build();
    process->SetRunMode(1, 1, -1, -1);
    process->StartCalibration();
    for (int i = 0; i < 4; ++i)
        Tick(); // the start display, then one emission counted
    ASSERT_EQ(control.calibrators, std::set<std::uint32_t>{0});
    const std::int32_t seconds = process->Run().seconds;
    process->SetRunMode(3, -1, -1, -1);
    Tick();
    EXPECT_TRUE(control.calibrators.empty());
    Tick();
    EXPECT_TRUE(control.calibrators.empty()) << "switched once only";
    EXPECT_EQ(process->Run().seconds, seconds);
    process->SetRunMode(1, -1, -1, -1);
    Tick();
    EXPECT_EQ(control.calibrators, std::set<std::uint32_t>{0});
    EXPECT_EQ(control.journal.back().rfind("switch ch0 on", 0), 0u) << control.journal.back();
}

// The calibration's measurement ends while an emitter fires: at the operator's stop, before
// the modules stop; at a limit, after the kernel has stopped them. Either way the run ends
// there and leaves no calibrator on.
TEST_F(CalibrProcessTest, AMeasurementEndingWhileAnEmitterFiresSwitchesItsCalibratorOff)
{
    for (const std::uint32_t stateAtEnd : {1u, 0u}) {
        control = FakeCalibrControl(kChannels);
        control.onStopLoc = [this] { process->OnCalibrData(0); };
        Build();
        process->SetRunMode(1, 1, -1, -1);
        process->StartCalibration();
        for (int i = 0; i < 4; ++i)
            Tick();
        ASSERT_EQ(control.calibrators, std::set<std::uint32_t>{0}) << stateAtEnd;
        control.state = stateAtEnd;
        process->EndWithMeasurement();
        EXPECT_TRUE(control.calibrators.empty()) << "system state " << stateAtEnd;
        EXPECT_EQ(process->Run().active, 0) << stateAtEnd;
        process.reset();
    }
}

// The frame's tick after a stop the kernel made by itself ends the run the same way.
TEST_F(CalibrProcessTest, TheTickAfterTheKernelsStopSwitchesTheEmittersCalibratorOff)
{
    Build();
    process->SetRunMode(1, 1, -1, -1);
    process->StartCalibration();
    for (int i = 0; i < 4; ++i)
        Tick();
    ASSERT_EQ(control.calibrators, std::set<std::uint32_t>{0});
    control.state = 0;
    Tick();
    EXPECT_TRUE(control.calibrators.empty());
    EXPECT_EQ(process->Run().active, 0);
}

// Emitting every third second, the calibrator is off between emissions: a pause then leaves
// it off, and the continue does not switch it on out of turn.
TEST_F(CalibrProcessTest, APauseBetweenTwoEmissionsOfACycleLeavesTheCalibratorOff)
{
    settings.emitCycle = 3;
    Build();
    process->SetRunMode(1, 1, -1, -1);
    process->StartCalibration();
    int ticks = 0;
    while ((control.calibrators.count(0) == 0 || process->CycleTick() != 1) && ticks++ < 10)
        Tick();
    ASSERT_EQ(control.calibrators, std::set<std::uint32_t>{0});
    Tick(); // the cycle's second tick stops the calibrator
    ASSERT_TRUE(control.calibrators.empty());
    process->SetRunMode(3, -1, -1, -1);
    Tick();
    EXPECT_TRUE(control.calibrators.empty()) << "paused between emissions";
    process->SetRunMode(1, -1, -1, -1);
    Tick();
    EXPECT_TRUE(control.calibrators.empty()) << "the cycle's own turn switches it on";
    while (control.calibrators.empty() && ticks++ < 20)
        Tick();
    EXPECT_EQ(control.calibrators, std::set<std::uint32_t>{0}) << "on again at its turn";
}

TEST_F(CalibrProcessTest, ARecordedFileOnViewHoldsTheRun)
{
    Build();
    StartFromPanel();
    control.fileView = true;
    const auto captions = host.captions.size();
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_EQ(host.captions.size(), captions);
    control.fileView = false;
    Tick();
    EXPECT_EQ(host.captions.back(), "Channel calibration, thresholds setup");
}

} // namespace
