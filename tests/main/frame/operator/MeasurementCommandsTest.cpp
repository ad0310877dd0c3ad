// The commands around a measurement as the operator meets them: relogin, the files of a
// measurement prepared again, the recent-file lists across a restart, a replay that feeds the
// location windows, and the font chosen from the general settings.
#include "OperatorTest.h"
#include "tests/support/FullDisk.h"

#include "common/CfgText.h"
#include "common/TagMeasHeader.h"
#include "kernel/core/KernelNotify.h"
#include "kernel/managers/IDataManager.h"
#include "kernel/settings/system/CGenSetupDlg.h"
#include "kernel/settings/system/CMainSetupDlg.h"
#include "main/frame/app/FrameCommands.h"
#include "main/frame/app/FrameDataFiles.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CMainStatusBar.h"
#include "main/frame/bars/CViewBar.h"
#include "main/frame/app/FrameEventServices.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/frame/measurement/CMeasDetailsDlg.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/services/RecentFileList.h"
#include "main/graphs/CGDIContainer.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLineLegend.h"
#include "main/graphs/CSDOWnd.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>

#include <QLabel>


#include <fstream>
#include <functional>

namespace {

std::vector<char> Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MeasurementCommandsTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4401)); }
};

TEST_F(MeasurementCommandsTest, ReloginWhileAcquiringStopsAndStartWaitsForANewMeasurement)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(Prepare("Relogin.qrd", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs));
    Trigger(main_cmd::Start);
    ASSERT_EQ(kernel.GetSystemState(), 1u);
    ASSERT_TRUE(Enabled(main_cmd::Relogin)) << "free and on line, whatever the state";
    Trigger(main_cmd::Relogin);
    EXPECT_EQ(prompt.questions().back().text, "Are you sure to relogin modules?");
    EXPECT_EQ(kernel.GetSystemState(), 0u) << "the measurement stopped first";
    EXPECT_EQ(kernel.m_bNewMeas.load(), 0);
    EXPECT_GT(std::filesystem::file_size(DataFolder() / "Relogin.qrd"), 96u) << "closed with its heads";
    // However long the modules take to log in again, Start waits for a new measurement.
    EXPECT_FALSE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, 2000));
    ASSERT_NO_FATAL_FAILURE(Prepare("Relogin2.qrd", {}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << KernelConsole(kernel);
}

// The view bar's counts belong to the measurement in front of the operator: at Stop the hit
// count is the file's, however late its last hits came; a new measurement starts them again.
TEST_F(MeasurementCommandsTest, TheViewBarsCountsEndWithTheFileAndStartAgainWithANewMeasurement)
{
    frame->ToggleGraphWindow(8, 1);
    ASSERT_NE(frame->FindWindowByType(8), nullptr) << "the events run-on window counts the hits";
    CViewBar& bar = host->Commands()->Bars().ViewBar();
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(Prepare("counted.qrd", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    Trigger(main_cmd::Start);
    StartHits(400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.CountField().text().trimmed().toLongLong() > 50; }, kTimeoutMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.TimeButton().text() != "0''" && bar.TimeButton().text() != "1''"; },
                                kTimeoutMs))
        << bar.TimeButton().text().toStdString();
    // Stopped while the hits still come.
    Trigger(main_cmd::Stop);
    emulator->stopHits();
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    EXPECT_EQ(bar.CountField().text().toStdString(), std::to_string(kernel.H_GetSumEvents()));
    const QString stoppedTime = bar.TimeButton().text();

    ASSERT_NO_FATAL_FAILURE(Prepare("next.qrd", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    QTest::qWait(1100);  // a tick of the clock
    EXPECT_TRUE(bar.CountField().text().trimmed().isEmpty()) << bar.CountField().text().toStdString();
    EXPECT_TRUE(bar.WaveNumber().text().trimmed().isEmpty() || bar.WaveNumber().text() == "0")
        << bar.WaveNumber().text().toStdString();
    const QString time = bar.TimeButton().text().trimmed();
    EXPECT_TRUE(time.isEmpty() || time == "0''" || time == "1''" || time == "2''")
        << time.toStdString() << " after " << stoppedTime.toStdString();
}

// The live data file deleted under the recording (a clean-up job, another person): the program
// says so once, at the Stop at the latest, and the hits that went nowhere are counted as not
// written rather than the file presented as recorded.
TEST_F(MeasurementCommandsTest, ADataFileDeletedWhileRecordingIsToldOnce)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(Prepare("deleted.qrd", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    Trigger(main_cmd::Start);
    StartHits(400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::file_size(DataFolder() / "deleted.qrd") > 40000; },
                                kTimeoutMs));
    const std::size_t asked = prompt.questions().size();
    ASSERT_TRUE(std::filesystem::remove(DataFolder() / "deleted.qrd"));
    Trigger(main_cmd::Stop);
    emulator->stopHits();
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    const auto told = [&] {
        std::size_t n = 0;
        for (std::size_t i = asked; i < prompt.questions().size(); ++i)
            n += prompt.questions()[i].text.find("File not found.") != std::string::npos ? 1 : 0;
        return n;
    };
    // The box shows once the stop has ended the measurement, never in the middle of it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return told() != 0; }, kTimeoutMs)) << Questions();
    QApplication::processEvents();
    EXPECT_EQ(told(), 1u) << Questions();
    ASSERT_NE(kernel.GetDataManPtr(), nullptr);
    EXPECT_GT(kernel.GetDataManPtr()->HitsNotWritten(), 0u) << "hits after it was found gone count as not written";
}

// The live data file deleted once the waveforms asked for are all recorded: the waveform file
// holds every one of them, and the waveforms that came after, which the measurement never was
// to record, are not counted as not written.
TEST_F(MeasurementCommandsTest, ADataFileDeletedAfterTheWaveformsWereRecordedCountsNoneNotWritten)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(StartRecordingWaves("recorded"));
    ASSERT_NE(kernel.GetDataManPtr(), nullptr);
    const std::uint32_t toRecord = kernel.D_GetNumSDO();
    ASSERT_GT(toRecord, 0u);
    ASSERT_LT(toRecord, 1000u) << "the details dialog's number of waveforms to record";
    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 200, 29);
    hits.averagePeriodMs = 500;
    hits.waveformEveryHits = 2;
    hits.waveformSamples = 100;
    emulator->startHits(hits);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.D_GetSDONum() >= toRecord; }, kTimeoutMs))
        << kernel.D_GetSDONum() << " waves";
    ASSERT_TRUE(std::filesystem::remove(DataFolder() / "recorded.qrd"));
    // A pause pushes the file to the disk, which finds it gone; the measurement goes on and
    // more waveforms come.
    Trigger(main_cmd::Pause);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetDataManPtr()->HitsNotWritten() > 0; }, kTimeoutMs))
        << Questions() << KernelConsole(kernel);
    Trigger(main_cmd::Pause);
    const std::uint64_t sent = emulator->waveformsSent();
    ASSERT_TRUE(QTest::qWaitFor([&] { return emulator->waveformsSent() > sent + 20; }, kTimeoutMs));
    Trigger(main_cmd::Stop);
    emulator->stopHits();
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    const auto files = MeasurementReadBack::Read({}, DataFolder() / "recorded.osc");
    EXPECT_EQ(files.waveforms, toRecord);
    EXPECT_EQ(kernel.GetDataManPtr()->WavesNotWritten(), 0u) << KernelConsole(kernel);
}

// A new measurement leaves nothing of the stopped one in sight: the title no longer names its
// file and the status bar's read-out of its graphs is gone.
TEST_F(MeasurementCommandsTest, ANewMeasurementLeavesTheStoppedOnesNameAndReadOutBehind)
{
    frame->ToggleGraphWindow(6, 1);
    auto* activity = qobject_cast<CGraphFrameWnd*>(frame->FindWindowByType(6));
    ASSERT_NE(activity, nullptr);
    ASSERT_NO_FATAL_FAILURE(Measure("Before.qrd", {}));
    ASSERT_TRUE(frame->windowTitle().contains("Before.qrd")) << frame->windowTitle().toStdString();
    QApplication::processEvents();
    const QPointF middle(activity->Graph()->width() / 2.0, activity->Graph()->height() / 2.0);
    ASSERT_FALSE(StatusPaneUnderMouse(*frame, *activity->Graph(), middle, 1).empty()) << "the graph's read-out";

    ASSERT_NO_FATAL_FAILURE(Prepare("After.qrd", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    EXPECT_FALSE(frame->windowTitle().contains("Before.qrd")) << frame->windowTitle().toStdString();
    auto* status = frame->findChild<CMainStatusBar*>();
    ASSERT_NE(status, nullptr);
    for (int pane = 1; pane <= 3; ++pane)
        EXPECT_TRUE(status->PaneText(pane).trimmed().isEmpty()) << pane << ": " << status->PaneText(pane).toStdString();
}

TEST_F(MeasurementCommandsTest, ANewMeasurementDecliningTheOverwriteLeavesTheEarlierFilesWhole)
{
    ASSERT_NO_FATAL_FAILURE(Measure("a.qrd", "a.osc"));
    const std::filesystem::path data = DataFolder() / "a.qrd";
    const std::filesystem::path osc = DataFolder() / "a.osc";
    const std::vector<char> dataBytes = Bytes(data);
    const std::vector<char> oscBytes = Bytes(osc);
    ASSERT_GT(oscBytes.size(), 96u);
    // Prepared and never started: its files stay empty.
    ASSERT_NO_FATAL_FAILURE(Prepare("b.qrd", "b.osc"));
    ASSERT_TRUE(std::filesystem::exists(DataFolder() / "b.osc"));
    // The modules log in first (answered Yes), then the next box is the overwrite question.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs));
    // The earlier run's names again; the operator declines to overwrite and cancels the
    // choice of another name.
    prompt.queueAnswer(plat::IDNO);
    ASSERT_NO_FATAL_FAILURE(Prepare("a.qrd", "a.osc"));
    EXPECT_NE(Questions().find("a.qrd exist"), std::string::npos) << Questions();
    Quit();
    EXPECT_EQ(Bytes(data), dataBytes);
    EXPECT_EQ(Bytes(osc), oscBytes) << "a.osc is still there, byte for byte";
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "b.osc")) << "the empty files of b went";
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "b.qrd"));
}

TEST_F(MeasurementCommandsTest, RecentFilesAreListedAfterARestartNewestFirstAndOpen)
{
    ASSERT_NO_FATAL_FAILURE(Measure("first.qrd", {}));
    std::filesystem::copy_file(DataFolder() / "first.qrd", DataFolder() / "second.qrd");
    {
        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        program->Frame()->LoadDataFile(DataFolder() / "first.qrd", 0, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().m_bLoading == 0; }, kTimeoutMs));
        program->Frame()->LoadDataFile(DataFolder() / "second.qrd", 0, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().m_bLoading == 0; }, kTimeoutMs));
    }
    Quit();

    CMainApp::Options options = ProgramOptions();
    options.commandLine = "/p " + ConfigPath().string();
    ASSERT_NO_FATAL_FAILURE(Restart(std::move(options), false));
    QMenu* file = Menu().Popup(0);
    emit file->aboutToShow();
    QAction* first = Menu().Action(main_cmd::RecentDataFirst);
    QAction* second = Menu().Action(57617);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->text().startsWith("&1 ") && first->text().endsWith("second.qrd")) << first->text().toStdString();
    EXPECT_TRUE(second->text().startsWith("&2 ") && second->text().endsWith("first.qrd")) << second->text().toStdString();
    DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    Trigger(main_cmd::RecentDataFirst);
    EXPECT_TRUE(QTest::qWaitFor([&] { return program->Kernel().m_bDataLoaded == 1; }, kTimeoutMs));
    EXPECT_TRUE(frame->windowTitle().contains("second.qrd"));

    // A listed file that has gone: said so, and the list goes on without it.
    std::filesystem::remove(DataFolder() / "first.qrd");
    emit file->aboutToShow();
    const std::size_t asked = prompt.questions().size();
    Trigger(57617);
    ASSERT_EQ(prompt.questions().size(), asked + 1);
    EXPECT_NE(prompt.questions().back().text.find("first.qrd not found"), std::string::npos);
    emit file->aboutToShow();
    ASSERT_EQ(program->RecentDataFiles()->count(), 1);
    EXPECT_FALSE(Menu().Action(57617) != nullptr && Menu().Action(57617)->isVisible());
}

// A data file named on the command line is opened as the program starts, as File Open would.
TEST_F(MeasurementCommandsTest, ADataFileNamedOnTheCommandLineOpensAtStart)
{
    ASSERT_NO_FATAL_FAILURE(Measure("named.qrd", {}));
    Quit();
    CMainApp::Options options = ProgramOptions();
    options.commandLine = "/p \"" + ConfigPath().string() + "\" \"" + (DataFolder() / "named.qrd").string() + "\"";
    DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    ASSERT_NO_FATAL_FAILURE(Restart(std::move(options), false));
    CKernel& kernel = program->Kernel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.m_bDataLoaded == 1 && kernel.m_bLoading == 0; }, kTimeoutMs))
        << KernelConsole(kernel);
    EXPECT_TRUE(frame->windowTitle().contains("named.qrd")) << frame->windowTitle().toStdString();
}

// The replay feeds the location windows when the frame has any (a location scheme open): the
// kernel then reports its location results ready, which ends the cleared state of the
// location windows.
TEST_F(MeasurementCommandsTest, AReplayFeedingTheLocationWindowsBringsTheLocationReadyNotice)
{
    ASSERT_NO_FATAL_FAILURE(Measure("loc.qrd", {}));
    Trigger(main_cmd::ClearLocations);
    ASSERT_TRUE(Enabled(main_cmd::RestoreLocations));
    host->DataFiles()->feedsLocationWindows = [] { return true; };
    DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    program->Frame()->LoadDataFile(DataFolder() / "loc.qrd", 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().m_bLoading == 0; }, kTimeoutMs));
    EXPECT_FALSE(Enabled(main_cmd::RestoreLocations)) << "the location-ready notice came";
}

// The Fonts button of the general settings: the kernel asks the frame to choose the first
// font, and the oscilloscopes draw their labels with it.
TEST_F(MeasurementCommandsTest, TheFontsButtonChangesTheOscilloscopesFont)
{
    ASSERT_NO_FATAL_FAILURE(Prepared());
    ASSERT_NO_FATAL_FAILURE(OscOnForFirstChannel());
    frame->ToggleGraphWindow(101, 1);
    auto* osc = qobject_cast<CSDOWnd*>(frame->FindWindowByType(101));
    ASSERT_NE(osc, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return osc->Graph()->Legend().Count() > 0; }, 5000))
        << "the group's inputs are labelled";
    osc->Graph()->RepaintNow();
    const QImage before = osc->Graph()->canvas().image().copy();
    before.save(RenderPath("operator-osc-font-before.png"));
    const GdiFont fontBefore = frame->Gdi()->Font(0);
    bool fontDialog = false;
    ASSERT_TRUE(WhileShown(
        "CMainSetupDlg",
        [&](QWidget& window) {
            auto& sheet = static_cast<CMainSetupDlg&>(window);
            fontDialog = WhileShown(
                "QFontDialog",
                [](QWidget& shown) {
                    auto& fonts = static_cast<QFontDialog&>(shown);
                    QFont big = fonts.currentFont();
                    big.setPixelSize(std::max(big.pixelSize(), 8) + 8);
                    fonts.setCurrentFont(big);
                    fonts.accept();
                },
                [&] { sheet.General()->item<QAbstractButton>(CGenSetupDlg::IDC_FONTS)->click(); });
            DialogRunner::pressCancel(sheet);
        },
        [&] { Trigger(main_cmd::GeneralSettings); }));
    EXPECT_TRUE(fontDialog);
    EXPECT_NE(frame->Gdi()->Font(0).height, fontBefore.height);
    osc->Graph()->RepaintNow();
    const QImage after = osc->Graph()->canvas().image().copy();
    EXPECT_NE(after, before) << "the labels are drawn in the new font";
    after.save(RenderPath("operator-osc-font.png"));
    osc->grab().save(RenderPath("operator-osc-font-window.png"));
}

// The details dialog's Browse button chooses the data file in another folder; the header of
// the new measurement names the configuration the program runs with.
TEST_F(MeasurementCommandsTest, NewMeasurementBrowsesForItsFileAndNamesTheConfigurationInUse)
{
    const std::filesystem::path other = dir / "other";
    std::filesystem::create_directories(other);
    chooser.picks = {other / "Picked.qrd"};
    bool browseEnabled = false;
    ASSERT_TRUE(WhileShown(
        "CMeasDetailsDlg",
        [&](QWidget& window) {
            auto& dialog = static_cast<CMeasDetailsDlg&>(window);
            auto* noData = dialog.item<QCheckBox>(CMeasDetailsDlg::IDC_NO_DATA);
            if (noData->isChecked())
                noData->click();
            auto* pulses = dialog.item<QCheckBox>(CMeasDetailsDlg::IDC_STOP_PULSES);
            if (!pulses->isChecked())
                pulses->click();
            auto* browse = dialog.item<QPushButton>(CMeasDetailsDlg::IDC_BROWSE_DATA);
            browseEnabled = browse->isEnabled();
            QTest::mouseClick(browse, Qt::LeftButton);
            EXPECT_EQ(dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->text(), "Picked.qrd");
            EXPECT_EQ(dialog.dataFolder, other);
            DialogRunner::pressOk(dialog);
        },
        [&] { Trigger(main_cmd::NewMeasurement); }));
    EXPECT_TRUE(browseEnabled);
    EXPECT_TRUE(std::filesystem::exists(other / "Picked.qrd")) << Questions();
    const TAG_MEAS_HEADER& header = frame->MeasHeader();
    EXPECT_EQ(ReadCfgUtf8(header.dataFileName, sizeof header.dataFileName), (other / "Picked.qrd").string());
    EXPECT_EQ(ReadCfgUtf8(header.cfgFileName, sizeof header.cfgFileName), ConfigPath().string());
}

// Held hits reach the oscilloscopes, and dragging the arrival marker of the located hit's
// wave shifts that hit's time and locates the held hits again; when they cannot be located
// the oscilloscopes leave the located mode.
TEST_F(MeasurementCommandsTest, HeldHitsReachTheOscilloscopesAndADraggedArrivalShiftsTheHit)
{
    ASSERT_NO_FATAL_FAILURE(Prepared());
    ASSERT_NO_FATAL_FAILURE(OscOnForFirstChannel());
    frame->ToggleGraphWindow(101, 1);
    auto* osc = qobject_cast<CSDOWnd*>(frame->FindWindowByType(101));
    ASSERT_NE(osc, nullptr);
    const std::int32_t channel = FirstOscChannel(*osc);
    ASSERT_GE(channel, 0) << "the oscilloscope shows a channel";
    TAG_EV_DATA_OUT hit{};
    hit.sec = 10;
    hit.usec = 200000;
    hit.channel = static_cast<std::uint16_t>(channel);
    hit.flags = HIT_FLAG_WAVEFORM;
    FrameEventServices& events = *host->Events();
    events.HoldHits({hit});
    events.SelectEventInOsc(true, events.HeldHits());
    ASSERT_TRUE(osc->LocatedWaveform());

    int located = 0;
    events.locate = [&located](std::vector<TAG_EV_DATA_OUT>&) { return ++located > 0; };
    osc->OnMarkerMoved(channel, 1900000);
    EXPECT_EQ(located, 1);
    EXPECT_EQ(events.HeldHits()[0].sec, 12u);
    EXPECT_EQ(events.HeldHits()[0].usec, 100000u);
    EXPECT_TRUE(osc->LocatedWaveform());

    events.locate = {};
    osc->OnMarkerMoved(channel, 1);
    EXPECT_FALSE(osc->LocatedWaveform()) << "not located again";

    events.SetWndManValue(7);
    EXPECT_EQ(program->Kernel().m_nWndManValue, 7);
}

// The link to the modules lost while nothing is measured, at the start and after a measurement
// stopped: the operator is asked to reconnect, without word of a measurement stopped, for none
// was. Lost while a measurement is paused, that measurement stops and he is told so. He says
// yes each time and the modules come back.
TEST_F(MeasurementCommandsTest, ALinkLostTellsOfAStoppedMeasurementOnlyWhenOneWasStopped)
{
    CKernel& kernel = program->Kernel();
    const std::string address = emulator->options().address;
    const std::string lost = "Connection to network device " + address + " failed!\nTry to reconnect?";
    const std::string stopped = "Connection to network device " + address + " failed!\n Measurement stopped!\nTry to reconnect?";
    struct Case {
        const char* name;
        std::function<void()> before;
        const std::string* told;
    };
    const Case cases[] = {
        {"nothing measured yet", [] {}, &lost},
        {"a measurement stopped", [&] { ASSERT_NO_FATAL_FAILURE(Measure("stopped.qrd", {})); }, &lost},
        {"a measurement paused", [&] {
             ASSERT_NO_FATAL_FAILURE(Prepared("paused.qrd"));
             Trigger(main_cmd::Start);
             Trigger(main_cmd::Pause);
             ASSERT_EQ(kernel.GetSystemState(), 3u);
         }, &stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.before());
        const std::size_t asked = prompt.count();
        const auto ready = [&] {
            const std::string console = KernelConsole(kernel);
            std::size_t n = 0;
            for (std::size_t at = console.find("Hardware final initialization completed."); at != std::string::npos;
                 at = console.find("Hardware final initialization completed.", at + 1))
                ++n;
            return n;
        };
        const std::size_t readyBefore = ready();
        emulator->closeConnections();
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.count() > asked; }, kTimeoutMs));
        EXPECT_EQ(prompt.questions()[asked].text, *c.told);
        EXPECT_EQ(kernel.GetSystemState(), 0u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready() > readyBefore; }, kTimeoutMs))
            << "the modules come back\n" << KernelConsole(kernel);
    }
}

// Hits the measurement lost are told in the status bar until another data file is opened: the
// loss was the measurement's, not the file's now shown. They are lost on a full disk: the data
// file may not grow beyond its heads, so every flush fails.
TEST_F(MeasurementCommandsTest, TheLostHitsGoFromTheStatusBarWhenAnotherFileIsOpened)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(Measure("earlier.qrd", {}));
    ASSERT_NO_FATAL_FAILURE(Prepared("lossy.qrd"));
    Trigger(main_cmd::Start);
    const IDataManager* data = kernel.GetDataManPtr();
    ASSERT_NE(data, nullptr);
    // A full disk: the hits the data file could not take are the measurement's loss.
    const QLabel& pane = host->Commands()->Bars().StatusBar().HitsNotWrittenPane();
    const QLabel& lostPane = host->Commands()->Bars().StatusBar().HitsLostPane();
    {
        const FullDisk disk(DataFolder(), 0);
        StartHits(400);
        ASSERT_TRUE(QTest::qWaitFor([&] { return data->HitsNotWritten() > 0 && pane.isVisible(); }, kTimeoutMs))
            << data->HitsNotWritten() << " hits not written";
        emulator->stopHits();
    }
    Trigger(main_cmd::Stop);
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    EXPECT_TRUE(pane.isVisible()) << "the stopped measurement's loss is still told";
    SaveRendering(*frame, RenderPath("lost-hits-after-stop.png"));

    ASSERT_NO_FATAL_FAILURE(ReviewFile(DataFolder() / "earlier.qrd"));
    EXPECT_FALSE(pane.isVisible()) << pane.text().toStdString();
    EXPECT_FALSE(lostPane.isVisible()) << lostPane.text().toStdString();
    SaveRendering(*frame, RenderPath("lost-hits-after-review.png"));
}

} // namespace
