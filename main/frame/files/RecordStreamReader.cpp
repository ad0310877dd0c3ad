/*
 * Serves small reads from a buffer whose first byte lies at bufferStart_. Seek and Skip only move
 * position_, so Peek must run before Data is used again.
 */
#include "main/frame/files/RecordStreamReader.h"

#include "platform/BinaryFile.h"

#include <algorithm>

RecordStreamReader::RecordStreamReader(BinaryFile& file, std::size_t chunk)
    : file_(file), chunk_(chunk)
{
}

void RecordStreamReader::Seek(std::uint64_t position)
{
    position_ = position;
}

std::size_t RecordStreamReader::Peek(std::size_t size)
{
    const std::uint64_t bufferEnd = bufferStart_ + buffer_.size();
    if (position_ >= bufferStart_ && position_ + size <= bufferEnd)
        return size;
    // Keep what is buffered from the position on, and read behind it.
    std::vector<std::uint8_t> kept;
    // A step back to before the buffer keeps nothing, and the chunk is read afresh.
    if (position_ >= bufferStart_ && position_ < bufferEnd)
        kept.assign(buffer_.begin() + static_cast<std::ptrdiff_t>(position_ - bufferStart_), buffer_.end());
    const std::size_t want = std::max(size, chunk_);
    buffer_ = std::move(kept);
    bufferStart_ = position_;
    const std::size_t had = buffer_.size();
    buffer_.resize(want);
    file_.seek(position_ + had);
    std::size_t got = had;
    // A read may return less than asked; only zero ends the loop.
    while (got < want) {
        const std::size_t n = file_.read(buffer_.data() + got, want - got);
        if (n == 0)
            break;
        got += n;
    }
    // Cut to the bytes really read, or later calls would take the zero-filled tail for file data.
    buffer_.resize(got);
    return std::min(size, got);
}
