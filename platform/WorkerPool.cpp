#include "platform/WorkerPool.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace plat {

WorkerPool::WorkerPool(std::size_t threads)
{
    for (std::size_t w = 1; w <= threads; ++w) {
        try {
            threads_.emplace_back([this, w] { Serve(w); });
        } catch (const std::system_error&) {
            // Fewer workers only make batches slower.
            break;
        }
    }
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

WorkerPool& WorkerPool::Shared()
{
    static WorkerPool pool(std::min<std::size_t>(15, std::max(1u, std::thread::hardware_concurrency()) - 1));
    return pool;
}

void WorkerPool::Run(std::size_t count, const Task& task)
{
    std::unique_lock batch(batchMutex_, std::try_to_lock);
    if (!batch.owns_lock() || threads_.empty() || count < 2) {
        for (std::size_t i = 0; i < count; ++i)
            task(i, 0);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        ++batch_;
    }
    work_.notify_all();
    Drain(task, count, 0);
    std::unique_lock lock(mutex_);
    // No worker joins from here; those in the batch are each on one task at most, which
    // computes without waiting, so this wait ends when those tasks do.
    task_ = nullptr;
    idle_.wait(lock, [this] { return busy_ == 0; });
    if (failure_) {
        std::exception_ptr failure = std::exchange(failure_, nullptr);
        std::rethrow_exception(failure);
    }
}

// A task that throws (memory refused) ends only itself; the first failure reaches the caller
// once the batch is over, as it would have from a loop.
void WorkerPool::Drain(const Task& task, std::size_t count, std::size_t worker)
{
    for (std::size_t i = next_.fetch_add(1); i < count; i = next_.fetch_add(1)) {
        try {
            task(i, worker);
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!failure_)
                failure_ = std::current_exception();
        }
    }
}

// An idle worker waits only for a batch or the pool's end.
void WorkerPool::Serve(std::size_t worker)
{
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || (task_ != nullptr && batch_ != seen); });
        if (stopping_)
            return;
        seen = batch_;
        ++busy_;
        const Task& task = *task_;
        const std::size_t count = count_;
        lock.unlock();
        Drain(task, count, worker);
        lock.lock();
        if (--busy_ == 0)
            idle_.notify_one();
    }
}

} // namespace plat
