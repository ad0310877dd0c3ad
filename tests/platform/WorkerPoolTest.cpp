#include "platform/WorkerPool.h"

#include "platform/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using plat::Event;
using plat::WorkerPool;

// Runs a batch of `count` tasks and checks that each ran once, on a worker index the pool
// owns, never on a worker that was already running another task.
void RunAndCheck(WorkerPool& pool, std::size_t count)
{
    std::vector<std::atomic<int>> runs(count);
    std::vector<std::atomic<int>> inUse(pool.Size());
    std::atomic<int> overlaps = 0, badWorkers = 0;
    pool.Run(count, [&](std::size_t index, std::size_t worker) {
        if (worker >= pool.Size()) {
            ++badWorkers;
            return;
        }
        if (inUse[worker].exchange(1) != 0)
            ++overlaps;
        ++runs[index];
        // Some work, so that the workers meet in the batch.
        volatile double sink = 0;
        for (int k = 0; k < 2000; ++k)
            sink = sink + k * 0.5;
        inUse[worker] = 0;
    });
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(runs[i].load(), 1) << "task " << i << " of " << count;
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(badWorkers.load(), 0);
}

TEST(WorkerPoolTest, EveryTaskRunsOnceOnAWorkerOfItsOwn)
{
    for (std::size_t threads : {0u, 1u, 3u})
        for (std::size_t count : {0u, 1u, 2u, 7u, 1000u}) {
            SCOPED_TRACE(testing::Message() << threads << " workers, " << count << " tasks");
            WorkerPool pool(threads);
            EXPECT_EQ(pool.Size(), threads + 1);
            RunAndCheck(pool, count);
            // A second batch after the first.
            RunAndCheck(pool, count);
        }
}

TEST(WorkerPoolTest, TheWorkersShareABatch)
{
    WorkerPool pool(3);
    // Task 0 holds its worker until another worker has run a task: a pool running batches
    // on the caller alone would never release it (the bound fails the test instead).
    Event another(Event::Reset::Manual);
    std::atomic<bool> released = false;
    pool.Run(64, [&](std::size_t index, std::size_t) {
        if (index == 0)
            released = another.wait(10000);
        else
            another.set();
    });
    EXPECT_TRUE(released.load());
}

TEST(WorkerPoolTest, ABatchAskedWhileAnotherRunsRunsOnItsCaller)
{
    WorkerPool pool(2);
    Event inside(Event::Reset::Manual), release(Event::Reset::Manual);
    std::thread first([&] {
        pool.Run(3, [&](std::size_t, std::size_t) {
            inside.set();
            release.wait(10000);
        });
    });
    ASSERT_TRUE(inside.wait(10000));
    std::vector<std::size_t> workers;
    pool.Run(5, [&](std::size_t, std::size_t worker) { workers.push_back(worker); });
    release.set();
    first.join();
    EXPECT_EQ(workers, std::vector<std::size_t>(5, 0));
    RunAndCheck(pool, 100);
}

TEST(WorkerPoolTest, AThrowingTaskReachesTheCallerAfterTheOthersRan)
{
    WorkerPool pool(3);
    std::atomic<int> ran = 0;
    EXPECT_THROW(pool.Run(50,
                          [&](std::size_t index, std::size_t) {
                              ++ran;
                              if (index == 7)
                                  throw std::runtime_error("refused");
                          }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 50);
    // The pool goes on.
    RunAndCheck(pool, 20);
}

TEST(WorkerPoolTest, TheSharedPoolServesEveryProcessor)
{
    WorkerPool& pool = WorkerPool::Shared();
    EXPECT_EQ(&pool, &WorkerPool::Shared());
    EXPECT_GE(pool.Size(), 1u);
    EXPECT_LE(pool.Size(), 16u);
    RunAndCheck(pool, 200);
}

} // namespace
