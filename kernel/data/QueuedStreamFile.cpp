#include "kernel/data/QueuedStreamFile.h"

#include <cerrno>
#include <chrono>

namespace {

// Waits on the condition in slices: the writer always makes progress unless a write hangs in
// the system, which a direct write would have waited for just the same.
constexpr auto kWaitSlice = std::chrono::milliseconds(1000);

} // namespace

QueuedStreamFile::~QueuedStreamFile()
{
    std::unique_lock held(mutex_);
    if (thread_.joinable())
        waitIdle(held);
    ending_ = true;
    held.unlock();
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void QueuedStreamFile::Attach(IStreamFile* file)
{
    std::unique_lock held(mutex_);
    if (thread_.joinable())
        waitIdle(held);
    file_ = file;
    failure_ = 0;
    sealed_ = 0;
    lengthKnown_ = file != nullptr && file->Length(&length_, nullptr);
    if (file != nullptr && !thread_.joinable()) {
        // Room for a disk's usual hiccup, so that the queue does not grow while the writer
        // waits for the disk (growing copies what is queued).
        filling_.reserve(kInitialRoom);
        writing_.reserve(kInitialRoom);
        thread_ = std::thread([this] { run(); });
    }
}

IStreamFile* QueuedStreamFile::Target() const
{
    std::lock_guard held(mutex_);
    return file_;
}

bool QueuedStreamFile::Write(const void* data, std::size_t size, int* osError)
{
    return Write(data, size, 0, osError);
}

bool QueuedStreamFile::Write(const void* data, std::size_t size, std::uint64_t hits, int* osError)
{
    std::unique_lock held(mutex_);
    if (file_ == nullptr) {
        if (osError)
            *osError = EBADF;
        return false;
    }
    if (takeFailure(osError))
        return false;
    if (sealed_ != 0) {
        if (osError)
            *osError = sealed_;
        return false;
    }
    // Beyond the bound the disk sets the pace; a block larger than the bound waits for an
    // empty queue and goes alone.
    while (!filling_.empty() && filling_.size() + size > kMaxQueuedBytes)
        taken_.wait_for(held, kWaitSlice);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    filling_.insert(filling_.end(), bytes, bytes + size);
    hitsFilling_ += hits;
    length_ += size;
    held.unlock();
    wake_.notify_one();
    return true;
}

bool QueuedStreamFile::Length(std::uint64_t* length, int* osError) const
{
    std::lock_guard held(mutex_);
    if (file_ == nullptr || !lengthKnown_)
        return file_ != nullptr && file_->Length(length, osError);
    *length = length_;
    return true;
}

bool QueuedStreamFile::FlushToDisk(int* osError)
{
    std::unique_lock held(mutex_);
    waitIdle(held);
    if (takeFailure(osError))
        return false;
    return file_ == nullptr || file_->FlushToDisk(osError);
}

bool QueuedStreamFile::RequestFlushToDisk(int* osError)
{
    std::unique_lock held(mutex_);
    if (takeFailure(osError))
        return false;
    if (file_ == nullptr)
        return true;
    flushAsked_ = true;
    held.unlock();
    wake_.notify_one();
    return true;
}

void QueuedStreamFile::fail(int osError)
{
    if (osError == 0)
        osError = EIO;
    if (failure_ == 0 && sealed_ == 0)
        failure_ = osError;
    if (sealed_ == 0)
        sealed_ = osError;
}

bool QueuedStreamFile::takeFailure(int* osError)
{
    if (failure_ == 0)
        return false;
    if (osError)
        *osError = failure_;
    failure_ = 0;
    return true;
}

std::filesystem::path QueuedStreamFile::Path() const
{
    std::lock_guard held(mutex_);
    return file_ != nullptr ? file_->Path() : std::filesystem::path{};
}

void QueuedStreamFile::WaitWritten()
{
    std::unique_lock held(mutex_);
    waitIdle(held);
}

std::size_t QueuedStreamFile::QueuedBytes() const
{
    std::lock_guard held(mutex_);
    return filling_.size() + (busy_ ? writing_.size() : 0);
}

void QueuedStreamFile::waitIdle(std::unique_lock<std::mutex>& held)
{
    while (busy_ || !filling_.empty() || flushAsked_)
        taken_.wait_for(held, kWaitSlice);
}

void QueuedStreamFile::run()
{
    std::unique_lock held(mutex_);
    for (;;) {
        while (filling_.empty() && !flushAsked_ && !ending_)
            wake_.wait_for(held, kWaitSlice);
        if (filling_.empty() && !flushAsked_)
            return;
        // Everything queued goes out in one write, without the lock, while new bytes queue up
        // in the other buffer (whose storage is kept, so that steady writing allocates nothing).
        writing_.swap(filling_);
        filling_.clear();
        const std::uint64_t hits = hitsFilling_;
        hitsFilling_ = 0;
        const bool flush = flushAsked_;
        flushAsked_ = false;
        busy_ = true;
        IStreamFile* file = file_;
        // Once the file failed, what was queued behind the failure goes no further.
        const bool sealed = sealed_ != 0;
        held.unlock();
        taken_.notify_all();
        int osError = 0;
        const bool written =
            writing_.empty() || (!sealed && file->Write(writing_.data(), writing_.size(), &osError));
        int flushError = 0;
        const bool flushed = !flush || sealed || file->FlushToDisk(&flushError);
        held.lock();
        if (!written) {
            length_ -= writing_.size();
            if (hitsLost_ != nullptr)
                hitsLost_->fetch_add(hits, std::memory_order_relaxed);
            if (hitsTaken_ != nullptr)
                hitsTaken_->fetch_sub(hits, std::memory_order_relaxed);
            if (!sealed)
                fail(osError);
        }
        if (!flushed)
            fail(flushError);
        writing_.clear();
        busy_ = false;
        taken_.notify_all();
    }
}
