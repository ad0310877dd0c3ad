// The please-wait window as the operator meets it at start-up: the kernel from the factory,
// brought up over the real driver against a module emulator on a loopback address of its own
// whose board loads its filters; the window comes, steps and goes on the X server.
#include "TempDir.h"
#include "kernel/CConsoleLog.h"
#include "kernel/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/NetDeviceRecord.h"
#include "kernel/lib/KernelFactory.h"
#include "kernel/settings/channels/QtSettingsUi.h"
#include "kernel/settings/system/CProgressDlg.h"
#include "platform/Format.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TcpSocket.h"
#include "platform/qt/QtMessenger.h"
#include "tools/module-emulator/ModuleEmulator.h"

#include "driver/Pelkor.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 30000;
constexpr std::uint32_t kSteps = 600;

std::uint32_t UniqueLoopback()
{
    const std::uint32_t n = static_cast<std::uint32_t>(::getpid()) + 9191;
    return 0x7F000000u | ((n / 254) & 0xFFFF) << 8 | (n % 254 + 1);
}

// Remembers what the please-wait window showed while it lived.
class WatchingSettingsUi : public QtSettingsUi {
public:
    using QtSettingsUi::QtSettingsUi;

    void OpenProgress(int layout, const std::string& text) override
    {
        QtSettingsUi::OpenProgress(layout, text);
        ++opened;
        CProgressDlg* d = Progress();
        layouts.push_back(d->Layout());
        stayOnTop = d->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        shownText = d->itemText(d->TextId());
        range = {d->Bar()->minimum(), d->Bar()->maximum()};
        visible = d->isVisible();
        const QImage image = d->grab().toImage();
        image.save("/tmp/kernelsettings-please-wait.png");
    }
    void StepProgress() override
    {
        QtSettingsUi::StepProgress();
        if (CProgressDlg* d = Progress()) {
            ++steps;
            values.push_back(d->Bar()->value());
        }
    }
    void CloseProgress() override
    {
        QtSettingsUi::CloseProgress();
        ++closed;
    }

    int opened = 0;
    int closed = 0;
    int steps = 0;
    std::vector<int> layouts;
    std::vector<int> values;
    bool stayOnTop = false;
    bool visible = false;
    std::string shownText;
    std::pair<int, int> range;
};

class PleaseWaitLiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        emu::EmulatorOptions options;
        options.address = plat::formatIpv4(UniqueLoopback());
        options.port = 0;
        options.deviceCount = 1;
        options.modulesPerDevice = 4;
        options.keepAliveMs = 0;
        options.respondAsBoards = true;
        options.filterLoadingSteps = kSteps;
        emulator = std::make_unique<emu::ModuleEmulator>(options);
        emu::InfoAnswer quantum;
        quantum.value = 1000000;
        emulator->info().set(emu::InfoLevel::Board, 0x10c101, quantum);
        std::string error;
        ASSERT_TRUE(emulator->start(&error)) << error;
        prompt.setDefaultAnswer(plat::IDYES);
        messenger = std::make_unique<plat::QtMessenger>();
    }

    void TearDown() override
    {
        factory.reset();
        Pelkor_Close();
        Pelkor_SetModulePort(0);
        messenger.reset();
        emulator->stop();
    }

    KernelFactory::Options Options(ISettingsUi* ui)
    {
        KernelFactory::Options o;
        o.messenger = messenger.get();
        o.prompt = &prompt;
        o.currentFolder = dir.path();
        o.settingsUi = ui;
        o.createConsole = [this] {
            auto log = std::make_unique<CConsoleLog>();
            console = log.get();
            return log;
        };
        return o;
    }

    std::filesystem::path WriteConfig()
    {
        const std::filesystem::path path = dir / "live.cfg";
        KernelFactory writer(Options(nullptr));
        EXPECT_EQ(writer.Kernel().InitKernel(1, "", ""), 1);
        std::uint32_t address = 0;
        plat::parseIpv4(emulator->options().address, address);
        NetDeviceRecord r{};
        for (int i = 0; i < 4; ++i)
            r.address[i] = static_cast<std::uint8_t>(address >> (24 - 8 * i));
        r.state = 1;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
        writer.Kernel().GetHardPtr()->NetDevices().assign(bytes, bytes + sizeof r);
        EXPECT_EQ(writer.Kernel().DoSaveConfig(path), 1);
        console = nullptr;
        return path;
    }

    std::string Console() const
    {
        std::string all;
        if (console)
            for (const auto& line : console->Lines())
                all += line + "\n";
        return all;
    }

    TempDir dir;
    plat::ScriptedPrompt prompt;
    std::unique_ptr<emu::ModuleEmulator> emulator;
    std::unique_ptr<plat::QtMessenger> messenger;
    std::unique_ptr<KernelFactory> factory;
    CConsoleLog* console = nullptr;
    WatchingSettingsUi ui{&prompt};
};

TEST_F(PleaseWaitLiveTest, ShownWhileTheBoardLoadsItsFiltersAndGoneOnceLoaded)
{
    ASSERT_EQ(QGuiApplication::platformName(), qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    const std::filesystem::path config = WriteConfig();
    Pelkor_SetModulePort(emulator->port());
    factory = std::make_unique<KernelFactory>(Options(&ui));
    ASSERT_EQ(factory->Kernel().InitKernel(0, config, dir / "filters"), 1) << Console();
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui.closed > 0; }, kTimeoutMs)) << Console();

    EXPECT_EQ(ui.opened, 1);
    EXPECT_EQ(ui.layouts, (std::vector<int>{ISettingsUi::kPreparingLayout}));
    EXPECT_TRUE(ui.stayOnTop);
    EXPECT_TRUE(ui.visible);
    EXPECT_EQ(ui.shownText, "Preparing to work ... Please, wait");
    EXPECT_EQ(ui.range, (std::pair<int, int>{0, 500}));
    // Every progress after the first steps the bar, which wraps from 499 to 0.
    ASSERT_EQ(ui.steps, static_cast<int>(kSteps) - 1) << Console();
    EXPECT_EQ(ui.values.front(), 1);
    EXPECT_EQ(ui.values[498], 499);
    EXPECT_EQ(ui.values[499], 0);
    EXPECT_EQ(ui.values.back(), static_cast<int>(kSteps - 1) % 500);
    EXPECT_EQ(ui.Progress(), nullptr) << "the window went";
    // The board loaded: the start-up goes on to its end.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Console().find("Hardware final initialization completed.") != std::string::npos; },
                                kTimeoutMs))
        << Console();
}

} // namespace
