// The data file written beside the data thread: the same bytes in the same order as direct
// writes, a caller that never waits for a slow disk, failures reported at the next write, and
// nothing of one file reaching the next.
#include "DataFakes.h"

#include "kernel/data/CDataStream.h"
#include "kernel/data/QueuedStreamFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using namespace datatest;

namespace {

// A file whose writes wait until the test opens the gate: a disk that stalls.
class GatedStreamFile : public MemoryStreamFile {
public:
    bool Write(const void* data, std::size_t size, int* osError) override
    {
        std::unique_lock held(mutex_);
        ++entered_;
        entered.notify_all();
        opened.wait_for(held, std::chrono::seconds(30), [this] { return open_; });
        return MemoryStreamFile::Write(data, size, osError);
    }
    bool WaitEntered(int writes)
    {
        std::unique_lock held(mutex_);
        return entered.wait_for(held, std::chrono::seconds(30), [&] { return entered_ >= writes; });
    }
    void Open()
    {
        std::lock_guard held(mutex_);
        open_ = true;
        opened.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable entered;
    std::condition_variable opened;
    int entered_ = 0;
    bool open_ = false;
};

// A disk that fills during the first write, which waits for the test's gate, and has room
// again at once: every later write would go through.
class FirstWriteFails : public GatedStreamFile {
public:
    bool Write(const void* data, std::size_t size, int* osError) override
    {
        failWrites = calls_++ == 0;
        return GatedStreamFile::Write(data, size, osError);
    }

private:
    int calls_ = 0;
};

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

TAG_EV_DATA_OUT StreamHit(std::uint16_t channel, std::uint16_t amplitude)
{
    TAG_EV_DATA_OUT hit{};
    hit.channel = channel;
    hit.amplitude = amplitude;
    hit.sec = 1000u + amplitude;
    return hit;
}

} // namespace

TEST(QueuedStreamFile, WritesEveryByteInOrderAndCountsQueuedBytesInTheLength)
{
    MemoryStreamFile file;
    file.bytes = Bytes({9, 9, 9, 9}); // the head the main program wrote
    QueuedStreamFile queued;
    queued.Attach(&file);
    int osError = 0;
    std::vector<std::uint8_t> expected = file.bytes;
    for (int i = 0; i < 200; ++i) {
        const std::uint8_t block[3] = {std::uint8_t(i), std::uint8_t(i + 1), std::uint8_t(i + 2)};
        ASSERT_TRUE(queued.Write(block, sizeof block, &osError));
        expected.insert(expected.end(), block, block + 3);
        std::uint64_t length = 0;
        ASSERT_TRUE(queued.Length(&length, &osError));
        EXPECT_EQ(length, 4u + 3u * (i + 1)) << i;
    }
    queued.WaitWritten();
    EXPECT_EQ(queued.QueuedBytes(), 0u);
    EXPECT_EQ(file.bytes, expected);
    EXPECT_EQ(queued.Path(), file.Path());
}

TEST(QueuedStreamFile, AWriterNeverWaitsForAStalledDisk)
{
    GatedStreamFile file;
    QueuedStreamFile queued;
    queued.Attach(&file);
    int osError = 0;
    const std::uint8_t first[2] = {1, 2};
    ASSERT_TRUE(queued.Write(first, sizeof first, &osError));
    // The disk holds the first write; the next ones queue behind it at once.
    ASSERT_TRUE(file.WaitEntered(1));
    const auto from = std::chrono::steady_clock::now();
    for (std::uint8_t i = 3; i < 103; ++i)
        ASSERT_TRUE(queued.Write(&i, 1, &osError));
    EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::seconds(5));
    EXPECT_EQ(queued.QueuedBytes(), 102u);
    EXPECT_EQ(file.writes, 0);
    file.Open();
    queued.WaitWritten();
    ASSERT_EQ(file.bytes.size(), 102u);
    EXPECT_EQ(file.bytes[0], 1);
    EXPECT_EQ(file.bytes[101], 102);
    // What queued up behind the stall went out in one write.
    EXPECT_EQ(file.writes, 2);
}

TEST(QueuedStreamFile, AFailedWriteIsReportedOnceAndTheFileTakesNothingAfterIt)
{
    FirstWriteFails file;
    QueuedStreamFile queued;
    queued.Attach(&file);
    int osError = 0;
    const std::uint8_t block[8] = {};
    ASSERT_TRUE(queued.Write(block, sizeof block, &osError));
    ASSERT_TRUE(file.WaitEntered(1));
    // Queued behind the write that will fail, while the disk would take them.
    ASSERT_TRUE(queued.Write(block, sizeof block, &osError));
    ASSERT_TRUE(queued.Write(block, 4, &osError));
    file.Open();
    queued.WaitWritten();
    EXPECT_EQ(file.writes, 1) << "what was queued behind the failure is not written";
    EXPECT_TRUE(file.bytes.empty());
    std::uint64_t length = 99;
    ASSERT_TRUE(queued.Length(&length, &osError));
    EXPECT_EQ(length, 0u);

    EXPECT_FALSE(queued.Write(block, sizeof block, &osError));
    EXPECT_EQ(osError, ENOSPC);
    osError = 0;
    EXPECT_FALSE(queued.Write(block, 4, &osError)) << "and takes nothing more";
    EXPECT_EQ(osError, ENOSPC);
    EXPECT_TRUE(queued.FlushToDisk(&osError)) << "the failure was reported already";

    // The next file is written.
    MemoryStreamFile next;
    queued.Attach(&next);
    EXPECT_TRUE(queued.Write(block, 4, &osError));
    queued.WaitWritten();
    EXPECT_EQ(next.bytes.size(), 4u);
    // A failure found by a push to the disk is reported there.
    next.failWrites = true;
    ASSERT_TRUE(queued.Write(block, 4, &osError));
    osError = 0;
    EXPECT_FALSE(queued.FlushToDisk(&osError));
    EXPECT_EQ(osError, ENOSPC);
    EXPECT_EQ(next.syncs, 0);
    queued.Attach(nullptr);
}

TEST(QueuedStreamFile, AQueuedPushToTheDiskFollowsTheBytesQueuedBeforeItWithoutWaiting)
{
    GatedStreamFile file;
    QueuedStreamFile queued;
    queued.Attach(&file);
    int osError = 0;
    const std::uint8_t block[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(queued.Write(block, 2, &osError));
    ASSERT_TRUE(file.WaitEntered(1));
    // The disk holds the first write; the push is asked for behind the next bytes.
    ASSERT_TRUE(queued.Write(block + 2, 4, &osError));
    ASSERT_TRUE(queued.RequestFlushToDisk(&osError));
    EXPECT_EQ(file.syncs, 0);
    std::uint64_t length = 0;
    ASSERT_TRUE(queued.Length(&length, &osError));
    EXPECT_EQ(length, 6u);
    file.Open();
    queued.WaitWritten();
    EXPECT_EQ(file.bytes, Bytes({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(file.syncs, 1);
    EXPECT_EQ(file.writes, 2);
}

TEST(QueuedStreamFile, WhatWasQueuedForAFileReachesItBeforeTheNextFileIsTaken)
{
    GatedStreamFile first;
    MemoryStreamFile second;
    QueuedStreamFile queued;
    queued.Attach(&first);
    int osError = 0;
    const std::uint8_t a[3] = {1, 2, 3};
    ASSERT_TRUE(queued.Write(a, sizeof a, &osError));
    ASSERT_TRUE(first.WaitEntered(1));
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        first.Open();
    });
    queued.Attach(&second);
    opener.join();
    EXPECT_EQ(first.bytes, Bytes({1, 2, 3}));
    const std::uint8_t b[2] = {4, 5};
    ASSERT_TRUE(queued.Write(b, sizeof b, &osError));
    queued.Attach(nullptr);
    EXPECT_EQ(second.bytes, Bytes({4, 5}));
    EXPECT_EQ(first.bytes, Bytes({1, 2, 3}));
    EXPECT_FALSE(queued.Write(b, sizeof b, &osError));
}

// The data stream writes the same file whether its flushes go out at once or beside the data
// thread; the file-size limit sees the bytes queued as written.
TEST(QueuedStreamFile, TheDataStreamWritesTheSameBytesWithAndWithoutBackgroundWriting)
{
    std::vector<std::uint8_t> files[2];
    for (int background = 0; background < 2; ++background) {
        MemoryStreamFile file;
        file.bytes = Bytes({'H', 'D', 'R', '!'});
        CDataStream stream;
        ASSERT_TRUE(stream.Allocate());
        stream.SetBackgroundWriting(background == 1);
        stream.SetFile(&file);
        EXPECT_EQ(stream.DataStart(), 4u);
        CDataStream::FlushFailure failure;
        // 293 hits fill the buffer past 4,096 words: the 293rd flushes.
        for (std::uint16_t i = 0; i < 293; ++i) {
            const TAG_EV_DATA_OUT hit = StreamHit(i % 4, i);
            const auto result = stream.Append(KIND_EV_DATA, &hit, &failure);
            EXPECT_EQ(result, i == 292 ? CDataStream::AppendResult::Flushed : CDataStream::AppendResult::Buffered) << i;
        }
        std::uint64_t length = 0;
        ASSERT_TRUE(stream.FileLength(&length));
        EXPECT_EQ(length, 4u + 293u * 56u) << background;
        const TAG_EV_DATA_OUT last = StreamHit(1, 999);
        ASSERT_EQ(stream.Append(KIND_EV_DATA, &last, &failure), CDataStream::AppendResult::Buffered);
        ASSERT_TRUE(stream.Flush(&failure));
        ASSERT_TRUE(stream.SyncFile(&failure, CDataStream::Sync::Queued));
        EXPECT_EQ(stream.DataStart(), 4u + 294u * 56u) << background;
        stream.WaitWritten();
        EXPECT_EQ(file.syncs, 1);
        // Letting go of the file leaves everything written in it.
        stream.SetFile(nullptr);
        stream.SetBackgroundWriting(false);
        files[background] = file.bytes;
    }
    ASSERT_EQ(files[0].size(), 4u + 294u * 56u);
    EXPECT_EQ(files[1], files[0]);
}

// A write that fails beside the data thread loses the hits of every buffer it carried: each
// of them is counted once, whether the failure is met by the next flush (whose own buffer is
// then dropped too) or by a push to the disk, so that hits in the file plus hits counted lost
// always make the hits appended.
TEST(QueuedStreamFile, EveryHitOfAFailedBackgroundWriteIsCountedNotWrittenOnce)
{
    MemoryStreamFile file;
    CDataStream stream;
    ASSERT_TRUE(stream.Allocate());
    stream.SetBackgroundWriting(true);
    file.failWrites = true;
    stream.SetFile(&file);
    CDataStream::FlushFailure failure;
    std::uint64_t appended = 0;
    // 293 hits fill the buffer past 4,096 words: the 293rd flushes.
    auto appendBuffer = [&] {
        for (std::uint16_t i = 0; i < 293; ++i) {
            const TAG_EV_DATA_OUT hit = StreamHit(i % 4, i);
            stream.Append(KIND_EV_DATA, &hit, &failure);
        }
        appended += 293;
        stream.WaitWritten();
    };
    auto hitsInFile = [&] { return file.bytes.size() / 56; };

    appendBuffer(); // queued, then its write failed
    EXPECT_EQ(stream.HitsDropped(), 293u) << "the failed block's hits";
    file.failWrites = false;
    appendBuffer(); // the next flush meets the failure and drops its own buffer
    EXPECT_EQ(stream.HitsDropped(), 2 * 293u);
    EXPECT_TRUE(failure.report);
    failure = {};
    appendBuffer(); // the disk takes data again, the file nothing more
    EXPECT_EQ(hitsInFile(), 0u);
    EXPECT_FALSE(failure.report) << "reported once";
    EXPECT_TRUE(stream.Sealed());
    EXPECT_EQ(stream.HitsDropped(), appended);

    // A failure met by a push to the disk rather than by a write, in the next file.
    MemoryStreamFile next;
    stream.SetFile(&next);
    appendBuffer();
    EXPECT_EQ(next.bytes.size() / 56, 293u);
    next.failWrites = true;
    appendBuffer();
    failure = {};
    EXPECT_FALSE(stream.SyncFile(&failure));
    EXPECT_EQ(failure.osError, ENOSPC);
    EXPECT_TRUE(failure.report);
    next.failWrites = false;
    appendBuffer();
    EXPECT_EQ(next.bytes.size() / 56, 293u) << "nothing after the failure";
    EXPECT_EQ(stream.HitsDropped() + hitsInFile() + next.bytes.size() / 56, appended);
    stream.SetFile(nullptr);
    stream.SetBackgroundWriting(false);
}
