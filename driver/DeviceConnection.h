#pragma once

#include "driver/StreamBuffer.h"
#include "platform/TcpSocket.h"

#include <chrono>
#include <cstdint>

namespace pelkor {

// One slot of the connection table: a TCP connection to a module, its buffers, the flags of
// the network pass and the protocol state.
struct DeviceConnection {
    static constexpr std::uint32_t kMaxDevices = 8;
    static constexpr std::uint32_t kKeepAlivePasses = 30;

    enum class Phase { Idle, Connecting, Connected };

    plat::TcpSocket socket;
    bool inUse = false;
    bool closeRequested = false;
    // The module closed its end, or the connection failed under it: the whole frames received
    // before are still delivered, and then the connection closes.
    bool peerClosed = false;
    std::uint32_t peerKey = 0;
    std::uint32_t deviceCount = 0;
    std::uint16_t devices[kMaxDevices] = {};
    std::uint32_t keepAlive = 0;
    StreamBuffer receive;
    StreamBuffer send;

    bool readingEnabled = false;
    bool readable = false;
    bool inputPending = false;
    // Received frames wait until the data ring has room for their records.
    bool waitingForRoom = false;
    bool writingEnabled = false;
    bool writable = false;
    bool outputPending = false;
    // The socket took less than offered: wait until poll says it takes more.
    bool writeBlocked = false;

    Phase phase = Phase::Idle;
    std::uint32_t protocolState = 0;
    // An error the connect reported at once; completed as a failed connect by the next pass.
    int immediateError = 0;
    std::chrono::steady_clock::time_point connectStarted{};
    // Changes with every allocation, so that a poll result is never applied to a newcomer.
    std::uint64_t serial = 0;
};

} // namespace pelkor
