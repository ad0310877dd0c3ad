#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// Outcome of one non-blocking send or receive.
struct IoResult {
    enum class Status { Done, WouldBlock, Closed, Error };
    Status status = Status::Error;
    std::size_t bytes = 0; // bytes moved when Done
    int error = 0;         // errno when Error
};

// A non-blocking IPv4 TCP client socket (also used for accepted connections). Sends never
// raise SIGPIPE. Owns its descriptor; closed by the destructor.
class TcpSocket {
public:
    enum class ConnectResult { Connected, InProgress, Failed };

    TcpSocket() = default;
    explicit TcpSocket(int fd) : fd_(fd) {}
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;
    ~TcpSocket();

    // Creates a fresh non-blocking stream socket; false (errno kept) on failure.
    bool open();
    // Starts a connect to address (host byte order, a.b.c.d = a << 24 ...) and port. Failed
    // leaves the error in lastError().
    ConnectResult connect(std::uint32_t ipv4, std::uint16_t port);
    // The pending error of a connect in progress (SO_ERROR); 0 = connected.
    int pendingError() const;

    IoResult send(const void* data, std::size_t size);
    IoResult receive(void* data, std::size_t size);

    void setNoDelay(bool on);
    bool setNonBlocking();
    void close();
    int release();
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    int lastError() const { return lastError_; }

private:
    int fd_ = -1;
    int lastError_ = 0;
};

// Parses "a.b.c.d" into host byte order; false when it is not a dotted IPv4 address.
bool parseIpv4(const std::string& text, std::uint32_t& ipv4);
std::string formatIpv4(std::uint32_t ipv4);
// True for 127.0.0.0/8.
inline bool isLoopback(std::uint32_t ipv4) { return (ipv4 >> 24) == 127; }

} // namespace plat
