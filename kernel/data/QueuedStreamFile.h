#pragma once

#include "kernel/data/IStreamFile.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// The data file written on a thread of its own, so that the data thread never waits for the
// disk: a write to the page cache can take tens of milliseconds when the system pushes dirty
// pages out, and meanwhile the driver's data ring would fill and refuse hits. Writes are
// queued in order and written together in large blocks; the file sees the same bytes in the
// same order as with direct writes.
//
// A background write (or push to the disk) that fails drops its bytes, and from then on the
// file takes nothing more: the blocks queued behind it are dropped too, and every later Write
// is refused, until another file is attached. Otherwise a disk that fills and then frees a
// little would leave the file with a silent gap. The next Write or push reports the failure;
// the hits the dropped bytes carried are counted lost there and then, since the caller that
// meets the failure later knows only its own buffer. The length counts every byte accepted
// and not dropped, as the file will have once the queue is written: the kernel is the only
// writer while it holds the file.
class QueuedStreamFile : public IStreamFile {
public:
    // Bytes queued at most (about a second of a million hits a second); a Write beyond that
    // waits until the disk has taken some.
    static constexpr std::size_t kMaxQueuedBytes = std::size_t{64} << 20;
    // What each of the two buffers holds before it grows: 70 ms of a million hits a second.
    static constexpr std::size_t kInitialRoom = std::size_t{4} << 20;

    // `hitsLost` (not owned, may be null) counts the hits of every block whose write failed;
    // `hitsTaken` (the same), which counts the hits queued, is lowered by them. Both must
    // outlive the queue.
    explicit QueuedStreamFile(std::atomic<std::uint64_t>* hitsLost = nullptr,
                              std::atomic<std::uint64_t>* hitsTaken = nullptr)
        : hitsLost_(hitsLost), hitsTaken_(hitsTaken) {}
    // Writes what is queued, then ends the writer thread.
    ~QueuedStreamFile() override;
    QueuedStreamFile(const QueuedStreamFile&) = delete;
    QueuedStreamFile& operator=(const QueuedStreamFile&) = delete;

    // Turns to another file (null: none) once everything queued for the current one has been
    // written. The writer thread starts with the first file.
    void Attach(IStreamFile* file);
    IStreamFile* Target() const;

    bool Write(const void* data, std::size_t size, int* osError) override;
    // Queues bytes that carry `hits` hit records: counted lost should their write fail. False,
    // with nothing queued, when an earlier failure is reported now or the file takes nothing
    // more since one.
    bool Write(const void* data, std::size_t size, std::uint64_t hits, int* osError);
    bool Length(std::uint64_t* length, int* osError) const override;
    // Waits until the queue is written, then pushes the file to the disk.
    bool FlushToDisk(int* osError) override;
    // Pushes the file to the disk once what is queued now is written, without waiting: false
    // with the error of an earlier background write or push that failed.
    bool RequestFlushToDisk(int* osError);
    std::filesystem::path Path() const override;

    // Waits until every byte queued so far has been written (or dropped by a failed write).
    void WaitWritten();
    // Bytes queued and not yet written (tests, benchmarks).
    std::size_t QueuedBytes() const;

private:
    void run();
    // With the lock held: waits until the writer has taken and written everything queued.
    void waitIdle(std::unique_lock<std::mutex>& held);
    // With the lock held: a background write or push failed; the file takes nothing more.
    void fail(int osError);
    // With the lock held: the failure not yet reported, if any (then forgotten).
    bool takeFailure(int* osError);

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // to the writer: bytes queued, or the end
    std::condition_variable taken_; // to callers: the writer took or wrote a block
    std::vector<std::uint8_t> filling_;
    std::vector<std::uint8_t> writing_;
    std::uint64_t hitsFilling_ = 0; // hits in the bytes queued in filling_
    std::atomic<std::uint64_t>* hitsLost_ = nullptr;
    std::atomic<std::uint64_t>* hitsTaken_ = nullptr;
    bool busy_ = false;    // the writer is writing its block (without the lock)
    bool flushAsked_ = false; // push the file to the disk after the bytes queued before
    bool ending_ = false;
    IStreamFile* file_ = nullptr;
    std::uint64_t length_ = 0;
    bool lengthKnown_ = false;
    int failure_ = 0; // the error of a failed background write, not yet reported
    int sealed_ = 0;  // the error since which the file takes nothing more (0: it does)
    std::thread thread_;
};
