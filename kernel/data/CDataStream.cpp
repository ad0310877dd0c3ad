#include "kernel/data/CDataStream.h"

#include "kernel/data/IStreamFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

bool CDataStream::Allocate()
{
    if (!buffer_)
        buffer_.reset(new (std::nothrow) std::uint32_t[kBufferWords]);
    return buffer_ != nullptr;
}

CDataStream::AppendResult CDataStream::Append(std::uint16_t kind, const void* body,
                                              FlushFailure* failure)
{
    const std::size_t bodySize = RecordBodySize(kind);
    // A body that is not whole words (kind 8) cannot be kept aligned in the stream.
    // Flushing at 4,096 words keeps every record within the 5,120 words; the size check
    // stands guard should that ever change.
    if (!buffer_ || bodySize == 0 || bodySize % 4 != 0 || words_ + 1 + bodySize / 4 > kBufferWords) {
        if (kind == KIND_EV_DATA)
            hitsDropped_.fetch_add(1, std::memory_order_relaxed);
        return AppendResult::Refused;
    }
    if (kind == KIND_EV_DATA) {
        ++hitsBuffered_;
        TAG_EV_DATA_OUT hit{};
        std::memcpy(&hit, body, std::min(sizeof hit, bodySize));
        if ((hit.flags & HIT_FLAG_WAVEFORM) != 0)
            markedBuffered_.push_back({hit.channel, hit.sec, hit.usec});
    }
    buffer_[words_++] = RecordTag(kind);
    std::memcpy(&buffer_[words_], body, bodySize);
    words_ += bodySize / 4;
    if (words_ < kFlushWords)
        return AppendResult::Buffered;
    return Flush(failure) ? AppendResult::Flushed : AppendResult::FlushFailed;
}

bool CDataStream::Flush(FlushFailure* failure)
{
    const std::size_t bytes = words_ * 4;
    const std::size_t hits = hitsBuffered_;
    const std::size_t words = words_;
    words_ = 0;
    hitsBuffered_ = 0;
    if ((!file_ || cut_) && holding_ && bytes != 0) {
        if (held_.size() + words <= kMaxHeldWords) {
            held_.insert(held_.end(), buffer_.get(), buffer_.get() + words);
            hitsHeld_ += hits;
            markedHeld_.insert(markedHeld_.end(), markedBuffered_.begin(), markedBuffered_.end());
            markedBuffered_.clear();
        } else {
            hitsDropped_.fetch_add(hits, std::memory_order_relaxed);
            noteLost(markedBuffered_);
        }
        return true;
    }
    if (!file_ || cut_ || bytes == 0) {
        markedBuffered_.clear();
        return true;
    }
    if (sealed_ != 0) {
        hitsDropped_.fetch_add(hits, std::memory_order_relaxed);
        noteLost(markedBuffered_);
        return failed(sealed_, failure);
    }
    // Where the block ends in the file once the writer has written it. Should the writer
    // drop earlier bytes meanwhile, it drops this block too, and the end told is then beyond
    // what the file holds, as the block is.
    std::uint64_t blockEnd = 0;
    if (sink() == queued_.get() && !markedBuffered_.empty() && queued_->Length(&blockEnd, nullptr))
        blockEnd += bytes;
    int osError = 0;
    if (writeOut(buffer_.get(), bytes, hits, &osError)) {
        noteHandedOver(markedBuffered_, blockEnd);
        return true;
    }
    noteLost(markedBuffered_);
    return failed(osError, failure);
}

void CDataStream::noteLost(std::vector<MarkedHit>& marked)
{
    markedLost_.insert(markedLost_.end(), marked.begin(), marked.end());
    marked.clear();
}

void CDataStream::noteHandedOver(std::vector<MarkedHit>& marked, std::uint64_t blockEnd)
{
    // Written at once, the block is in the file (or failed and was counted lost).
    if (blockEnd == 0 || marked.empty()) {
        marked.clear();
        return;
    }
    // The queue's bytes first, then its length: a block written or dropped in between makes
    // the bytes written seem fewer, never more.
    const std::uint64_t waiting = queued_->QueuedBytes();
    std::uint64_t length = 0;
    if (queued_->Length(&length, nullptr)) {
        const std::uint64_t written = length > waiting ? length - waiting : 0;
        while (!markedQueued_.empty() && markedQueued_.front().first <= written)
            markedQueued_.pop_front();
    }
    for (const MarkedHit& hit : marked)
        markedQueued_.emplace_back(blockEnd, hit);
    marked.clear();
}

std::vector<CDataStream::MarkedHit> CDataStream::TakeLostMarkedHits()
{
    if (!markedQueued_.empty()) {
        std::uint64_t length = 0;
        bool known = false;
        if (queued_) {
            queued_->WaitWritten();
            known = queued_->Length(&length, nullptr);
        }
        // What lies beyond the file's length now was dropped by a failed write.
        for (const auto& [end, hit] : markedQueued_)
            if (!known || end > length)
                markedLost_.push_back(hit);
        markedQueued_.clear();
    }
    std::vector<MarkedHit> lost;
    lost.swap(markedLost_);
    return lost;
}

bool CDataStream::failed(int osError, FlushFailure* failure)
{
    if (sealed_ == 0)
        sealed_ = osError != 0 ? osError : EIO;
    if (failure) {
        failure->osError = sealed_;
        failure->report = !failureReported_;
    }
    failureReported_ = true;
    return false;
}

IStreamFile* CDataStream::sink() const
{
    return background_ && file_ ? queued_.get() : file_;
}

bool CDataStream::writeOut(const void* data, std::size_t bytes, std::uint64_t hits, int* osError)
{
    IStreamFile* to = sink();
    const bool written =
        to == queued_.get() ? queued_->Write(data, bytes, hits, osError) : to->Write(data, bytes, osError);
    if (!written)
        hitsDropped_.fetch_add(hits, std::memory_order_relaxed);
    else
        hitsInFile_.fetch_add(hits, std::memory_order_relaxed);
    return written;
}

bool CDataStream::writeHeld(const std::vector<std::uint32_t>& held, std::uint64_t hits, int* osError)
{
    // The waveforms of the held hits follow them into the waveform file: the hits a failing
    // data file does not take are told to it as lost, as those of any other block.
    const std::size_t bytes = held.size() * 4;
    std::uint64_t blockEnd = 0;
    if (sink() == queued_.get() && !markedHeld_.empty() && queued_->Length(&blockEnd, nullptr))
        blockEnd += bytes;
    if (writeOut(held.data(), bytes, hits, osError)) {
        noteHandedOver(markedHeld_, blockEnd);
        return true;
    }
    noteLost(markedHeld_);
    return false;
}

void CDataStream::SetFile(IStreamFile* file)
{
    if (queued_)
        queued_->Attach(background_ ? file : nullptr);
    file_ = file;
    hitsInFile_.store(0, std::memory_order_relaxed);
    // Marked hits of the file let go of were settled with it.
    markedQueued_.clear();
    markedLost_.clear();
    failureReported_ = false;
    goneFound_ = false;
    sealed_ = 0;
    std::uint64_t length = 0;
    if (file)
        dataStart_ = file->Length(&length, nullptr) ? length : 0;
    if (file == nullptr)
        return;
    // The file that the records after a limit are held for has come.
    cut_ = false;
    if (held_.empty())
        return;
    // The measurement's first records, flushed before the file came (or after the limit that
    // ended the file before), precede everything else. Should they not fit, the file takes
    // nothing after its head, and the next flush says so.
    int osError = 0;
    if (!writeHeld(held_, hitsHeld_, &osError))
        sealed_ = osError != 0 ? osError : EIO;
    held_.clear();
    held_.shrink_to_fit();
    hitsHeld_ = 0;
    holding_ = false;
}

void CDataStream::HoldUntilFile(bool on)
{
    // Records buffered while holding are the held ones' (the modules' last, sent as they
    // stopped): they join them before anything is given up.
    if (!on && holding_ && (!file_ || cut_))
        Flush(nullptr);
    // The waveforms held with them are given up with them.
    if (!on)
        markedHeld_.clear();
    if (!on && !held_.empty()) {
        hitsDropped_.fetch_add(hitsHeld_, std::memory_order_relaxed);
        held_.clear();
        held_.shrink_to_fit();
        hitsHeld_ = 0;
    }
    holding_ = on;
    // Held or not, what comes now is for the measurement whose file is handed over next.
    cut_ = false;
}

bool CDataStream::CutForNextFile(FlushFailure* failure)
{
    const bool written = Flush(failure);
    cut_ = true;
    holding_ = true;
    return written;
}

bool CDataStream::EndCut(FlushFailure* failure)
{
    if (!cut_)
        return true;
    cut_ = false;
    holding_ = false;
    if (held_.empty())
        return true;
    std::vector<std::uint32_t> held;
    held.swap(held_);
    const std::uint64_t hits = std::exchange(hitsHeld_, 0);
    if (!file_) {
        hitsDropped_.fetch_add(hits, std::memory_order_relaxed);
        markedHeld_.clear();
        return true;
    }
    if (sealed_ != 0) {
        hitsDropped_.fetch_add(hits, std::memory_order_relaxed);
        noteLost(markedHeld_);
        return failed(sealed_, failure);
    }
    int osError = 0;
    if (writeHeld(held, hits, &osError))
        return true;
    return failed(osError, failure);
}

void CDataStream::SetBackgroundWriting(bool on)
{
    if (on == background_)
        return;
    if (on && !queued_)
        queued_ = std::make_unique<QueuedStreamFile>(&hitsDropped_, &hitsInFile_);
    // Words queued while it was on reach the file before it is written directly again.
    if (queued_)
        queued_->Attach(on ? file_ : nullptr);
    background_ = on;
}

void CDataStream::WaitWritten()
{
    if (queued_)
        queued_->WaitWritten();
}

void CDataStream::DropFileHits()
{
    WaitWritten();
    hitsDropped_.fetch_add(hitsInFile_.exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
}

bool CDataStream::SyncFile(FlushFailure* failure, Sync sync)
{
    if (!file_)
        return true;
    const bool queued = sync == Sync::Queued && sink() == queued_.get();
    int osError = 0;
    if (!(queued ? queued_->RequestFlushToDisk(&osError) : sink()->FlushToDisk(&osError))) {
        if (osError == ENOENT && failure != nullptr && !std::exchange(goneFound_, true))
            failure->fileGone = true;
        return failed(osError, failure);
    }
    std::uint64_t length = 0;
    if (sink()->Length(&length, nullptr))
        dataStart_ = length;
    return true;
}

bool CDataStream::FileLength(std::uint64_t* length) const
{
    return file_ && sink()->Length(length, nullptr);
}
