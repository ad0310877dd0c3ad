#pragma once

#include <filesystem>
#include <functional>
#include <memory>

class CKernel;
class IConsole;
class IDataManager;
class IDeviceApi;
class IFileChooser;
class IGatewayRequests;
class IHardwareManager;
class ISettingsUi;

namespace plat {
class IClock;
class IUserPrompt;
class Messenger;
} // namespace plat

// What the program gives the kernel when it builds it: the window messaging, the operator's
// boxes and file dialogs, the clock, and the makers of the console and the managers. Every
// member may stay empty: the kernel then works headless (no notifications, the process-wide
// prompt, the system clock, a plain console log, the hardware model over no driver, the
// idle data manager, no settings dialogs).
struct KernelServices {
    plat::Messenger* messenger = nullptr;
    plat::IUserPrompt* prompt = nullptr;
    IFileChooser* chooser = nullptr;
    const plat::IClock* clock = nullptr;
    // The folder that stands for the current folder (default configuration, report file).
    std::filesystem::path currentFolder;
    // The driver's device functions for the hardware model; none: every command goes nowhere.
    IDeviceApi* device = nullptr;
    // The driver's gateway requests (connect and close network devices); none: refused.
    IGatewayRequests* gateway = nullptr;
    // The kernel's settings dialogs and the radio status panel; none: they are not shown.
    ISettingsUi* settingsUi = nullptr;

    // May return null (the console could not be created): InitKernel then fails.
    std::function<std::unique_ptr<IConsole>()> createConsole;
    // Makes the hardware manager in place of the kernel's own (tests); empty: the kernel's own
    // over the device given.
    std::function<std::unique_ptr<IHardwareManager>(CKernel&)> createHardware;
    // May throw: InitKernel then reports the failure and fails.
    std::function<std::unique_ptr<IDataManager>(CKernel&)> createDataManager;
};
