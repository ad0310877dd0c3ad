#pragma once

#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/NetDeviceRecord.h"
#include "kernel/lib/KernelFactory.h"
#include "platform/ScriptedPrompt.h"

#include <cstdint>
#include <filesystem>

// Writes the configuration of a benchmark's program whose one network device is the module
// emulator on 127.0.0.1 (its port is the driver's, set with Pelkor_SetModulePort); false when
// it could not be written.
inline bool WriteLoopbackConfiguration(const std::filesystem::path& file, plat::ScriptedPrompt& prompt)
{
    KernelFactory::Options options;
    options.prompt = &prompt;
    KernelFactory factory(options);
    if (factory.Kernel().InitKernel(1, {}, {}) == 0)
        return false;
    NetDeviceRecord r{};
    r.address[0] = 127;
    r.address[3] = 1;
    r.state = 1;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
    factory.Kernel().GetHardPtr()->NetDevices().assign(bytes, bytes + sizeof r);
    return factory.Kernel().DoSaveConfig(file) == 1;
}
