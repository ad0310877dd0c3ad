#pragma once

#include "main/frame/menu/MainCommands.h"
#include "common/CfgText.h"
#include "tests/support/TickBox.h"
#include "tests/main/frame/LiveFrameTest.h"

#include "kernel/core/IFileChooser.h"
#include "main/frame/app/FrameCommands.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/frame/bars/CMainMenu.h"
#include "kernel/settings/channels/CGenChanSetupMod.h"
#include "kernel/settings/channels/COSCSetupMod.h"
#include "kernel/settings/channels/ChannelList.h"
#include "kernel/settings/channels/ChannelPageBase.h"
#include "kernel/settings/system/CCfgCreateDlg.h"
#include "kernel/settings/system/CProfileDlg.h"
#include "main/frame/measurement/CMarkerTextDlg.h"
#include "main/frame/measurement/CMeasDetailsDlg.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/graphs/CSDOWnd.h"
#include "FileDialogAnswer.h"
#include "SaveRendering.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTimer>

#include <deque>
#include <regex>
#include <functional>
#include <memory>

// The file dialogs as the operator answers them: the queued paths in order, then Cancel.
class QueuedFileChooser : public IFileChooser {
public:
    bool chooseFile(bool, const std::string&, const std::string&, std::filesystem::path& path) override
    {
        ++shown;
        if (picks.empty())
            return false;
        path = picks.front();
        picks.pop_front();
        return true;
    }
    std::deque<std::filesystem::path> picks;
    int shown = 0;
};

// A click on a row of a channel settings page's list, where the operator sees the row: a list
// wider than its view shows only the row's start.
inline void ClickRow(ChannelPageBase* page, int row)
{
    ChannelList* list = page->List();
    const QRect seen = list->visualItemRect(list->topLevelItem(row)).intersected(list->viewport()->rect());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, seen.center());
}

// The operator's program against the emulator, started as the operator starts it, with the
// help page of the built program beside it.
class OperatorTest : public LiveFrameTest {
public:
    static constexpr std::uint32_t kChannels = 4;

protected:

    void StartProgram(std::uint32_t salt)
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, salt));
        ASSERT_NO_FATAL_FAILURE(Restart(ProgramOptions()));
    }

    // Starts the program (again) with the options, the test's file dialogs and help page;
    // on line, once the boards have come in.
    void Restart(CMainApp::Options options, bool online = true)
    {
        options.programFolder = AE_BINARY_DIR "/bin";
        options.chooser = &chooser;
        program = std::make_unique<CMainApp>(std::move(options));
        if (online) {
            frame = ShowProgram(*program);
        } else {
            ASSERT_TRUE(program->InitInstance());
            frame = program->MainFrame();
            ASSERT_TRUE(frame != nullptr && QTest::qWaitForWindowExposed(frame));
        }
        ASSERT_NE(frame, nullptr);
        host = dynamic_cast<MainFrameHost*>(program->Frame());
        ASSERT_NE(host, nullptr);
        ASSERT_NE(host->Commands(), nullptr);
    }

    void TearDown() override
    {
        Quit();
        LiveFrameTest::TearDown();
    }

    // The session ends: the window closes without questions, the recent lists are written.
    void Quit()
    {
        if (frame != nullptr && frame->isVisible())
            frame->EndSession();
        if (program)
            program->ExitInstance();
        program.reset();
        frame = nullptr;
        host = nullptr;
    }

    // New Measurement with the details dialog filled as the operator does: a data file and,
    // when named, a waveform file in the data folder; the limit far away; the averaging
    // interval in seconds when one is given.
    void Prepare(const QString& dataName, const QString& oscName, const QString& averageSeconds = {})
    {
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CMeasDetailsDlg&>(d);
            dialog.dataFolder = dialog.oscFolder = DataFolder();
            const auto set = [&dialog](int id, bool on) { TickBox(dialog, id, on); };
            set(CMeasDetailsDlg::IDC_NO_DATA, false);
            set(CMeasDetailsDlg::IDC_NO_OSC, oscName.isEmpty());
            set(CMeasDetailsDlg::IDC_STOP_PULSES, true);
            set(CMeasDetailsDlg::IDC_STOP_TIME, false);
            dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_PULSES)->setText("100000");
            dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->setText(dataName);
            if (!averageSeconds.isEmpty())
                dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_AVERAGE)->setText(averageSeconds);
            if (!oscName.isEmpty())
                dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_OSC_NAME)->setText(oscName);
            return DialogRunner::pressOk(d);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::NewMeasurement); }, kTimeoutMs))
            << KernelConsole(program->Kernel());
        Trigger(main_cmd::NewMeasurement);
    }

    // A short measurement into the named files: prepared, started, some hits, stopped.
    void Measure(const QString& dataName, const QString& oscName)
    {
        ASSERT_NO_FATAL_FAILURE(Prepare(dataName, oscName));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
        Trigger(main_cmd::Start);
        StartHits(200);
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().H_GetSumEvents() > 50; }, kTimeoutMs));
        emulator->stopHits();
        Trigger(main_cmd::Stop);
        ASSERT_EQ(program->Kernel().GetSystemState(), 0u);
    }

    // A new measurement prepared by the kernel: its modules have logged in, their channels
    // are the kernel's.
    void Prepared(const QString& dataName = "Prepared.qrd")
    {
        ASSERT_NO_FATAL_FAILURE(Prepare(dataName, {}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
        ASSERT_GT(program->Kernel().H_GetMaxChannel(), 0u);
    }

    // A measurement into `name`.qrd and `name`.osc started from the menu, channel 1's waves
    // armed on the channel panel and recorded from the start.
    void StartRecordingWaves(const QString& name)
    {
        ASSERT_NO_FATAL_FAILURE(Prepare(name + ".qrd", name + ".osc"));
        ASSERT_NO_FATAL_FAILURE(StartWithChannelOneWaves());
    }

    // Start once New Measurement has prepared it, channel 1's waveforms captured and recorded
    // from the start: its box on the channel panel ticked, Start, OSC Start, OSC Record.
    void StartWithChannelOneWaves()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
        auto* panel = frame->findChild<CChannelPanelView*>();
        ASSERT_TRUE(panel != nullptr && panel->OscCheck(0) != nullptr);
        if (!panel->OscCheck(0)->isChecked())
            panel->OscCheck(0)->click();
        ASSERT_TRUE(panel->OscCheck(0)->isChecked());
        Trigger(main_cmd::Start);
        ASSERT_EQ(program->Kernel().GetSystemState(), 1u) << KernelConsole(program->Kernel());
        Trigger(main_cmd::OscStart);
        Trigger(main_cmd::OscRecord);
    }

    // The name of the data file the measurement header names, without its folder.
    std::string DataNameInHeader() const
    {
        const TAG_MEAS_HEADER& header = frame->MeasHeader();
        return std::filesystem::path(ReadCfgUtf8(header.dataFileName, sizeof header.dataFileName)).filename().string();
    }

    // The waveforms the kernel's console told as not written, over all its lines.
    std::uint64_t WavesTold() const
    {
        std::uint64_t n = 0;
        const std::regex told(R"((\d+) waveforms were not written)");
        const std::string console = KernelConsole(program->Kernel());
        for (auto it = std::sregex_iterator(console.begin(), console.end(), told); it != std::sregex_iterator(); ++it)
            n += std::stoull((*it)[1].str());
        return n;
    }

    // What the operator fills into New Measurement's details for a measurement with waveforms.
    struct WaveDetails {
        std::filesystem::path folder;  // of the data file and the waveform file
        QString dataName;
        QString oscName;
        std::uint32_t pulses = 0;      // the pulse limit; 0: a time limit of one minute
        bool restart = false;          // the limit starts the next measurement by itself
    };

    // The details dialog filled as the operator fills it: data and waveforms into the folder
    // under the names, the limit with or without its restart, every waveform recorded.
    static void FillWaveDetails(QDialog& d, const WaveDetails& details)
    {
        auto& dialog = static_cast<CMeasDetailsDlg&>(d);
        dialog.dataFolder = dialog.oscFolder = details.folder;
        const auto set = [&dialog](int id, bool on) { TickBox(dialog, id, on); };
        set(CMeasDetailsDlg::IDC_NO_DATA, false);
        set(CMeasDetailsDlg::IDC_NO_OSC, false);
        set(CMeasDetailsDlg::IDC_STOP_WAVES, false);
        set(CMeasDetailsDlg::IDC_STOP_TIME, details.pulses == 0);
        set(CMeasDetailsDlg::IDC_STOP_PULSES, details.pulses != 0);
        set(CMeasDetailsDlg::IDC_RESTART, details.restart);
        if (details.pulses == 0) {
            dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_HOURS)->setText("0");
            dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_MINUTES)->setText("1");
        } else {
            dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_PULSES)->setText(QString::number(details.pulses));
        }
        auto* waves = dialog.item<QComboBox>(CMeasDetailsDlg::IDC_WAVES);
        waves->setCurrentIndex(waves->count() - 1); // Unlimited
        dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->setText(details.dataName);
        dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_OSC_NAME)->setText(details.oscName);
    }

    // New Measurement with the details filled; `answer` then closes the dialog as the operator
    // does, OK when none is given. The dialog's result.
    void NewMeasurementWith(const WaveDetails& details, const std::function<int(QDialog&)>& answer = {})
    {
        DialogRunner::ScopedScript script("CMeasDetailsDlg", [&](QDialog& d) {
            FillWaveDetails(d, details);
            return answer ? answer(d) : DialogRunner::pressOk(d);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::NewMeasurement); }, kTimeoutMs))
            << KernelConsole(program->Kernel());
        Trigger(main_cmd::NewMeasurement);
    }

    // A measurement into name.qrd and name.osc: channel 1's waveforms recorded, the hits
    // beginning a second after the start so that the waves lie seconds after it; stopped once
    // `waves` waveforms were written.
    void RecordWithWaves(const QString& name, std::uint32_t waves)
    {
        CKernel& kernel = program->Kernel();
        ASSERT_NO_FATAL_FAILURE(StartRecordingWaves(name));
        QTest::qWait(1200);
        emu::HitOptions hits = HitsOnEveryChannel(kChannels, 50, 29);
        hits.averagePeriodMs = 500;
        hits.waveformEveryHits = 20;
        hits.waveformSamples = 200;
        emulator->startHits(hits);
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.D_GetSDONum() >= waves; }, kTimeoutMs))
            << kernel.D_GetSDONum() << " waves";
        emulator->stopHits();
        Trigger(main_cmd::Stop);
        ASSERT_EQ(kernel.GetSystemState(), 0u);
    }

    // The operator switches the oscilloscope on for the first channel: Options, OSC
    // parameters, the first row, "On", OK.
    void OscOnForFirstChannel()
    {
        ASSERT_TRUE(WhileShown(
            "CGenChanSetupMod",
            [](QWidget& window) {
                auto& sheet = static_cast<CGenChanSetupMod&>(window);
                ClickRow(sheet.Page(1), 0);
                auto* on = sheet.Page(1)->item<QCheckBox>(COSCSetupMod::IDC_ON);
                if (on->checkState() != Qt::Checked)
                    on->click();
                QTest::mouseClick(sheet.item<QPushButton>(plat::IDOK), Qt::LeftButton);
            },
            [&] { Trigger(main_cmd::OscParams); }));
    }

    // The first channel the oscilloscope shows, once it shows one; -1 when it shows none.
    static std::int32_t FirstOscChannel(const CSDOWnd& osc)
    {
        std::int32_t channel = -1;
        const bool shown = QTest::qWaitFor(
            [&] {
                for (std::int32_t c = 0; c < static_cast<std::int32_t>(kChannels) && channel < 0; ++c)
                    if (osc.FindInput(c, 0) != 0)
                        channel = c;
                return channel >= 0;
            },
            5000);
        return shown ? channel : -1;
    }

    // What Create Config showed: whether the wizard finished, and what its profiles dialog
    // offered for the channels it proposed.
    struct NewConfiguration {
        bool finished = false;
        bool okOffered = false;
        bool setupOffered = false;
        std::uint32_t channelsProposed = 0;
    };

    // File > Create Config as the operator answers it: the modular system, one line of four
    // modules, Finish; then the profiles dialog confirmed or cancelled (rendered where named).
    NewConfiguration CreateConfigOfFourModules(bool confirm, const QString& rendering)
    {
        NewConfiguration made;
        DialogRunner::ScopedScript wizard("CCfgCreateDlg", [&made](QDialog& d) {
            auto& w = static_cast<CCfgCreateDlg&>(d);
            w.OnNext();
            for (int i = 0; i < 4; ++i)
                w.OnCountStep(-1);
            w.OnNext();
            made.finished = w.result() == QDialog::Accepted;
            return made.finished ? plat::IDOK : plat::IDCANCEL;
        });
        DialogRunner::ScopedScript profiles("CProfileDlg", [&](QDialog& d) {
            auto& dialog = static_cast<DialogBase&>(d);
            if (!rendering.isEmpty()) {
                d.show();
                SaveRendering(d, rendering);
            }
            made.okOffered = dialog.item(plat::IDOK) != nullptr && dialog.item(plat::IDOK)->isEnabled();
            made.setupOffered = dialog.item(CProfileDlg::IDC_SETUP)->isEnabled();
            made.channelsProposed = program->Kernel().H_GetMaxChannel();
            return confirm ? DialogRunner::pressOk(d) : DialogRunner::pressCancel(d);
        });
        Trigger(main_cmd::CreateConfig);
        return made;
    }

    // The modules send hits on every channel at the rate given, per second and channel.
    void StartHits(double ratePerChannel)
    {
        emu::HitOptions hits;
        hits.channels = kChannels;
        hits.modulesPerBoard = kChannels;
        hits.ratePerChannel = ratePerChannel;
        hits.averagePeriodMs = 500;
        emulator->startHits(hits);
    }

    CMainMenu& Menu() { return host->Commands()->Menu(); }
    bool Enabled(int id) { return LiveFrameTest::Enabled(*frame, Menu().Action(id)); }
    bool Checked(int id)
    {
        Menu().UpdateActions();
        return Menu().Action(id)->isChecked();
    }
    // The command as the operator's click runs it: only when the menu enables it.
    void Trigger(int id)
    {
        ASSERT_TRUE(Enabled(id)) << id;
        Menu().Action(id)->trigger();
    }

    // The shown top-level window of the class, or null.
    static QWidget* Shown(const char* className)
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->inherits(className))
                return widget;
        return nullptr;
    }

    // Runs the command; once a window of the class shows (the command's own loop keeps
    // running meanwhile), `act` does the operator's part, which must close it. True when the
    // window showed; a window left open is cancelled so that the test goes on.
    bool WhileShown(const char* className, const std::function<void(QWidget&)>& act, const std::function<void()>& command)
    {
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* window = seen ? nullptr : Shown(className);
            if (window == nullptr)
                return;
            seen = true;
            poll.stop();
            act(*window);
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog != nullptr && dialog->isVisible()) {
                ADD_FAILURE() << className << " was left open";
                dialog->reject();
            }
        });
        poll.start();
        command();
        poll.stop();
        return seen;
    }

    // Runs the command and answers the file dialog it shows as the operator does: the path
    // typed into the file name box, then Open or Save. True when the dialog showed.
    bool NameInFileDialogOf(const std::filesystem::path& path, const std::function<void()>& command)
    {
        return WhileShown(
            "QFileDialog",
            [&](QWidget& window) { EXPECT_TRUE(NameInFileDialog(static_cast<QFileDialog&>(window), path)); },
            command);
    }

    // File > Open of a recorded file, its header confirmed, read to the end.
    // `look` sees the file's header dialog as it opens, before OK.
    void ReviewFile(const std::filesystem::path& file, const std::function<void(QDialog&)>& look = {})
    {
        CKernel& kernel = program->Kernel();
        chooser.picks = {file};
        ASSERT_TRUE(WhileShown(
            "CFileHeaderDlg",
            [&look](QWidget& window) {
                if (look)
                    look(static_cast<QDialog&>(window));
                DialogRunner::pressOk(static_cast<QDialog&>(window));
            },
            [&] { Trigger(main_cmd::DataOpen); }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.m_bLoading == 0 && kernel.m_bDataLoaded == 1; }, kTimeoutMs));
    }

    // Marker from the menu, its text typed into the dialog that opens and confirmed; false
    // when no dialog showed.
    bool InsertMarker(const char* text)
    {
        return WhileShown(
            "CMarkerTextDlg",
            [text](QWidget& window) {
                auto& dialog = static_cast<CMarkerTextDlg&>(window);
                QTest::keyClicks(dialog.item<QPlainTextEdit>(CMarkerTextDlg::IDC_TEXT), text);
                DialogRunner::pressOk(dialog);
            },
            [&] { Trigger(main_cmd::Marker); });
    }

    QueuedFileChooser chooser;
    std::unique_ptr<CMainApp> program;
    CMainFrame* frame = nullptr;
    MainFrameHost* host = nullptr;
};
