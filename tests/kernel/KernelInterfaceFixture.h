/*
 * Lets a test run a complete kernel without a user, driver or network. SetUp builds it through
 * MakeKernel, which hands over pointers to the fixture's own members, and a test then shapes the
 * model with MakeBoards. Each dialog the kernel opens lands in ScriptedSettingsUi, which logs it
 * and answers from a function the test has set beforehand. Results are read back from those logs,
 * from the model through Hard, and from the console lines.
 */
#pragma once

// A kernel with its real hardware model over a recording driver, scripted settings dialogs
// and a recording gateway: what the kernel's interface tests drive.
#include "kernel/console/CConsoleLog.h"
#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/ISettingsUi.h"
#include "kernel/hardware/RecordingDeviceApi.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"

#include "LocalZone.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Keeps what it is told in public fields. slots and firstWords grow together, so the same index in
// both belongs to one SetSlot call; the other four words are dropped.
class FakeRadioPanel : public IRadioPanel {
public:
    bool IsVisible() const override { return visible; }
    void Show(bool on) override { visible = on; }
    void SetSlot(int slot, const std::uint16_t words[5]) override
    {
        slots.push_back(slot);
        firstWords.push_back(words[0]);
    }
    void Invalidate() override { ++invalidated; }

    bool visible = false;
    std::vector<int> slots;
    std::vector<std::uint16_t> firstWords;
    int invalidated = 0;
};

// Each dialog answers with its script (Cancel when there is none) and is recorded in order.
class ScriptedSettingsUi : public ISettingsUi {
public:
    bool RunConfigWizard(Wizard& w) override
    {
        shown.push_back("wizard");
        // An unset std::function tests false, so the && answers Cancel instead of calling it,
        // which would throw std::bad_function_call.
        return wizard && wizard(w);
    }
    bool RunChannelSheet(ChannelSheet& sheet) override
    {
        shown.push_back("channels " + std::to_string(sheet.startPage));
        return channels && channels(sheet);
    }
    bool RunGeneralSheet(GeneralSheet& sheet) override
    {
        shown.push_back("general");
        return general && general(sheet);
    }
    void RunServiceSettings(ServiceSheet&) override { shown.push_back("service"); }
    bool RunProfiles(ProfilesSheet& sheet) override
    {
        shown.push_back("profiles " + std::to_string(sheet.mode));
        return profiles && profiles(sheet);
    }
    std::unique_ptr<IRadioPanel> CreateRadioPanel(std::uint32_t version) override
    {
        shown.push_back("radio " + std::to_string(version));
        if (!panelCreated)
            return nullptr;
        auto p = std::make_unique<FakeRadioPanel>();
        // The caller gets ownership; panel is a plain observer and is valid just as long as the
        // caller keeps the object alive.
        panel = p.get();
        return p;
    }

    std::function<bool(Wizard&)> wizard;
    std::function<bool(ChannelSheet&)> channels;
    std::function<bool(GeneralSheet&)> general;
    std::function<bool(ProfilesSheet&)> profiles;
    bool panelCreated = true;
    FakeRadioPanel* panel = nullptr;
    std::vector<std::string> shown;
};

// Records each request with the size of the device table the model holds at that moment.
class RecordingGateway : public IGatewayLink {
public:
    explicit RecordingGateway(COrvaneHard& hard) : hard(hard) {}
    int DisconnectAll() override
    {
        // The size counts table elements, not devices, and is taken at the call, so the log shows
        // whether the table was swapped before or after it.
        calls.push_back("Disconnect " + std::to_string(hard.NetDevices().size()));
        return 1;
    }
    void ConnectAll() override { calls.push_back("Connect " + std::to_string(hard.NetDevices().size())); }

    COrvaneHard& hard;
    std::vector<std::string> calls;
};

class KernelInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseUtcAsLocalTime();
        kernel = MakeKernel();
    }

    std::unique_ptr<CKernel> MakeKernel()
    {
        KernelServices s;
        s.prompt = &prompt;
        s.clock = &clock;
        s.currentFolder = dir.path();
        s.device = &device;
        s.settingsUi = &ui;
        // Ownership of the log goes to the kernel, while console keeps a plain pointer to it. A
        // second MakeKernel would point console at the newer log.
        s.createConsole = [this] {
            auto log = std::make_unique<CConsoleLog>();
            console = log.get();
            return log;
        };
        auto k = std::make_unique<CKernel>(s);
        // Off-line, without a configuration file (its absence is one file-error box).
        EXPECT_EQ(k->InitKernel(1, dir / "none.cfg", ""), 1);
        // Start-up has already shown a box by now, so a test subtracts this count to see its own
        // questions.
        questionsBefore = prompt.count();
        return k;
    }

    COrvaneHard& Hard() { return *kernel->GetHardPtr(); }

    // Boards as the driver start-up would report them, and their channels.
    void MakeBoards(const std::vector<std::uint16_t>& addresses, const std::vector<std::uint32_t>& names,
                    const std::vector<std::uint32_t>& counts, std::uint16_t kind)
    {
        // names and counts need one entry per address, since n sizes the remaining columns from
        // addresses alone.
        const std::size_t n = addresses.size();
        Hard().SetBoardTables(addresses, names, counts, std::vector<std::uint16_t>(n, kind),
                              std::vector<std::uint32_t>(n, 0), std::vector<std::uint32_t>(n, 0));
        std::uint32_t total = 0;
        for (std::uint32_t c : counts)
            total += c;
        Hard().RebuildChannels(total);
    }

    // Finds text inside a single line; a phrase split over two lines is not matched.
    bool ConsoleHas(const std::string& text) const
    {
        for (const auto& line : console->Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    TempDir dir;
    plat::ManualClock clock;
    plat::ScriptedPrompt prompt{plat::IDNO};
    RecordingDeviceApi device;
    ScriptedSettingsUi ui;
    CConsoleLog* console = nullptr;
    std::size_t questionsBefore = 0; // boxes shown by the start
    // Declared last so that it is destroyed first, while the prompt, clock, device and dialogs it
    // points to still exist.
    std::unique_ptr<CKernel> kernel;
};
