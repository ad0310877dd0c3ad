/*
 * Wraps one descriptor, with -1 meaning none, and turns the results of system calls into status
 * values. A client calls open(), then connect(), and after InProgress waits until the socket is
 * writable before asking pendingError(). Sends and receives share one translation of return value
 * and errno.
 */
#include "platform/TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace plat {

// release() leaves -1 in the source, so its destructor closes nothing.
TcpSocket::TcpSocket(TcpSocket&& other) noexcept : fd_(other.release()), lastError_(other.lastError_) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    // Without this test, assigning a socket to itself would close the descriptor it should keep.
    if (this != &other) {
        close();
        fd_ = other.release();
        lastError_ = other.lastError_;
    }
    return *this;
}

TcpSocket::~TcpSocket() { close(); }

bool TcpSocket::open() {
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    lastError_ = fd_ < 0 ? errno : 0;
    return fd_ >= 0;
}

TcpSocket::ConnectResult TcpSocket::connect(std::uint32_t ipv4, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(ipv4);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return ConnectResult::Connected;
    lastError_ = errno;
    // After EINPROGRESS or EINTR the kernel goes on connecting in the background, so these are no
    // failures.
    if (lastError_ == EINPROGRESS || lastError_ == EAGAIN || lastError_ == EALREADY ||
        lastError_ == EINTR)
        return ConnectResult::InProgress;
    return ConnectResult::Failed;
}

// Reading SO_ERROR also clears it, so a second call can return 0 after a failed connect. It is 0
// too while the connect is still under way.
int TcpSocket::pendingError() const {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

namespace {

// Must run right after the system call, while errno is still its own. A result of 0 means the peer
// has ended its stream for recv, but merely no bytes moved for send.
IoResult fromCall(ssize_t n, bool zeroIsClose) {
    IoResult result;
    if (n > 0) {
        result.status = IoResult::Status::Done;
        result.bytes = static_cast<std::size_t>(n);
    } else if (n == 0) {
        result.status = zeroIsClose ? IoResult::Status::Closed : IoResult::Status::Done;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
        result.status = IoResult::Status::WouldBlock;
    } else {
        result.status = IoResult::Status::Error;
        result.error = errno;
    }
    return result;
}

} // namespace

IoResult TcpSocket::send(const void* data, std::size_t size) {
    if (size == 0)
        return IoResult{IoResult::Status::Done, 0, 0};
    // The kernel may take only part of the data: with 1000 bytes given and 600 taken, bytes is 600
    // and the caller sends the other 400.
    return fromCall(::send(fd_, data, size, MSG_NOSIGNAL | MSG_DONTWAIT), false);
}

IoResult TcpSocket::receive(void* data, std::size_t size) {
    // A recv of zero bytes returns 0, which would be mistaken for a close by the peer.
    if (size == 0)
        return IoResult{IoResult::Status::WouldBlock, 0, 0};
    return fromCall(::recv(fd_, data, size, MSG_DONTWAIT), true);
}

void TcpSocket::setNoDelay(bool on) {
    int value = on ? 1 : 0;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value);
}

bool TcpSocket::setNonBlocking() {
    const int flags = ::fcntl(fd_, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) == 0;
}

void TcpSocket::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// The caller now owns the descriptor and must close it.
int TcpSocket::release() { return std::exchange(fd_, -1); }

bool parseIpv4(const std::string& text, std::uint32_t& ipv4) {
    in_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1)
        return false;
    ipv4 = ntohl(address.s_addr);
    return true;
}

// The highest byte comes first: 0x7F000001 gives 127.0.0.1.
std::string formatIpv4(std::uint32_t ipv4) {
    return std::to_string(ipv4 >> 24) + '.' + std::to_string((ipv4 >> 16) & 0xFF) + '.' +
           std::to_string((ipv4 >> 8) & 0xFF) + '.' + std::to_string(ipv4 & 0xFF);
}

} // namespace plat
