#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

// Threads that share out a batch of independent tasks with the thread asking for them. The
// tasks may only compute: they take no lock, wait for nothing and send to no window, so that
// the asking thread (the user interface's among them) waits at most for the tasks already
// under way. One batch runs at a time; a caller that finds the pool busy runs its batch alone.
class WorkerPool {
public:
    // `threads` workers beside the caller; none makes every batch run on the caller.
    explicit WorkerPool(std::size_t threads);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    // Stops the idle workers and joins them (a batch never outlives its Run).
    ~WorkerPool();

    // The process's pool: one worker per processor beyond the caller's, at most 15.
    static WorkerPool& Shared();

    // Threads a batch may run on: the workers and the caller. A task's `worker` argument is
    // below this, the caller's is 0, and no two tasks running at once share one.
    std::size_t Size() const { return threads_.size() + 1; }

    using Task = std::function<void(std::size_t index, std::size_t worker)>;
    // Runs task(index, worker) for every index below `count` and returns when all have run;
    // rethrows the first exception a task threw.
    void Run(std::size_t count, const Task& task);

private:
    void Serve(std::size_t worker);
    void Drain(const Task& task, std::size_t count, std::size_t worker);

    std::vector<std::thread> threads_;
    // Held by the caller of Run for the whole batch.
    std::mutex batchMutex_;
    // Guards what follows.
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    bool stopping_ = false;
    const Task* task_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_ = 0;
    std::uint64_t batch_ = 0;
    std::size_t busy_ = 0;
    std::exception_ptr failure_;
};

} // namespace plat
