// The calibration commands of the Location menu against the real kernel and the module
// emulator: a new scheme edited in the calibration options dialog on the emulator's channels
// and saved as a .clb file, and that file opened again from the menu.
#include "tests/main/frame/LiveFrameTest.h"
#include "tests/main/frame/ScriptedFileChooser.h"

#include "main/calibration/CCalibrProcess.h"
#include "main/calibration/CalibrFile.h"
#include "main/calibration/ui/CCalibrOptionsDlg.h"
#include "main/calibration/ui/CCalibrWnd.h"
#include "main/frame/app/FrameCalibration.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/location/CCalibrFacet.h"
#include "main/location/CLocalMan.h"
#include "main/locsetup/CSelectChanDlg.h"

#include "tests/main/calibration/CalibrTestDoubles.h"
#include "tests/main/calibration/FakeCalibrKernel.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Each test starts the program against the rig, drives it through menu actions and dialog scripts,
// then checks the dialog models, windows, files or prompts that result. Scripts must be
// registered, and file answers queued, before the action that needs them. The first test needs
// only a saved scheme, the second confirms one and drives the run built from it, and the third
// opens an unsuitable file. The last replaces the calibration process with a small stand-alone run
// on a fake kernel, so that only the results window's handling is under test.
constexpr std::uint32_t kChannels = 4;

class CalibrationCommandsTest : public LiveFrameTest {
protected:
    // A fatal assertion inside StartRig leaves only StartRig; the macro passes the failure on, so
    // that the test body is skipped when the rig did not start.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 5151)); }

    // The program with the test's file dialog answers.
    std::unique_ptr<CMainApp> Program()
    {
        // The options take the chooser's address, so the fixture's member has to outlive the
        // program. It does: each test holds the program in a local, destroyed before the fixture.
        CMainApp::Options options = ProgramOptions();
        options.chooser = &chooser;
        return std::make_unique<CMainApp>(options);
    }

    ScriptedFileChooser chooser;
};

TEST_F(CalibrationCommandsTest, ANewSchemeIsEditedOnTheModulesCalibratorsAndSavedThenOpenedAgain)
{
    // Declared before the scripts and so destroyed after them: no script outlives the locals it
    // captures by reference.
    const std::unique_ptr<CMainApp> started = Program();
    CMainApp& program = *started;
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    QAction* create = FindAction(*frame, "New calibration");
    QAction* open = FindAction(*frame, "Open calibration");
    QAction* edit = FindAction(*frame, "Edit current calibration");
    ASSERT_NE(create, nullptr);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(Enabled(*frame, create));
    EXPECT_FALSE(Enabled(*frame, edit)) << "no calibration scheme";
    // The channels are known once a measurement is prepared.
    const fs::path data = DataFolder();
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
        return FillDetails(d, data, "Vessel.qrd", 100);
    });
    FindAction(*frame, "&New Measurement")->trigger();
    // The channel count arrives while events are processed, so it is polled for. Going on earlier
    // would open the options dialog without the four channels it is checked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.Kernel().H_GetMaxChannel() == kChannels; }, kTimeoutMs));

    const fs::path clb = dir / "vessel.clb";
    // This dialog opens inside the options dialog, on its Select button, and is answered before
    // that click returns. The channel list can therefore be checked on the very next line there.
    DialogRunner::ScopedScript select("CSelectChanDlg", [](QDialog& d) {
        // EXPECT rather than ASSERT: a failing ASSERT returns void, which a lambda that must
        // return the dialog's result cannot do.
        EXPECT_EQ(static_cast<CSelectChanDlg&>(d).m_lists.available.size(), kChannels);
        static_cast<CSelectChanDlg&>(d).OnAddAll();
        return DialogRunner::pressOk(d);
    });
    // One script serves both openings of the options dialog; the count tells the new scheme (1)
    // from the reopened file (2) and proves that each command opened it once.
    int shown = 0;
    DialogRunner::ScopedScript edits("CCalibrOptionsDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CCalibrOptionsDlg&>(d);
        ++shown;
        if (shown == 1) {
            EXPECT_TRUE(dialog.Model().ChannelList().empty());
            EXPECT_EQ(dialog.Model().config.channels, kChannels);
            QTest::mouseClick(dialog.item<QPushButton>(CCalibrOptionsDlg::IDC_SELECT), Qt::LeftButton);
            EXPECT_EQ(dialog.Model().ChannelList().size(), kChannels);
            // Every module of the emulator reports its calibrator: 10 to 140 V.
            EXPECT_EQ(dialog.Model().calibratorCount, kChannels);
            auto* amplitude = dialog.item<QSpinBox>(CCalibrOptionsDlg::IDC_AMPLITUDE);
            EXPECT_EQ(amplitude->minimum(), 10);
            EXPECT_EQ(amplitude->maximum(), 140);
            dialog.item<QSpinBox>(CCalibrOptionsDlg::IDC_VELOCITY)->setValue(3200);
            // Queued before the click, because Save asks for the file name while the click is
            // still being handled.
            chooser.answers.push_back(clb);
            QTest::mouseClick(dialog.item<QPushButton>(CCalibrOptionsDlg::IDC_SAVE), Qt::LeftButton);
            EXPECT_TRUE(dialog.Saved());
            EXPECT_EQ(dialog.windowTitle().toStdString(), "AE - calibration - vessel.clb");
        } else {
            // The file opened from the menu shows what was saved.
            EXPECT_EQ(dialog.Model().Settings().velocity, 3200u);
            EXPECT_EQ(dialog.item<QSpinBox>(CCalibrOptionsDlg::IDC_VELOCITY)->value(), 3200);
            EXPECT_EQ(dialog.Model().ChannelList().size(), kChannels);
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Calibration options - vessel.clb");
        }
        // Cancel is enough in both passes: the file was already written by Save, and this test
        // needs no run built from the scheme.
        return DialogRunner::pressCancel(d);
    });
    create->trigger();
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(fs::exists(clb)) << Questions();
    // 1416 + 4 * 4 = 1432 bytes: each of the four selected channels adds one four-byte entry, and
    // the empty list of emitters adds none.
    EXPECT_EQ(fs::file_size(clb), 1416u + 4 * kChannels); // the channels, none emitting yet

    chooser.answers.push_back(clb);
    open->trigger();
    EXPECT_EQ(shown, 2);
    for (const auto& q : prompt.questions()) // neither file was refused
        EXPECT_EQ(q.text.find("vessel.clb"), std::string::npos) << q.text;
}

TEST_F(CalibrationCommandsTest, AConfirmedSchemeBuildsTheRunWhichTheFramesSecondTickSteps)
{
    const std::unique_ptr<CMainApp> started = Program();
    CMainApp& program = *started;
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    const fs::path data = DataFolder();
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
        return FillDetails(d, data, "Vessel.qrd", 100);
    });
    FindAction(*frame, "&New Measurement")->trigger();
    QAction* start = FindAction(*frame, "&Start");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(*frame, start); }, kTimeoutMs)) << Questions();
    start->trigger();
    // State 1 means that the measurement runs; the noise test further down is started while it
    // does.
    ASSERT_EQ(program.Kernel().GetSystemState(), 1u);

    DialogRunner::ScopedScript select("CSelectChanDlg", [](QDialog& d) {
        static_cast<CSelectChanDlg&>(d).OnAddAll();
        return DialogRunner::pressOk(d);
    });
    DialogRunner::ScopedScript edits("CCalibrOptionsDlg", [&](QDialog& d) {
        auto& dialog = static_cast<CCalibrOptionsDlg&>(d);
        QTest::mouseClick(dialog.item<QPushButton>(CCalibrOptionsDlg::IDC_SELECT), Qt::LeftButton);
        // The channels are selected first, so that there are four to emit. click() also emits
        // clicked(), as a user's press does and setChecked() does not.
        dialog.item<QCheckBox>(CCalibrOptionsDlg::IDC_ALL)->click(); // every channel emits
        EXPECT_EQ(dialog.Model().EmitList().size(), kChannels);
        dialog.item<QSpinBox>(CCalibrOptionsDlg::IDC_VELOCITY)->setValue(3200);
        return DialogRunner::pressOk(d);
    });
    FindAction(*frame, "New calibration")->trigger();
    auto* host = dynamic_cast<MainFrameHost*>(program.Frame());
    ASSERT_NE(host, nullptr);
    CCalibrFacet* facet = host->Location()->Manager().Calibration();
    ASSERT_NE(facet, nullptr);
    ASSERT_TRUE(facet->Present()) << Questions();
    auto* run = dynamic_cast<CCalibrProcess*>(facet->Process());
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->ClbSettingsOf().velocity, 3200u);
    EXPECT_EQ(run->Members().size(), kChannels);
    // Its results window is the frame's, titled as the run, in the frame's window list.
    const QPointer<CCalibrWnd> results = host->Calibration()->ResultsWindow();
    // The QPointer turns null by itself when the window is deleted, which is how the end of the
    // test sees that the window went with the run.
    ASSERT_FALSE(results.isNull());
    EXPECT_EQ(results->windowTitle().toStdString(), "Channel calibration");
    EXPECT_NE(std::find(frame->Windows().begin(), frame->Windows().end(), results.data()), frame->Windows().end());

    // The noise test started as the panel starts it; the frame's timer runs its start display.
    facet->SetCalibrRunMode(1, 0, 0, -1);
    facet->StartNoiseTest();
    EXPECT_EQ(run->Stage(), CCalibrProcess::kNoiseStarting);
    // The captions are awaited in the order the run shows them: the threshold setup, then the
    // counting from 0%. qWaitFor samples the text between rounds of events, so each caption has to
    // stay up long enough to be sampled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->Caption() == "Channel calibration, thresholds setup.."; }, 5000))
        << run->Caption();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->Caption().find("[  0%]") != std::string::npos; }, 5000))
        << run->Caption();
    // A first argument of 0 asks the run to stop. It may turn inactive only on a later tick, hence
    // the wait before the scheme is closed.
    facet->SetCalibrRunMode(0, -1, -1, -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->Run().active == 0; }, 5000)) << run->Caption();
    // Closing the scheme takes the window with the run.
    FindAction(*frame, "Close current calibration")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return results.isNull(); }, 5000));
}

TEST_F(CalibrationCommandsTest, AFileOfAnotherKindIsRefusedWithItsMessage)
{
    const std::unique_ptr<CMainApp> program = Program();
    CMainFrame* frame = ShowProgram(*program);
    ASSERT_NE(frame, nullptr);
    int shown = 0;
    // Registered to show that the dialog does not appear: if it did, the script would count it and
    // cancel it, and the check of the count would fail.
    DialogRunner::ScopedScript edits("CCalibrOptionsDlg", [&](QDialog& d) {
        ++shown;
        return DialogRunner::pressCancel(d);
    });
    chooser.answers.push_back(ConfigPath()); // the system's configuration, not a scheme
    FindAction(*frame, "Open calibration")->trigger();
    EXPECT_EQ(shown, 0);
    // Fatal, because back() on an empty list is undefined behaviour.
    ASSERT_FALSE(prompt.questions().empty());
    EXPECT_NE(prompt.questions().back().text.find("Invalid"), std::string::npos) << Questions();
}

// The calibration run as far as the frame shows it: its results window, made by the frame,
// placed from the scheme's block and destroyed with the run.
class ResultsOnlyRun : public QuietCalibrProcess {
public:
    // The frame makes the window, but this object keeps the pointer and deletes it, either in
    // CloseWindows or in the destructor.
    ResultsOnlyRun(FrameCalibration& frame, const ICalibrKernel& kernel) : window(frame.MakeResultsWindow(kernel)) {}
    ~ResultsOnlyRun() override { delete window; }
    void CloseWindows() override
    {
        delete window;
        // Cleared so that the destructor's delete does nothing afterwards, and so that
        // ResultsConfig and PlaceWindows take their branch for a closed window.
        window = nullptr;
    }
    std::vector<std::uint8_t> ResultsConfig() const override
    {
        return window ? window->PageBlock() : std::vector<std::uint8_t>{};
    }
    // The second block goes unused, since this run has no window besides the results.
    void PlaceWindows(const std::vector<std::uint8_t>& results, const std::vector<std::uint8_t>&,
                      std::uint32_t pageCount, std::int32_t page) override
    {
        if (window)
            window->PlacePages(results, pageCount, page);
    }

    CCalibrWnd* window;
};

TEST_F(CalibrationCommandsTest, AnOpenedSchemeShowsItsResultsWindowWhereTheFileKeptIt)
{
    const std::unique_ptr<CMainApp> program = Program();
    CMainFrame* frame = ShowProgram(*program);
    ASSERT_NE(frame, nullptr);
    auto* host = dynamic_cast<MainFrameHost*>(program->Frame());
    ASSERT_NE(host, nullptr);
    FrameCalibration& calibration = *host->Calibration();
    FakeCalibrKernel kernel;
    ResultsOnlyRun* run = nullptr;
    // Called when a scheme is opened. The raw pointer is kept before ownership passes to the
    // caller, so it is good only while that run exists.
    calibration.makeProcess = [&](bool) {
        auto made = std::make_unique<ResultsOnlyRun>(calibration, kernel);
        run = made.get();
        return made;
    };

    CalibrConfig scheme;
    scheme.channels = kChannels;
    scheme.settings = MakeDefaultClbSettings();
    scheme.lists[0] = {0, 1, 2, 3};
    // resize() fills the block with zeros; only its first 16 bytes are then overwritten, with the
    // placement.
    scheme.blocks[0].resize(CPlacementWnd::kPageConfigSize);
    // Left, top, right and bottom, not a size: the width is 520 - 40 = 480 and the height 330 - 30
    // = 300, which gives the rectangle expected below.
    const std::int32_t placed[4] = {40, 30, 520, 330};
    std::memcpy(scheme.blocks[0].data(), placed, sizeof placed);
    const fs::path clb = dir / "placed.clb";
    ASSERT_EQ(CalibrFile::Save(clb, scheme, 0, nullptr), CalibrFile::Result::Ok);

    // Named on the command line of a running program: no dialog before the run is built.
    int edited = 0;
    // Counts any options dialog that opens, so that the check for 0 shows the file was opened
    // without one.
    DialogRunner::ScopedScript edits("CCalibrOptionsDlg", [&](QDialog& d) {
        ++edited;
        return DialogRunner::pressCancel(d);
    });
    host->OpenCalibrFile(clb, 0);
    EXPECT_EQ(edited, 0);
    ASSERT_NE(run, nullptr) << Questions();
    ASSERT_NE(run->window, nullptr);
    CCalibrWnd& window = *run->window;
    EXPECT_EQ(window.windowTitle(), "Channel calibration");
    EXPECT_TRUE(window.isVisible());
    // The placement and the activation settle through the window system's events, which a
    // loaded machine delivers late.
    const QRect kept(40, 30, 480, 300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == kept; }, kTimeoutMs)) << window.geometry().x()
        << "," << window.geometry().y() << " " << window.geometry().width() << "x" << window.geometry().height();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->MdiArea().activeSubWindow() == &window; }, kTimeoutMs));
    const auto& windows = frame->Windows();
    EXPECT_NE(std::find(windows.begin(), windows.end(), &window), windows.end());

    // Closing the scheme takes the window out of the frame.
    FindAction(*frame, "Close current calibration")->trigger();
    // Only the window's address is compared here; after the scheme is closed the object itself
    // must not be read.
    EXPECT_EQ(std::find(frame->Windows().begin(), frame->Windows().end(), &window), frame->Windows().end());
    // The factory captures the local kernel and run pointer by reference, and the program,
    // declared earlier, outlives both. Clearing it keeps the program from calling into destroyed
    // locals while it shuts down.
    calibration.makeProcess = nullptr;
}

} // namespace
