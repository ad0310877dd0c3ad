#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

class BinaryFile;

// Reads the record stream of a data file, from a position to the end, one record at a time.
// The file is read in pieces of 256 KiB behind the bytes that the previous piece left
// unparsed, so that a record cut by a piece boundary is returned whole.
//
// Nothing read from the file is trusted: a record is returned only when all of it is in the
// buffer, and a record whose body length does not fit its kind is skipped (and counted). A
// record cut off by the end of the file ends the stream at the last complete record. The
// reader keeps its own file offset and positions the file before each piece, so a caller that
// moves the file between records (a window reading single hits) does not disturb it.
class CDataFileLoader {
public:
    static constexpr std::size_t kPieceBytes = 262144;  // 65,536 words per read
    static constexpr std::size_t kBufferBytes = 262256; // a piece behind the words left over
    // Parametric samples, a kind beyond the data stream's size table.
    static constexpr std::uint16_t KIND_PARAM_SAMPLE = 34;

    struct Record {
        std::uint16_t kind = 0;
        std::uint16_t length = 0;           // body length from the tag
        const std::uint8_t* body = nullptr; // `length` bytes; valid until the next call
        std::uint64_t position = 0;         // file offset of the tag
        std::uint64_t next = 0;             // file offset of the following record
    };

    enum class End {
        None,      // records may follow
        Complete,  // the last record ended at the end of the file
        Truncated, // bytes of an incomplete record were left at the end of the file
        ReadError, // the file could not be read (ReadErrorCode)
    };

    explicit CDataFileLoader(BinaryFile& file);
    ~CDataFileLoader();
    CDataFileLoader(const CDataFileLoader&) = delete;
    CDataFileLoader& operator=(const CDataFileLoader&) = delete;

    // Allocates the read buffer; false when memory ran out.
    bool Allocate();
    // Reading starts at this file offset.
    void Start(std::uint64_t offset);
    // The next record; false at the end of the stream (see Ended).
    bool Next(Record* record)
    {
        // Most records of a file are whole hits of the current kind, read here without the
        // general checks (a replay reads millions).
        if (size_ - begin_ >= kHitAdvance && ended_ == End::None) {
            const std::uint8_t* at = buffer_.get() + begin_;
            if (isCurrentHit(at)) {
                record->kind = kCurrentHitKind;
                record->length = kHitAdvance - 4;
                record->body = at + 4;
                record->position = bufferOffset_ + begin_;
                begin_ += kHitAdvance;
                record->next = bufferOffset_ + begin_;
                return true;
            }
        }
        return nextRecord(record);
    }

    // The hits of the current kind that follow one another whole in the buffer from the next
    // record on, at most `most`: how many, and where the first one's tag lies (the records
    // are kHitAdvance bytes apart). They stay unread until TakeHits. A replay takes such runs
    // together; what ends a run is read with Next.
    std::size_t PeekHits(const std::uint8_t** first, std::size_t most) const
    {
        *first = buffer_.get() + begin_;
        if (ended_ != End::None)
            return 0;
        const std::size_t whole = std::min((size_ - begin_) / kHitAdvance, most);
        std::size_t n = 0;
        while (n < whole && isCurrentHit(*first + n * kHitAdvance))
            ++n;
        return n;
    }
    // Reads past the first n hits that PeekHits returned.
    void TakeHits(std::size_t n) { begin_ += n * kHitAdvance; }

    End Ended() const { return ended_; }
    int ReadErrorCode() const { return readError_; }
    // Where the record after the last one returned (or skipped) begins.
    std::uint64_t NextPosition() const { return bufferOffset_ + begin_; }
    // Records skipped because their length does not fit their kind.
    std::uint32_t Skipped() const { return skipped_; }

    // The body length that a record of the kind must have; 0 for a kind of no known layout
    // (any length, read past by the loaders).
    static std::uint16_t ExpectedLength(std::uint16_t kind);
    // Bytes from a record's tag to the next tag: 1 + length / 4 words, and always 12 and 14
    // words for the hit kinds 0 and 5.
    static std::uint32_t Advance(std::uint16_t kind, std::uint16_t length);

    // A hit of the current kind: 14 words, a tag and a 52-byte body.
    static constexpr std::size_t kHitAdvance = 14 * 4;

private:
    static constexpr std::uint16_t kCurrentHitKind = 5;

    static bool isCurrentHit(const std::uint8_t* tag)
    {
        return (std::uint16_t(tag[0]) | std::uint16_t(tag[1]) << 8) == kCurrentHitKind;
    }
    bool nextRecord(Record* record);
    // Moves the unparsed bytes to the front and reads the next piece behind them; false when
    // nothing more could be read.
    bool fill();

    BinaryFile& file_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t begin_ = 0;          // next record in the buffer
    std::size_t size_ = 0;           // bytes held
    std::uint64_t bufferOffset_ = 0; // file offset of buffer_[0]
    bool atEof_ = false;
    End ended_ = End::None;
    int readError_ = 0;
    std::uint32_t skipped_ = 0;
};
