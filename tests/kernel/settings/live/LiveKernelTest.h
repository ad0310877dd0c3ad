#pragma once

#include "TempDir.h"
#include "kernel/console/CConsoleLog.h"
#include "kernel/core/CKernel.h"
#include "kernel/core/KernelNotify.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/NetDeviceRecord.h"
#include "kernel/lib/KernelFactory.h"
#include "platform/Format.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TcpSocket.h"
#include "platform/qt/QtMessenger.h"
#include "tools/module-emulator/ModuleEmulator.h"

#include "driver/Pelkor.h"

#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The rig of the tests that meet the kernel as the operator does: a module emulator on a
// loopback address of this process's own (so that runs side by side never meet), the real
// driver, and the kernel from the factory with a configuration whose one network device is
// the emulator.
class LiveKernelTest : public ::testing::Test {
protected:
    static constexpr int kTimeoutMs = 30000;

    // Starts one emulated board of the given modules; tune changes the options first.
    void StartEmulator(std::uint32_t modules, std::uint32_t salt,
                       const std::function<void(emu::EmulatorOptions&)>& tune = {})
    {
        emu::EmulatorOptions options;
        options.address = plat::formatIpv4(UniqueLoopback(salt));
        options.port = 0;
        options.deviceCount = 1;
        options.modulesPerDevice = modules;
        options.keepAliveMs = 0;
        options.respondAsBoards = true;
        if (tune)
            tune(options);
        emulator = std::make_unique<emu::ModuleEmulator>(options);
        emu::InfoAnswer quantum;
        quantum.value = 1000000;
        emulator->info().set(emu::InfoLevel::Board, 0x10c101, quantum);
        std::string error;
        ASSERT_TRUE(emulator->start(&error)) << error;
        prompt.setDefaultAnswer(plat::IDYES);
    }

    void TearDown() override
    {
        factory.reset();
        Pelkor_Close();
        Pelkor_SetModulePort(0);
        messenger.reset();
        if (emulator)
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

    // A configuration whose one network device is the emulator.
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

    // Makes the kernel that will run against the emulator, with the settings dialogs given
    // (none when null); returns its configuration.
    std::filesystem::path MakeKernel(ISettingsUi* ui)
    {
        messenger = std::make_unique<plat::QtMessenger>();
        const std::filesystem::path config = WriteConfig();
        Pelkor_SetModulePort(emulator->port());
        factory = std::make_unique<KernelFactory>(Options(ui));
        return config;
    }

    // Makes the kernel, brings it up over the driver with its notices going to OnNotice, and
    // waits until the hardware is ready.
    void BringUpKernel(ISettingsUi* ui)
    {
        const std::filesystem::path config = MakeKernel(ui);
        notifyTarget = messenger->createTarget([this](std::uint32_t msg, plat::Messenger::WParam code, plat::Messenger::LParam) {
            if (msg == WM_KERNEL_NOTIFY)
                OnNotice(static_cast<int>(code));
            return plat::Messenger::LResult(1);
        });
        ASSERT_NO_FATAL_FAILURE(InitKernel(config));
        factory->Kernel().SetNotifyWnd(notifyTarget, WM_KERNEL_NOTIFY);
        ASSERT_TRUE(QTest::qWaitFor([this] { return ConsoleHas("Hardware final initialization completed."); },
                                    kTimeoutMs))
            << Console();
    }

    // A new measurement, waited for until the kernel announces the system started.
    void StartNewMeasurement()
    {
        factory->Kernel().NewMeas(1, 0);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Noticed(KN_STARTSYSTEM); }, kTimeoutMs)) << Console();
    }

    // Every notice of the kernel, in order.
    virtual void OnNotice(int code) { notices.push_back(code); }

    bool Noticed(int code) const { return std::find(notices.begin(), notices.end(), code) != notices.end(); }

    // Brings the kernel up over the driver.
    void InitKernel(const std::filesystem::path& config)
    {
        ASSERT_EQ(factory->Kernel().InitKernel(0, config, dir / "filters"), 1) << Console();
    }

    bool ConsoleHas(const std::string& text) const
    {
        if (console == nullptr)
            return false;
        for (const auto& line : console->Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::string Console() const
    {
        std::string all;
        if (console != nullptr)
            for (const auto& line : console->Lines())
                all += line + "\n";
        return all;
    }

    TempDir dir;
    std::unique_ptr<emu::ModuleEmulator> emulator;
    plat::ScriptedPrompt prompt;
    std::unique_ptr<plat::QtMessenger> messenger;
    std::unique_ptr<KernelFactory> factory;
    CConsoleLog* console = nullptr;
    plat::Messenger::Handle notifyTarget = 0;
    std::vector<int> notices;

    // A loopback address of this process's own, told apart by the salt.
    static std::uint32_t UniqueLoopback(std::uint32_t salt)
    {
        const std::uint32_t n = static_cast<std::uint32_t>(::getpid()) + salt;
        return 0x7F000000u | ((n / 254) & 0xFFFF) << 8 | (n % 254 + 1);
    }
};
