#pragma once

#include "tests/support/TickBox.h"
#include "tests/main/frame/LiveFrameTest.h"

#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/IAppFrame.h"
#include "main/frame/measurement/CMeasDetailsDlg.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>

// The operator's program measuring against the module emulator: a measurement prepared
// through the details dialog and started from the menu, the emulator's synthetic hits, and
// the stop from the menu.
class MeasuringFrameTest : public LiveFrameTest {
protected:
    static constexpr std::uint32_t kChannels = 4;

    // What the details dialog is given: the data file's name (empty: no data file), the
    // waveform file's name (empty: no waveform file), and a pulse limit above what the test's run sends (the dialog
    // takes up to 100,000; 0: an hour's time limit instead).
    struct Details {
        QString data;
        QString osc;
        std::int32_t pulseLimit = 100000;
        // Waveforms to record, as typed into the dialog's box (empty: its default of 100).
        QString waves;
    };

    // New Measurement with the details dialog filled; waits until the kernel prepared it.
    void Prepare(CMainFrame& frame, const Details& files)
    {
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) { return Fill(d, files); });
        FindAction(frame, "&New Measurement")->trigger();
        QAction* start = FindAction(frame, "&Start");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(frame, start); }, kTimeoutMs)) << Questions();
    }

    void Start(CMainFrame& frame, CKernel& kernel)
    {
        FindAction(frame, "&Start")->trigger();
        ASSERT_EQ(kernel.GetSystemState(), 1u) << KernelConsole(kernel);
    }

    void PrepareAndStart(CMainFrame& frame, CKernel& kernel, const Details& files)
    {
        ASSERT_NO_FATAL_FAILURE(Prepare(frame, files));
        ASSERT_NO_FATAL_FAILURE(Start(frame, kernel));
    }

    // Hits on every channel of the board with averaged records each second; waveforms (when
    // waveEvery is not 0) after every waveEvery-th hit of a module on the inputs armed.
    void StartHits(double ratePerChannel, std::uint32_t waveEvery = 0)
    {
        emu::HitOptions hits;
        hits.channels = kChannels;
        hits.modulesPerBoard = kChannels;
        hits.ratePerChannel = ratePerChannel;
        hits.averagePeriodMs = 1000;
        hits.seed = 5;
        hits.waveformEveryHits = waveEvery;
        hits.waveformSamples = 200;
        emulator->startHits(hits);
    }

    // The menu's Stop, answered Yes; waits until the system stopped.
    void StopFromMenu(CMainFrame& frame, CKernel& kernel)
    {
        prompt.queueAnswer(plat::IDYES);
        FindAction(frame, "S&top")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    }

    std::filesystem::path DataFile(const QString& name) const { return DataFolder() / name.toStdString(); }

protected:
    // The details dialog filled with the test's files and limits, in the test's data folder; OK.
    int Fill(QDialog& dialog, const Details& files)
    {
        auto& details = static_cast<CMeasDetailsDlg&>(dialog);
        details.dataFolder = details.oscFolder = DataFolder();
        const auto set = [&details](int id, bool on) { TickBox(details, id, on); };
        set(CMeasDetailsDlg::IDC_NO_DATA, files.data.isEmpty());
        set(CMeasDetailsDlg::IDC_NO_OSC, files.osc.isEmpty());
        set(CMeasDetailsDlg::IDC_STOP_PULSES, files.pulseLimit > 0);
        set(CMeasDetailsDlg::IDC_STOP_TIME, files.pulseLimit == 0);
        if (files.pulseLimit > 0)
            details.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_PULSES)->setText(QString::number(files.pulseLimit));
        else
            details.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_HOURS)->setText("1");
        if (!files.data.isEmpty())
            details.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->setText(files.data);
        if (!files.osc.isEmpty())
            details.item<QLineEdit>(CMeasDetailsDlg::IDC_OSC_NAME)->setText(files.osc);
        if (!files.waves.isEmpty())
            details.item<QComboBox>(CMeasDetailsDlg::IDC_WAVES)->setCurrentText(files.waves);
        return DialogRunner::pressOk(dialog);
    }
};
