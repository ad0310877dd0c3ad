#pragma once

#include <poll.h>

#include <vector>

namespace plat {

// An eventfd that other threads signal to wake a thread sleeping in poll(): the stand-in for
// an idle socket kept in a select set. Signals coalesce until drained.
class WakeFd {
public:
    WakeFd();
    WakeFd(const WakeFd&) = delete;
    WakeFd& operator=(const WakeFd&) = delete;
    ~WakeFd();

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void signal();
    // Clears pending signals; true when there were any.
    bool drain();

private:
    int fd_ = -1;
};

// poll() that retries on EINTR with the remaining time; -1 = no limit. Returns the count of
// ready descriptors, 0 on time-out, -1 on error.
int pollFds(std::vector<pollfd>& fds, int timeoutMs);

} // namespace plat
