// A measurement with automatic restart, left to itself as an operator leaves a long test: at
// each limit the kernel closes the files and goes on into the next ones. Every hit the modules
// send goes into one of the files, a pulse limit's file holds exactly its limit, and every
// waveform goes with its hit: the one that follows the limit's last hit into the limit's
// waveform file, those of the hits after the limit into the next one.
#include "tests/support/TickBox.h"
#include "OperatorTest.h"

#include "common/CfgText.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/CControlBars.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Limit {
    bool time = false;      // one minute; otherwise the pulse count
    std::uint32_t pulses = 0;
};

class LimitRestartTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4840)); }

    fs::path File(const std::string& name) const { return DataFolder() / name; }
    static std::string Numbered(int n, const char* extension)
    {
        return "Tank#" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "." + extension;
    }

    // New Measurement into Tank#05 with its waveform file, stopping at the limit and starting
    // again by itself, every waveform recorded; channel 1's capture ticked; Start, OSC Start and
    // OSC Record.
    void StartWithRestart(const Limit& limit)
    {
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CMeasDetailsDlg&>(d);
            dialog.dataFolder = dialog.oscFolder = DataFolder();
            const auto set = [&dialog](int id, bool on) { TickBox(dialog, id, on); };
            set(CMeasDetailsDlg::IDC_NO_DATA, false);
            set(CMeasDetailsDlg::IDC_NO_OSC, false);
            set(CMeasDetailsDlg::IDC_STOP_WAVES, false);
            set(CMeasDetailsDlg::IDC_STOP_TIME, limit.time);
            set(CMeasDetailsDlg::IDC_STOP_PULSES, !limit.time);
            set(CMeasDetailsDlg::IDC_RESTART, true);
            if (limit.time) {
                dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_HOURS)->setText("0");
                dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_MINUTES)->setText("1");
            } else {
                dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_PULSES)->setText(QString::number(limit.pulses));
            }
            auto* waves = dialog.item<QComboBox>(CMeasDetailsDlg::IDC_WAVES);
            waves->setCurrentIndex(waves->count() - 1); // Unlimited
            dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->setText(QString::fromStdString(Numbered(5, "qrd")));
            dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_OSC_NAME)->setText(QString::fromStdString(Numbered(5, "osc")));
            return DialogRunner::pressOk(d);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::NewMeasurement); }, kTimeoutMs));
        Trigger(main_cmd::NewMeasurement);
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

    // The modules send hits on the channels given, each followed by its waveform on the
    // channels whose capture was started.
    void SendHits(std::uint32_t channels, double rate)
    {
        emu::HitOptions hits;
        hits.channels = channels;
        hits.modulesPerBoard = kChannels;
        hits.ratePerChannel = rate;
        hits.averagePeriodMs = 500;
        hits.seed = 17;
        hits.waveformEveryHits = 1;
        hits.waveformSamples = 100;
        emulator->startHits(hits);
    }

    // Waits until the kernel has restarted into the file numbered `n` and records hits and
    // waveforms into it.
    ::testing::AssertionResult RecordingInto(int n, int timeoutMs)
    {
        CKernel& kernel = program->Kernel();
        const std::string data = Numbered(n, "qrd");
        const bool recording = QTest::qWaitFor(
            [&] {
                const TAG_MEAS_HEADER& header = frame->MeasHeader();
                return fs::path(ReadCfgUtf8(header.dataFileName, sizeof header.dataFileName)).filename() == data &&
                       kernel.GetSystemState() == 1u && kernel.H_GetSumEvents() > 0 && kernel.D_GetSDONum() > 0;
            },
            timeoutMs);
        if (recording)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not recording into " << data << "\n" << Questions()
                                             << KernelConsole(kernel);
    }

    // The files from Tank#05 to Tank#`last`, read back whole: every hit and waveform sent is in
    // one of them. The pulse limit's files hold exactly the limit.
    void CheckFiles(int last, const Limit& limit)
    {
        std::uint64_t hits = 0, waves = 0;
        for (int n = 5; n <= last; ++n) {
            const auto files = MeasurementReadBack::Read(File(Numbered(n, "qrd")), File(Numbered(n, "osc")));
            std::string faults;
            for (const std::string& fault : files.faults)
                faults += fault + "\n";
            EXPECT_TRUE(files.faults.empty()) << Numbered(n, "qrd") << ":\n" << faults;
            EXPECT_EQ(files.markedHitsWithoutWaveform, 0u)
                << Numbered(n, "qrd") << ": a hit's waveform went to another file or nowhere";
            EXPECT_GT(files.waveforms, 0u) << Numbered(n, "osc");
            if (n < last && !limit.time)
                EXPECT_EQ(files.hitRecords, limit.pulses) << Numbered(n, "qrd") << " holds its limit";
            std::cout << Numbered(n, "qrd") << ": " << files.hitRecords << " hits, " << files.waveforms
                      << " waveforms\n";
            hits += files.hitRecords;
            waves += files.waveforms;
        }
        std::cout << "sent " << emulator->hitsSent() << " hits and " << emulator->waveformsSent()
                  << " waveforms; the files hold " << hits << " and " << waves << "\n";
        EXPECT_EQ(hits, emulator->hitsSent());
        EXPECT_EQ(waves, emulator->waveformsSent());
        EXPECT_FALSE(fs::exists(File(Numbered(last + 1, "qrd"))));
    }

    // The operator comes back: the modules fall silent; once the measurement under way holds
    // what they sent since the files before it closed, Stop.
    void StopAfterAll(int last)
    {
        emulator->stopHits();
        std::uint64_t closedHits = 0, closedWaves = 0;
        for (int n = 5; n < last; ++n) {
            const auto files = MeasurementReadBack::Read(File(Numbered(n, "qrd")), File(Numbered(n, "osc")));
            closedHits += files.hitRecords;
            closedWaves += files.waveforms;
        }
        CKernel& kernel = program->Kernel();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return kernel.H_GetSumEvents() + closedHits == emulator->hitsSent() &&
                       kernel.D_GetSDONum() + closedWaves == emulator->waveformsSent();
            },
            10000))
            << kernel.H_GetSumEvents() << " + " << closedHits << " hits recorded of " << emulator->hitsSent()
            << " sent, " << kernel.D_GetSDONum() << " + " << closedWaves << " waveforms of "
            << emulator->waveformsSent();
        Trigger(main_cmd::Stop);
        ASSERT_EQ(kernel.GetSystemState(), 0u);
        // The operator turned the power on once, at New Measurement; the restarts, with nobody
        // at the program, went on without asking again.
        EXPECT_EQ(PowerQuestions(), 1u) << Questions();
    }

    std::size_t PowerQuestions() const
    {
        std::size_t n = 0;
        for (const auto& question : prompt.questions())
            n += question.text == "ATTENTION! Turn Power On?" ? 1 : 0;
        return n;
    }
};

// The operator away: three restarts in a row at the pulse limit, the modules sending fast.
TEST_F(LimitRestartTest, RestartsAtThePulseLimitKeepEveryHitAndWaveformInTheirFiles)
{
    const Limit limit{false, 2500};
    ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
    SendHits(1, 1500);
    ASSERT_TRUE(RecordingInto(8, 60000));
    ASSERT_NO_FATAL_FAILURE(StopAfterAll(8));
    CheckFiles(8, limit);
}

// A one-minute time limit: the hits around the end of its last interval, and the waveforms
// that follow them, go into one of the two files.
TEST_F(LimitRestartTest, ARestartAtTheTimeLimitKeepsEveryHitAndWaveformInTheirFiles)
{
    const Limit limit{true, 0};
    ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
    SendHits(kChannels, 60);
    ASSERT_TRUE(RecordingInto(6, 120000));
    ASSERT_NO_FATAL_FAILURE(StopAfterAll(6));
    CheckFiles(6, limit);
}

} // namespace
