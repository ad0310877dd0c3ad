// The operator's clicks on the tool bar while a measurement restarts by itself at its pulse
// limit: a fixture with the measurement, the moments of a restart and the clicks, shared by
// the tests of the commands at those moments.
#pragma once

#include "OperatorTest.h"
#include "tests/main/frame/HeldPrompt.h"

#include "common/CfgText.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/CMainToolBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

// Clicks at a given moment: at each event the program handles once it has come, wherever the
// program serves it (inside a restart's wait too). A click is an event of its own, as the
// operator's is, not run inside the delivery of whatever event came first. `click` answers
// whether it is done.
class ClicksWhen : public QObject {
public:
    ClicksWhen(std::function<bool()> due, std::function<bool()> click) : due_(std::move(due)), click_(std::move(click)) {}
    bool done = false;

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        if (!done && !busy_ && due_()) {
            busy_ = true;
            QTimer::singleShot(0, qApp, [this] {
                done = click_();
                busy_ = false;
            });
        }
        return false;
    }

private:
    std::function<bool()> due_;
    std::function<bool()> click_;
    bool busy_ = false;
};

class RestartCommandsTest : public OperatorTest {
protected:
    static constexpr std::uint32_t kPulses = 2500;

    void StartProgramWithHeldPrompt(std::uint32_t salt)
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, salt));
        CMainApp::Options options = ProgramOptions();
        options.prompt = &held;
        ASSERT_NO_FATAL_FAILURE(Restart(std::move(options)));
    }

    void TearDown() override
    {
        if (emulator)
            emulator->journal().setObserver({});
        OperatorTest::TearDown();
    }

    static std::string Numbered(int n, const char* extension)
    {
        return "Tank#" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "." + extension;
    }
    std::filesystem::path File(int n, const char* extension) const { return DataFolder() / Numbered(n, extension); }

    // The restart into Tank#`n` has made its files, which wait for the modules.
    bool FilesWait(int n) const
    {
        return DataNameInHeader() == Numbered(n, "qrd") && program->Kernel().GetSystemState() == 0u;
    }
    bool RecordingInto(int n) const
    {
        return DataNameInHeader() == Numbered(n, "qrd") && program->Kernel().GetSystemState() == 1u;
    }

    // New Measurement into Tank#05 with its waveform file, restarting at the pulse limit,
    // every waveform recorded once switched on; channel 1's capture ticked; Start.
    void StartWithRestart()
    {
        ASSERT_NO_FATAL_FAILURE(NewMeasurementWith({.folder = DataFolder(),
                                                    .dataName = QString::fromStdString(Numbered(5, "qrd")),
                                                    .oscName = QString::fromStdString(Numbered(5, "osc")),
                                                    .pulses = kPulses,
                                                    .restart = true}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
        auto* panel = frame->findChild<CChannelPanelView*>();
        ASSERT_TRUE(panel != nullptr && panel->OscCheck(0) != nullptr);
        if (!panel->OscCheck(0)->isChecked())
            panel->OscCheck(0)->click();
        Trigger(main_cmd::Start);
        ASSERT_EQ(program->Kernel().GetSystemState(), 1u) << KernelConsole(program->Kernel());
    }

    // The modules send hits on channel 1, each followed by its waveform once capture is on.
    emu::HitOptions Hits(double rate) const
    {
        emu::HitOptions hits;
        hits.channels = 1;
        hits.modulesPerBoard = kChannels;
        hits.ratePerChannel = rate;
        hits.seed = 17;
        hits.waveformEveryHits = 1;
        hits.waveformSamples = 100;
        return hits;
    }

    // The tool bar's button of the command clicked as the operator clicks it: it does
    // something only when it shows enabled. True when it did.
    bool ToolbarClick(int id)
    {
        auto* bar = frame->findChild<CMainToolBar*>();
        QWidget* button = bar != nullptr ? bar->widgetForAction(Menu().Action(id)) : nullptr;
        if (button == nullptr || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    // The tool bar as the operator sees it a moment later (it is brought up to date when the
    // program is idle).
    void ToolbarUpToDate() { Menu().UpdateActions(); }

    // Watches the emulator for the stop for every device that a restart sends the modules:
    // from then on the restart's stop waits for the data thread, serving events.
    void WatchTheModulesStop()
    {
        emulator->journal().setObserver([this](const emu::JournalEntry& entry) {
            constexpr std::uint32_t kStopCode = 21;
            if (entry.command && entry.command->code() == kStopCode && entry.command->index == 0)
                modulesStopped = true;
        });
    }

    // Clicks the command at the first event once the restart's stop for every device has
    // reached the modules, which send a burst past the limit that the program decodes slowly
    // (the stop waits for it, serving events); clicked again at each event after, until the
    // tool bar offers it. Whether the click came while the stop still waited (the measurement
    // counting as running) depends on the machine's load: said in `running`.
    ::testing::AssertionResult ClickAsTheRestartStopsTheModules(int id, bool& running)
    {
        WatchTheModulesStop();
        ClicksWhen clicks([&] { return modulesStopped.load(); },
                          [&] {
                              running = program->Kernel().GetSystemState() == 1u;
                              return ToolbarClick(id);
                          });
        qApp->installEventFilter(&clicks);
        emu::HitOptions burst = Hits(20000);
        burst.maxHits = kPulses + 2000;
        emulator->startHits(burst);
        const bool clicked = QTest::qWaitFor([&] { return clicks.done; }, 60000);
        qApp->removeEventFilter(&clicks);
        emulator->journal().setObserver({});
        if (!clicked)
            return ::testing::AssertionFailure() << "not clicked once the restart stopped the modules\n"
                                                 << Questions() << KernelConsole(program->Kernel());
        return ::testing::AssertionSuccess();
    }

    HeldPrompt held{prompt};
    std::atomic<bool> modulesStopped{false};
};
