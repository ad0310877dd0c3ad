#pragma once

#include "kernel/core/KernelServices.h"

#include <filesystem>
#include <functional>
#include <memory>

class CKernel;
class CKernelDataLink;
class IConsole;
class IFileChooser;
class ISettingsUi;
class PelkorDeviceApi;
class PelkorGatewayRequests;

namespace plat {
class IClock;
class ISoundPlayer;
class IUserPrompt;
class Messenger;
} // namespace plat

// Builds the kernel as a program runs it: the hardware model over the real driver library,
// the driver's gateway requests, and the kernel's own data manager (records from the
// driver's data ring, the decoders, the alarms and the data-file loaders). The program gives
// its messaging and its boxes; the factory owns the kernel and the driver adapters, which
// must outlive it, and frees the kernel first.
//
// The kernel is made but not initialised: the program calls InitKernel (off line, or on line
// on its user-interface thread) as it would on any kernel.
class KernelFactory {
public:
    struct Options {
        // The program's window messaging; none: the kernel runs headless on a loop messenger
        // of the factory's own (its notifications reach no window).
        plat::Messenger* messenger = nullptr;
        // The operator's boxes; none: the process-wide prompt.
        plat::IUserPrompt* prompt = nullptr;
        // File dialogs; none: the kernel asks for no file.
        IFileChooser* chooser = nullptr;
        // none: the system clock.
        const plat::IClock* clock = nullptr;
        // The folder that stands for the current folder (default configuration, report file).
        std::filesystem::path currentFolder;
        // The kernel's settings dialogs; none: they are not shown.
        ISettingsUi* settingsUi = nullptr;
        // The alarms' sounds; none: they play nowhere.
        plat::ISoundPlayer* soundPlayer = nullptr;
        // Makes the console; empty: a plain console log.
        std::function<std::unique_ptr<IConsole>()> createConsole;
    };

    explicit KernelFactory(const Options& options);
    ~KernelFactory();

    KernelFactory(const KernelFactory&) = delete;
    KernelFactory& operator=(const KernelFactory&) = delete;

    CKernel& Kernel() { return *kernel_; }
    // The kernel's data manager; null until InitKernel has made it.
    CKernelDataLink* DataLink() const { return dataLink_; }

private:
    KernelServices Services(const Options& options);

    // Made only when the program gives no messaging; declared first, so it goes last.
    std::unique_ptr<plat::Messenger> ownMessenger_;
    std::unique_ptr<PelkorDeviceApi> device_;
    std::unique_ptr<PelkorGatewayRequests> gateway_;
    CKernelDataLink* dataLink_ = nullptr;
    // Declared last: freed before the adapters it calls.
    std::unique_ptr<CKernel> kernel_;
};
