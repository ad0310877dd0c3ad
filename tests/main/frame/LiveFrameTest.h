#pragma once

#include "tests/support/TickBox.h"
#include "tests/kernel/settings/live/LiveKernelTest.h"
#include "tests/main/frame/KernelConsoleLog.h"

#include "common/ui/DialogRunner.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/bars/CMainStatusBar.h"
#include "main/frame/measurement/CMeasDetailsDlg.h"
#include "tests/main/frame/MenuAction.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <regex>
#include <vector>
#include <string>

// The rig of the tests that run the operator's main window against the real kernel and
// driver and the module emulator: the emulator on a loopback address of the test's own, its
// configuration as "sorvik.cfg" in the test's folder, a "data" folder for the measurement's
// files, and the profile in a home of the test's own. Needs the X server.
class LiveFrameTest : public LiveKernelTest {
protected:
    // Call first in the test's SetUp; skips the test without an X server. `tune` sets the
    // emulator's options beyond the rig's.
    void StartRig(std::uint32_t channels, std::uint32_t salt,
                  const std::function<void(emu::EmulatorOptions&)>& tune = {})
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the X server";
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir / "home").string()));
        // The profile's folder is taken once per process: each test names its own, or the
        // recent files of one test would show in the next.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString((dir / "home").string()));
        ASSERT_NO_FATAL_FAILURE(StartEmulator(channels, salt, tune));
        messenger = std::make_unique<plat::QtMessenger>();
        const std::filesystem::path written = WriteConfig();
        std::filesystem::copy_file(written, ConfigPath(), std::filesystem::copy_options::overwrite_existing);
        std::filesystem::create_directories(DataFolder());
        messenger.reset();
        Pelkor_SetModulePort(emulator->port());
    }

    std::filesystem::path ConfigPath() const { return dir / "sorvik.cfg"; }
    std::filesystem::path DataFolder() const { return dir / "data"; }

    // The program as the operator starts it with the rig's configuration, answering its
    // boxes with the test's prompt.
    CMainApp::Options ProgramOptions()
    {
        CMainApp::Options options;
        options.prompt = &prompt;
        options.currentFolder = dir.path();
        options.commandLine = ConfigPath().string();
        return options;
    }
    // The same, with files named after the configuration on the command line, as the
    // operator starts the program with a scheme or a model.
    CMainApp::Options ProgramOptions(const std::vector<std::filesystem::path>& opened)
    {
        CMainApp::Options options = ProgramOptions();
        for (const std::filesystem::path& file : opened)
            options.commandLine += " " + file.string();
        return options;
    }

    static QAction* FindAction(QWidget& frame, const QString& text) { return FindMenuAction(frame, text); }

    // Starts the program and waits until its main window shows and the emulator's boards have
    // come in. Null, with the failure recorded, when either does not happen.
    CMainFrame* ShowProgram(CMainApp& program)
    {
        if (!program.InitInstance()) {
            ADD_FAILURE() << "the program did not start\n" << Questions();
            return nullptr;
        }
        CMainFrame* frame = program.MainFrame();
        if (frame == nullptr || !QTest::qWaitForWindowExposed(frame)) {
            ADD_FAILURE() << "the main window did not show";
            return nullptr;
        }
        if (!QTest::qWaitFor([&] { return HardwareReady(program.Kernel()); }, kTimeoutMs)) {
            ADD_FAILURE() << "the boards did not come in\n" << Questions() << KernelConsole(program.Kernel());
            return nullptr;
        }
        return frame;
    }

    // Whether the menu enables the action now, as the operator finds it on opening the menu.
    static bool Enabled(QWidget& frame, QAction* action)
    {
        if (auto* menu = frame.findChild<CMainMenu*>())
            menu->UpdateActions();
        return action != nullptr && action->isEnabled();
    }

    // The text of a pane of the main window's status bar once the mouse has moved to `at` over
    // `widget` (a graph's cursor read-out).
    static std::string StatusPaneUnderMouse(CMainFrame& frame, QWidget& widget, QPointF at, int pane)
    {
        QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
        auto* status = frame.findChild<CMainStatusBar*>();
        return status != nullptr ? status->PaneText(pane).toStdString() : std::string();
    }

    static std::string KernelConsole(CKernel& kernel)
    {
        std::string all;
        if (const CConsoleLog* log = KernelConsoleLog(kernel))
            for (const auto& line : log->Lines())
                all += line + "\n";
        return all;
    }

    // The hits the kernel's console told as not written to the data file, over all its lines.
    static std::uint64_t HitsToldAsNotWritten(CKernel& kernel)
    {
        std::uint64_t n = 0;
        const std::regex notWritten(R"((\d+) hits were not written to the data file)");
        const std::string console = KernelConsole(kernel);
        for (auto it = std::sregex_iterator(console.begin(), console.end(), notWritten); it != std::sregex_iterator(); ++it)
            n += std::stoull((*it)[1].str());
        return n;
    }

    bool HardwareReady(CKernel& kernel) const
    {
        return KernelConsole(kernel).find("Hardware final initialization completed.") != std::string::npos;
    }

    static std::string Listing(const std::filesystem::path& folder)
    {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            all += entry.path().string() + "\n";
        return all;
    }

    // Whether the program told the operator that the measurement stopped at its hit limit.
    bool LimitBoxShown() const
    {
        for (const auto& question : prompt.questions())
            if (question.text == "Chosen impulse count made.\nSystem stopped!")
                return true;
        return false;
    }

    // Whether a box whose text begins with `opening` was shown.
    bool AskedStartingWith(const std::string& opening) const
    {
        for (const auto& q : prompt.questions())
            if (q.text.rfind(opening, 0) == 0)
                return true;
        return false;
    }

    std::string Questions() const
    {
        std::string all;
        for (const auto& q : prompt.questions())
            all += q.text + "\n";
        return all;
    }

    // Emulated hits on every one of `channels` channels, one module each.
    static emu::HitOptions HitsOnEveryChannel(std::uint32_t channels, std::uint32_t ratePerChannel,
                                              std::uint32_t seed)
    {
        emu::HitOptions hits;
        hits.channels = channels;
        hits.modulesPerBoard = channels;
        hits.ratePerChannel = ratePerChannel;
        hits.seed = seed;
        return hits;
    }

    // Start pressed, the emulator sending `hits` until the measurement stops at its pulse limit
    // and says so; false when it does not in time.
    bool MeasureToPulseLimit(CKernel& kernel, QAction& start, const emu::HitOptions& hits)
    {
        start.trigger();
        emulator->startHits(hits);
        const bool stopped =
            QTest::qWaitFor([&] { return kernel.GetSystemState() == 0 && LimitBoxShown(); }, kTimeoutMs);
        emulator->stopHits();
        return stopped;
    }

    // New Measurement as the operator asks for it: the details filled by FillDetails into the
    // data folder under `name`; false (with the program's questions) when Start is not offered
    // in time.
    ::testing::AssertionResult PrepareMeasurement(CMainFrame& frame, const QString& name, std::int32_t pulseLimit)
    {
        QAction* newMeasurement = FindAction(frame, "&New Measurement");
        QAction* start = FindAction(frame, "&Start");
        if (newMeasurement == nullptr || start == nullptr)
            return ::testing::AssertionFailure() << "no New Measurement or Start command";
        const std::filesystem::path data = DataFolder();
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
            return FillDetails(d, data, name, pulseLimit);
        });
        newMeasurement->trigger();
        if (!QTest::qWaitFor([&] { return Enabled(frame, start); }, kTimeoutMs))
            return ::testing::AssertionFailure() << "Start is not offered\n" << Questions();
        return ::testing::AssertionSuccess();
    }

    // The details dialog as the operator fills it: data only, into `folder` under `name`,
    // stopping after `pulseLimit` pulses.
    static int FillDetails(QDialog& dialog, const std::filesystem::path& folder, const QString& name,
                           std::int32_t pulseLimit)
    {
        auto& details = static_cast<CMeasDetailsDlg&>(dialog);
        details.dataFolder = folder;
        const auto set = [&details](int id, bool on) { TickBox(details, id, on); };
        set(CMeasDetailsDlg::IDC_NO_DATA, false);
        set(CMeasDetailsDlg::IDC_NO_OSC, true);
        set(CMeasDetailsDlg::IDC_STOP_PULSES, true);
        set(CMeasDetailsDlg::IDC_STOP_TIME, false);
        details.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_PULSES)->setText(QString::number(pulseLimit));
        details.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->setText(name);
        return DialogRunner::pressOk(dialog);
    }
};
