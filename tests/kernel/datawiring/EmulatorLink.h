#pragma once

// The module emulator as the wiring tests meet it: one board on a loopback address of this
// process's own, reached through the driver's real gateway.
#include "driver/Pelkor.h"
#include "platform/TcpSocket.h"
#include "tools/module-emulator/ModuleEmulator.h"

#include <unistd.h>

#include <cstdint>

namespace wiring {

// A loopback address of this process's own, so that parallel test processes never meet.
inline std::uint32_t UniqueLoopback()
{
    const std::uint32_t n = static_cast<std::uint32_t>(::getpid());
    return 0x7F000000u | ((n / 254) & 0xFFFF) << 8 | (n % 254 + 1);
}

// One board of `modules` modules, the handshake in one burst, no keep-alive.
inline emu::EmulatorOptions OneBoard(std::uint32_t modules)
{
    emu::EmulatorOptions options;
    options.address = plat::formatIpv4(UniqueLoopback());
    options.port = 0;
    options.handshake = emu::EmulatorOptions::Handshake::Burst;
    options.deviceCount = 1;
    options.modulesPerDevice = modules;
    options.keepAliveMs = 0;
    return options;
}

// Connects the started gateway to the emulator on its own port (a connect request without a
// port uses it); true once the emulator's session runs.
inline bool ConnectGateway(emu::ModuleEmulator& emulator)
{
    Pelkor_SetModulePort(emulator.port());
    const std::uint32_t a = emulator.ipv4();
    const std::uint8_t request[6] = {16, 0, std::uint8_t(a >> 24), std::uint8_t(a >> 16), std::uint8_t(a >> 8),
                                     std::uint8_t(a)};
    return ORGM_Ctrl(8, 0, sizeof request, request, nullptr) == 1 && emulator.waitRunning(10000);
}

} // namespace wiring
