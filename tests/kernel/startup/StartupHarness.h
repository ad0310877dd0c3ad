#pragma once

// A whole kernel (configuration store, hardware manager, data manager with its data thread)
// over the real driver, talking to module emulators on loopback addresses of this test
// process, with a headless user-interface thread and scripted message boxes.

#include "TempDir.h"
#include "driver/Pelkor.h"
#include "kernel/console/CConsoleLog.h"
#include "kernel/core/CKernel.h"
#include "kernel/managers/KernelHardware.h"
#include "kernel/core/KernelNotify.h"
#include "kernel/datawiring/CKernelDataLink.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/ISettingsUi.h"
#include "kernel/hardware/NetDeviceRecord.h"
#include "kernel/hardware/PelkorDeviceApi.h"
#include "kernel/hardware/PelkorGatewayRequests.h"
#include "platform/LoopMessenger.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TcpSocket.h"
#include "tools/module-emulator/ModuleEmulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

// The real driver's functions, with the moments the kernel called Pelkor_Stop (the network
// adds its own delays, so the spacing the kernel keeps is measured where it sends).
class TimedDeviceApi : public PelkorDeviceApi {
public:
    std::int32_t Pelkor_Stop(std::uint32_t key) override
    {
        {
            std::lock_guard lock(mutex_);
            stops_.push_back({key, std::chrono::steady_clock::now()});
        }
        return PelkorDeviceApi::Pelkor_Stop(key);
    }
    std::vector<std::pair<std::uint32_t, std::chrono::steady_clock::time_point>> Stops() const
    {
        std::lock_guard lock(mutex_);
        return stops_;
    }
    void Clear()
    {
        std::lock_guard lock(mutex_);
        stops_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::uint32_t, std::chrono::steady_clock::time_point>> stops_;
};

class StartupHarness : public ::testing::Test {
protected:
    // Loopback addresses of this process: a test process never shares one with another.
    static std::uint32_t Loopback(int n)
    {
        const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        // pid / 254 stays below 0x8000 for every process id Linux gives, so the second
        // address (top bit set) never meets another process's first one.
        const std::uint32_t middle = ((pid / 254) & 0x7FFF) | (n != 0 ? 0x8000u : 0u);
        return 0x7F000000u | middle << 8 | (pid % 254 + 1);
    }

    void SetUp() override
    {
        prompt.setDefaultAnswer(plat::IDYES);
        ui = messenger.createTarget([this](std::uint32_t, plat::Messenger::WParam, plat::Messenger::LParam) {
            if (onUi)
                onUi();
            return plat::Messenger::LResult(1);
        });
        frame = messenger.createTarget([this](std::uint32_t msg, plat::Messenger::WParam code,
                                              plat::Messenger::LParam lParam) {
            if (msg == WM_KERNEL_NOTIFY) {
                std::lock_guard guard(mutex);
                notices.push_back({static_cast<int>(code), static_cast<int>(lParam)});
            }
            return plat::Messenger::LResult(1);
        });
    }

    void TearDown() override
    {
        if (kernel)
            OnUi([this] { kernel.reset(); });
        for (auto& e : emulators)
            e->stop();
        // The device layer outlives a kernel that never ran its exit (the process's driver).
        Pelkor_Close();
        Pelkor_SetModulePort(0);
    }

    // Runs on the user-interface thread and waits for it, as the program's own calls do.
    void OnUi(std::function<void()> call)
    {
        onUi = std::move(call);
        messenger.send(ui, 0x400, 0, 0);
        onUi = nullptr;
    }

    emu::ModuleEmulator& AddEmulator(std::uint32_t boards = 1, std::uint32_t modules = 4)
    {
        emu::EmulatorOptions options;
        options.address = plat::formatIpv4(Loopback(static_cast<int>(emulators.size())));
        // Every network device answers on one port: the driver connects all to the same one.
        options.port = emulators.empty() ? 0 : emulators.front()->port();
        options.deviceCount = boards;
        options.modulesPerDevice = modules;
        options.keepAliveMs = 0;
        options.respondAsBoards = true;
        auto e = std::make_unique<emu::ModuleEmulator>(options);
        std::string error;
        EXPECT_TRUE(e->start(&error)) << error;
        Pelkor_SetModulePort(e->port());
        emulators.push_back(std::move(e));
        return *emulators.back();
    }

    static std::vector<std::uint8_t> NetDevices(const std::vector<std::uint32_t>& addresses)
    {
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t a : addresses) {
            NetDeviceRecord r{};
            r.address[0] = static_cast<std::uint8_t>(a >> 24);
            r.address[1] = static_cast<std::uint8_t>(a >> 16);
            r.address[2] = static_cast<std::uint8_t>(a >> 8);
            r.address[3] = static_cast<std::uint8_t>(a);
            r.state = 1;
            const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
            bytes.insert(bytes.end(), p, p + sizeof r);
        }
        return bytes;
    }

    // A configuration file whose block 37 lists the emulators.
    std::filesystem::path WriteConfig()
    {
        std::vector<std::uint32_t> addresses;
        for (auto& e : emulators)
            addresses.push_back(e->ipv4());
        const auto path = dir / "emu.cfg";
        KernelServices s;
        s.prompt = &prompt;
        s.currentFolder = dir.path();
        CKernel writer(s);
        EXPECT_EQ(writer.InitKernel(1, dir / "none.cfg", ""), 1);
        writer.GetHardPtr()->NetDevices() = NetDevices(addresses);
        EXPECT_EQ(writer.DoSaveConfig(path), 1);
        return path;
    }

    KernelServices Services()
    {
        KernelServices s;
        s.messenger = &messenger;
        s.prompt = promptOverride != nullptr ? promptOverride : &prompt;
        s.currentFolder = dir.path();
        s.device = &device;
        s.gateway = &gateway;
        s.settingsUi = settingsUi;
        s.createConsole = [this] {
            auto log = std::make_unique<CConsoleLog>();
            console = log.get();
            return log;
        };
        s.createDataManager = [this](CKernel& k) { return CKernelDataLink::ForKernel(k, &messenger); };
        return s;
    }

    int StartKernel(const std::filesystem::path& config)
    {
        kernel = std::make_unique<CKernel>(Services());
        int result = -1;
        OnUi([&] {
            result = kernel->InitKernel(0, config, dir / "filters");
            kernel->SetNotifyWnd(frame, WM_KERNEL_NOTIFY);
        });
        return result;
    }

    KernelHardware& Hardware() { return *dynamic_cast<KernelHardware*>(kernel->GetHardwareManager()); }
    CHardStartup& Startup() { return Hardware().Startup(); }
    COrvaneHard& Hard() { return *kernel->GetHardPtr(); }

    static bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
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

    std::string Journal(std::size_t n) const
    {
        std::string all;
        for (const auto& e : emulators[n]->journal().entries())
            all += e.describe() + "\n";
        return all;
    }

    std::string ConsoleText() const
    {
        std::string all;
        if (console != nullptr)
            for (const auto& line : console->Lines())
                all += line + "\n";
        return all;
    }

    bool WaitConsole(const std::string& text, int timeoutMs = 20000)
    {
        return WaitUntil([&] { return ConsoleHas(text); }, timeoutMs);
    }

    bool Asked(const std::string& text) const
    {
        for (const auto& q : prompt.questions())
            if (q.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::pair<int, int>> Notices()
    {
        std::lock_guard guard(mutex);
        return notices;
    }

    bool WaitNotice(int code, int timeoutMs = 30000)
    {
        return WaitUntil(
            [&] {
                for (const auto& n : Notices())
                    if (n.first == code)
                        return true;
                return false;
            },
            timeoutMs);
    }

    // Brings the kernel up on the emulators and waits for the boards' information.
    void BringUp()
    {
        ASSERT_EQ(StartKernel(WriteConfig()), 1);
        ASSERT_TRUE(WaitConsole("Hardware final initialization completed.")) << ConsoleText();
    }

    // A new measurement: power on, login and module configuration, until the kernel tells
    // the main frame that acquisition may start.
    void NewMeasurement()
    {
        OnUi([this] { kernel->NewMeas(1, 0); });
        ASSERT_TRUE(WaitNotice(KN_STARTSYSTEM)) << "module configuration did not end";
    }

    TempDir dir;
    // The prompt outlives the messenger, whose UI thread may still be showing a box.
    plat::ScriptedPrompt prompt;
    plat::IUserPrompt* promptOverride = nullptr; // set before StartKernel
    ISettingsUi* settingsUi = nullptr;           // set before StartKernel
    plat::LoopMessenger messenger;
    TimedDeviceApi device;
    PelkorGatewayRequests gateway;
    std::vector<std::unique_ptr<emu::ModuleEmulator>> emulators;
    std::unique_ptr<CKernel> kernel;
    CConsoleLog* console = nullptr;
    plat::Messenger::Handle ui = 0;
    plat::Messenger::Handle frame = 0;
    std::function<void()> onUi;
    std::mutex mutex;
    std::vector<std::pair<int, int>> notices;
};
