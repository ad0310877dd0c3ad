/*
 * Packs records as 32-bit words, tag first, into a fixed block that the caller must flush whenever
 * an append returns true.
 */
#include "main/post/filter/engine/RecordBuffer.h"

#include "platform/BinaryFile.h"

#include <cstring>

bool RecordBuffer::Append(std::uint16_t kind, const void* body, std::uint32_t length)
{
    return AppendTagged(kind | (length << 16), body, length);
}

bool RecordBuffer::AppendTagged(std::uint32_t tag, const void* body, std::uint32_t length)
{
    // A refused body leaves the buffer unchanged; the result still tells only whether it is full.
    if (length > kLargestBody || length % 4 != 0)
        return fill_ > kFullAbove;
    words_[fill_] = tag;
    std::memcpy(&words_[fill_ + 1], body, length);
    fill_ += 1 + length / 4;
    return fill_ > kFullAbove;
}

void RecordBuffer::Flush(BinaryFile& file)
{
    if (fill_ != 0)
        file.write(words_.data(), std::size_t{fill_} * 4);
    fill_ = 0;
}
