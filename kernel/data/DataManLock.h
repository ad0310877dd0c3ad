#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// The data manager's one mutex. The data thread holds it while it decodes a record; code on
// the UI thread that touches the storages takes it too. It knows its owner, so that every send
// to a window can release it on the way out and take it back afterwards (a window's handler
// may call back into the data manager), whoever holds it.
class DataManLock {
public:
    void lock();
    void unlock();
    bool heldByThisThread() const;
    // Runs in Release, with the lock still held, before other code may run: what the holder
    // keeps aside to add later (a loader's deferred statistics) is put in place first. Set
    // once, before any thread takes the lock.
    void SetBeforeRelease(std::function<void()> hook) { beforeRelease_ = std::move(hook); }

    // Releases the lock for its lifetime when the calling thread holds it; does nothing
    // otherwise.
    class Release {
    public:
        explicit Release(DataManLock& lock);
        ~Release();
        Release(const Release&) = delete;
        Release& operator=(const Release&) = delete;

    private:
        DataManLock& lock_;
        bool held_;
    };

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    std::function<void()> beforeRelease_;
};
