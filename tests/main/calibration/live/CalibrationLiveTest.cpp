// The calibration run against the real kernel and driver while the module emulator measures:
// three emitters 500 mm apart on a line, each module's calibrator firing when the run switches
// it on, the kernel's noise statistics judged, a step each second.
#include "tests/kernel/settings/live/LiveKernelTest.h"
#include "tests/main/calibration/FakeCalibrControl.h"

#include "common/TagAlarm.h"
#include "kernel/core/KernelNotify.h"
#include "main/calibration/CCalibrProcess.h"
#include "main/calibration/CCalibrResults.h"
#include "main/calibration/CKernelCalibr.h"
#include "main/calibration/CalibrResultsView.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/location/CKernelLocView.h"

#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kChannels = 3;
constexpr std::uint32_t kEvents[] = {34, 35, 37, 38, 39, 41, 42, 43, 45};

// The kernel as the run drives it, with the stage events it sent and whether an alarm took
// each.
class JournalingKernel : public CKernelCalibr {
public:
    using CKernelCalibr::CKernelCalibr;
    int CommandProcessing(std::uint32_t code) override
    {
        const int taken = CKernelCalibr::CommandProcessing(code);
        events.push_back(code);
        taken_.push_back(taken);
        return taken;
    }
    std::vector<std::uint32_t> events;
    std::vector<int> taken_;
};

class CalibrationLiveTest : public LiveKernelTest {
protected:
    // Brings the kernel up against three modules, starts a measurement and the emulator's
    // hits (rare random hits, the given noise per channel averaged each second).
    void StartRig(std::uint32_t salt, const std::function<void(emu::HitOptions&)>& tune = {})
    {
        ASSERT_NO_FATAL_FAILURE(StartEmulator(kChannels, salt));
        ASSERT_NO_FATAL_FAILURE(BringUpKernel(nullptr));
        CKernel& kernel = factory->Kernel();
        // An alarm on each stage event, so that what reaches alarm processing is seen.
        std::vector<TAG_ALARM> alarms(std::size(kEvents));
        for (std::size_t i = 0; i < alarms.size(); ++i) {
            std::memset(&alarms[i], 0, sizeof alarms[i]);
            alarms[i].enabled = 1;
            alarms[i].cond[0].enabled = 1;
            alarms[i].cond[0].key = std::int32_t(kEvents[i]);
            alarms[i].group = 0xFFFF;
        }
        ASSERT_NO_FATAL_FAILURE(StartNewMeasurement());
        ASSERT_EQ(kernel.H_GetMaxChannel(), kChannels);
        kernel.H_StartSystem();
        ASSERT_EQ(kernel.GetSystemState(), 1u) << Console();
        kernel.H_UpdateAlarmStorage(std::uint32_t(alarms.size()), alarms.data());
        emu::HitOptions hits = Hits({40, 42, 44});
        if (tune)
            tune(hits);
        emulator->startHits(hits);
        // The noise statistics of every channel once a few averaging periods came.
        ASSERT_TRUE(QTest::qWaitFor([&] { return NoiseDb(kChannels - 1) > 0 && NoiseDb(0) > 0; }, kTimeoutMs))
            << Console();
        QTest::qWait(2500);
    }

    // Rare random hits, the given noise level per channel averaged each second, the sensors
    // 500 mm apart.
    static emu::HitOptions Hits(std::vector<std::uint16_t> noise)
    {
        emu::HitOptions hits;
        hits.channels = kChannels;
        hits.modulesPerBoard = kChannels;
        hits.ratePerChannel = 0.001;
        hits.averagePeriodMs = 1000;
        hits.noiseLevels = std::move(noise);
        hits.noiseSpreadDb = 0.5;
        hits.sensorSpacingMm = 500;
        hits.velocityMs = 5000;
        return hits;
    }

    float NoiseDb(std::uint32_t channel)
    {
        float mean = 0, meanDb = 0, deviation = 0, deviationDb = 0;
        if (factory->Kernel().D_GetNoiseStatistics(channel, 3, &mean, &meanDb, &deviation, &deviationDb) == 0)
            return 0;
        return meanDb;
    }

    // Short settings, ASL limits around what the kernel reports for the quiet channels.
    TAG_CLB_SETTINGS Settings()
    {
        TAG_CLB_SETTINGS s = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
        s.noiseDuration = 7;
        s.noiseCountedTime = 4;
        s.testPulses = 3;
        s.emitCount = 4;
        s.maxDistance = 1500; // above the farthest pair, 1000 mm
        s.velocity = 5000;
        const float quiet = std::min({NoiseDb(0), NoiseDb(1)});
        s.aslMin = quiet - 10;
        s.aslMax = quiet + 12;
        s.aslDelta = 8;
        s.stdMinOn = 0;
        s.stdMax = 6;
        s.stdDelta = 6;
        gain = factory->Kernel().H_GetChannelGain(0);
        s.noiseTestGain = gain; // equal gains on every channel throughout the noise test
        s.testGainMode = 1;
        s.testGain = gain - 6;
        s.thresholdAfterTest = 2;
        s.thresholdAbsolute = 35;
        for (auto& q : s.quality)
            q.passLevel = 0;
        s.passLevelTotal = 0;
        return s;
    }

    void Build(const TAG_CLB_SETTINGS& settings)
    {
        CKernel& kernel = factory->Kernel();
        process.reset(); // a run of before gives its settings back first
        locView = std::make_unique<CKernelLocView>(kernel);
        calKernel = std::make_unique<JournalingKernel>(kernel);
        results = std::make_unique<CCalibrResults>(*calKernel);
        view = std::make_unique<CalibrResultsView>(*results);
        view->channelName = [&kernel](std::uint32_t c) { return kernel.H_GetChanString(c, 0, 1, -1); };
        view->insertMarker = [this](const std::string& text) { markers.push_back(text); };
        process = std::make_unique<CCalibrProcess>(CCalibrProcess::Services{
            *locView, *calKernel, *calKernel, *results, *view, host, prompt, sorvikStrings()});
        CalibrConfig config;
        config.channels = kChannels;
        config.settings = settings.ToBytes();
        config.lists[0] = {0, 1, 2};
        config.lists[1] = {0, 1, 2};
        process->Configure(config);
        process->CalculateAll();
        host.onStartCalibration = [this] {
            process->SetRunMode(1, 1, -1, -1);
            process->StartCalibration();
        };
    }

    // The operator starts the noise test; the frame's timer steps the run each second until
    // it ends.
    void Run(int limitMs = 120000)
    {
        process->SetRunMode(1, 0, 0, -1);
        process->StartNoiseTest();
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [this] { process->Step(); });
        timer.start(1000);
        EXPECT_TRUE(QTest::qWaitFor([this] { return process->Run().active == 0; }, limitMs))
            << process->Caption() << "\n" << Console();
        timer.stop();
    }

    void OnNotice(int code) override
    {
        LiveKernelTest::OnNotice(code);
        if (process && code == KN_READYNEW)
            process->OnCalibrData(1);
        else if (process && code == KN_STOPLOC)
            process->OnCalibrData(0);
    }

    void TearDown() override
    {
        process.reset();
        LiveKernelTest::TearDown();
    }

    // The calibrator and gain commands the modules received, in order.
    std::vector<std::string> ModuleCommands(const std::vector<std::string>& names)
    {
        std::vector<std::string> out;
        for (const emu::JournalEntry& e : emulator->journal().entries())
            if (e.command && e.command->value != 0 &&
                std::find(names.begin(), names.end(), e.command->name()) != names.end())
                out.push_back(e.command->name() + " " + std::to_string(e.command->value) +
                              (e.command->words.size() > 1 ? " " + std::to_string(e.command->words[1]) : ""));
        return out;
    }

    std::unique_ptr<CKernelLocView> locView;
    std::unique_ptr<JournalingKernel> calKernel;
    std::unique_ptr<CCalibrResults> results;
    std::unique_ptr<CalibrResultsView> view;
    FakeCalibrRunHost host;
    std::unique_ptr<CCalibrProcess> process;
    std::vector<std::string> markers;
    std::uint32_t gain = 0;
};

TEST_F(CalibrationLiveTest, QuietChannelsPassTheNoiseTestAndBothCalibrationsInAChain)
{
    ASSERT_NO_FATAL_FAILURE(StartRig(5301));
    Build(Settings());
    emulator->journal().clear();
    const std::size_t asked = prompt.count();
    Run();
    EXPECT_EQ(calKernel->events, (std::vector<std::uint32_t>{34, 35, 38, 39, 42, 43})) << Console();
    EXPECT_EQ(calKernel->taken_, std::vector<int>(calKernel->events.size(), 1)) << "every event reached the alarms";
    for (std::size_t i = asked; i < prompt.count(); ++i)
        ADD_FAILURE() << "asked: " << prompt.questions()[i].text;
    // Every pair heard: each emitter's pulses on both other channels, emitCount times.
    for (std::uint32_t e = 0; e < kChannels; ++e)
        for (std::uint32_t r = 0; r < kChannels; ++r)
            EXPECT_EQ(results->Count(1, e, r), 4u) << e << " -> " << r;
    // The calibration-state bits of the three stages are clear.
    EXPECT_EQ(factory->Kernel().m_nCalibrFlags.load() & 0xB7, 0);

    // The calibrators started in emitter order in both stages, and every one stopped.
    std::vector<std::string> starts;
    for (const std::string& c : ModuleCommands({"CStart"}))
        starts.push_back(c);
    EXPECT_EQ(starts, (std::vector<std::string>{"CStart 1", "CStart 2", "CStart 3", "CStart 1", "CStart 2",
                                                "CStart 3"}));
    for (std::uint32_t c = 0; c < kChannels; ++c)
        EXPECT_EQ(factory->Kernel().H_IsChannelCalibrated(c), 0) << c;
    // The gains restored at the end: the last gain every module got is the one before.
    const std::vector<std::string> gains = ModuleCommands({"SetGain"});
    ASSERT_GE(gains.size(), kChannels);
    for (std::uint32_t c = 0; c < kChannels; ++c)
        EXPECT_EQ(factory->Kernel().H_GetChannelGain(c), gain) << c;
    EXPECT_NE(std::find(gains.begin(), gains.end(), "SetGain 1 " + std::to_string(gain - 6)), gains.end());
    EXPECT_EQ(gains.back().rfind("SetGain 3 " + std::to_string(gain), 0), 0u) << gains.back();
}

TEST_F(CalibrationLiveTest, AChannelRaisedTwentyDecibelsFailsTheNoiseTestOnItsMaximum)
{
    ASSERT_NO_FATAL_FAILURE(StartRig(5302));
    TAG_CLB_SETTINGS settings = Settings();
    // The third channel's noise now 20 dB above the others.
    emulator->stopHits();
    emulator->startHits(Hits({40, 42, 440}));
    Build(settings);
    prompt.setDefaultAnswer(plat::IDCANCEL);
    const std::size_t asked = prompt.count();
    Run(30000);
    ASSERT_EQ(prompt.count(), asked + 1);
    const std::string question = prompt.questions().back().text;
    EXPECT_NE(question.find(factory->Kernel().H_GetChanString(2, 0, 1, -1)), std::string::npos) << question;
    EXPECT_EQ(calKernel->events, (std::vector<std::uint32_t>{34, 37}));

    // Excluded when asked, the channel keeps the cause: above the maximum.
    prompt.queueAnswer(plat::IDYES);
    settings.autoStartTest = 0;
    Build(settings);
    Run(30000);
    EXPECT_EQ(calKernel->events, (std::vector<std::uint32_t>{34, 35}));
    EXPECT_EQ(process->Run().members[2].state & 0x200u, 0x200u);
}

TEST_F(CalibrationLiveTest, ASilentCalibratorIsNamedByThePreliminaryJudgement)
{
    ASSERT_NO_FATAL_FAILURE(StartRig(5303, [](emu::HitOptions& h) { h.silentCalibrators = {1}; }));
    Build(Settings());
    prompt.setDefaultAnswer(plat::IDCANCEL);
    const std::size_t asked = prompt.count();
    Run(60000);
    ASSERT_EQ(prompt.count(), asked + 1) << Console();
    const std::string question = prompt.questions().back().text;
    EXPECT_NE(question.find(factory->Kernel().H_GetChanString(1, 0, 1, -1)), std::string::npos) << question;
    EXPECT_EQ(calKernel->events, (std::vector<std::uint32_t>{34, 35, 38, 41}));
}

} // namespace
