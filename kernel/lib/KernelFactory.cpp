#include "kernel/lib/KernelFactory.h"

#include "kernel/core/CKernel.h"
#include "kernel/console/IConsole.h"
#include "kernel/datawiring/CKernelDataLink.h"
#include "kernel/hardware/PelkorDeviceApi.h"
#include "kernel/hardware/PelkorGatewayRequests.h"
#include "platform/LoopMessenger.h"

KernelFactory::KernelFactory(const Options& options)
    : device_(std::make_unique<PelkorDeviceApi>())
    , gateway_(std::make_unique<PelkorGatewayRequests>())
{
    kernel_ = std::make_unique<CKernel>(Services(options));
}

KernelFactory::~KernelFactory()
{
    // The kernel's threads and data manager stop before the driver adapters go.
    kernel_.reset();
}

KernelServices KernelFactory::Services(const Options& options)
{
    KernelServices services;
    // The data manager serves its window and its waits through a messenger: a headless
    // kernel gets one of its own.
    plat::Messenger* messenger = options.messenger;
    if (messenger == nullptr) {
        ownMessenger_ = std::make_unique<plat::LoopMessenger>();
        messenger = ownMessenger_.get();
    }
    services.messenger = messenger;
    services.prompt = options.prompt;
    services.chooser = options.chooser;
    services.clock = options.clock;
    services.currentFolder = options.currentFolder;
    services.settingsUi = options.settingsUi;
    services.createConsole = options.createConsole;
    services.device = device_.get();
    services.gateway = gateway_.get();
    services.createDataManager = [this, messenger, player = options.soundPlayer](CKernel& kernel)
        -> std::unique_ptr<IDataManager> {
        auto link = CKernelDataLink::ForKernel(kernel, messenger, nullptr, player);
        dataLink_ = link.get();
        return link;
    };
    return services;
}
