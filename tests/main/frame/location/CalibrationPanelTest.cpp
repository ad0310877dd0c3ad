// The calibration panel of the operator's program against the real kernel and the module
// emulator: a calibration scheme opened from the Location menu shows the panel, whose buttons
// choose and start the stages while the modules measure, switch the hardware to the scheme's
// testing profile and back, and ask before a calibration whose set-up test did not pass.
#include "ActivateWindow.h"
#include "tests/main/frame/HeldPrompt.h"
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/frame/ScriptedFileChooser.h"
#include "tests/main/frame/location/LocFrameHelpers.h"
#include "tests/support/FullDisk.h"
#include "tests/support/SaveRendering.h"

#include "common/CfgText.h"
#include "main/calibration/CCalibrProcess.h"
#include "main/calibration/CalibrFile.h"
#include "main/calibration/TagClbSettings.h"
#include "main/calibration/ui/CCalibrWnd.h"
#include "main/calibration/ui/CCalibrOptionsDlg.h"
#include "main/frame/app/FrameCalibration.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/LocGroupWindows.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/app/FrameCommands.h"
#include "main/frame/bars/CCalibrPanel.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CProfileBox.h"
#include "main/frame/bars/CViewBar.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/graphs/CLocPlotWnd.h"
#include "main/location/CCalibrFacet.h"
#include "main/graphs/CGridCtrl.h"
#include "main/graphs/CGridDlg.h"
#include "main/location/CLocalMan.h"
#include "main/locsetup/CLocFilterDlg.h"
#include "platform/SessionEnd.h"
#include "platform/TcpSocket.h"
#include "tests/main/location/LinearSchemeFiles.h"

#include "common/CfgText.h"
#include "kernel/core/KernelNotify.h"
#include "main/frame/app/FrameNotifyHost.h"
#include "platform/Format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <bit>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <iostream>
#include <sstream>
#include <sys/wait.h>
#include <tuple>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kChannels = 4;
// The longest wait for a stage of a calibration to end: tens of seconds of the modules'
// pulses, several times that on a machine that runs many tests at once.
constexpr int kCalibrationStageMs = 300000;
constexpr const char* kTestingProfile = "Calibration test";

// A noise test of `seconds`, its last `counted` seconds counted, judged only by the spread of
// the channels' levels (3 dB), started from the panel rather than by the measurement.
std::function<void(TAG_CLB_SETTINGS&)> NoiseTestByItsLevelDelta(std::uint32_t seconds, std::uint32_t counted = 2)
{
    return [seconds, counted](TAG_CLB_SETTINGS& s) {
        s.noiseTestOn = 1;
        s.noiseDuration = seconds;
        s.noiseCountedTime = counted;
        s.aslCheckOn = 1;
        s.aslMinOn = s.aslMaxOn = 0;
        s.aslDeltaOn = 1;
        s.aslDelta = 3;
        s.threeSigmaOn = s.chauvenetOn = 0;
        s.stdCheckOn = 0;
        s.autoStartTest = 0;
    };
}

void ThreePulsesEachAllPassing(TAG_CLB_SETTINGS& s);

class CalibrationPanelTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(channels, 5252)); }

    // The program gone before the emulator.
    void TearDown() override
    {
        program.reset();
        LiveFrameTest::TearDown();
    }

    // The program shown, with a measurement prepared that stops after `pulseLimit` hits; the
    // operator answers at `boxes` (the rig's prompt when none).
    void ShowPrepared(std::int32_t pulseLimit, plat::IUserPrompt* boxes = nullptr)
    {
        ASSERT_NO_FATAL_FAILURE(Show(boxes));
        ASSERT_NO_FATAL_FAILURE(Prepare(pulseLimit));
    }

    // The program shown, with the files on its command line.
    void Show(plat::IUserPrompt* boxes = nullptr, const std::vector<fs::path>& opened = {})
    {
        CMainApp::Options options = ProgramOptions(opened);
        options.chooser = &chooser;
        if (boxes != nullptr)
            options.prompt = boxes;
        program = std::make_unique<CMainApp>(options);
        frame = ShowProgram(*program);
        ASSERT_NE(frame, nullptr);
        host = dynamic_cast<MainFrameHost*>(program->Frame());
        ASSERT_NE(host, nullptr);
    }

    // New Measurement, stopping after `pulseLimit` hits (and, with `restart`, going on at once
    // into the next files), until the kernel has the channels.
    void Prepare(std::int32_t pulseLimit, bool restart = false)
    {
        const fs::path data = DataFolder();
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
            auto* restartBox = static_cast<CMeasDetailsDlg&>(d).item<QCheckBox>(CMeasDetailsDlg::IDC_RESTART);
            if (restartBox != nullptr && restartBox->isChecked() != restart)
                restartBox->click();
            return FillDetails(d, data, "Vessel.qrd", pulseLimit);
        });
        FindAction(*frame, "&New Measurement")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().H_GetMaxChannel() == channels; }, kTimeoutMs))
            << Questions() << KernelConsole(program->Kernel());
    }

    // Control > Start once the prepared measurement may start.
    void StartMeasurement()
    {
        QAction* start = FindAction(*frame, "&Start");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(*frame, start); }, kTimeoutMs)) << Questions();
        start->trigger();
        ASSERT_EQ(program->Kernel().GetSystemState(), 1u);
    }

    // The modules' hits until the measurement started stops at its pulse limit.
    void MeasureToLimit(std::uint32_t seed)
    {
        emu::HitOptions hits = HitsOnEveryChannel(kChannels, 200, seed);
        hits.averagePeriodMs = 500;
        emulator->startHits(hits);
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().GetSystemState() == 0 && LimitBoxShown(); },
                                    kTimeoutMs))
            << Questions();
        emulator->stopHits();
    }

    // File > Open of the recorded measurement, read to its end.
    void Review()
    {
        chooser.answers.push_back(DataFolder() / "Vessel.qrd");
        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        FindAction(*frame, "&Open...")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().m_bLoading.load() == 0; }, kTimeoutMs));
        ASSERT_EQ(program->Kernel().m_bDataLoaded.load(), 1) << Questions();
    }

    // The program shown with a location of one plate on the command line, "Deck" of
    // LinearSchemeFiles, writing its located events to `deck`; the operator answers at `boxes`
    // (the rig's prompt when none).
    void ShowWithDeck(const fs::path& deck, plat::IUserPrompt* boxes = nullptr)
    {
        ShowWithGroup(loc_test::DeckPlate(deck.string()), boxes);
    }

    // The program shown with a location of that one group on the command line, in "deck.lfg".
    void ShowWithGroup(const TAG_LOC_GROUP& group, plat::IUserPrompt* boxes = nullptr)
    {
        const fs::path lfg = dir / "deck.lfg";
        loc_test::WriteLfg(lfg, {group}, channels);
        ASSERT_NO_FATAL_FAILURE(Show(boxes, {lfg}));
        ASSERT_EQ(host->Location()->Manager().GroupCount(), 1u) << Questions();
    }

    // The plate writing to `deck` and a calibration of the module's second channel whose packs
    // go to `calibrated` (shown in its pack run-on window with `packRunOn`), measured until
    // `pulseLimit` hits: the emulator's hits on every channel at `hitsPerSecond` (seeded by
    // `seed`) and averaged every half second.
    void MeasureBesideDeck(const fs::path& deck, const fs::path& calibrated, std::uint32_t pulseLimit,
                           int hitsPerSecond, std::uint32_t seed, bool packRunOn = false)
    {
        schemeProfile.clear();
        ASSERT_NO_FATAL_FAILURE(ShowWithDeck(deck));
        ASSERT_NO_FATAL_FAILURE(Prepare(pulseLimit));
        ASSERT_NO_FATAL_FAILURE(
            OpenCalibrationInto(WriteScheme({0, 1, 0, 0}, packRunOn, ThreePulsesEachAllPassing), calibrated));
        ASSERT_NO_FATAL_FAILURE(StartMeasurement());
        emu::HitOptions hits = HitsOnEveryChannel(kChannels, hitsPerSecond, seed);
        hits.averagePeriodMs = 500;
        emulator->startHits(hits);
    }

    // The program shown and prepared for up to 100,000 hits; the scheme over every channel, on
    // the hardware profile in use, with the panel's state `panel` and its settings `tune`d,
    // opened with its packs going to `calibrated`; the measurement started, and the emulator's
    // `hits` flowing, averaged every half second.
    void MeasureForCalibration(std::array<std::uint8_t, 4> panel, const std::function<void(TAG_CLB_SETTINGS&)>& tune,
                               const fs::path& calibrated, emu::HitOptions hits)
    {
        schemeProfile.clear();
        ASSERT_NO_FATAL_FAILURE(ShowPrepared(100000));
        ASSERT_NO_FATAL_FAILURE(OpenCalibrationInto(WriteScheme(panel, false, tune), calibrated));
        ASSERT_NO_FATAL_FAILURE(StartMeasurement());
        hits.averagePeriodMs = 500;
        emulator->startHits(hits);
    }

    // The same for a calibration of seven pulses an emitter among 2 random hits a second.
    void MeasureForSevenPacks(const fs::path& calibrated)
    {
        const auto sevenPacks = [](TAG_CLB_SETTINGS& s) {
            ThreePulsesEachAllPassing(s);
            s.emitCount = 7;
        };
        ASSERT_NO_FATAL_FAILURE(
            MeasureForCalibration({0, 1, 0, 0}, sevenPacks, calibrated, HitsOnEveryChannel(kChannels, 2, 59)));
    }

    // A preliminary calibration of two pulses an emitter that starts the calibration by itself
    // when it has passed, among the emulator's `hits`, its packs going to `calibrated`: run from
    // the panel to the calibration's end (with `again`, the calibration then started again
    // from the panel and run to its end), the modules measuring on after it, then Stop.
    void RunPreliminaryIntoCalibration(const fs::path& calibrated, const emu::HitOptions& hits, bool again = false)
    {
        ASSERT_NO_FATAL_FAILURE(MeasureForCalibration(
            {},
            [](TAG_CLB_SETTINGS& s) {
                ThreePulsesEachAllPassing(s);
                s.testPulses = 2;
                s.autoStartCalibration = 1;
            },
            calibrated, hits));
        CKernel& kernel = program->Kernel();
        CalibrPanelCommands& panel = host->Calibration()->Panel();
        Click(*frame, main_cmd::CalibrPrelim);
        Click(*frame, main_cmd::CalibrStart);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return panel.Kind() == CalibrPanelCommands::kCalibration; }, kCalibrationStageMs))
            << Run()->Caption() << "\n" << Questions();
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.Run() == CalibrPanelCommands::kStopped; }, kCalibrationStageMs))
            << Run()->Caption() << "\n" << Questions();
        if (again) {
            Click(*frame, main_cmd::CalibrStart);
            ASSERT_TRUE(QTest::qWaitFor([&] { return panel.Run() == CalibrPanelCommands::kRunning; }, kTimeoutMs));
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return panel.Run() == CalibrPanelCommands::kStopped; }, kCalibrationStageMs))
                << Run()->Caption() << "\n" << Questions();
        }
        const std::uint64_t atEnd = kernel.H_GetSumEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() >= atEnd + 10; }, kTimeoutMs));
        emulator->stopHits();
        FindAction(*frame, "S&top")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    }

    // The recording evaluated again into the calibration's file, which goes first: by File >
    // Open, or (`edit`) by Location > Edit current calibration answered OK.
    void EvaluateAgain(const fs::path& calibrated, bool edit)
    {
        fs::remove(calibrated);
        if (!edit) {
            ASSERT_NO_FATAL_FAILURE(Review());
            return;
        }
        DialogRunner::ScopedScript options("CCalibrOptionsDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        FindAction(*frame, "Edit current calibration")->trigger();
    }

    // Location > Open calibration of the scheme, confirmed in its options, whose Filter button
    // sends the calibration's packs to `out`.
    void OpenCalibrationInto(const fs::path& clb, const fs::path& out)
    {
        DialogRunner::ScopedScript filter("CLocFilterDlg", [&out](QDialog& d) {
            auto& dialog = static_cast<CLocFilterDlg&>(d);
            if (!dialog.item<QCheckBox>(CLocFilterDlg::IDC_SAVE)->isChecked())
                dialog.item<QCheckBox>(CLocFilterDlg::IDC_SAVE)->click();
            dialog.item<QLineEdit>(CLocFilterDlg::IDC_OUTPUT)->setText(QString::fromStdString(out.string()));
            return DialogRunner::pressOk(dialog);
        });
        DialogRunner::ScopedScript options("CCalibrOptionsDlg", [](QDialog& d) {
            auto* button = static_cast<CCalibrOptionsDlg&>(d).item<QPushButton>(CCalibrOptionsDlg::IDC_FILTER);
            if (button == nullptr)
                return plat::IDCANCEL;
            button->click();
            return DialogRunner::pressOk(d);
        });
        chooser.answers.push_back(clb);
        FindAction(*frame, "Open calibration")->trigger();
        ASSERT_NE(Run(), nullptr) << Questions();
    }

    // The batch locator on a recording, with the location on the program's command line and the
    // configuration the program keeps at its end, into the folder `out`.
    ::testing::AssertionResult BatchLocate(const fs::path& recording, const fs::path& out) const
    {
        const std::string command = std::string(LOCATE_FILE_PROGRAM) + " --lfg '" + (dir / "deck.lfg").string() +
                                    "' --data '" + recording.string() + "' --out '" + out.string() + "' --config '" +
                                    ConfigPath().string() + "' >/dev/null";
        const int status = std::system(command.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return ::testing::AssertionFailure() << command << ": status " << status;
        return ::testing::AssertionSuccess();
    }

    // The data file of the measurement prepared or running.
    std::string MeasurementFile() const
    {
        const TAG_MEAS_HEADER& header = frame->MeasHeader();
        return ReadCfgUtf8(header.dataFileName, sizeof header.dataFileName);
    }

    // The scheme's run, once a scheme is open.
    CCalibrProcess* Run()
    {
        CCalibrFacet* facet = host->Location()->Manager().Calibration();
        return facet != nullptr && facet->Present() ? dynamic_cast<CCalibrProcess*>(facet->Process()) : nullptr;
    }

    // A scheme over every channel, each one emitting in turn, that runs on a testing profile
    // of its own, which the kernel makes when the scheme is opened; the panel's state as the
    // file keeps it (run state, kind, test kind, option).
    fs::path WriteScheme(std::array<std::uint8_t, 4> panel = {}, bool packRunOn = false,
                         const std::function<void(TAG_CLB_SETTINGS&)>& tune = {})
    {
        ClbSettings settings = MakeDefaultClbSettings();
        if (tune) {
            TAG_CLB_SETTINGS typed = TAG_CLB_SETTINGS::FromBytes(settings);
            tune(typed);
            settings = typed.ToBytes();
        }
        return WriteScheme(panel, packRunOn, settings, {0, 1, 2, 3});
    }
    // The same with the given settings, over the listed channels only, each emitting in turn.
    fs::path WriteScheme(std::array<std::uint8_t, 4> panel, bool packRunOn, const ClbSettings& settings,
                         const std::vector<std::uint32_t>& emitters)
    {
        CalibrConfig scheme;
        scheme.channels = channels;
        scheme.settings = settings;
        const std::int32_t newProfile = schemeProfile.empty() ? 0 : 1;
        std::memcpy(scheme.settings.data() + 656, &newProfile, sizeof newProfile);
        const std::int32_t runOn = packRunOn ? 1 : 0;
        std::memcpy(scheme.settings.data() + 20, &runOn, sizeof runOn);
        scheme.lists[0] = emitters;
        scheme.lists[1] = emitters; // every listed module's calibrator emits
        scheme.testingProfile = schemeProfile;
        std::memcpy(scheme.settings.data() + 716, panel.data(), panel.size());
        const fs::path clb = dir / "vessel.clb";
        EXPECT_EQ(CalibrFile::Save(clb, scheme, 0, nullptr), CalibrFile::Result::Ok);
        return clb;
    }

    // The scheme's testing profile; empty: the run stays on the profile in use.
    std::string schemeProfile = kTestingProfile;

    // The name of the hardware profile in use.
    static std::string CurrentProfile(CKernel& kernel)
    {
        std::vector<std::string> names;
        const int current = kernel.H_GetProfileNames(&names);
        return current >= 0 && std::size_t(current) < names.size() ? names[std::size_t(current)] : std::string();
    }

    // The panel's button of a command, once the rules have been evaluated; null when the
    // frame has no such button.
    static QWidget* Button(CMainFrame& frame, int id)
    {
        CMainMenu* menu = frame.findChild<CMainMenu*>();
        CCalibrPanel* panel = frame.findChild<CCalibrPanel*>();
        if (menu == nullptr || panel == nullptr)
            return nullptr;
        menu->UpdateActions();
        return panel->widgetForAction(menu->Action(id));
    }

    // Clicks a button of the panel as the operator does.
    void Click(CMainFrame& frame, int id)
    {
        QWidget* button = Button(frame, id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static bool ButtonEnabled(CMainFrame& frame, int id)
    {
        QWidget* button = Button(frame, id);
        return button != nullptr && button->isEnabled();
    }

    std::uint32_t channels = kChannels;
    ScriptedFileChooser chooser;
    std::unique_ptr<CMainApp> program;
    CMainFrame* frame = nullptr;
    MainFrameHost* host = nullptr;
};

TEST_F(CalibrationPanelTest, ThePanelRunsTheStagesWhileAcquiringOnTheTestingProfileAndStopGoesBack)
{
    ASSERT_NO_FATAL_FAILURE(ShowPrepared(100000));
    CKernel& kernel = program->Kernel();
    CCalibrPanel* panelBar = frame->findChild<CCalibrPanel*>();
    ASSERT_NE(panelBar, nullptr);
    EXPECT_FALSE(panelBar->isVisible()) << "hidden until a scheme is open";
    QAction* bar = FindAction(*frame, "&Calibration Bar");
    EXPECT_FALSE(Enabled(*frame, bar));
    const std::string original = CurrentProfile(kernel);

    // Location > Open calibration: the file, then its options confirmed.
    chooser.answers.push_back(WriteScheme());
    DialogRunner::ScopedScript edits("CCalibrOptionsDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    QAction* open = FindAction(*frame, "Open calibration");
    ASSERT_TRUE(Enabled(*frame, open));
    open->trigger();
    CCalibrProcess* run = Run();
    ASSERT_NE(run, nullptr) << Questions();
    EXPECT_TRUE(panelBar->isVisible());
    EXPECT_TRUE(Enabled(*frame, bar));
    EXPECT_TRUE(bar->isChecked());
    // View > Calibration Bar hides the panel and shows it again.
    bar->trigger();
    EXPECT_FALSE(panelBar->isVisible());
    Enabled(*frame, bar);
    EXPECT_FALSE(bar->isChecked());
    bar->trigger();
    EXPECT_TRUE(panelBar->isVisible());
    CalibrPanelCommands& panel = host->Calibration()->Panel();
    EXPECT_TRUE(panel.NoiseTestAvail());
    EXPECT_TRUE(panel.PrelimAvail());
    std::vector<std::string> profiles;
    kernel.H_GetProfileNames(&profiles);
    EXPECT_NE(std::find(profiles.begin(), profiles.end(), kTestingProfile), profiles.end());
    EXPECT_EQ(CurrentProfile(kernel), original);
    EXPECT_FALSE(ButtonEnabled(*frame, main_cmd::CalibrStart)) << "nothing is acquired yet";
    SaveRendering(*panelBar, RenderPath("calibr_panel_idle.png"));

    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    EXPECT_TRUE(ButtonEnabled(*frame, main_cmd::CalibrStart));
    SaveRendering(*panelBar, RenderPath("calibr_panel_acquiring.png"));

    // The preliminary calibration on the testing profile; a test stage cannot be paused.
    Click(*frame, main_cmd::CalibrPrelim);
    Click(*frame, main_cmd::CalibrStart);
    EXPECT_EQ(run->Stage(), CCalibrProcess::kPrelimStarting);
    EXPECT_EQ(panel.Run(), CalibrPanelCommands::kRunning);
    EXPECT_EQ(CurrentProfile(kernel), kTestingProfile);
    EXPECT_FALSE(ButtonEnabled(*frame, main_cmd::CalibrPause));
    panel.OnPause();
    EXPECT_EQ(panel.Run(), CalibrPanelCommands::kRunning) << "the pause is refused";
    EXPECT_FALSE(ButtonEnabled(*frame, main_cmd::CalibrNoiseTest)) << "no other stage while one runs";
    SaveRendering(*panelBar, RenderPath("calibr_panel_running.png"));
    SaveRendering(*frame, RenderPath("calibr_panel_frame.png"));

    // Stop: the previous profile again, the run goes idle.
    Click(*frame, main_cmd::CalibrStop);
    EXPECT_EQ(panel.Run(), CalibrPanelCommands::kStopped);
    EXPECT_EQ(CurrentProfile(kernel), original);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->Run().active == 0; }, 5000)) << run->Caption();

    // The noise-level test.
    Click(*frame, main_cmd::CalibrNoiseTest);
    Click(*frame, main_cmd::CalibrStart);
    EXPECT_EQ(run->Stage(), CCalibrProcess::kNoiseStarting);
    EXPECT_EQ(CurrentProfile(kernel), kTestingProfile);
    Click(*frame, main_cmd::CalibrStop);
    EXPECT_EQ(CurrentProfile(kernel), original);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->Run().active == 0; }, 5000)) << run->Caption();

    // Location > Edit current calibration builds the run anew; the panel keeps its choice.
    Click(*frame, main_cmd::CalibrPrelim);
    FindAction(*frame, "Edit current calibration")->trigger();
    ASSERT_NE(Run(), nullptr) << Questions();
    EXPECT_EQ(panel.Kind(), CalibrPanelCommands::kTestStage);
    EXPECT_EQ(panel.TestKind(), CalibrPanelCommands::kPrelimCalibr);
    EXPECT_TRUE(panelBar->isVisible());

    // Location > Close current calibration hides the panel and takes the group box's entry.
    QComboBox& groups = host->Commands()->Bars().ViewBar().GroupBox();
    ASSERT_GT(groups.count(), 0);
    EXPECT_EQ(groups.itemText(groups.count() - 1), "*. Calibration");
    FindAction(*frame, "Close current calibration")->trigger();
    EXPECT_FALSE(panelBar->isVisible());
    EXPECT_FALSE(Enabled(*frame, bar));
    EXPECT_EQ(groups.findText("*. Calibration"), -1);
}

TEST_F(CalibrationPanelTest, ACalibrationWhoseSetUpTestFailedAsksAndNoRunsThePreliminaryCalibration)
{
    ASSERT_NO_FATAL_FAILURE(ShowPrepared(100000));
    CKernel& kernel = program->Kernel();
    // Named on the command line of the running program: the report says it was loaded.
    const fs::path clb = WriteScheme();
    host->OpenCalibrFile(clb, 0);
    CCalibrProcess* run = Run();
    ASSERT_NE(run, nullptr) << Questions();
    EXPECT_TRUE(frame->findChild<CCalibrPanel*>()->isVisible());
    const std::string report = KernelConsole(kernel);
    EXPECT_NE(report.find("Calibration file " + clb.string() + " loaded."), std::string::npos) << report;
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    CalibrPanelCommands& panel = host->Calibration()->Panel();

    // Cancel: nothing starts, the run state stays 0.
    Click(*frame, main_cmd::CalibrCalibration);
    kernel.m_nCalibrFlags |= 0x30;
    const std::size_t asked = prompt.count();
    prompt.queueAnswer(plat::IDCANCEL);
    Click(*frame, main_cmd::CalibrStart);
    ASSERT_EQ(prompt.count(), asked + 1);
    const std::string question = prompt.questions().back().text;
    EXPECT_EQ(question.rfind("Setup (test) of calibration is not completed successfully.", 0), 0u) << question;
    EXPECT_EQ(panel.Run(), CalibrPanelCommands::kStopped);
    EXPECT_EQ(panel.Kind(), CalibrPanelCommands::kCalibration);
    EXPECT_EQ(run->Stage(), CCalibrProcess::kIdle);

    // No: the preliminary calibration starts instead.
    kernel.m_nCalibrFlags |= 0x30;
    prompt.queueAnswer(plat::IDNO);
    Click(*frame, main_cmd::CalibrStart);
    EXPECT_EQ(prompt.count(), asked + 2) << Questions();
    EXPECT_EQ(panel.Kind(), CalibrPanelCommands::kTestStage);
    EXPECT_EQ(panel.TestKind(), CalibrPanelCommands::kPrelimCalibr);
    EXPECT_EQ(panel.Run(), CalibrPanelCommands::kRunning);
    EXPECT_EQ(run->Stage(), CCalibrProcess::kPrelimStarting);
    EXPECT_EQ(CurrentProfile(kernel), kTestingProfile);
    // While it runs, the kernel's settings pages do nothing.
    QAction* profilesCommand = FindAction(*frame, "P&rofiles settings...");
    EXPECT_FALSE(Enabled(*frame, profilesCommand));
    Click(*frame, main_cmd::CalibrStop);
}

TEST_F(CalibrationPanelTest, AnArmedStageRunsWithTheMeasurementAndARecordedFileIsEvaluatedByTheCalibration)
{
    ASSERT_NO_FATAL_FAILURE(ShowPrepared(200));
    CKernel& kernel = program->Kernel();
    // The scheme was saved with the preliminary calibration armed: it starts with the
    // measurement, and ends with it.
    host->OpenCalibrFile(WriteScheme({1, 0, 1, 0}), 0);
    CCalibrProcess* run = Run();
    ASSERT_NE(run, nullptr) << Questions();
    CalibrPanelCommands& panel = host->Calibration()->Panel();
    EXPECT_EQ(panel.Run(), CalibrPanelCommands::kRunning);
    EXPECT_EQ(panel.TestKind(), CalibrPanelCommands::kPrelimCalibr);
    const std::string original = CurrentProfile(kernel);
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    EXPECT_EQ(run->Stage(), CCalibrProcess::kPrelimStarting);
    EXPECT_EQ(CurrentProfile(kernel), kTestingProfile);
    ASSERT_NO_FATAL_FAILURE(MeasureToLimit(1));
    EXPECT_EQ(panel.Run(), CalibrPanelCommands::kStopped);
    EXPECT_EQ(CurrentProfile(kernel), original);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->Run().active == 0; }, 5000)) << run->Caption();

    // A test stage chosen: the file's hits cannot run it, the calibration takes them.
    Click(*frame, main_cmd::CalibrPrelim);
    EXPECT_FALSE(ButtonEnabled(*frame, main_cmd::CalibrStart)) << "nothing is acquired";
    ASSERT_NO_FATAL_FAILURE(Review());
    EXPECT_EQ(panel.Kind(), CalibrPanelCommands::kCalibration);
    // The evaluation ends with the file's reading: nothing is left for Stop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.Run() == CalibrPanelCommands::kStopped; }, 5000));
    EXPECT_FALSE(panel.IsCalibrRunning()) << "not acquiring: the kernel's settings stay free";
    EXPECT_FALSE(ButtonEnabled(*frame, main_cmd::CalibrStop));
}

// The noise test judges a channel whose noise stands far above the others' while the modules
// go on measuring. Its question waits for the operator alone: the measurement's hit limit,
// reached meanwhile, shows its box only after the answer; the elapsed time counts on under the
// question and to the stop; one Cancel ends the test; the results list every channel.
TEST_F(CalibrationPanelTest, TheNoiseVerdictWaitsAloneWhileTheElapsedTimeRunsOnToTheStop)
{
    HeldPrompt operatorBoxes(prompt);
    constexpr std::int32_t kLimit = 400;
    ASSERT_NO_FATAL_FAILURE(Show(&operatorBoxes));
    CKernel& kernel = program->Kernel();
    const fs::path clb = WriteScheme({}, false, NoiseTestByItsLevelDelta(6, 3));
    // The scheme is opened before the measurement brings the channels.
    host->OpenCalibrFile(clb, 0);
    CCalibrProcess* run = Run();
    ASSERT_NE(run, nullptr) << Questions();
    ASSERT_NO_FATAL_FAILURE(Prepare(kLimit));
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    // The fourth channel's noise stands 20 dB above the others'; one hit, then averages only.
    emu::HitOptions quiet = HitsOnEveryChannel(kChannels, 10, 3);
    quiet.maxHits = 1;
    quiet.averagePeriodMs = 500;
    quiet.noiseLevels = {20, 20, 20, 200};
    emulator->startHits(quiet);
    CViewBar& viewBar = host->Commands()->Bars().ViewBar();
    QString atQuestion, underQuestion;
    HeldPrompt::Hold verdict;
    verdict.prefix = "Suspicious signal level obtained";
    verdict.opened = [&] {
        atQuestion = viewBar.TimeText();
        // Hits pour in now: the measurement reaches its limit under the question.
        emulator->stopHits();
        emu::HitOptions busy = quiet;
        busy.maxHits = 0;
        busy.ratePerChannel = 400;
        emulator->startHits(busy);
    };
    QElapsedTimer held;
    verdict.released = [&] {
        if (!held.isValid())
            held.start();
        underQuestion = viewBar.TimeText();
        return operatorBoxes.Deepest() > 1 || held.elapsed() > 3500;
    };
    verdict.answer = plat::IDCANCEL;
    operatorBoxes.Add(verdict);

    Click(*frame, main_cmd::CalibrNoiseTest);
    Click(*frame, main_cmd::CalibrStart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0 && LimitBoxShown(); }, kTimeoutMs))
        << Questions();
    emulator->stopHits();

    EXPECT_EQ(operatorBoxes.Deepest(), 1) << "a box on the question:\n" << Questions();
    std::vector<std::string> asked;
    for (const auto& q : prompt.questions())
        asked.push_back(q.text.substr(0, q.text.find('\n')));
    const auto verdicts = std::count_if(asked.begin(), asked.end(), [](const std::string& t) {
        return t.rfind("Suspicious signal level obtained", 0) == 0;
    });
    EXPECT_EQ(verdicts, 1) << Questions();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "Chosen impulse count made.") << "the stop's box comes after the answer";
    EXPECT_NE(underQuestion, atQuestion) << "the elapsed time stood still under the question";
    // After the stop the time shown is the measurement's whole length (the header keeps whole
    // seconds and the counter is written at the second's tick: each may round a second off).
    const TAG_MEAS_HEADER& header = frame->MeasHeader();
    const std::int64_t length = std::int64_t(header.stopTime) - std::int64_t(header.startTime);
    // The counter reads h:m:s ("00:00:19''") or seconds ("19''").
    const QString shown = viewBar.TimeText();
    int seconds = 0;
    for (const QString& part : shown.left(shown.indexOf("''")).split(':'))
        seconds = seconds * 60 + part.toInt();
    EXPECT_NEAR(seconds, double(length), 2.0) << shown.toStdString() << " after " << length << " s";

    // The results window shows a column for each of the four channels.
    CCalibrWnd* results = host->Calibration()->ResultsWindow();
    ASSERT_NE(results, nullptr);
    CGridCtrl& grid = results->GridDialog().Grid();
    std::vector<std::string> columns;
    grid.SetRow(0);
    for (int c = 0; c < grid.columnCount(); ++c) {
        grid.SetCol(c);
        columns.push_back(grid.GetText());
    }
    for (std::uint32_t c = 0; c < kChannels; ++c)
        EXPECT_NE(std::find(columns.begin(), columns.end(), kernel.H_GetChanString(c, 0, 1, -1)), columns.end())
            << "channel " << c + 1;
    SaveRendering(*results, RenderPath("calibr_noise_results.png"));
}

// The hit records of a data file.
std::uint64_t HitRecords(const fs::path& path)
{
    std::uint64_t hits = 0;
    loc_test::ForEachHit(path, [&hits](const TAG_EV_DATA_OUT&) { ++hits; });
    return hits;
}

// The fewest values a line of the plot holds.
std::uint32_t PlottedPoints(const CLocPlotWnd& plot)
{
    std::uint32_t points = UINT32_MAX;
    for (const GraphLine& line : plot.Graph()->Model().Lines())
        points = std::min(points, line.numValues);
    return points == UINT32_MAX ? 0 : points;
}

// A recorded file under review is evaluated again by each scheme built on it: one that shows
// its pack run-on window counts the file there, and the file the location filter asks for
// is written with the hits the run was given.
TEST_F(CalibrationPanelTest, AReviewedFileIsEvaluatedAgainByEachNewSchemeIntoItsRunOnAndItsFile)
{
    ASSERT_NO_FATAL_FAILURE(ShowPrepared(400));
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    ASSERT_NO_FATAL_FAILURE(MeasureToLimit(3));
    ASSERT_NO_FATAL_FAILURE(Review());
    const std::uint64_t recordedHits = HitRecords(DataFolder() / "Vessel.qrd");
    ASSERT_GT(recordedHits, 0u);

    // Opened with the calibration armed, the scheme shows its pack run-on window, which the
    // file fills at once.
    host->OpenCalibrFile(WriteScheme({1, 0, 1, 0}, true), 0);
    ASSERT_NE(Run(), nullptr) << Questions();
    auto* runOn = qobject_cast<CLocPlotWnd*>(host->Calibration()->RunOnWindow());
    ASSERT_NE(runOn, nullptr);
    EXPECT_EQ(runOn->TitleText().rfind("Calibrated AE pack run-on / Time, ", 0), 0u) << runOn->TitleText();
    EXPECT_TRUE(runOn->isVisible());
    EXPECT_TRUE(loc_test::InFrame(*frame, runOn));
    EXPECT_EQ(runOn->LineCount(), kChannels);
    EXPECT_GT(PlottedPoints(*runOn), 0u) << "the reviewed file was evaluated";
    SaveRendering(*runOn, RenderPath("calibr_pack_runon.png"));

    // The location filter on the calibration, past the location groups: its hits to a file.
    const fs::path out = dir / "calibrated.qrd";
    DialogRunner::ScopedScript filter("CLocFilterDlg", [&out](QDialog& d) {
        auto& dialog = static_cast<CLocFilterDlg&>(d);
        for (int id : {CLocFilterDlg::IDC_SAVE, CLocFilterDlg::IDC_KEEP_UNLOCATED})
            if (!dialog.item<QCheckBox>(id)->isChecked())
                dialog.item<QCheckBox>(id)->click();
        dialog.item<QLineEdit>(CLocFilterDlg::IDC_OUTPUT)->setText(QString::fromStdString(out.string()));
        return DialogRunner::pressOk(dialog);
    });
    FrameLocation& location = *host->Location();
    std::string name;
    EXPECT_EQ(location.Manager().FilterGroup(location.SetUp().FilterEditor(), location.Manager().GroupCount(), &name),
              1);
    EXPECT_EQ(name, out.string());
    ASSERT_TRUE(fs::exists(out)) << Questions();
    EXPECT_EQ(HitRecords(out), recordedHits);
    TAG_MEAS_HEADER written{};
    {
        BinaryFile file(out, BinaryFile::Mode::Read);
        file.seek(sizeof(TAG_FILE_HDR));
        file.read(&written, sizeof written);
    }
    EXPECT_EQ(written.dataSource, MEAS_SOURCE_CALIBRATION);

    // Location > Edit current calibration builds a new run, which evaluates the file again
    // into the file its options name, and shows its run-on window afresh.
    fs::remove(out);
    DialogRunner::ScopedScript edits("CCalibrOptionsDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    FindAction(*frame, "Edit current calibration")->trigger();
    ASSERT_NE(Run(), nullptr) << Questions();
    ASSERT_TRUE(fs::exists(out)) << Questions();
    EXPECT_EQ(HitRecords(out), recordedHits);
    ASSERT_NE(host->Calibration()->RunOnWindow(), nullptr);

    // Closed, the scheme takes its run-on window out of the frame.
    FindAction(*frame, "Close current calibration")->trigger();
    EXPECT_EQ(host->Calibration()->RunOnWindow(), nullptr);
    EXPECT_EQ(loc_test::FrameWindowsOf<CLocPlotWnd>(*frame), 0);
}

// A recorded file reviewed with the calibration chosen is evaluated to its end and no further:
// the panel then shows the calibration stopped, again after Edit current calibration, and the
// next measurement starts with the channels' settings free and the calibration's Start offered.
TEST_F(CalibrationPanelTest, AReviewEndsItsEvaluationWithTheFileAndTheNextMeasurementStartsFree)
{
    ASSERT_NO_FATAL_FAILURE(ShowPrepared(400));
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    ASSERT_NO_FATAL_FAILURE(MeasureToLimit(5));
    host->OpenCalibrFile(WriteScheme({0, 1, 0, 0}, true), 0);
    ASSERT_NE(Run(), nullptr) << Questions();
    CalibrPanelCommands& panel = host->Calibration()->Panel();
    ASSERT_EQ(panel.Kind(), CalibrPanelCommands::kCalibration);

    // Each reading of the file: its packs in the run-on window, then the panel stopped.
    const auto expectEvaluatedAndStopped = [&](const std::string& when) {
        auto* runOn = qobject_cast<CLocPlotWnd*>(host->Calibration()->RunOnWindow());
        ASSERT_NE(runOn, nullptr) << when;
        EXPECT_GT(PlottedPoints(*runOn), 0u) << when;
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel.Run() == CalibrPanelCommands::kStopped; }, 5000))
            << when << ": the panel still runs the file's evaluation";
        EXPECT_FALSE(ButtonEnabled(*frame, main_cmd::CalibrStop)) << when;
        EXPECT_FALSE(ButtonEnabled(*frame, main_cmd::CalibrPause)) << when;
    };
    ASSERT_NO_FATAL_FAILURE(Review());
    expectEvaluatedAndStopped("reviewed");
    if (QWidget* bar = frame->findChild<CCalibrPanel*>())
        SaveRendering(*bar, RenderPath("calibr_panel_after_review.png"));
    {
        DialogRunner::ScopedScript edits("CCalibrOptionsDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        FindAction(*frame, "Edit current calibration")->trigger();
    }
    ASSERT_NE(Run(), nullptr) << Questions();
    expectEvaluatedAndStopped("edited");

    // The next measurement: nothing calibrates, so the kernel's settings are the operator's.
    ASSERT_NO_FATAL_FAILURE(Prepare(400));
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    EXPECT_FALSE(panel.IsCalibrRunning());
    EXPECT_TRUE(Enabled(*frame, FindAction(*frame, "&Calibrators parameters")));
    EXPECT_TRUE(ButtonEnabled(*frame, main_cmd::CalibrStart));
    EXPECT_FALSE(ButtonEnabled(*frame, main_cmd::CalibrStop));
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().GetSystemState() == 0; }, kTimeoutMs));
}

// The session ends (the system's termination signal) while the box of the measurement's limit
// is open, with a calibration scheme and its windows shown: the windows are gone when the box
// returns, and the stop that follows the box leaves the closed frame alone.
TEST_F(CalibrationPanelTest, ASessionEndedUnderTheLimitBoxLeavesTheClosedWindowsAlone)
{
    HeldPrompt operatorBoxes(prompt);
    ASSERT_NO_FATAL_FAILURE(Show(&operatorBoxes));
    host->OpenCalibrFile(WriteScheme({0, 1, 0, 0}, true), 0);
    ASSERT_NE(Run(), nullptr) << Questions();
    ASSERT_NE(host->Calibration()->ResultsWindow(), nullptr);
    ASSERT_NO_FATAL_FAILURE(Prepare(400));
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    bool boxShown = false;
    HeldPrompt::Hold limit;
    limit.prefix = "Chosen impulse count made.";
    limit.opened = [&] {
        boxShown = true;
        ::raise(SIGTERM);
    };
    // The session's end closes the box itself; the main window goes once the program is back
    // from its loops, which the program's run does and this test does by hand below.
    limit.released = [&] { return SessionEnd::Begun(); };
    limit.answer = plat::IDOK;
    limit.boundMs = 3000;
    operatorBoxes.Add(limit);

    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 200, 7);
    hits.averagePeriodMs = 500;
    emulator->startHits(hits);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxShown && operatorBoxes.Open() == 0; }, kTimeoutMs))
        << Questions();
    emulator->stopHits();
    EXPECT_TRUE(SessionEnd::Begun());
    program->EndSession();
    EXPECT_FALSE(frame->isVisible());
    // The program would now end: this test's process goes on, so it ends the program's part of
    // it at once instead of outlasting the grace the signal gave.
    program.reset();
}

// A noise test whose question is open when the measurement reaches its limit, then answered
// Cancel, as an operator meets it against the modules: the measurement's end ends the run
// there and then, so the panel shows it stopped and every channel is back on its own gain and
// threshold while the question still waits; the Cancel changes nothing, and the next
// measurement starts on the channels' own settings.
TEST_F(CalibrationPanelTest, ANoiseTestEndedByTheMeasurementsLimitUnderItsQuestionPutsTheChannelsBack)
{
    HeldPrompt operatorBoxes(prompt);
    ASSERT_NO_FATAL_FAILURE(Show(&operatorBoxes));
    CKernel& kernel = program->Kernel();
    host->OpenCalibrFile(WriteScheme({}, false, NoiseTestByItsLevelDelta(4)), 0);
    CCalibrProcess* run = Run();
    ASSERT_NE(run, nullptr) << Questions();
    ASSERT_NO_FATAL_FAILURE(Prepare(400));
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    // Each channel's gain and threshold as the operator set them before the test.
    std::vector<std::uint32_t> gains;
    std::vector<float> thresholds;
    for (std::uint32_t c = 0; c < kChannels; ++c) {
        gains.push_back(kernel.H_GetChannelGain(c));
        thresholds.push_back(kernel.H_GetChanneldBThresh(int(c)));
    }
    ASSERT_NE(run->ClbSettingsOf().noiseTestGain, gains[0]) << "the test runs on a gain of its own";
    // The fourth channel's noise stands 20 dB above the others'.
    emu::HitOptions quiet = HitsOnEveryChannel(kChannels, 10, 3);
    quiet.maxHits = 1;
    quiet.averagePeriodMs = 500;
    quiet.noiseLevels = {20, 20, 20, 200};
    emulator->startHits(quiet);

    CalibrPanelCommands& panel = host->Calibration()->Panel();
    std::uint32_t gainAtQuestion = 0;
    bool stoppedUnderQuestion = false, gainsBackUnderQuestion = false, stopEnabledUnderQuestion = true;
    HeldPrompt::Hold verdict;
    verdict.prefix = "Suspicious signal level obtained";
    verdict.opened = [&] {
        gainAtQuestion = kernel.H_GetChannelGain(0);
        // Hits pour in now: the measurement reaches its limit under the question.
        emulator->stopHits();
        emu::HitOptions busy = quiet;
        busy.maxHits = 0;
        busy.ratePerChannel = 400;
        emulator->startHits(busy);
    };
    QElapsedTimer sinceStop;
    verdict.released = [&] {
        if (kernel.GetSystemState() != 0)
            return false;
        if (!sinceStop.isValid())
            sinceStop.start();
        stoppedUnderQuestion = panel.Run() == CalibrPanelCommands::kStopped && run->Run().active == 0;
        gainsBackUnderQuestion = true;
        for (std::uint32_t c = 0; c < kChannels; ++c)
            gainsBackUnderQuestion = gainsBackUnderQuestion && kernel.H_GetChannelGain(c) == gains[c];
        stopEnabledUnderQuestion = ButtonEnabled(*frame, main_cmd::CalibrStop);
        // Two of the frame's second ticks at most after the stop, or the operator gives up.
        return (stoppedUnderQuestion && gainsBackUnderQuestion) || sinceStop.elapsed() > 5000;
    };
    verdict.answer = plat::IDCANCEL;
    operatorBoxes.Add(verdict);

    Click(*frame, main_cmd::CalibrNoiseTest);
    Click(*frame, main_cmd::CalibrStart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0 && LimitBoxShown(); }, kTimeoutMs))
        << Questions();
    emulator->stopHits();
    ASSERT_TRUE(sinceStop.isValid()) << "the measurement stopped under the question:\n" << Questions();

    EXPECT_EQ(gainAtQuestion, run->ClbSettingsOf().noiseTestGain) << "the question came during the test";
    EXPECT_TRUE(stoppedUnderQuestion) << "the run ended with the measurement: " << run->Caption();
    EXPECT_TRUE(gainsBackUnderQuestion);
    EXPECT_FALSE(stopEnabledUnderQuestion) << "the panel offers no Stop for a run that ended";

    // Answered, the question changes nothing: the run stays ended, the channels their own.
    QTest::qWait(2500);
    EXPECT_EQ(run->Run().active, 0);
    EXPECT_EQ(run->Caption(), "Channel calibration");
    EXPECT_EQ(panel.Run(), CalibrPanelCommands::kStopped);
    EXPECT_FALSE(ButtonEnabled(*frame, main_cmd::CalibrStop));
    for (std::uint32_t c = 0; c < kChannels; ++c) {
        EXPECT_EQ(kernel.H_GetChannelGain(c), gains[c]) << "channel " << c + 1;
        EXPECT_NEAR(kernel.H_GetChanneldBThresh(int(c)), thresholds[c], 0.05) << "channel " << c + 1;
    }
    EXPECT_EQ(operatorBoxes.Deepest(), 1) << "a box on the question:\n" << Questions();
    if (QWidget* bar = frame->findChild<CCalibrPanel*>())
        SaveRendering(*bar, RenderPath("calibr_panel_after_noise_limit.png"));
    SaveRendering(*frame, RenderPath("calibr_frame_after_noise_limit.png"));
}

// How a noise test run of the panel ends, while the modules go on measuring.
struct NoiseTestEnding {
    const char* name;
    // Cancel at the test's question; otherwise the panel's Stop while the test counts.
    bool cancelAtQuestion;
    // The scheme switches to a testing profile of its own for the run.
    bool testingProfile;
};

void PrintTo(const NoiseTestEnding& ending, std::ostream* out) { *out << ending.name; }

// Each channel as the operator's channel settings show it.
struct ChannelAsShown {
    std::uint32_t gain = 0;
    std::uint32_t thresholdAdc = 0;
    float thresholdDb = 0;
    double shownDb = 0;
    bool operator==(const ChannelAsShown&) const = default;
};

ChannelAsShown ShownChannel(const CKernel& kernel, std::uint32_t c)
{
    ChannelAsShown s;
    s.gain = kernel.H_GetChannelGain(c);
    s.thresholdAdc = kernel.H_GetChannelThresh(std::int32_t(c));
    s.thresholdDb = kernel.H_GetChanneldBThresh(int(c));
    s.shownDb = kernel.Calc_Amp_dB(s.thresholdAdc, c, 0, 0);
    return s;
}

std::string Describe(const ChannelAsShown& s)
{
    return plat::format("gain %u, threshold %u ADC / %.4f dB (shown %.2f dB)", s.gain, s.thresholdAdc,
                        double(s.thresholdDb), s.shownDb);
}

// The channels at the operator's own threshold, 33 ADC units, whose stored dB (46.06) reads
// back a hair below 33 units at the channels' gain; the noise test ended while the modules
// measure on, its automatic threshold stepping every averaged record until it is switched
// off. Once the run has ended, however it ended, and several records later, every channel
// has exactly its own gain and threshold again, in ADC units and in dB.
class CalibrationPanelNoiseEndingTest : public CalibrationPanelTest,
                                        public ::testing::WithParamInterface<NoiseTestEnding> {};

TEST_P(CalibrationPanelNoiseEndingTest, ANoiseTestEndedWhileMeasuringLeavesEveryChannelExactlyAsItWas)
{
    const NoiseTestEnding& ending = GetParam();
    if (!ending.testingProfile)
        schemeProfile.clear();
    {
        HeldPrompt operatorBoxes(prompt);
        ASSERT_NO_FATAL_FAILURE(Show(&operatorBoxes));
        CKernel& kernel = program->Kernel();
        host->OpenCalibrFile(WriteScheme({}, false, NoiseTestByItsLevelDelta(ending.cancelAtQuestion ? 3 : 60)), 0);
        CCalibrProcess* run = Run();
        ASSERT_NE(run, nullptr) << Questions();
        ASSERT_NO_FATAL_FAILURE(Prepare(100000));
        ASSERT_NO_FATAL_FAILURE(StartMeasurement());
        std::vector<ChannelAsShown> before;
        for (std::uint32_t c = 0; c < kChannels; ++c) {
            before.push_back(ShownChannel(kernel, c));
            ASSERT_EQ(before.back().thresholdAdc, 33u) << Describe(before.back());
        }
        emu::HitOptions noisy = HitsOnEveryChannel(kChannels, 20, 5);
        noisy.averagePeriodMs = 250;
        noisy.noiseLevels = {20, 20, 20, 200};
        emulator->startHits(noisy);

        HeldPrompt::Hold verdict;
        verdict.prefix = "Suspicious signal level obtained";
        verdict.released = [] { return true; };
        verdict.answer = plat::IDCANCEL;
        operatorBoxes.Add(verdict);
        Click(*frame, main_cmd::CalibrNoiseTest);
        Click(*frame, main_cmd::CalibrStart);
        // The test runs on its own gain, its automatic threshold stepping.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return kernel.H_GetChannelGain(0) == run->ClbSettingsOf().noiseTestGain &&
                       kernel.H_GetChannelThresh(3) != before[3].thresholdAdc && run->Run().seconds > 1;
            },
            kTimeoutMs))
            << Questions();
        if (!ending.cancelAtQuestion)
            Click(*frame, main_cmd::CalibrStop);
        ASSERT_TRUE(QTest::qWaitFor([&] { return run->Run().active == 0; }, kTimeoutMs)) << run->Caption();
        ASSERT_EQ(kernel.GetSystemState(), 1u) << "the modules measure on";
        // Several averaged records after the run's end.
        QTest::qWait(2000);
        for (std::uint32_t c = 0; c < kChannels; ++c)
            EXPECT_EQ(ShownChannel(kernel, c), before[c])
                << "channel " << c + 1 << ": " << Describe(ShownChannel(kernel, c)) << ", was "
                << Describe(before[c]);
        EXPECT_EQ(Questions().find("Suspicious signal level obtained") != std::string::npos, ending.cancelAtQuestion)
            << Questions();
        emulator->stopHits();
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, CalibrationPanelNoiseEndingTest,
                         ::testing::Values(NoiseTestEnding{"CancelAtTheQuestion", true, false},
                                           NoiseTestEnding{"StopWhileTheTestCounts", false, false},
                                           NoiseTestEnding{"CancelAtTheQuestionOnATestingProfile", true, true},
                                           NoiseTestEnding{"StopWhileTheTestCountsOnATestingProfile", false, true}),
                         [](const ::testing::TestParamInfo<NoiseTestEnding>& info) { return std::string(info.param.name); });

// The names in the results table's header row.
std::vector<std::string> ResultColumns(CCalibrWnd& results)
{
    CGridCtrl& grid = results.GridDialog().Grid();
    std::vector<std::string> columns;
    grid.SetRow(0);
    for (int c = 0; c < grid.columnCount(); ++c) {
        grid.SetCol(c);
        columns.push_back(grid.GetText());
    }
    return columns;
}

// The results table's header names every channel of the rig.
void ExpectEveryChannelColumn(CKernel& kernel, CCalibrWnd& results, const std::string& when)
{
    const std::vector<std::string> columns = ResultColumns(results);
    for (std::uint32_t c = 0; c < kChannels; ++c) {
        const std::string name = kernel.H_GetChanString(c, 0, 1, -1);
        EXPECT_NE(std::find(columns.begin(), columns.end(), name), columns.end()) << name << ", " << when;
    }
}

// A calibration recorded in the program: the scheme opened from the Location menu, its
// options' Filter button naming the calibration's output file; the calibration started from
// the panel while the modules' calibrators fire, and run to its end. Its pack run-on window
// and its file are filled live, again when the recording is reviewed, and again when the
// calibration is edited during the review; the results table keeps a column per channel.
TEST_F(CalibrationPanelTest, ACalibrationRecordedLiveFillsItsRunOnAndItsFileOnReviewAndAfterEdit)
{
    ASSERT_NO_FATAL_FAILURE(ShowPrepared(100000));
    CKernel& kernel = program->Kernel();
    const fs::path out = dir / "calibrated.qrd";
    const fs::path clb = WriteScheme({0, 1, 0, 0}, true, [](TAG_CLB_SETTINGS& s) {
        s.emitCount = 3;
        for (auto& q : s.quality)
            q.passLevel = 0;
        s.passLevelTotal = 0;
    });
    // Location > Open calibration: the options' Filter button sends the packs to a file.
    bool filterShown = false;
    DialogRunner::ScopedScript filter("CLocFilterDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CLocFilterDlg&>(d);
        filterShown = true;
        dialog.adjustSize();
        SaveRendering(dialog, RenderPath("calibr_filter_dialog.png"));
        if (!dialog.item<QCheckBox>(CLocFilterDlg::IDC_SAVE)->isChecked())
            dialog.item<QCheckBox>(CLocFilterDlg::IDC_SAVE)->click();
        dialog.item<QLineEdit>(CLocFilterDlg::IDC_OUTPUT)->setText(QString::fromStdString(out.string()));
        return DialogRunner::pressOk(dialog);
    });
    {
        DialogRunner::ScopedScript options("CCalibrOptionsDlg", [](QDialog& d) {
            auto& dialog = static_cast<CCalibrOptionsDlg&>(d);
            auto* button = dialog.item<QPushButton>(CCalibrOptionsDlg::IDC_FILTER);
            if (button == nullptr)
                return plat::IDCANCEL;
            dialog.adjustSize();
            SaveRendering(dialog, RenderPath("calibr_options_filter.png"));
            button->click();
            return DialogRunner::pressOk(dialog);
        });
        chooser.answers.push_back(clb);
        FindAction(*frame, "Open calibration")->trigger();
    }
    ASSERT_NE(Run(), nullptr) << Questions();
    EXPECT_TRUE(filterShown) << "the options name no output file";
    auto* runOn = qobject_cast<CLocPlotWnd*>(host->Calibration()->RunOnWindow());
    ASSERT_NE(runOn, nullptr);

    // The calibration while the modules measure, to its end.
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 1, 17);
    hits.averagePeriodMs = 500;
    emulator->startHits(hits);
    CalibrPanelCommands& panel = host->Calibration()->Panel();
    Click(*frame, main_cmd::CalibrCalibration);
    Click(*frame, main_cmd::CalibrStart);
    ASSERT_EQ(panel.Run(), CalibrPanelCommands::kRunning);
    const bool ended = QTest::qWaitFor(
        [&] { return panel.Run() == CalibrPanelCommands::kStopped; },
        kCalibrationStageMs);
    const std::string caption = Run()->Caption();
    FindAction(*frame, "S&top")->trigger();
    emulator->stopHits();
    ASSERT_TRUE(ended) << caption << "\n" << Questions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    const std::uint32_t live = PlottedPoints(*runOn);
    EXPECT_GT(live, 0u) << "the live calibration's packs";
    SaveRendering(*runOn, RenderPath("calibr_runon_live.png"));
    ASSERT_NE(host->Calibration()->ResultsWindow(), nullptr);
    EXPECT_NO_FATAL_FAILURE(ExpectEveryChannelColumn(kernel, *host->Calibration()->ResultsWindow(), "live"));
    ASSERT_TRUE(fs::exists(out)) << "the live calibration's file\n" << Questions();
    const std::uint64_t liveHits = HitRecords(out);
    EXPECT_GT(liveHits, 0u);

    // File > Open of the recording: the calibration that ran evaluates it.
    fs::remove(out);
    ASSERT_NO_FATAL_FAILURE(Review());
    runOn = qobject_cast<CLocPlotWnd*>(host->Calibration()->RunOnWindow());
    ASSERT_NE(runOn, nullptr);
    EXPECT_GE(PlottedPoints(*runOn), live) << "the reviewed recording's packs";
    SaveRendering(*runOn, RenderPath("calibr_runon_review.png"));
    ASSERT_TRUE(fs::exists(out)) << "the reviewed calibration's file\n" << Questions();
    EXPECT_GE(HitRecords(out), liveHits);
    TAG_MEAS_HEADER written{};
    {
        BinaryFile file(out, BinaryFile::Mode::Read);
        file.seek(sizeof(TAG_FILE_HDR));
        file.read(&written, sizeof written);
    }
    EXPECT_EQ(written.dataSource, MEAS_SOURCE_CALIBRATION);
    const std::uint32_t reviewed = PlottedPoints(*runOn);
    EXPECT_NO_FATAL_FAILURE(ExpectEveryChannelColumn(kernel, *host->Calibration()->ResultsWindow(), "reviewed"));
    const std::uint64_t reviewedHits = HitRecords(out);

    // Location > Edit current calibration, OK: the same evaluation again.
    fs::remove(out);
    {
        DialogRunner::ScopedScript edits("CCalibrOptionsDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        FindAction(*frame, "Edit current calibration")->trigger();
    }
    ASSERT_NE(Run(), nullptr) << Questions();
    runOn = qobject_cast<CLocPlotWnd*>(host->Calibration()->RunOnWindow());
    ASSERT_NE(runOn, nullptr);
    EXPECT_EQ(PlottedPoints(*runOn), reviewed) << "the edited calibration's packs";
    SaveRendering(*runOn, RenderPath("calibr_runon_edit.png"));
    ASSERT_TRUE(fs::exists(out)) << "the edited calibration's file\n" << Questions();
    EXPECT_EQ(HitRecords(out), reviewedHits);
    CCalibrWnd* results = host->Calibration()->ResultsWindow();
    ASSERT_NE(results, nullptr);
    EXPECT_NO_FATAL_FAILURE(ExpectEveryChannelColumn(kernel, *results, "edited"));
    SaveRendering(*results, RenderPath("calibr_results_edit.png"));
}

// A short calibration: three pulses of each emitter, every result passing.
void ThreePulsesEachAllPassing(TAG_CLB_SETTINGS& s)
{
    s.emitCount = 3;
    for (auto& q : s.quality)
        q.passLevel = 0;
    s.passLevelTotal = 0;
}

// The latest second a hit of a located-event file was stamped with.
std::uint32_t LastHitSecond(const fs::path& path)
{
    std::uint32_t last = 0;
    loc_test::ForEachHit(path, [&last](const TAG_EV_DATA_OUT& h) { last = std::max(last, h.sec); });
    return last;
}

// The located hits of a file stamped after the second.
std::uint64_t LocatedHitsAfter(const fs::path& path, std::uint32_t second)
{
    std::uint64_t hits = 0;
    loc_test::ForEachHit(path, [&](const TAG_EV_DATA_OUT& h) {
        const auto x = std::bit_cast<std::uint32_t>(h.x);
        if (h.sec > second && x != NO_VALUE_BITS && x != LocHit::kInTwoEvents)
            ++hits;
    });
    return hits;
}

// The hit records of a file marked located, as its heads count them.
std::uint64_t LocatedRecords(const fs::path& path)
{
    std::uint64_t hits = 0;
    loc_test::ForEachHit(path, [&hits](const TAG_EV_DATA_OUT& h) { hits += LocHit::Mark(h) == LocHit::kMarkLocated; });
    return hits;
}

std::vector<char> BytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>{std::istreambuf_iterator<char>(in), {}};
}

// Whether the bytes are exactly those expected, with the first difference when they are not.
::testing::AssertionResult SameBytes(const std::vector<char>& bytes, const std::vector<char>& expected)
{
    if (bytes.size() != expected.size())
        return ::testing::AssertionFailure() << bytes.size() << " bytes, not " << expected.size();
    const auto differ = std::mismatch(bytes.begin(), bytes.end(), expected.begin());
    if (differ.first != bytes.end())
        return ::testing::AssertionFailure() << "differs from byte " << (differ.first - bytes.begin());
    return ::testing::AssertionSuccess();
}

// Whether the file holds exactly the bytes given, with the first difference when it does not.
::testing::AssertionResult SameBytes(const fs::path& path, const std::vector<char>& expected)
{
    return SameBytes(BytesOf(path), expected) << " (" << path << ")";
}

// The second of each time marker a located-event file holds, in marker order.
std::vector<std::uint32_t> TimeMarkerSeconds(const fs::path& path)
{
    std::vector<std::uint32_t> seconds;
    loc_test::ForEachRecord(path, [&seconds](std::uint32_t tag, const char* body) {
        if (tag != 0x000C0006u)
            return;
        std::uint32_t second = 0;
        std::memcpy(&second, body, 4);
        seconds.push_back(second);
    });
    return seconds;
}

// The calibration's packs written between the two seconds (both included).
std::uint64_t HitsBetween(const fs::path& path, std::uint32_t from, std::uint32_t to)
{
    std::uint64_t hits = 0;
    loc_test::ForEachHit(path, [&](const TAG_EV_DATA_OUT& h) { hits += h.sec >= from && h.sec <= to; });
    return hits;
}

// A plate group writes its located events beside a calibration that writes its packs. A
// calibration started from the panel while the modules measure is stopped by the operator;
// a second one is started and ends by itself; the modules measure on until the operator
// stops. The plate's file goes on to the stop: after the calibrations it holds every located
// hit that locating the recording again finds, its final heads count its events, and both
// files carry the measurement's stop time. The calibration's file holds the packs of both
// runs, and both files close with the four marker texts once.
TEST_F(CalibrationPanelTest, ACalibrationEndingWhileTheModulesMeasureOnLeavesTheGroupsFileGoingToTheStop)
{
    const fs::path deck = dir / "deck.qrd";
    const fs::path calibrated = dir / "calibrated.qrd";
    ASSERT_NO_FATAL_FAILURE(MeasureBesideDeck(deck, calibrated, 100000, 100, 29));
    CKernel& kernel = program->Kernel();
    CalibrPanelCommands& panel = host->Calibration()->Panel();
    // The first calibration, stopped once it counted a pack.
    Click(*frame, main_cmd::CalibrCalibration);
    Click(*frame, main_cmd::CalibrStart);
    CCalibrWnd* results = host->Calibration()->ResultsWindow();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->Results().packCounter > 0; }, kTimeoutMs)) << Questions();
    Click(*frame, main_cmd::CalibrStop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Run()->Run().active == 0; }, kTimeoutMs)) << Run()->Caption();
    // The second, to its end.
    Click(*frame, main_cmd::CalibrStart);
    ASSERT_EQ(panel.Run(), CalibrPanelCommands::kRunning);
    const bool ended = QTest::qWaitFor(
        [&] { return panel.Run() == CalibrPanelCommands::kStopped; },
        kCalibrationStageMs);
    ASSERT_TRUE(ended) << Run()->Caption() << "\n" << Questions();
    ASSERT_EQ(kernel.GetSystemState(), 1u) << "the modules measure on";
    SaveRendering(*frame, RenderPath("calibr_ended_beside_deck.png"));
    // Some thousands of hits after the calibration's end; then the modules fall silent and the
    // operator stops once the kernel has every hit they sent, so that the recording holds
    // exactly what the live location was given.
    const std::uint64_t atEnd = kernel.H_GetSumEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() >= atEnd + 3000; }, kTimeoutMs));
    emulator->stopHits();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() >= emulator->hitsSent(); }, kTimeoutMs))
        << kernel.H_GetSumEvents() << " of " << emulator->hitsSent();
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    CLocMapWnd* map = host->Location()->GroupWindows(0)->Map();
    ASSERT_NE(map, nullptr);
    SaveRendering(*map, RenderPath("deck_beside_calibration_stopped.png"));

    const TAG_MEAS_HEADER recorded = loc_test::MeasHeaderOf(DataFolder() / "Vessel.qrd");
    ASSERT_NE(recorded.stopTime, 0);
    const fs::path liveDeck = dir / "deck-live.qrd";
    const fs::path liveCalibrated = dir / "calibrated-live.qrd";
    fs::copy_file(deck, liveDeck);
    fs::copy_file(calibrated, liveCalibrated);
    const std::uint64_t live = loc_test::LocatedHits(liveDeck);
    const std::uint32_t calibrationEnd = LastHitSecond(liveCalibrated);
    ASSERT_GT(calibrationEnd, 0u) << "the calibration's packs";

    // File > Open of the recording locates it again into both files. The hits after the
    // calibration's end, located live and located again, are the same but for the interval
    // the calibration ended in: a hit beside its last pulse, at the end of a live interval,
    // may be grouped into an event otherwise (one or two hits either way). A file cut short
    // at the calibration's end lacks every hit after it.
    ASSERT_NO_FATAL_FAILURE(Review());
    SaveRendering(*host->Location()->GroupWindows(0)->Map(), RenderPath("deck_beside_calibration_reviewed.png"));
    const std::uint64_t after = LocatedHitsAfter(deck, calibrationEnd);
    EXPECT_GT(after, 4u) << "the recording has located hits after the calibration";
    const std::uint64_t liveAfter = LocatedHitsAfter(liveDeck, calibrationEnd);
    EXPECT_LE(std::max(liveAfter, after) - std::min(liveAfter, after), 2u)
        << liveAfter << " live of " << live << ", " << after << " on review";
    EXPECT_EQ(LastHitSecond(liveDeck), LastHitSecond(deck)) << "the live file goes on to the stop";
    const TAG_MEAS_HEADER liveHead = loc_test::MeasHeaderOf(liveDeck);
    EXPECT_EQ(liveHead.stopTime, recorded.stopTime);
    EXPECT_EQ(liveHead.pulsesSum, std::int32_t(LocatedRecords(liveDeck))) << "the final heads count every event";
    EXPECT_EQ(loc_test::MeasHeaderOf(deck).stopTime, recorded.stopTime);
    const TAG_MEAS_HEADER calibrationHead = loc_test::MeasHeaderOf(liveCalibrated);
    EXPECT_EQ(calibrationHead.stopTime, recorded.stopTime);
    EXPECT_EQ(calibrationHead.dataSource, MEAS_SOURCE_CALIBRATION);
    // The recording's markers: each calibration's start and end.
    const std::vector<std::uint32_t> marks = TimeMarkerSeconds(deck);
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_GT(HitsBetween(liveCalibrated, marks[0], marks[1]), 0u) << "the first calibration's packs";
    EXPECT_GT(HitsBetween(liveCalibrated, marks[2], marks[3]), 0u) << "the second calibration's packs";
    // The marker texts close both live files, once.
    const std::vector<std::pair<std::uint32_t, std::string>> texts = {{0, "Calibration started"},
                                                                      {1, "Calibration interrupted"},
                                                                      {2, "Calibration started"},
                                                                      {3, "Calibration accomplished"}};
    EXPECT_EQ(loc_test::MarkerTextRecords(liveDeck), texts);
    EXPECT_EQ(loc_test::MarkerTextRecords(liveCalibrated), texts);
}

// A preliminary calibration that starts the calibration by itself when it has passed, while
// the modules measure on: the calibration's file holds each hit the two stages wrote once, the
// last hits of the preliminary stage too, although the calibration goes on in their interval.
TEST_F(CalibrationPanelTest, APreliminaryCalibrationGoingOnIntoTheCalibrationWritesEachHitOnce)
{
    const fs::path calibrated = dir / "calibrated.qrd";
    ASSERT_NO_FATAL_FAILURE(RunPreliminaryIntoCalibration(calibrated, HitsOnEveryChannel(kChannels, 100, 31)));

    // Each hit as the module sent it: its channel, time and measured values.
    using Sent = std::tuple<std::uint16_t, std::uint32_t, std::uint32_t, std::uint16_t, std::uint32_t, std::uint32_t,
                            std::uint16_t>;
    std::vector<Sent> written;
    loc_test::ForEachHit(calibrated, [&written](const TAG_EV_DATA_OUT& h) {
        written.emplace_back(h.channel, h.sec, h.usec, h.amplitude, h.duration, h.riseTime, h.counts);
    });
    ASSERT_FALSE(written.empty()) << "the calibration's packs";
    std::sort(written.begin(), written.end());
    const std::size_t distinct = std::size_t(std::distance(written.begin(), std::unique(written.begin(), written.end())));
    EXPECT_EQ(distinct, written.size()) << "hits written more than once";
}

// A recording that holds the calibration's marker texts gives one result file however it is
// located: opened, then Location > Edit current location and Location > Edit current
// calibration answered OK, and the batch locator: the plate's and the calibration's files
// byte for byte, the two marker texts included.
TEST_F(CalibrationPanelTest, ARecordingWithMarkerTextsGivesTheSameResultFilesHoweverItIsLocated)
{
    const fs::path deck = dir / "deck.qrd";
    const fs::path calibrated = dir / "calibrated.qrd";
    ASSERT_NO_FATAL_FAILURE(MeasureBesideDeck(deck, calibrated, 8000, 200, 7));
    CKernel& kernel = program->Kernel();
    // The calibration started and stopped from the panel once it counted a pack: "Calibration
    // started", then "Calibration interrupted", each a marker with its text in the recording.
    Click(*frame, main_cmd::CalibrCalibration);
    Click(*frame, main_cmd::CalibrStart);
    CCalibrWnd* results = host->Calibration()->ResultsWindow();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->Results().packCounter > 0; }, kTimeoutMs)) << Questions();
    Click(*frame, main_cmd::CalibrStop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0 && LimitBoxShown(); }, kTimeoutMs))
        << Questions();
    emulator->stopHits();

    ASSERT_NO_FATAL_FAILURE(Review());
    const std::vector<std::pair<std::uint32_t, std::string>> texts = {{0, "Calibration started"},
                                                                      {1, "Calibration interrupted"}};
    ASSERT_EQ(loc_test::MarkerTextRecords(deck), texts);
    ASSERT_EQ(loc_test::MarkerTextRecords(calibrated), texts);
    EXPECT_GT(loc_test::LocatedHits(deck), 0u);
    EXPECT_GT(HitRecords(calibrated), 0u);
    const std::vector<char> opened[2] = {BytesOf(deck), BytesOf(calibrated)};

    // Location > Edit current location, OK.
    fs::remove(deck);
    fs::remove(calibrated);
    {
        DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        QAction* edit = FindAction(*frame, "&Edit current location");
        ASSERT_TRUE(Enabled(*frame, edit));
        edit->trigger();
    }
    EXPECT_TRUE(SameBytes(deck, opened[0])) << "after Edit current location";
    EXPECT_TRUE(SameBytes(calibrated, opened[1])) << "after Edit current location";

    // Location > Edit current calibration, OK.
    fs::remove(deck);
    fs::remove(calibrated);
    {
        DialogRunner::ScopedScript edits("CCalibrOptionsDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        FindAction(*frame, "Edit current calibration")->trigger();
    }
    ASSERT_NE(Run(), nullptr) << Questions();
    EXPECT_TRUE(SameBytes(deck, opened[0])) << "after Edit current calibration";
    EXPECT_TRUE(SameBytes(calibrated, opened[1])) << "after Edit current calibration";

    // The batch locator on the recording, with the configuration the program keeps at its end.
    program.reset();
    const fs::path batch = dir / "batch";
    ASSERT_TRUE(BatchLocate(DataFolder() / "Vessel.qrd", batch));
    EXPECT_TRUE(SameBytes(batch / deck.filename(), opened[0])) << "the batch locator's";
}

// A plate group and a calibration write their files while a measurement runs to its time limit,
// the calibration still firing then. The result files are completed once, at the stop: while
// the box that says the time is over is still open, each already holds what it holds for good,
// its final heads and its marker texts, and the calibration panel offers no Stop and no Pause.
TEST_F(CalibrationPanelTest, ATimeLimitCompletesTheResultFilesOnceBeforeItsBoxIsAnswered)
{
    HeldPrompt operatorBoxes(prompt);
    schemeProfile.clear();
    const fs::path deck = dir / "deck.qrd";
    const fs::path calibrated = dir / "calibrated.qrd";
    ASSERT_NO_FATAL_FAILURE(ShowWithDeck(deck, &operatorBoxes));
    ASSERT_NO_FATAL_FAILURE(Prepare(100000));
    ASSERT_NO_FATAL_FAILURE(OpenCalibrationInto(
        WriteScheme({0, 1, 0, 0}, false, [](TAG_CLB_SETTINGS& s) { s.emitCount = 30; }), calibrated));
    CKernel& kernel = program->Kernel();
    // The details dialog counts the limit in minutes: the kernel is given seconds directly.
    kernel.D_SetIsType(1, 0, 0, 0, 0);
    kernel.D_SetRealLimitTime(0, 10, 1000000);
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 50, 53);
    hits.averagePeriodMs = 500;
    emulator->startHits(hits);
    Click(*frame, main_cmd::CalibrStart);

    std::vector<char> atBox[2];
    bool stopOffered = true, pauseOffered = true;
    QElapsedTimer open;
    HeldPrompt::Hold timeIsOver;
    timeIsOver.prefix = "Measurement time is over.";
    timeIsOver.released = [&] {
        if (!open.isValid())
            open.start();
        // Both files with their final heads, or the operator gives up after a few of the
        // frame's second ticks.
        const bool final =
            loc_test::MeasHeaderOf(deck).stopTime != 0 && loc_test::MeasHeaderOf(calibrated).stopTime != 0;
        if (!final && open.elapsed() < 5000)
            return false;
        atBox[0] = BytesOf(deck);
        atBox[1] = BytesOf(calibrated);
        stopOffered = ButtonEnabled(*frame, main_cmd::CalibrStop);
        pauseOffered = ButtonEnabled(*frame, main_cmd::CalibrPause);
        return true;
    };
    timeIsOver.answer = plat::IDOK;
    operatorBoxes.Add(timeIsOver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isValid() && operatorBoxes.Open() == 0; }, 60000)) << Questions();
    emulator->stopHits();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return loc_test::MeasHeaderOf(DataFolder() / "Vessel.qrd").stopTime != 0; }, kTimeoutMs));
    SaveRendering(*frame, RenderPath("calibr_time_limit_stopped.png"));

    EXPECT_FALSE(stopOffered) << "the panel offers Stop under the box";
    EXPECT_FALSE(pauseOffered) << "the panel offers Pause under the box";
    EXPECT_TRUE(SameBytes(deck, atBox[0])) << "the plate's file changed after the box";
    EXPECT_TRUE(SameBytes(calibrated, atBox[1])) << "the calibration's file changed after the box";
    const std::vector<std::pair<std::uint32_t, std::string>> texts = loc_test::MarkerTextRecords(deck);
    ASSERT_FALSE(texts.empty()) << "the plate's file closes with the recording's marker texts";
    EXPECT_EQ(texts.front().second, "Calibration started");
    EXPECT_EQ(loc_test::MarkerTextRecords(calibrated), texts);
    EXPECT_GT(loc_test::LocatedHits(deck), 0u);
    EXPECT_EQ(loc_test::MeasHeaderOf(deck).stopTime, loc_test::MeasHeaderOf(DataFolder() / "Vessel.qrd").stopTime);
}

// Each emitter's packs as the results count them: its own entry of the counts matrix.
std::vector<std::uint32_t> PacksPerEmitter(const CCalibrResults& results)
{
    std::vector<std::uint32_t> packs;
    for (std::uint32_t e = 0; e < results.MemberCount(); ++e)
        packs.push_back(results.Count(1, e, e));
    return packs;
}

// The whole counts matrix: every receiver's hits of every emitter's packs.
std::vector<std::uint32_t> HeardPerPair(const CCalibrResults& results)
{
    std::vector<std::uint32_t> heard;
    for (std::uint32_t e = 0; e < results.MemberCount(); ++e)
        for (std::uint32_t r = 0; r < results.MemberCount(); ++r)
            heard.push_back(results.Count(1, e, r));
    return heard;
}

// The pulses each emitter's calibrator fired, by the module's own record of each in the
// recording (a shape that none of the other hits has).
std::vector<std::uint32_t> PulsesFiredPerEmitter(const fs::path& recording)
{
    std::vector<std::uint32_t> fired(kChannels, 0);
    loc_test::ForEachHit(recording, [&fired](const TAG_EV_DATA_OUT& h) {
        if (h.duration == 100 && h.counts == 1 && h.channel < kChannels)
            ++fired[h.channel];
    });
    return fired;
}

// A calibration of seven pulses an emitter, paused from the panel while the second emitter
// fires and continued some seconds later, then paused twice while the last one fires: a pause
// costs no emitter a pack, the calibration ends with seven of each, and File > Open of the
// recording counts the same packs and writes the same file.
TEST_F(CalibrationPanelTest, APausedCalibrationCountsEveryEmittersPacksLiveAsOnReview)
{
    const fs::path calibrated = dir / "calibrated.qrd";
    ASSERT_NO_FATAL_FAILURE(MeasureForSevenPacks(calibrated));
    CKernel& kernel = program->Kernel();
    CalibrPanelCommands& panel = host->Calibration()->Panel();
    Click(*frame, main_cmd::CalibrStart);
    CCalibrWnd* window = host->Calibration()->ResultsWindow();
    ASSERT_NE(window, nullptr);
    const CCalibrResults& results = window->Results();

    // The operator pauses once the emitter has fired a few pulses, just after a second's tick of
    // the frame (the calibrator fires its next pulse before the next tick), and waits before
    // going on.
    const auto pauseWhileFiring = [&](std::uint32_t emitter, std::uint32_t packs) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return Run()->EmitterChannel() == std::int32_t(emitter) && results.Count(1, emitter, emitter) >= packs;
            },
            kCalibrationStageMs))
            << Run()->Caption();
        auto tick = std::make_shared<QMetaObject::Connection>();
        *tick = QObject::connect(
            frame, &CMainFrame::secondTick, frame,
            [&, tick] {
                QObject::disconnect(*tick);
                Click(*frame, main_cmd::CalibrPause);
            },
            Qt::QueuedConnection);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.Run() == CalibrPanelCommands::kPaused; }, kTimeoutMs));
        QTest::qWait(5000);
        Click(*frame, main_cmd::CalibrContinue);
        ASSERT_EQ(panel.Run(), CalibrPanelCommands::kRunning);
    };
    ASSERT_NO_FATAL_FAILURE(pauseWhileFiring(1, 3));
    ASSERT_NO_FATAL_FAILURE(pauseWhileFiring(3, 2));
    ASSERT_NO_FATAL_FAILURE(pauseWhileFiring(3, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.Run() == CalibrPanelCommands::kStopped; }, kCalibrationStageMs))
        << Run()->Caption() << "\n" << Questions();
    // The modules measure on a little after the calibration's end, then fall silent.
    const std::uint64_t atEnd = kernel.H_GetSumEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() >= atEnd + 10; }, kTimeoutMs));
    emulator->stopHits();
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    const std::vector<std::uint32_t> livePacks = PacksPerEmitter(results);
    const std::vector<std::uint32_t> liveHeard = HeardPerPair(results);
    // Seven packs of each emitter, one for each pulse it fired: an emulator that a loaded
    // machine holds back past the calibrator's stop fires fewer, and no pause is to blame.
    const std::vector<std::uint32_t> fired = PulsesFiredPerEmitter(DataFolder() / "Vessel.qrd");
    std::vector<std::uint32_t> expected(kChannels);
    for (std::uint32_t e = 0; e < kChannels; ++e)
        expected[e] = std::min<std::uint32_t>(7, fired[e]);
    EXPECT_EQ(livePacks, expected) << "a pack lost to a pause; pulses fired: " << testing::PrintToString(fired);
    const std::vector<char> liveFile = BytesOf(calibrated);
    SaveRendering(*window, RenderPath("calibr_paused_live.png"));

    // File > Open: the recording evaluated again.
    fs::remove(calibrated);
    ASSERT_NO_FATAL_FAILURE(Review());
    window = host->Calibration()->ResultsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(PacksPerEmitter(window->Results()), livePacks);
    EXPECT_EQ(HeardPerPair(window->Results()), liveHeard);
    ASSERT_TRUE(fs::exists(calibrated));
    EXPECT_EQ(HitRecords(calibrated), [&] {
        const fs::path live = dir / "calibrated-live.qrd";
        std::ofstream(live, std::ios::binary).write(liveFile.data(), std::streamsize(liveFile.size()));
        return HitRecords(live);
    }()) << "hits in the calibration's file, on review and live";
    SaveRendering(*window, RenderPath("calibr_paused_review.png"));
}

// The emitter's own record of a calibrator's pulse, or the pulse's hit on another channel, as
// the modules send them: shapes that none of their other hits has.
bool IsCalibratorPulse(const TAG_EV_DATA_OUT& h)
{
    return (h.duration == 100 && h.counts == 1) || (h.duration == 800 && h.counts == 30);
}

// The packs of a calibration's file: the emitters' own records of their pulses, each of which
// opens one.
std::uint64_t PacksIn(const fs::path& path)
{
    std::uint64_t packs = 0;
    loc_test::ForEachHit(path, [&packs](const TAG_EV_DATA_OUT& h) { packs += h.duration == 100 && h.counts == 1; });
    return packs;
}

std::uint64_t PulsesIn(const fs::path& path)
{
    std::uint64_t pulses = 0;
    loc_test::ForEachHit(path, [&pulses](const TAG_EV_DATA_OUT& h) { pulses += IsCalibratorPulse(h); });
    return pulses;
}

// Every hit record of a located-event file whole (pack number and marks with it), in order.
std::vector<std::string> WholeRecords(const fs::path& path)
{
    std::vector<std::string> records;
    loc_test::ForEachHit(path, [&records](const TAG_EV_DATA_OUT& h) {
        records.emplace_back(reinterpret_cast<const char*>(&h), sizeof h);
    });
    return records;
}

const char* EvaluatedBy(bool edit)
{
    return edit ? "Edit current calibration" : "File > Open";
}

// How two files' records differ: those only in the first, those only in the second.
std::string RecordsDiffer(std::vector<std::string> a, std::vector<std::string> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::vector<std::string> onlyA, onlyB;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));
    if (onlyA.empty() && onlyB.empty())
        return {};
    return std::to_string(a.size()) + " live, " + std::to_string(b.size()) + " evaluated again: " +
           std::to_string(onlyA.size()) + " only live, " + std::to_string(onlyB.size()) + " only evaluated again";
}

// A preliminary calibration of two pulses an emitter that goes on into the calibration while
// the modules measure, the calibration then started again from the panel and run to its end:
// each emitter fires a pulse or more beyond the two the live run takes. The live file holds
// the preliminary stage's two packs of each emitter and both calibrations' seven (the fewest
// emissions the options take). File > Open, and then Location > Edit current calibration
// answered OK, evaluate the recording into the calibration's file record for record as the
// live run wrote it: the preliminary stage's two packs of each emitter, not every pulse it
// fired, and both calibrations.
TEST_F(CalibrationPanelTest, APreliminaryCalibrationIsEvaluatedAgainWithThePacksTheLiveRunTook)
{
    const fs::path calibrated = dir / "calibrated.qrd";
    ASSERT_NO_FATAL_FAILURE(RunPreliminaryIntoCalibration(calibrated, HitsOnEveryChannel(kChannels, 20, 37), true));
    const std::vector<std::string> live = WholeRecords(calibrated);
    EXPECT_EQ(PacksIn(calibrated), (2u + 7u + 7u) * kChannels) << "the stages' packs in the live file";
    // The preliminary stage's pulses: more than the two packs of each emitter it took.
    const std::vector<std::uint32_t> fired = PulsesFiredPerEmitter(DataFolder() / "Vessel.qrd");
    const std::uint32_t calibrationPulses = 3 * kChannels;
    ASSERT_GT(std::accumulate(fired.begin(), fired.end(), 0u), calibrationPulses + 2 * kChannels)
        << testing::PrintToString(fired);

    for (const bool edit : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(EvaluateAgain(calibrated, edit));
        EXPECT_EQ(RecordsDiffer(live, WholeRecords(calibrated)), "") << EvaluatedBy(edit);
    }
}

// A calibration of seven pulses an emitter run to its end, then started again from the panel in
// the same measurement: the results the live run ended with are the second attempt's, seven
// packs of each emitter, and File > Open evaluates the recording into the same results and the
// same hits in the calibration's file, with both attempts' packs in it.
TEST_F(CalibrationPanelTest, ACalibrationRunTwiceIsReviewedAsTheAttemptTheLiveRunEndedWith)
{
    const fs::path calibrated = dir / "calibrated.qrd";
    ASSERT_NO_FATAL_FAILURE(MeasureForSevenPacks(calibrated));
    CKernel& kernel = program->Kernel();
    CalibrPanelCommands& panel = host->Calibration()->Panel();
    CCalibrWnd* window = nullptr;
    std::vector<std::uint32_t> firstPacks;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Click(*frame, main_cmd::CalibrStart);
        window = host->Calibration()->ResultsWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.Run() == CalibrPanelCommands::kRunning; }, kTimeoutMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.Run() == CalibrPanelCommands::kStopped; }, kCalibrationStageMs))
            << Run()->Caption() << "\n" << Questions();
        if (attempt == 0)
            firstPacks = PacksPerEmitter(window->Results());
        // The modules measure on between the attempts and after the second.
        const std::uint64_t atEnd = kernel.H_GetSumEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() >= atEnd + 10; }, kTimeoutMs));
    }
    emulator->stopHits();
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    const CCalibrResults& results = window->Results();
    const std::vector<std::uint32_t> livePacks = PacksPerEmitter(results);
    const std::vector<std::uint32_t> liveHeard = HeardPerPair(results);
    EXPECT_EQ(firstPacks, std::vector<std::uint32_t>(kChannels, 7)) << "the first attempt";
    EXPECT_EQ(livePacks, std::vector<std::uint32_t>(kChannels, 7)) << "the second attempt";
    const std::vector<char> liveFile = BytesOf(calibrated);
    const fs::path live = dir / "calibrated-live.qrd";
    std::ofstream(live, std::ios::binary).write(liveFile.data(), std::streamsize(liveFile.size()));
    const std::uint64_t liveHits = HitRecords(live);
    const std::vector<std::string> liveRecords = WholeRecords(live);
    // Both attempts' packs in the live file, each whole. Counted by the calibrators' own
    // records, which open them: a module's own hit that comes on a receiver between a pulse and
    // its wave's arrival takes the receiver's place in the pack (the first hit of a channel
    // joins it), as it does on review, wherever the pulses fall among the random hits.
    EXPECT_EQ(PacksIn(live), 2u * 7u * kChannels) << "both attempts' packs in the live file";
    EXPECT_EQ(liveHits, 2u * 7u * kChannels * kChannels) << "every pack whole in the live file";
    const std::uint32_t liveLast = LastHitSecond(live);

    // File > Open: the recording evaluated again, up to the second attempt's last pack.
    fs::remove(calibrated);
    ASSERT_NO_FATAL_FAILURE(Review());
    window = host->Calibration()->ResultsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(PacksPerEmitter(window->Results()), livePacks);
    EXPECT_EQ(HeardPerPair(window->Results()), liveHeard);
    ASSERT_TRUE(fs::exists(calibrated));
    EXPECT_EQ(HitRecords(calibrated), liveHits) << "hits in the calibration's file, on review and live";
    EXPECT_EQ(LastHitSecond(calibrated), liveLast) << "the review's last pack";
    EXPECT_EQ(RecordsDiffer(liveRecords, WholeRecords(calibrated)), "") << EvaluatedBy(false);
    SaveRendering(*window, RenderPath("calibr_twice_review.png"));
    ASSERT_NO_FATAL_FAILURE(EvaluateAgain(calibrated, true));
    EXPECT_EQ(RecordsDiffer(liveRecords, WholeRecords(calibrated)), "") << EvaluatedBy(true);
}


// A calibration of seven pulses an emitter in which the fourth channel hears nothing: its
// quality of the pulse count is too low, the operator answers Yes to excluding it, and the
// program starts the calibration again without it and accomplishes it. File > Open evaluates
// the recording into the accomplished attempt's results, not the rejected one's, and writes
// the calibration's file as the live run did.
TEST_F(CalibrationPanelTest, AnExcludedAndRestartedCalibrationIsReviewedAsTheAttemptItAccomplished)
{
    const fs::path calibrated = dir / "calibrated.qrd";
    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 2, 61);
    hits.deafChannels = {kChannels - 1};
    // Not a hit of its own either: one that falls within a pack's reach of a pulse joins the
    // pack, and a receiver silent for the other emitters then passes on that one pack.
    hits.quietChannels = {kChannels - 1};
    ASSERT_NO_FATAL_FAILURE(MeasureForCalibration(
        {0, 1, 0, 0},
        [](TAG_CLB_SETTINGS& s) {
            ThreePulsesEachAllPassing(s);
            s.emitCount = 7;
            s.quality[0].passLevel = 0.5f;
        },
        calibrated, hits));
    CKernel& kernel = program->Kernel();
    CalibrPanelCommands& panel = host->Calibration()->Panel();
    Click(*frame, main_cmd::CalibrStart);
    CCalibrWnd* window = host->Calibration()->ResultsWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.Run() == CalibrPanelCommands::kRunning; }, kTimeoutMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.Run() == CalibrPanelCommands::kStopped; }, kCalibrationStageMs))
        << Run()->Caption() << "\n" << Questions();
    const std::string asked = Questions();
    ASSERT_NE(asked.find("Low calibration quality obtained"), std::string::npos)
        << asked << "packs heard, emitter by emitter: " << testing::PrintToString(HeardPerPair(window->Results()));
    EXPECT_EQ(asked.find("Low calibration quality obtained"), asked.rfind("Low calibration quality obtained"))
        << "asked once: the restart passes without the excluded channel\n" << asked;
    const std::uint64_t atEnd = kernel.H_GetSumEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() >= atEnd + 10; }, kTimeoutMs));
    emulator->stopHits();
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    const std::vector<std::uint32_t> livePacks = PacksPerEmitter(window->Results());
    const std::vector<std::uint32_t> liveHeard = HeardPerPair(window->Results());
    EXPECT_EQ(livePacks, (std::vector<std::uint32_t>{7, 7, 7, 0})) << "the accomplished attempt, without the fourth";
    const std::vector<char> liveFile = BytesOf(calibrated);
    const fs::path live = dir / "calibrated-live.qrd";
    std::ofstream(live, std::ios::binary).write(liveFile.data(), std::streamsize(liveFile.size()));

    fs::remove(calibrated);
    ASSERT_NO_FATAL_FAILURE(Review());
    window = host->Calibration()->ResultsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(PacksPerEmitter(window->Results()), livePacks);
    EXPECT_EQ(HeardPerPair(window->Results()), liveHeard);
    ASSERT_TRUE(fs::exists(calibrated));
    EXPECT_EQ(HitRecords(calibrated), HitRecords(live)) << "hits in the calibration's file, on review and live";
    EXPECT_EQ(LastHitSecond(calibrated), LastHitSecond(live)) << "the review's last pack";
    SaveRendering(*window, RenderPath("calibr_excluded_review.png"));
}

// A calibration runs while the data disk fills: the data file takes no more of its hits, yet
// the calibration goes on to its end live. Its accomplishment says, once, that its recording
// holds only part of it, in the calibration's file beside the accomplishment and to the
// operator.
TEST_F(CalibrationPanelTest, ACalibrationAccomplishedOnAFullDataDiskSaysItsRecordingHoldsOnlyPartOfIt)
{
    const std::string partly = "The data file holds only part of the calibration";
    const fs::path calibrated = dir / "calibrated.qrd";
    ASSERT_NO_FATAL_FAILURE(MeasureForCalibration(
        {0, 1, 0, 0},
        [](TAG_CLB_SETTINGS& s) {
            ThreePulsesEachAllPassing(s);
            s.emitCount = 5;
            s.calibMarkers = 1;
        },
        calibrated, HitsOnEveryChannel(kChannels, 20, 67)));
    CKernel& kernel = program->Kernel();
    CalibrPanelCommands& panel = host->Calibration()->Panel();
    Click(*frame, main_cmd::CalibrStart);
    CCalibrWnd* window = host->Calibration()->ResultsWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Results().packCounter > 1; }, kTimeoutMs)) << Questions();
    FullDisk disk(DataFolder(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.Run() == CalibrPanelCommands::kStopped; }, kCalibrationStageMs))
        << Run()->Caption() << "\n" << Questions();
    emulator->stopHits();
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    ASSERT_GT(HitsToldAsNotWritten(kernel), 0u) << KernelConsole(kernel);

    const std::string asked = Questions();
    ASSERT_NE(asked.find(partly), std::string::npos) << asked;
    EXPECT_EQ(asked.find(partly), asked.rfind(partly)) << "told once\n" << asked;
    std::vector<std::string> texts;
    for (const auto& record : loc_test::MarkerTextRecords(calibrated))
        texts.push_back(record.second);
    const auto accomplished = std::find(texts.begin(), texts.end(), "Calibration accomplished");
    ASSERT_NE(accomplished, texts.end()) << ::testing::PrintToString(texts);
    ASSERT_NE(std::next(accomplished), texts.end()) << ::testing::PrintToString(texts);
    EXPECT_EQ(*std::next(accomplished), partly);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), partly), 1);
}


// How a measurement ends while a calibration's emitter fires.
struct CalibrationEnding {
    enum class By { Stop, TimeLimit, PulseLimit, NewMeasurement, LostLink, ClosedScheme };
    const char* name;
    By by;
    // The scheme runs on a testing profile of its own.
    bool testingProfile = false;
    // The preliminary calibration runs rather than the calibration.
    bool preliminary = false;
};

void PrintTo(const CalibrationEnding& ending, std::ostream* out) { *out << ending.name; }

class CalibrationPanelEndingTest : public CalibrationPanelTest,
                                   public ::testing::WithParamInterface<CalibrationEnding> {
protected:
    static constexpr std::int32_t kPulseLimit = 3000;
    static constexpr std::int64_t kLimitSeconds = 14;

    // The modules' calibrator commands journalled from entry `from` on, as "CStart 3".
    std::vector<std::string> CalibratorCommands(std::size_t from = 0, std::size_t to = SIZE_MAX) const
    {
        const std::vector<emu::JournalEntry> entries = emulator->journal().entries();
        std::vector<std::string> commands;
        for (std::size_t i = from; i < entries.size() && i < to; ++i) {
            const std::optional<emu::DecodedCommand>& c = entries[i].command;
            if (c && (c->name() == "CStart" || c->name() == "CStop"))
                commands.push_back(c->name() + " " + std::to_string(c->value));
        }
        return commands;
    }

    // The modules whose calibrator was last told to start, of the commands given.
    static std::vector<std::string> LeftFiring(const std::vector<std::string>& commands)
    {
        std::map<std::string, bool> firing;
        for (const std::string& c : commands)
            firing[c.substr(c.find(' ') + 1)] = c.rfind("CStart", 0) == 0;
        std::vector<std::string> modules;
        for (const auto& [module, on] : firing)
            if (on)
                modules.push_back(module);
        return modules;
    }

    // The boards came back after the link was lost: the kernel has finished their set-up twice.
    bool HardwareReadyAgain(CKernel& kernel) const
    {
        const std::string console = KernelConsole(kernel);
        const std::string done = "Hardware final initialization completed.";
        const std::size_t first = console.find(done);
        return first != std::string::npos && console.find(done, first + done.size()) != std::string::npos;
    }

    // The measurement ended as the case says; back when the system has stopped.
    void EndMeasurement(CalibrationEnding::By by)
    {
        switch (by) {
        case CalibrationEnding::By::Stop:
            FindAction(*frame, "S&top")->trigger();
            break;
        case CalibrationEnding::By::TimeLimit:
            break;
        case CalibrationEnding::By::PulseLimit: {
            // Hits pour in now: the measurement reaches its limit at once.
            emulator->stopHits();
            emu::HitOptions busy = HitsOnEveryChannel(kChannels, 400, 43);
            busy.averagePeriodMs = 500;
            emulator->startHits(busy);
            break;
        }
        case CalibrationEnding::By::NewMeasurement:
            ASSERT_TRUE(PrepareMeasurement(*frame, "Next.qrd", 100000));
            break;
        case CalibrationEnding::By::LostLink:
            emulator->closeConnections();
            break;
        case CalibrationEnding::By::ClosedScheme:
            // Location > Close current calibration while it runs, then Stop.
            FindAction(*frame, "Close current calibration")->trigger();
            ASSERT_EQ(Run(), nullptr);
            FindAction(*frame, "S&top")->trigger();
            break;
        }
        CKernel& kernel = program->Kernel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kCalibrationStageMs)) << Questions();
        if (by == CalibrationEnding::By::TimeLimit || by == CalibrationEnding::By::PulseLimit) {
            const std::string box = by == CalibrationEnding::By::TimeLimit
                                        ? "Measurement time is over.\nSystem stopped!"
                                        : "Chosen impulse count made.\nSystem stopped!";
            ASSERT_TRUE(QTest::qWaitFor([&] { return Questions().find(box) != std::string::npos; }, kTimeoutMs))
                << Questions();
        }
        if (by == CalibrationEnding::By::LostLink) {
            // Asked, the operator connects again: the boards come back.
            const std::string report = "Connection to network device " + plat::formatIpv4(emulator->ipv4());
            ASSERT_TRUE(QTest::qWaitFor([&] { return Questions().find(report) != std::string::npos; }, kTimeoutMs))
                << Questions();
            ASSERT_TRUE(QTest::qWaitFor([&] { return HardwareReadyAgain(kernel); }, kTimeoutMs))
                << KernelConsole(kernel);
        }
    }
};

// A calibration runs from the panel while the modules measure, and its measurement ends while
// an emitter's calibrator fires: by the operator's stop, by its time or pulse limit, by a new
// measurement, by a lost link (and a preliminary calibration at the time limit, a calibration
// whose scheme is closed while it runs). The calibration ends with it and leaves no calibrator firing:
// every module whose calibrator it started hears its stop before the next measurement, the
// channels' records keep none on, and the next measurement, without a calibration, sends no
// calibrator command and records no pulse.
TEST_P(CalibrationPanelEndingTest, ACalibrationEndedWithItsMeasurementLeavesNoCalibratorFiringForTheNext)
{
    const CalibrationEnding& ending = GetParam();
    if (!ending.testingProfile)
        schemeProfile.clear();
    const bool limitByPulses = ending.by == CalibrationEnding::By::PulseLimit;
    ASSERT_NO_FATAL_FAILURE(ShowPrepared(limitByPulses ? kPulseLimit : 100000));
    CKernel& kernel = program->Kernel();
    // Thirty pulses of each emitter: the measurement ends while the first emitters fire.
    host->OpenCalibrFile(WriteScheme({0, 1, 0, 0}, false,
                                     [](TAG_CLB_SETTINGS& s) {
                                         s.emitCount = 30;
                                         s.testPulses = 30;
                                     }),
                         0);
    ASSERT_NE(Run(), nullptr) << Questions();
    if (ending.by == CalibrationEnding::By::TimeLimit) {
        // The details dialog counts the limit in minutes: the kernel is given seconds directly.
        kernel.D_SetIsType(1, 0, 0, 0, 0);
        kernel.D_SetRealLimitTime(0, kLimitSeconds, 1000000);
    }
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 2, 41);
    hits.averagePeriodMs = 500;
    emulator->startHits(hits);
    if (ending.preliminary)
        Click(*frame, main_cmd::CalibrPrelim);
    Click(*frame, main_cmd::CalibrStart);
    CCalibrWnd* results = host->Calibration()->ResultsWindow();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::int32_t emitting = Run()->EmitterChannel();
            return emitting >= 0 && kernel.H_IsChannelCalibrated(std::uint32_t(emitting)) != 0 &&
                   results->Results().packCounter > 1;
        },
        kTimeoutMs))
        << Run()->Caption() << "\n" << Questions();
    ASSERT_NE(kernel.GetSystemState(), 0u) << "the calibration fires before the measurement ends";

    ASSERT_NO_FATAL_FAILURE(EndMeasurement(ending.by));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Run() == nullptr || Run()->Run().active == 0; }, kTimeoutMs))
        << Run()->Caption();
    emulator->stopHits();
    EXPECT_GT(PulsesIn(DataFolder() / "Vessel.qrd"), 0u) << "the calibration's pulses are recorded";
    for (std::uint32_t c = 0; c < kChannels; ++c)
        EXPECT_EQ(kernel.H_IsChannelCalibrated(c), 0) << "channel " << c + 1;
    if (Run() != nullptr)
        EXPECT_EQ(host->Calibration()->Panel().Run(), CalibrPanelCommands::kStopped);

    // The next measurement, without a calibration, for as long as a calibrator fires a few
    // pulses; on the calibration's testing profile when it has one, chosen in the profile box.
    if (ending.by != CalibrationEnding::By::NewMeasurement)
        ASSERT_TRUE(PrepareMeasurement(*frame, "Next.qrd", 100000));
    if (ending.testingProfile) {
        CProfileBox& profiles = host->Commands()->Bars().ProfileBox();
        const int testing = profiles.findText(kTestingProfile);
        ASSERT_GE(testing, 0);
        ASSERT_TRUE(profiles.isEnabled());
        profiles.setCurrentIndex(testing);
        emit profiles.activated(testing);
        ASSERT_EQ(CurrentProfile(kernel), kTestingProfile);
        for (std::uint32_t c = 0; c < kChannels; ++c)
            EXPECT_EQ(kernel.H_IsChannelCalibrated(c), 0) << "channel " << c + 1 << " on the testing profile";
    }
    const std::size_t before = emulator->journal().entries().size();
    EXPECT_EQ(LeftFiring(CalibratorCommands(0, before)), std::vector<std::string>{})
        << "calibrators the modules were last told to start";
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    hits.seed = 47;
    emulator->startHits(hits);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() >= 40; }, kTimeoutMs));
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    emulator->stopHits();
    EXPECT_EQ(CalibratorCommands(before), std::vector<std::string>{});
    // The file the program named for it (a new measurement asked for while measuring names
    // its own).
    const TAG_MEAS_HEADER& header = frame->MeasHeader();
    const fs::path next = DataFolder() / ReadCfgUtf8(header.dataFileName, sizeof header.dataFileName);
    ASSERT_NE(next.filename(), "Vessel.qrd");
    ASSERT_TRUE(fs::exists(next)) << Listing(DataFolder());
    EXPECT_EQ(PulsesIn(next), 0u) << "of " << HitRecords(next) << " hits";
}

INSTANTIATE_TEST_SUITE_P(
    Endings, CalibrationPanelEndingTest,
    ::testing::Values(CalibrationEnding{"Stop", CalibrationEnding::By::Stop},
                      CalibrationEnding{"StopOnATestingProfile", CalibrationEnding::By::Stop, true},
                      CalibrationEnding{"TimeLimit", CalibrationEnding::By::TimeLimit},
                      CalibrationEnding{"PreliminaryAtTheTimeLimit", CalibrationEnding::By::TimeLimit, false, true},
                      CalibrationEnding{"PulseLimit", CalibrationEnding::By::PulseLimit},
                      CalibrationEnding{"NewMeasurement", CalibrationEnding::By::NewMeasurement},
                      CalibrationEnding{"LostLink", CalibrationEnding::By::LostLink},
                      CalibrationEnding{"SchemeClosedWhileItRuns", CalibrationEnding::By::ClosedScheme}),
    [](const ::testing::TestParamInfo<CalibrationEnding>& info) { return std::string(info.param.name); });

// The hits of one long run of the program, as the emulator sent them (its hit journal) and as
// the data files hold them: those sent that no file holds, by acquisition and channel.
class CalibrationLongRunTest : public CalibrationPanelEndingTest {
protected:
    // A series's limit the modules' hits reach while a calibration fires, well after it began.
    static constexpr std::int32_t kSeriesLimit = 2000;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(channels, 5353, [this](emu::EmulatorOptions& o) { o.hitJournal = Journal(); }));
    }

    fs::path Journal() const { return dir / "hits-sent.txt"; }

    using Key = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

    // Every hit of every data file of the run.
    std::map<Key, std::uint32_t> HitsInFiles(std::uint64_t* total) const
    {
        std::map<Key, std::uint32_t> held;
        *total = 0;
        for (const auto& entry : fs::directory_iterator(DataFolder())) {
            loc_test::ForEachHit(entry.path(), [&](const TAG_EV_DATA_OUT& h) {
                ++held[Key{h.channel, h.amplitude, h.duration, h.riseTime, h.counts}];
                ++*total;
            });
        }
        return held;
    }

    // The journal's hits no file holds: "acquisition N: M hits (first at T ticks on channel C)";
    // `afterLimit` counts those of acquisition `limited` the modules sent after the last of its
    // hits that a file holds: the limit stopped the measurement there. (The kernel counts the
    // limit in intervals that end on the modules' averaged records, so its moment in the
    // modules' time is known from the file only.)
    std::string Missing(std::map<Key, std::uint32_t> held, std::uint32_t limited = 0,
                        std::uint64_t* afterLimit = nullptr) const
    {
        std::uint32_t lastHeldTicks = 0;
        std::vector<std::uint32_t> missingOfLimited;
        emulator->stopHits();
        std::ifstream in(Journal());
        std::string line, tag;
        std::map<std::uint32_t, std::pair<std::uint32_t, std::string>> byAcquisition;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::uint32_t acquisition = 0, channel = 0, ticks = 0, amplitude = 0, duration = 0, rise = 0, counts = 0;
            if (!(words >> tag >> acquisition >> channel >> ticks >> amplitude >> duration >> rise >> counts) ||
                tag != "hit")
                continue;
            auto found = held.find(Key{channel, amplitude, duration, rise, counts});
            if (found != held.end() && found->second > 0) {
                --found->second;
                if (acquisition == limited)
                    lastHeldTicks = std::max(lastHeldTicks, ticks);
                continue;
            }
            if (acquisition == limited)
                missingOfLimited.push_back(ticks);
            auto& [n, first] = byAcquisition[acquisition];
            if (n++ == 0)
                first = std::to_string(ticks) + " ticks on channel " + std::to_string(channel);
        }
        if (afterLimit != nullptr)
            *afterLimit = std::uint64_t(std::count_if(missingOfLimited.begin(), missingOfLimited.end(),
                                                      [&](std::uint32_t ticks) { return ticks > lastHeldTicks; }));
        std::string all;
        for (const auto& [acquisition, missing] : byAcquisition)
            all += "acquisition " + std::to_string(acquisition) + ": " + std::to_string(missing.first) +
                   " hits (first at " + missing.second + ")\n";
        for (const auto& entry : fs::directory_iterator(DataFolder())) {
            const TAG_MEAS_HEADER h = loc_test::MeasHeaderOf(entry.path());
            all += entry.path().filename().string() + ": " + std::to_string(HitRecords(entry.path())) +
                   " hits, stop reason " + std::to_string(h.stopReason) + "\n";
        }
        return all;
    }

    // New Measurement into `name`, stopping after `pulseLimit` hits (going on into the next
    // files with `restart`), until Start is offered.
    void PrepareAs(const QString& name, std::int32_t pulseLimit, bool restart)
    {
        const fs::path data = DataFolder();
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
            auto* restartBox = static_cast<CMeasDetailsDlg&>(d).item<QCheckBox>(CMeasDetailsDlg::IDC_RESTART);
            if (restartBox != nullptr && restartBox->isChecked() != restart)
                restartBox->click();
            return FillDetails(d, data, name, pulseLimit);
        });
        FindAction(*frame, "&New Measurement")->trigger();
        QAction* start = FindAction(*frame, "&Start");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(*frame, start); }, kTimeoutMs)) << Questions();
    }

    // The panel's calibration started, until an emitter fires and the run has taken packs.
    void CalibrationFiring()
    {
        CKernel& kernel = program->Kernel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ButtonEnabled(*frame, main_cmd::CalibrStart); }, kTimeoutMs))
            << Questions();
        Click(*frame, main_cmd::CalibrStart);
        CCalibrWnd* results = host->Calibration()->ResultsWindow();
        ASSERT_NE(results, nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::int32_t emitting = Run()->EmitterChannel();
                return emitting >= 0 && kernel.H_IsChannelCalibrated(std::uint32_t(emitting)) != 0 &&
                       results->Results().packCounter > 1;
            },
            kTimeoutMs))
            << Run()->Caption() << "\n" << Questions();
    }

    // The modules' hits from the next start of acquisition on: `rate` a second on each
    // channel. (A change while they acquire would start their clock again.)
    void Hits(std::uint32_t rate, std::uint32_t seed)
    {
        emulator->stopHits();
        emu::HitOptions hits = HitsOnEveryChannel(kChannels, rate, seed);
        hits.averagePeriodMs = 500;
        hits.reseedEachStart = true;
        emulator->startHits(hits);
    }
};

// One run of the program against one emulator in which a calibration ends in turn by a lost
// link, by a pulse limit whose measurement goes on into the next files, and by a new
// measurement asked for while measuring, then by the operator's Stop: every hit the modules
// sent is in a data file or told as not written.
TEST_F(CalibrationLongRunTest, EveryHitSentThroughCalibrationsEndedEveryWayIsInAFileOrTold)
{
    schemeProfile.clear();
    ASSERT_NO_FATAL_FAILURE(ShowPrepared(100000));
    CKernel& kernel = program->Kernel();
    host->OpenCalibrFile(WriteScheme({0, 1, 0, 0}, false,
                                     [](TAG_CLB_SETTINGS& s) {
                                         s.emitCount = 30;
                                         s.testPulses = 30;
                                     }),
                         0);
    ASSERT_NE(Run(), nullptr) << Questions();
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    Hits(20, 71);

    // A lost link; the boards back, a measurement that goes on into the next files at its limit.
    ASSERT_NO_FATAL_FAILURE(CalibrationFiring());
    ASSERT_NO_FATAL_FAILURE(EndMeasurement(CalibrationEnding::By::LostLink));
    Hits(20, 73);
    ASSERT_NO_FATAL_FAILURE(PrepareAs("Series.qrd", kSeriesLimit, true));
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());

    // The limit while the calibration fires: the next files start of themselves.
    ASSERT_NO_FATAL_FAILURE(CalibrationFiring());
    const std::string first = MeasurementFile();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return MeasurementFile() != first && kernel.GetSystemState() == 1; },
        kCalibrationStageMs))
        << Questions();

    // A new measurement asked for while the calibration fires, before the next limit.
    ASSERT_NO_FATAL_FAILURE(CalibrationFiring());
    ASSERT_NO_FATAL_FAILURE(PrepareAs("Next.qrd", 100000, false));
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());

    // The operator's Stop at last.
    ASSERT_NO_FATAL_FAILURE(CalibrationFiring());
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    emulator->stopHits();

    std::uint64_t inFiles = 0;
    const std::map<Key, std::uint32_t> held = HitsInFiles(&inFiles);
    const std::uint64_t sent = emulator->hitsSent(), told = HitsToldAsNotWritten(kernel);
    std::cout << "hits sent " << sent << ", in the files " << inFiles << ", told as not written " << told << "\n";
    EXPECT_EQ(inFiles + told, sent) << Missing(held) << KernelConsole(kernel);
}

// One run of the program against one emulator whose fourth channel hears no calibrator pulse:
// a calibration that excludes that channel at the operator's Yes and starts again, a new
// measurement asked for while the preliminary calibration fires, a time limit while a noise
// test counts, and the next Start running the noise test left armed, then the operator's Stop.
// Every hit the modules sent is in a data file or told as not written, but for those the
// modules stamped after the time limit.
TEST_F(CalibrationLongRunTest, EveryHitSentThroughExclusionPreliminaryAndNoiseTestEndingsIsInAFileOrTold)
{
    constexpr std::int64_t kNoiseLimitSeconds = 12;
    schemeProfile.clear();
    ASSERT_NO_FATAL_FAILURE(ShowPrepared(100000));
    CKernel& kernel = program->Kernel();
    host->OpenCalibrFile(WriteScheme({0, 1, 0, 0}, false,
                                     [](TAG_CLB_SETTINGS& s) {
                                         NoiseTestByItsLevelDelta(60)(s);
                                         ThreePulsesEachAllPassing(s);
                                         s.emitCount = 5;
                                         s.testPulses = 30;
                                         s.quality[0].passLevel = 0.5f;
                                     }),
                         0);
    ASSERT_NE(Run(), nullptr) << Questions();
    // The deaf channel sends no hit of its own either, so that its missing pulses always show
    // in its quality: a random hit of it that falls within a pack's reach of a pulse joins
    // the pack, and a receiver silent for the other emitters passes on that one pack.
    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 5, 97);
    hits.averagePeriodMs = 250;
    hits.reseedEachStart = true;
    hits.deafChannels = {kChannels - 1};
    hits.quietChannels = {kChannels - 1};
    emulator->startHits(hits);
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());

    // The calibration judged, the deaf channel excluded at Yes, the calibration started again.
    ASSERT_NO_FATAL_FAILURE(CalibrationFiring());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Questions().find("Low calibration quality") != std::string::npos; },
        kCalibrationStageMs))
        << Questions();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Run()->Run().active != 0 && host->Calibration()->ResultsWindow()->Results().packCounter > 1; },
        kTimeoutMs))
        << Run()->Caption() << "\n" << Questions();
    Click(*frame, main_cmd::CalibrStop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Run()->Run().active == 0; }, kTimeoutMs)) << Run()->Caption();

    // A new measurement while the preliminary calibration fires; the next one stops at its time.
    Click(*frame, main_cmd::CalibrPrelim);
    ASSERT_NO_FATAL_FAILURE(CalibrationFiring());
    ASSERT_NO_FATAL_FAILURE(PrepareAs("Next.qrd", 100000, false));
    kernel.D_SetIsType(1, 0, 0, 0, 0);
    kernel.D_SetRealLimitTime(0, kNoiseLimitSeconds, 1000000);
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());

    // The noise test counts when the time is over.
    Click(*frame, main_cmd::CalibrNoiseTest);
    Click(*frame, main_cmd::CalibrStart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Run()->Run().active != 0 && Run()->Run().seconds > 1; }, kTimeoutMs))
        << Questions();
    ASSERT_NO_FATAL_FAILURE(EndMeasurement(CalibrationEnding::By::TimeLimit));

    // The next Start runs the noise test left armed; the operator stops while it counts.
    ASSERT_NO_FATAL_FAILURE(PrepareAs("Last.qrd", 100000, false));
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Run()->Run().active != 0 && Run()->Run().seconds > 2; }, kTimeoutMs))
        << Run()->Caption() << "\n" << Questions();
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    emulator->stopHits();

    std::uint64_t inFiles = 0, afterLimit = 0;
    const std::map<Key, std::uint32_t> held = HitsInFiles(&inFiles);
    // The time-limited measurement is the modules' third acquisition.
    const std::string missing = Missing(held, 3, &afterLimit);
    const std::uint64_t sent = emulator->hitsSent(), told = HitsToldAsNotWritten(kernel);
    std::cout << "hits sent " << sent << ", in the files " << inFiles << ", told as not written " << told
              << ", stamped after the time limit " << afterLimit << "\n";
    EXPECT_EQ(inFiles + told + afterLimit, sent) << missing << KernelConsole(kernel);
}
// The source amplitude of each located hit of a located-event file (the upper twelve bits of
// its word at 30), by the hit's channel and time.
std::map<std::tuple<std::uint16_t, std::uint32_t, std::uint32_t>, std::uint16_t> SourceAmplitudes(const fs::path& path)
{
    std::map<std::tuple<std::uint16_t, std::uint32_t, std::uint32_t>, std::uint16_t> amplitudes;
    loc_test::ForEachHit(path, [&amplitudes](const TAG_EV_DATA_OUT& h) {
        if (LocHit::Mark(h) == LocHit::kMarkLocated)
            amplitudes[{h.channel, h.sec, h.usec}] = std::uint16_t(h.flags >> 4);
    });
    return amplitudes;
}

// A noise test raises the channels' gain while a linear group beside it writes its located
// events. Each hit of the recording carries the gain it was measured at, and the recording's
// head says so: live, on File > Open and in the batch locator a located event's source
// amplitude is reckoned with that gain, and the three give the same amplitude hit for hit.
TEST_F(CalibrationPanelTest, ANoiseTestsGainLeavesEverySourceAmplitudeAsReviewReckonsIt)
{
    schemeProfile.clear();
    const fs::path line = dir / "line.qrd";
    ASSERT_NO_FATAL_FAILURE(ShowWithGroup(loc_test::LinearGroup("Line", 0, line.string())));
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(Prepare(100000));
    host->OpenCalibrFile(WriteScheme({}, false, NoiseTestByItsLevelDelta(60)), 0);
    CCalibrProcess* run = Run();
    ASSERT_NE(run, nullptr) << Questions();
    const std::uint32_t testGain = run->ClbSettingsOf().noiseTestGain;
    ASSERT_NE(kernel.H_GetChannelGain(0), testGain) << "the test runs on a gain of its own";
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 100, 37);
    hits.averagePeriodMs = 500;
    emulator->startHits(hits);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > 400; }, kTimeoutMs));
    Click(*frame, main_cmd::CalibrNoiseTest);
    Click(*frame, main_cmd::CalibrStart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetChannelGain(0) == testGain; }, kTimeoutMs))
        << Questions();
    const std::uint64_t atTest = kernel.H_GetSumEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > atTest + 2000; }, kTimeoutMs));
    // The modules fall silent, and the operator stops once the kernel has every hit they sent.
    emulator->stopHits();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() >= emulator->hitsSent(); }, kTimeoutMs))
        << kernel.H_GetSumEvents() << " of " << emulator->hitsSent();
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    const fs::path live = dir / "line-live.qrd";
    fs::copy_file(line, live);

    ASSERT_NO_FATAL_FAILURE(Review());
    const std::vector<char> reviewed = BytesOf(line);
    program.reset();
    const fs::path batch = dir / "batch";
    ASSERT_TRUE(BatchLocate(DataFolder() / "Vessel.qrd", batch));
    EXPECT_TRUE(SameBytes(batch / line.filename(), reviewed)) << "File > Open and the batch locator";

    const auto located = SourceAmplitudes(batch / line.filename());
    std::uint64_t compared = 0, atTestGain = 0, differing = 0;
    std::string first;
    loc_test::ForEachHit(live, [&](const TAG_EV_DATA_OUT& h) {
        const auto again = located.find({h.channel, h.sec, h.usec});
        if (LocHit::Mark(h) != LocHit::kMarkLocated || again == located.end())
            return;
        ++compared;
        atTestGain += std::uint32_t(h.gain) == testGain ? 1 : 0;
        if (again->second == h.flags >> 4)
            return;
        if (differing++ == 0)
            first = plat::format("channel %u at %u.%06u s, gain %d: %u live, %u located again", h.channel + 1u, h.sec,
                                 h.usec, h.gain, unsigned(h.flags >> 4), unsigned(again->second));
    });
    EXPECT_GT(atTestGain, 20u) << "located hits measured at the test's gain, of " << compared;
    EXPECT_EQ(differing, 0u) << "of " << compared << "; the first " << first;
}

// A located-event file without its configuration image: its heads and its records. The image
// is the configuration the program holds as it writes the file, which a calibration that ran
// live has changed since the recording began (it sets the calibrators' amplitude).
std::vector<char> HeadsAndRecords(const fs::path& path)
{
    if (!fs::exists(path))
        return {};
    std::vector<char> bytes = BytesOf(path);
    constexpr std::size_t heads = sizeof(TAG_FILE_HDR) + sizeof(TAG_MEAS_HEADER);
    BinaryFile file(path, BinaryFile::Mode::Read);
    CFileImageView image;
    if (bytes.size() < heads || image.Read(file, heads) != CFileImageView::Result::Ok || image.End() > bytes.size())
        return bytes;
    bytes.erase(bytes.begin() + std::ptrdiff_t(heads), bytes.begin() + std::ptrdiff_t(image.End()));
    return bytes;
}

// What a calibration's evaluation leaves: its packs, the pack run-on window's values of each
// channel, and the calibration's and the plate's files but for their configuration images.
struct CalibrationEvaluated {
    std::uint32_t packs = 0;
    std::vector<std::vector<std::int32_t>> runOn;
    std::vector<char> calibrated, deck;
};

// A calibration accomplished live beside a plate, then the measurement stopped: right after,
// Location > Edit current location and Location > Edit current calibration, each answered OK,
// evaluate the recording again as they do once it is opened with File > Open: the same packs
// in the results and in the run-on window, and the calibration's and the plate's heads and
// records byte for byte.
TEST_F(CalibrationPanelTest, EditingRightAfterALiveCalibrationEvaluatesItAsEditingAfterOpen)
{
    const fs::path deck = dir / "deck.qrd";
    const fs::path calibrated = dir / "calibrated.qrd";
    ASSERT_NO_FATAL_FAILURE(MeasureBesideDeck(deck, calibrated, 100000, 100, 43, true));
    CKernel& kernel = program->Kernel();
    CalibrPanelCommands& panel = host->Calibration()->Panel();
    Click(*frame, main_cmd::CalibrCalibration);
    Click(*frame, main_cmd::CalibrStart);
    ASSERT_EQ(panel.Run(), CalibrPanelCommands::kRunning);
    const bool ended = QTest::qWaitFor(
        [&] { return panel.Run() == CalibrPanelCommands::kStopped; },
        kCalibrationStageMs);
    emulator->stopHits();
    ASSERT_TRUE(ended) << Run()->Caption() << "\n" << Questions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() >= emulator->hitsSent(); }, kTimeoutMs));
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    const std::uint32_t livePacks = host->Calibration()->ResultsWindow()->Results().packCounter;
    ASSERT_GT(livePacks, 0u);

    const auto evaluated = [&] {
        CalibrationEvaluated e;
        if (CCalibrWnd* results = host->Calibration()->ResultsWindow())
            e.packs = results->Results().packCounter;
        if (auto* runOn = qobject_cast<CLocPlotWnd*>(host->Calibration()->RunOnWindow()))
            for (const GraphLine& line : runOn->Graph()->Model().Lines())
                e.runOn.emplace_back(line.values.begin(),
                                     line.values.begin() + std::min<std::size_t>(line.numValues, line.values.size()));
        e.calibrated = HeadsAndRecords(calibrated);
        e.deck = HeadsAndRecords(deck);
        return e;
    };
    // Each edit, answered OK, into files written anew.
    const auto edits = [&]() -> std::array<CalibrationEvaluated, 2> {
        fs::remove(deck);
        fs::remove(calibrated);
        {
            DialogRunner::ScopedScript setup("CLinearLocSetupDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
            FindAction(*frame, "&Edit current location")->trigger();
        }
        const CalibrationEvaluated location = evaluated();
        fs::remove(deck);
        fs::remove(calibrated);
        {
            DialogRunner::ScopedScript options("CCalibrOptionsDlg",
                                               [](QDialog& d) { return DialogRunner::pressOk(d); });
            FindAction(*frame, "Edit current calibration")->trigger();
        }
        return {location, evaluated()};
    };
    const std::array<CalibrationEvaluated, 2> afterMeasurement = edits();
    if (CCalibrWnd* results = host->Calibration()->ResultsWindow())
        SaveRendering(*results, RenderPath("calibr_results_edit_after_live.png"));
    ASSERT_NO_FATAL_FAILURE(Review());
    const std::array<CalibrationEvaluated, 2> afterOpen = edits();
    const char* const names[2] = {"Edit current location", "Edit current calibration"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(afterOpen[i].packs, livePacks) << names[i] << " after File > Open";
        EXPECT_EQ(afterMeasurement[i].packs, afterOpen[i].packs) << names[i];
        EXPECT_FALSE(afterOpen[i].runOn.empty()) << names[i];
        EXPECT_EQ(afterMeasurement[i].runOn, afterOpen[i].runOn) << names[i];
        EXPECT_GT(afterOpen[i].calibrated.size(), 0u) << names[i];
        EXPECT_TRUE(SameBytes(afterMeasurement[i].calibrated, afterOpen[i].calibrated))
            << names[i] << ": the calibration's file";
        EXPECT_TRUE(SameBytes(afterMeasurement[i].deck, afterOpen[i].deck)) << names[i] << ": the plate's file";
    }
}

// How the measurement that a calibration stage runs in ends into the next one.
struct StageAcrossRestart {
    const char* name;
    // The noise-level test; otherwise the calibration.
    bool noiseTest;
    // The measurement's pulse limit restarts it; otherwise New Measurement, answered Yes.
    bool byLimit;
};

void PrintTo(const StageAcrossRestart& c, std::ostream* out) { *out << c.name; }

class CalibrationAcrossRestartTest : public CalibrationPanelTest,
                                     public ::testing::WithParamInterface<StageAcrossRestart> {};

// A stage started from the panel while the plate and the calibration write their files; the
// measurement goes on into the next one (New Measurement, or its pulse limit's restart) while
// the stage runs; in the next measurement the operator starts the stage again and stops it.
// Each recording numbers its own marker texts from 0 and holds only its own; each measurement's
// live files close with exactly its recording's texts, as the batch locator writes them from
// the recording; the stage ends with the measurement it was started in: the next one begins
// with the panel stopped, every channel on its own gain and no marker in its windows.
TEST_P(CalibrationAcrossRestartTest, EachRecordingKeepsItsOwnMarkerTextsAndTheStageEndsWithIt)
{
    const StageAcrossRestart& c = GetParam();
    constexpr std::int32_t kLimit = 6000;
    schemeProfile.clear();
    const fs::path deck = dir / "deck.qrd";
    const fs::path calibrated = dir / "calibrated.qrd";
    ASSERT_NO_FATAL_FAILURE(ShowWithDeck(deck));
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(Prepare(c.byLimit ? kLimit : 100000, c.byLimit));
    // A stage that runs longer than the measurement: a noise test of a minute, or a calibration
    // of seven pulses from each emitter.
    const auto stage = [&c](TAG_CLB_SETTINGS& s) {
        s.emitCount = 7;
        if (c.noiseTest)
            NoiseTestByItsLevelDelta(60)(s);
    };
    ASSERT_NO_FATAL_FAILURE(OpenCalibrationInto(WriteScheme({}, true, stage), calibrated));
    CCalibrProcess* run = Run();
    std::vector<std::uint32_t> gains;
    for (std::uint32_t ch = 0; ch < kChannels; ++ch)
        gains.push_back(kernel.H_GetChannelGain(ch));
    // Each measurement's live files, as the location makes them anew for the next.
    std::vector<std::array<fs::path, 2>> liveFiles;
    FrameNotifyHost& notify = *host->Notify();
    notify.location = [&, others = std::move(notify.location)](std::uint32_t code, std::intptr_t argument) {
        if (code == KN_READYLOC && fs::exists(deck)) {
            const std::string n = std::to_string(liveFiles.size() + 1);
            liveFiles.push_back({dir / ("deck-" + n + ".qrd"), dir / ("calibrated-" + n + ".qrd")});
            fs::copy_file(deck, liveFiles.back()[0]);
            fs::copy_file(calibrated, liveFiles.back()[1]);
        }
        if (others)
            others(code, argument);
    };
    const std::string firstRecording = MeasurementFile();
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 100, 47);
    hits.averagePeriodMs = 500;
    emulator->startHits(hits);
    CalibrPanelCommands& panel = host->Calibration()->Panel();
    const auto startStage = [&] {
        Click(*frame, c.noiseTest ? main_cmd::CalibrNoiseTest : main_cmd::CalibrCalibration);
        Click(*frame, main_cmd::CalibrStart);
    };
    ASSERT_NO_FATAL_FAILURE(startStage());
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->Run().seconds > 1; }, kTimeoutMs)) << run->Caption();

    // The next measurement, while the stage runs.
    if (!c.byLimit) {
        prompt.queueAnswer(plat::IDYES);
        FindAction(*frame, "&New Measurement")->trigger();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return MeasurementFile() != firstRecording; }, kTimeoutMs)) << Questions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 1 && liveFiles.size() == 1; }, kTimeoutMs))
        << Questions();
    const std::uint64_t atRestart = kernel.H_GetSumEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > atRestart + 400; }, kTimeoutMs));
    EXPECT_EQ(panel.Run(), CalibrPanelCommands::kStopped) << "the stage ended with its measurement";
    EXPECT_EQ(run->Run().active, 0) << run->Caption();
    for (std::uint32_t ch = 0; ch < kChannels; ++ch)
        EXPECT_EQ(kernel.H_GetChannelGain(ch), gains[ch]) << "channel " << ch + 1;
    auto* runOn = qobject_cast<CLocPlotWnd*>(host->Calibration()->RunOnWindow());
    ASSERT_NE(runOn, nullptr);
    EXPECT_TRUE(runOn->Graph()->TimeMarkers().empty()) << "a marker of the measurement before";

    // The stage started and stopped again by the operator; then the measurement stopped.
    ASSERT_NO_FATAL_FAILURE(startStage());
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->Run().active != 0 && run->Stage() == CCalibrProcess::kIdle; },
                                kTimeoutMs))
        << run->Caption();
    Click(*frame, main_cmd::CalibrStop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->Run().active == 0; }, kTimeoutMs)) << run->Caption();
    const std::string secondRecording = MeasurementFile();
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    emulator->stopHits();
    liveFiles.push_back({dir / "deck-2.qrd", dir / "calibrated-2.qrd"});
    fs::copy_file(deck, liveFiles.back()[0]);
    fs::copy_file(calibrated, liveFiles.back()[1]);
    program.reset();

    const std::string started = c.noiseTest ? "Noise level testing started" : "Calibration started";
    const std::string interrupted = c.noiseTest ? "Noise level testing interrupted" : "Calibration interrupted";
    const std::string recordings[2] = {firstRecording, secondRecording};
    for (int m = 0; m < 2; ++m) {
        const std::string which = m == 0 ? "the first measurement" : "the next measurement";
        const auto texts = loc_test::MarkerTextRecords(recordings[m]);
        ASSERT_FALSE(texts.empty()) << which;
        for (std::size_t n = 0; n < texts.size(); ++n)
            EXPECT_EQ(texts[n].first, n) << which << ": " << texts[n].second;
        EXPECT_EQ(texts.front().second, started) << which;
        // The modules' stop at a limit leaves no time for a text: the stage ends without one.
        if (m == 1 || !c.byLimit)
            EXPECT_EQ(texts.back().second, interrupted) << which;
        EXPECT_EQ(loc_test::MarkerTextRecords(liveFiles[std::size_t(m)][0]), texts) << which << ", the plate's";
        EXPECT_EQ(loc_test::MarkerTextRecords(liveFiles[std::size_t(m)][1]), texts) << which << ", the calibration's";
        const fs::path batch = dir / ("batch-" + std::to_string(m + 1));
        ASSERT_TRUE(BatchLocate(recordings[m], batch)) << which;
        EXPECT_EQ(loc_test::MarkerTextRecords(batch / deck.filename()), texts) << which << ", located again";
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, CalibrationAcrossRestartTest,
                         ::testing::Values(StageAcrossRestart{"CalibrationAtNewMeasurement", false, false},
                                           StageAcrossRestart{"NoiseTestAtNewMeasurement", true, false},
                                           StageAcrossRestart{"CalibrationAtTheLimitsRestart", false, true},
                                           StageAcrossRestart{"NoiseTestAtTheLimitsRestart", true, true}),
                         [](const ::testing::TestParamInfo<StageAcrossRestart>& info) {
                             return std::string(info.param.name);
                         });

// More channels than the channel panel shows at once.
class CalibrationPanelManyChannelsTest : public CalibrationPanelTest {
protected:
    void SetUp() override
    {
        channels = 32;
        ASSERT_NO_FATAL_FAILURE(StartRig(channels, 5353));
    }
};

// Whether the channel panel shows the whole of a channel's colour box.
bool BoxInView(const CChannelPanelView& panel, const QWidget& box)
{
    const QRect shown(box.mapTo(panel.viewport(), QPoint(0, 0)), box.size());
    return panel.viewport()->rect().contains(shown);
}

// The preliminary calibration's first emitter fires no pulse: asked, the operator leaves its
// channel out, and the channel panel scrolls to that channel's box.
TEST_F(CalibrationPanelManyChannelsTest, AnEmitterLeftOutByThePreliminaryCalibrationIsBroughtIntoTheChannelPanel)
{
    ASSERT_NO_FATAL_FAILURE(ShowPrepared(100000));
    // A main window of the first size, whose channel panel holds fewer boxes than channels.
    frame->showNormal();
    frame->resize(1024, 768);
    CChannelPanelView& channelPanel = host->Commands()->Bars().ViewBar().Panel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return channelPanel.ChannelCount() == channels; }, kTimeoutMs));
    ASSERT_TRUE(WaitForWindowState([&] { return !frame->isMaximized() && frame->size() == QSize(1024, 768); }));
    const std::uint32_t silent = channels - 3;
    CChannelColorBox* box = channelPanel.ColorBox(silent);
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(BoxInView(channelPanel, *box)) << "the panel starts at the first channels";

    TAG_CLB_SETTINGS settings = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
    settings.testPulses = 2;
    host->OpenCalibrFile(WriteScheme({}, false, settings.ToBytes(), {silent, silent + 1, silent + 2}), 0);
    CCalibrProcess* run = Run();
    ASSERT_NE(run, nullptr) << Questions();
    ASSERT_NO_FATAL_FAILURE(StartMeasurement());
    emu::HitOptions hits = HitsOnEveryChannel(channels, 1, 11);
    hits.averagePeriodMs = 500;
    hits.silentCalibrators = {silent};
    emulator->startHits(hits);

    // Every question is answered Yes: the silent emitter is left out.
    Click(*frame, main_cmd::CalibrPrelim);
    Click(*frame, main_cmd::CalibrStart);
    const bool shown = QTest::qWaitFor([&] { return BoxInView(channelPanel, *box); }, 30000);
    SaveRendering(*frame, RenderPath("calibr_channel_left_out.png"));
    Click(*frame, main_cmd::CalibrStop);
    emulator->stopHits();
    ASSERT_TRUE(shown) << run->Caption() << "\n" << Questions();
    const std::string name = program->Kernel().H_GetChanString(silent, 0, 1, -1);
    EXPECT_NE(Questions().find(name), std::string::npos) << Questions();
}

} // namespace
