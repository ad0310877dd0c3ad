/*
 * Walks a data file's tagged records through one sliding buffer. Once a buffer is allocated and a
 * start offset set, nextRecord parses the tag at begin_ and calls fill whenever the bytes held are
 * too few, then tries the same record again. The file position of the next record is bufferOffset_
 * + begin_ throughout, and ended_ stops all reading until the next Start.
 */
#include "kernel/data/CDataFileLoader.h"

#include "kernel/data/DataRecords.h"
#include "platform/BinaryFile.h"

#include <algorithm>
#include <cstring>
#include <new>

CDataFileLoader::CDataFileLoader(BinaryFile& file) : file_(file) {}

CDataFileLoader::~CDataFileLoader() = default;

bool CDataFileLoader::Allocate()
{
    if (!buffer_)
        buffer_.reset(new (std::nothrow) std::uint8_t[kBufferBytes]);
    return buffer_ != nullptr;
}

void CDataFileLoader::Start(std::uint64_t offset)
{
    bufferOffset_ = offset;
    // Dropping the held bytes makes the next call read from the new offset; skipped_ keeps
    // counting across starts.
    begin_ = size_ = 0;
    atEof_ = false;
    ended_ = End::None;
    readError_ = 0;
}

std::uint16_t CDataFileLoader::ExpectedLength(std::uint16_t kind)
{
    if (kind == KIND_PARAM_SAMPLE)
        return 20;
    return RecordBodySize(kind);
}

// Next and PeekHits in the header step over hits with a fixed kind 5 and 56 bytes, so a changed
// hit layout must stop the build here.
static_assert(KIND_EV_DATA == 5 && sizeof(TAG_EV_DATA_OUT) == 14 * 4 - 4,
              "the reader's fast path for hits");

std::uint32_t CDataFileLoader::Advance(std::uint16_t kind, std::uint16_t length)
{
    if (kind == KIND_EV_DATA_OLD)
        return 12 * 4;
    if (kind == KIND_EV_DATA)
        return 14 * 4;
    // Whole words only: a length of 22 advances 24 bytes, and a length of 0 still advances 4, so
    // parsing cannot stall.
    return 4 + (std::uint32_t(length) / 4) * 4;
}

bool CDataFileLoader::fill()
{
    if (atEof_ || !buffer_)
        return false;
    // The leftover is less than the largest record (64 KiB), so a piece always fits behind it.
    const std::size_t left = size_ - begin_;
    // The ranges may overlap, hence memmove; body pointers handed out earlier no longer hold their
    // record after this.
    std::memmove(buffer_.get(), buffer_.get() + begin_, left);
    bufferOffset_ += begin_;
    begin_ = 0;
    size_ = left;
    const std::size_t want = std::min(kPieceBytes, kBufferBytes - left);
    std::size_t got = 0;
    try {
        file_.seek(bufferOffset_ + left);
        got = file_.read(buffer_.get() + left, want);
    } catch (const FileError& error) {
        readError_ = error.osError();
        ended_ = End::ReadError;
        atEof_ = true;
        return false;
    }
    size_ += got;
    // A short read marks the end, but the bytes it brought are still parsed.
    if (got < want)
        atEof_ = true;
    return got > 0;
}

bool CDataFileLoader::nextRecord(Record* record)
{
    if (!buffer_ || ended_ != End::None)
        return false;
    for (;;) {
        const std::size_t held = size_ - begin_;
        if (held >= 4) {
            std::uint32_t tag;
            std::memcpy(&tag, buffer_.get() + begin_, 4);
            const auto kind = static_cast<std::uint16_t>(tag & 0xFFFF);
            const auto length = static_cast<std::uint16_t>(tag >> 16);
            // A hit is read by its kind's own size whatever its length word says: the length
            // word of a hit is not used to find the next record either.
            const bool hit = kind == KIND_EV_DATA_OLD || kind == KIND_EV_DATA;
            const std::uint16_t expected = ExpectedLength(kind);
            const std::uint16_t body = hit ? expected : length;
            const bool fits = hit || expected == 0 || length == expected;
            const std::uint32_t advance = Advance(kind, length);
            // The body of a record that is read must lie in the buffer as well as its advance.
            const std::size_t need =
                fits ? std::max<std::size_t>(advance, 4 + std::size_t(body)) : advance;
            // With a length of 22 and no known layout, the advance is 24 but the body ends at byte
            // 26, so 26 must be held.
            if (held >= need) {
                const std::size_t at = begin_;
                begin_ += advance;
                if (!fits) {
                    ++skipped_;
                    continue;
                }
                record->kind = kind;
                record->length = body;
                record->body = buffer_.get() + at + 4;
                record->position = bufferOffset_ + at;
                record->next = bufferOffset_ + begin_;
                return true;
            }
        }
        if (!fill()) {
            // A read error set by fill is kept; otherwise leftover bytes mean a cut record.
            if (ended_ == End::None)
                ended_ = size_ == begin_ ? End::Complete : End::Truncated;
            return false;
        }
    }
}
