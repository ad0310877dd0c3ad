/*
 * Opens a listening socket in place of any earlier one and hands each accepted descriptor to a
 * TcpSocket, which then owns it.
 */
#include "platform/TcpListener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat {

TcpListener::~TcpListener() { close(); }

bool TcpListener::listen(std::uint32_t ipv4, std::uint16_t port, int backlog) {
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        lastError_ = errno;
        return false;
    }
    int reuse = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(ipv4);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, backlog) != 0) {
        // Saved before close(), which may overwrite errno.
        lastError_ = errno;
        close();
        return false;
    }
    // With port 0 the kernel picks the number during bind, so it is read back from the socket.
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    return true;
}

TcpSocket TcpListener::accept() {
    // The flags are given again because on Linux an accepted socket does not inherit non-blocking
    // mode from its listener.
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        lastError_ = errno;
    return TcpSocket(fd);
}

void TcpListener::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    port_ = 0;
}

} // namespace plat
