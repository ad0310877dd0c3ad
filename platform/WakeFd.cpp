/*
 * Wakes a poll() sleeper through an eventfd counter. Each signal adds one and makes the descriptor
 * readable; a single drain reads the whole counter and resets it to zero.
 */
#include "platform/WakeFd.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace plat {

WakeFd::WakeFd() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeFd::~WakeFd() {
    if (fd_ >= 0)
        ::close(fd_);
}

void WakeFd::signal() {
    const std::uint64_t one = 1;
    // A full counter (EAGAIN) still leaves the descriptor readable, which is all we need.
    [[maybe_unused]] ssize_t n = ::write(fd_, &one, sizeof one);
}

bool WakeFd::drain() {
    std::uint64_t value = 0;
    // The descriptor is non-blocking, so with nothing pending the read fails at once and the
    // result is false.
    return ::read(fd_, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

int pollFds(std::vector<pollfd>& fds, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        const int n = ::poll(fds.data(), fds.size(), timeoutMs);
        if (n >= 0 || errno != EINTR)
            return n;
        if (timeoutMs > 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // Rounds down to whole milliseconds; at 0 the loop still polls once more, without
            // sleeping.
            timeoutMs = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
    }
}

} // namespace plat
