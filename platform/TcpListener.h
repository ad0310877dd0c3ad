#pragma once

#include "platform/TcpSocket.h"

#include <cstdint>

namespace plat {

// A non-blocking listening IPv4 TCP socket (test peers and tools).
class TcpListener {
public:
    TcpListener() = default;
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;
    ~TcpListener();

    // Binds to address:port (port 0 = an ephemeral port) and listens. False with errno kept.
    bool listen(std::uint32_t ipv4, std::uint16_t port, int backlog = 16);
    // The bound port (useful after port 0).
    std::uint16_t port() const { return port_; }
    // Accepts one pending connection as a non-blocking socket; not open when none waits.
    TcpSocket accept();
    void close();
    int fd() const { return fd_; }
    int lastError() const { return lastError_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
    int lastError_ = 0;
};

} // namespace plat
