#pragma once

#include <functional>
#include <vector>

// Keeps the location stores still while a long pass over them runs. The pass's progress
// dialog serves window messages, so the kernel's sends (a new measurement, new located
// points) arrive in the middle of it; what would free or change the stores then waits, in
// order, until the pass has ended and RunWaiting() is called.
class LocationGuard {
public:
    // Marks a pass under way for its lifetime.
    class Pass {
    public:
        explicit Pass(LocationGuard& guard);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        LocationGuard& guard_;
    };

    // Runs the change now, or after the pass under way.
    void RunOrDefer(std::function<void()> change);
    // After a pass: runs the changes that waited, in order of arrival.
    void RunWaiting();
    bool Busy() const { return busy_; }
    std::size_t Waiting() const { return waiting_.size(); }

private:
    bool busy_ = false;
    std::vector<std::function<void()>> waiting_;
};
