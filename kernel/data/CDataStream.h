#pragma once

#include "kernel/data/DataRecords.h"
#include "kernel/data/QueuedStreamFile.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class IStreamFile;

// The record stream of the open data file: a buffer of 32-bit words that records are appended
// to, written to the file once it holds 4,096 words or more. The caller serialises every
// access (the data manager's lock).
class CDataStream {
public:
    static constexpr std::size_t kBufferWords = 5120; // 20,480 bytes
    static constexpr std::size_t kFlushWords = 4096;

    enum class AppendResult {
        Refused,     // no buffer, or a kind that cannot be kept word-aligned
        Buffered,    // appended, nothing written
        Flushed,     // appended and the buffer written (or dropped without a file)
        FlushFailed, // appended, the write failed and the buffered words were dropped
    };

    struct FlushFailure {
        int osError = 0;
        // True for the first failure since the file was handed over: a full disk is reported
        // once, not at every flush.
        bool report = false;
        // True the first time the file is found deleted under the recording, whatever failed
        // before (a full disk): every hit it held goes with it.
        bool fileGone = false;
    };

    // A hit marked with a waveform: its channel and time, which its waveform carries too.
    struct MarkedHit {
        std::uint32_t channel = 0;
        std::uint32_t sec = 0;
        std::uint32_t usec = 0;
    };

    // Allocates the buffer when there is none; false when that failed.
    bool Allocate();
    bool HasBuffer() const { return buffer_ != nullptr; }
    void Empty()
    {
        words_ = 0;
        hitsBuffered_ = 0;
        markedBuffered_.clear();
    }
    std::size_t WordCount() const { return words_; }
    const std::uint32_t* Words() const { return buffer_.get(); }

    // Appends the tag and body of a record of the kind (body length from the kind's size).
    AppendResult Append(std::uint16_t kind, const void* body, FlushFailure* failure);
    // Writes the buffered words to the file. The buffer is empty afterwards whatever
    // happened: without a file the words are dropped, and so they are after a failed write,
    // so that the buffer can never overrun. False when the write failed.
    //
    // Once a write (or a push to the disk) has failed, the file takes nothing more until
    // another is handed over: every later flush drops its words and counts their hits as not
    // written. A file that went on after a disk had freed a little would hold a silent gap
    // and pass for a whole record; this one holds whole records up to its first failure and
    // nothing after it.
    bool Flush(FlushFailure* failure);
    // Whether the file stopped taking records at a failure.
    bool Sealed() const { return sealed_ != 0; }

    // The file that receives the records (not owned); its length becomes the data start.
    // Null forgets the file and keeps the data start. Whatever was queued for the file it
    // replaces has been written by then. Words held for a file go to it first.
    void SetFile(IStreamFile* file);
    // A measurement that writes its file starts before the file is handed over (its head
    // needs the start time): meanwhile flushed words are held for the file, up to
    // kMaxHeldWords, instead of being dropped as they are when no file is wanted. Off drops
    // what is held, the records still buffered for it included, its hits counted as dropped.
    // Either ends a cut (below).
    static constexpr std::size_t kMaxHeldWords = std::size_t{16} << 20; // 64 MB
    void HoldUntilFile(bool on);
    std::size_t HeldWords() const { return held_.size(); }
    // A limit ends the file here and the measurement goes on into the next one: what is
    // buffered is written to this file now, and every later record is held, as above, for the
    // file handed over next. The file stays the stream's (to be pushed to the disk and let go
    // of) but receives nothing more; letting go of it keeps what is held. False when the write
    // failed.
    bool CutForNextFile(FlushFailure* failure);
    bool IsCut() const { return cut_; }
    // The measurement's records are held for its file, which has not come yet.
    bool AwaitsFile() const { return holding_ && file_ == nullptr && !cut_; }
    // The series ends at the cut, before the next file came (the operator's Stop): what is
    // held goes into the file after all, and the stream writes to it again. False when the
    // write failed (the file then takes nothing more, as after any failed flush).
    bool EndCut(FlushFailure* failure);
    IStreamFile* File() const { return file_; }
    // While acquisition runs the file is written on a writer thread of its own (see
    // QueuedStreamFile), so that the data thread never waits for the disk; off, every flush
    // writes at once.
    void SetBackgroundWriting(bool on);
    // Waits until every flushed word has reached the file (at once without background writing).
    void WaitWritten();
    // Pushes the file to the disk and moves the data start to its end. Queued, with
    // background writing the push happens once the flushed words are written, and the
    // call does not wait for it (a failure is reported by a later write or push).
    // A failure ends the file's writing as a failed flush does.
    enum class Sync { Wait, Queued };
    bool SyncFile(FlushFailure* failure, Sync sync = Sync::Wait);
    bool FileLength(std::uint64_t* length) const;

    std::uint64_t DataStart() const { return dataStart_; }
    void SetDataStart(std::uint64_t offset) { dataStart_ = offset; }

    // The hits marked with a waveform that the file was to take and did not (their write
    // failed, or came after a failure), since the last call: their waveforms, written as they
    // came, must not stay in the waveform file. Waits until the queued writes are done, so
    // that a block the writer dropped is known.
    std::vector<MarkedHit> TakeLostMarkedHits();

    // Hits that were meant for the file and never reached it: refused by Append, or in a
    // buffer whose write failed. Read by any thread; cleared for each measurement.
    std::uint64_t HitsDropped() const { return hitsDropped_.load(std::memory_order_relaxed); }
    void ClearHitsDropped() { hitsDropped_.store(0, std::memory_order_relaxed); }
    // The file was deleted under the recording: every hit it took goes with it, counted as
    // dropped. Waits for the queued writes first, so that a block the writer drops is counted
    // once. Hits still buffered are not the file's: their flush counts them.
    void DropFileHits();

private:
    // Where flushed words go: the file itself, or the queue that writes it.
    IStreamFile* sink() const;
    // Writes words carrying `hits` hits to the sink; hits refused at once are counted here,
    // those of a failed background write by the queue.
    bool writeOut(const void* data, std::size_t bytes, std::uint64_t hits, int* osError);
    // The records held for the file, written ahead of everything else.
    bool writeHeld(const std::vector<std::uint32_t>& held, std::uint64_t hits, int* osError);
    // The file takes nothing more; the failure is to be reported when it is the first.
    bool failed(int osError, FlushFailure* failure);
    // The marked hits of a block handed to the sink: with background writing they wait, with
    // the file offset where the block ends, until the writer has written that far.
    // blockEnd is 0 for a block written at once.
    void noteHandedOver(std::vector<MarkedHit>& marked, std::uint64_t blockEnd);
    void noteLost(std::vector<MarkedHit>& marked);

    // Declared before the queue, which counts into it until its writer thread has ended.
    std::atomic<std::uint64_t> hitsDropped_{0};
    // Hits handed to the current file (queued or written), less those of a failed write.
    std::atomic<std::uint64_t> hitsInFile_{0};
    std::unique_ptr<std::uint32_t[]> buffer_;
    std::unique_ptr<QueuedStreamFile> queued_;
    bool background_ = false;
    std::size_t words_ = 0;
    IStreamFile* file_ = nullptr;
    std::uint64_t dataStart_ = 0;
    bool failureReported_ = false;
    bool goneFound_ = false;
    int sealed_ = 0; // the error since which the file takes nothing more (0: it does)
    std::size_t hitsBuffered_ = 0;
    bool holding_ = false;
    bool cut_ = false;
    std::vector<std::uint32_t> held_;
    std::uint64_t hitsHeld_ = 0;
    // Marked hits in the buffer; handed to the writer with the file offset their block ends
    // at; lost and not yet taken.
    std::vector<MarkedHit> markedBuffered_;
    // The hits with a waveform among the held records.
    std::vector<MarkedHit> markedHeld_;
    std::deque<std::pair<std::uint64_t, MarkedHit>> markedQueued_;
    std::vector<MarkedHit> markedLost_;
};
