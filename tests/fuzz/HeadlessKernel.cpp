#include "HeadlessKernel.h"

#include "QuietPrompt.h"

#include "kernel/core/CKernel.h"
#include "kernel/datawiring/CKernelDataLink.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/PelkorDeviceApi.h"
#include "kernel/hardware/PelkorGatewayRequests.h"
#include "platform/Clock.h"
#include "platform/LoopMessenger.h"

#include <filesystem>
#include <memory>

namespace fuzz {

namespace {

// The kernel as the headless tools build it: the real driver adapters, the kernel's own data
// manager on a loop messenger.
struct Headless {
    Headless()
    {
        std::error_code error;
        folder = std::filesystem::temp_directory_path() / "ae-fuzz-kernel";
        std::filesystem::create_directories(folder, error);
        KernelServices s;
        s.messenger = &messenger;
        s.prompt = &prompt;
        s.currentFolder = folder;
        s.device = &device;
        s.gateway = &gateway;
        s.createDataManager = [this](CKernel& k) {
            auto made = CKernelDataLink::ForKernel(k, &messenger);
            link = made.get();
            return made;
        };
        kernel = std::make_unique<CKernel>(s);
        kernel->InitKernel(1, folder / "none.cfg", "");
        COrvaneHard& hard = *kernel->GetHardPtr();
        hard.SetBoardTables({1}, {1}, {4}, {1}, {0}, {0});
        hard.RebuildChannels(4);
        kernel->H_UpdateMaxChan(0);
        link->DataMan().SetReplayClock(&clock, [this](std::chrono::nanoseconds d) { clock.advance(d); });
    }

    QuietPrompt prompt;
    plat::ManualClock clock;
    std::filesystem::path folder;
    plat::LoopMessenger messenger;
    PelkorDeviceApi device;
    PelkorGatewayRequests gateway;
    CKernelDataLink* link = nullptr;
    std::unique_ptr<CKernel> kernel;
};

} // namespace

CKernel& HeadlessKernel()
{
    // Reachable until the end: neither freed nor reported as a leak.
    static Headless* headless = new Headless;
    return *headless->kernel;
}

} // namespace fuzz
