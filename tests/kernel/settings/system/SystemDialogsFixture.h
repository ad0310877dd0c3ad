#pragma once

#include "TempDir.h"
#include "common/ui/DialogBase.h"
#include "common/ui/DialogRunner.h"
#include "kernel/console/CConsoleLog.h"
#include "kernel/core/CKernel.h"
#include "kernel/core/KernelNotify.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/RecordingDeviceApi.h"
#include "kernel/settings/channels/QtSettingsUi.h"
#include "platform/ScriptedPrompt.h"
#include "platform/qt/QtMessenger.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "SaveRendering.h"

// The gateway's connections as the kernel asks for them, and whether the kernel works
// through the network gateway.
class FakeGatewayLink : public IGatewayLink {
public:
    int DisconnectAll() override
    {
        calls.push_back("disconnect");
        return 1;
    }
    void ConnectAll() override { calls.push_back("connect"); }
    bool IsGatewayBackEnd() const override { return gateway; }

    bool gateway = false;
    std::vector<std::string> calls;
};

// An off-line kernel whose settings dialogs are the real ones; tests script the dialogs the
// kernel opens.
class SystemDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KernelServices s;
        s.messenger = &messenger;
        s.prompt = &prompt;
        s.currentFolder = dir.path();
        s.device = &device;
        s.settingsUi = &ui;
        s.createConsole = [] { return std::make_unique<CConsoleLog>(); };
        kernel = std::make_unique<CKernel>(s);
        ASSERT_EQ(kernel->InitKernel(1, dir / "none.cfg", ""), 1);
        Hard().SetGatewayLink(&link);
        frame = messenger.createTarget([this](std::uint32_t msg, plat::Messenger::WParam code, plat::Messenger::LParam value) {
            if (msg == WM_KERNEL_NOTIFY)
                notices.emplace_back(static_cast<int>(code), static_cast<long long>(value));
            return plat::Messenger::LResult(1);
        });
        kernel->SetNotifyWnd(frame, WM_KERNEL_NOTIFY);
    }

    void TearDown() override
    {
        if (kernel && kernel->GetHardPtr())
            Hard().SetGatewayLink(nullptr);
        DialogRunner::clearScripts();
    }

    COrvaneHard& Hard() { return *kernel->GetHardPtr(); }

    // The byte at an offset of the system settings block.
    std::uint8_t SystemByte(std::size_t offset) const
    {
        return reinterpret_cast<const std::uint8_t*>(&kernel->GetHardPtr()->System())[offset];
    }

    // Lays the widget out, draws it and keeps a picture of it for a look by eye.
    static QImage Render(QWidget& widget, const std::string& name)
    {
        widget.adjustSize();
        widget.show();
        QImage image = widget.grab().toImage();
        image.save(RenderPath(QString::fromStdString("kernelsettings-" + name + ".png")));
        return image;
    }

    TempDir dir;
    plat::QtMessenger messenger;
    plat::Messenger::Handle frame = 0;
    // The kernel's notifications to the main window: code and value.
    std::vector<std::pair<int, long long>> notices;
    plat::ScriptedPrompt prompt{plat::IDNO};
    RecordingDeviceApi device;
    QtSettingsUi ui{&prompt};
    FakeGatewayLink link;
    std::unique_ptr<CKernel> kernel;
};
